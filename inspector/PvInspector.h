#pragma once

// The object inspector without its window: it reads the published
// properties (Q_PROPERTY, Q_ENUM, Q_FLAG) of one or several objects into
// entries, passes every entry through the presets, and writes a committed
// value into every inspected object at once. It watches each object it
// reads, so an object destroyed while shown is dropped and never read or
// written again.

#include "inspector/PvItemList.h"
#include "inspector/PvPresets.h"
#include "inspector/PvValueText.h"

#include "foundation/Persistent.h"

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TPvFont;
class TPvInspector;

// An entry made by an inspector: one value per inspected object.
class TPvItemProperty : public TPvItemProp
{
public:
    TPvItemProperty();
    ~TPvItemProperty() override;

    // The property's declared default as text; empty when none is known.
    const QString &DefaultValue() const { return m_defaultValue; }
    void SetDefaultValue(const QString &value) { m_defaultValue = value; }
    TPvTypeKind TypeKind() const { return m_typeKind; }
    const QString &TypeName() const { return m_typeName; }
    // Every inspected object has the same value (compared exactly).
    bool IsAllEqual() const { return m_allEqual; }
    // The value of each inspected object.
    const QStringList &ObjectValues() const { return m_objectValues; }

    // Shows nothing while the objects disagree, in a single value column.
    QString DisplayValue(int col) const override;
    bool IsValueChanged(int col) const override;

    TPvGetPropertyEvent OnGetProperty;
    TPvSetPropertyEvent OnSetProperty;
    TPvItemEvent OnRefreshValue;

protected:
    friend class TPvInspector;

    QString m_defaultValue;
    TPvTypeKind m_typeKind = tkUnknown;
    QString m_typeName;
    bool m_allEqual = true;
    QStringList m_objectValues;
    // Set where the values compare otherwise than as their text (string
    // lists show as their type name).
    QStringList m_compareKeys;
    bool m_stored = true;
};

// An entry for one published property of the inspected objects.
class TPvObjectProperty : public TPvItemProperty
{
public:
    TPvObjectProperty();
    ~TPvObjectProperty() override;

    const QByteArray &PropertyName() const { return m_propertyName; }
    const TPvTypeInfo &Type() const { return m_type; }
    // The objects whose property this entry reads, one per inspected
    // object; null where an object went away.
    const std::vector<TObject *> &Instances() const { return m_instances; }
    // For an object-valued property: the value objects (fonts as their
    // TPvFont views); null where there is none.
    const std::vector<TObject *> &ValueObjects() const { return m_valueObjects; }
    // For a member of a set: its bit; 0 otherwise.
    int SetBit() const { return m_setBit; }

private:
    friend class TPvInspector;

    QByteArray m_propertyName;
    TPvTypeInfo m_type;
    TPvTypeInfo m_setType;
    std::vector<TObject *> m_instances;
    std::vector<TObject *> m_valueObjects;
    int m_setBit = 0;
};

class TPvInspector : public TPvItemList, private TObjectWatcher
{
public:
    using TScanEvent = std::function<void(TPvInspector *sender, TPvItemProp *item, bool &result)>;
    using TAfterScanEvent = std::function<void(TPvInspector *sender, TPvItemProp *item)>;
    using TPropertyEvent = std::function<void(TPvInspector *sender, TPvItemProp *item)>;

    TPvInspector();
    ~TPvInspector() override;

    // The inspected objects. Changing them reads them again, unless an
    // update bracket on the objects is open (closing it counts as a change).
    const std::vector<TObject *> &Objects() const { return m_objects; }
    void AddObject(TObject *object);
    void RemoveObject(TObject *object);
    void SetObjects(const std::vector<TObject *> &objects);
    void ClearObjects();
    // The single inspected object, or null.
    TObject *Component() const { return m_objects.size() == 1 ? m_objects.front() : nullptr; }
    void SetComponent(TObject *object);
    void BeginUpdateObjects();
    void EndUpdateObjects();

    TPvTypeKinds DisplayKinds() const { return m_displayKinds; }
    void SetDisplayKinds(TPvTypeKinds value) { m_displayKinds = value; }
    TPvPropertyPresets *Presets() const { return m_presets.get(); }
    bool PresetsEnabled() const { return m_presetsEnabled; }
    void SetPresetsEnabled(bool value) { m_presetsEnabled = value; }
    bool ShowValueChangedFont() const { return m_showValueChangedFont; }
    void SetShowValueChangedFont(bool value);
    // Bold by default.
    const TFont *ValueChangedFont() const { return m_valueChangedFont.get(); }
    void SetValueChangedFont(const TFont *value);
    const TFont *ChangedValueFont() const override
    {
        return m_showValueChangedFont ? m_valueChangedFont.get() : nullptr;
    }

    // Reads the objects into entries again; the current entry stays current
    // when it still exists.
    void Rescan();
    // Reads every entry's values again without rebuilding the entries.
    void RefreshValues();

    // One value column per object in multi-column mode.
    int ValueColumnCount() const override;
    bool CanEdit(const TPvItemProp *item, int col) const override;
    // Whether the value cell takes typed text (a string list is edited
    // through its "..." editor only).
    bool CanEditText(const TPvItemProp *item, int col) const;

    // The value of the entry's property in its index-th object, as the
    // object holds it; invalid when that object went away.
    QVariant ObjectValue(const TPvItemProp *item, int index) const;

    // Changes the value objects of an entry directly (what a dialog editor
    // does), between the property change events, then reads the values again.
    void ChangeObjects(TPvItemProp *item, const std::function<void(TObject *valueObject)> &change);

    // Gives the inspector a default-made object of a class to read declared
    // defaults from: values that differ from it show in ValueChangedFont.
    static void RegisterDefaults(const QMetaObject &meta, std::function<std::unique_ptr<TObject>()> factory);
    template<class T> static void RegisterDefaults()
    {
        RegisterDefaults(T::staticMetaObject, [] { return std::make_unique<T>(); });
    }

    TScanEvent OnBeforeScan;
    TAfterScanEvent OnAfterScan;
    TPropertyEvent OnPropertyChanging;
    TPropertyEvent OnPropertyChanged;
    TPvPresetEvent OnCustomPreset;
    TPvMatchPresetEvent OnMatchPreset;

protected:
    void AcceptValue(TPvItemProp *item, int col, const QString &text) override;
    QString InvalidValueMessage(const TPvItemProp *item, const QString &text,
                                const QString &reason) const override;

private:
    void ObjectDestroyed(TObject *object) override;
    void Watch(TObject *object);
    void UnwatchAll();
    void ObjectsChanged();

    // The object the inspector reads for an object it is given: fonts are
    // read through a TPvFont view.
    TObject *ViewOf(TObject *object);
    void ReadObjects(TPvItemProps *props, const std::vector<TObject *> &instances,
                     QSet<const TObject *> ancestry);
    void ReadValues(TPvObjectProperty *entry);
    void RefreshEntries(TPvItemProps *props);
    void ApplyPresets(TPvObjectProperty *entry);
    bool PresetMatches(TPvPropertyPreset *preset, TPvObjectProperty *entry);
    void ApplyPreset(TPvPropertyPreset *preset, TPvObjectProperty *entry);
    void ForgetObject(TPvItemProps *props, const TObject *object);

    std::vector<TObject *> m_objects;
    // The objects as the entries were read, one per value column.
    std::vector<TObject *> m_columnObjects;
    int m_objectsUpdate = 0;
    bool m_objectsChanged = false;
    TPvTypeKinds m_displayKinds;
    std::unique_ptr<TPvPropertyPresets> m_presets;
    bool m_presetsEnabled = true;
    bool m_showValueChangedFont = true;
    std::unique_ptr<TFont> m_valueChangedFont;
    QSet<TObject *> m_watched;
    std::vector<std::unique_ptr<TPvFont>> m_fontViews;
    bool m_destroying = false;
};
