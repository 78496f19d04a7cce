#pragma once

// Presets: rules that change the entries an inspector makes, matched by a
// property's name, full name, type, the inspected class or the enclosing
// object's property. Every matching preset applies in turn, so a later one
// overrides what an earlier one set.

#include "inspector/PvItemProps.h"

#include "foundation/Persistent.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class TPvInspector;
class TPvPropertyPreset;

using TPvPresetEvent =
    std::function<void(TPvInspector *sender, TPvPropertyPreset *preset, TPvItemProp *item)>;
using TPvMatchPresetEvent =
    std::function<void(TPvInspector *sender, TPvPropertyPreset *preset, TPvItemProp *item, bool &result)>;
// Reads an inspected object's value as text in place of the standard
// conversion (value arrives holding the standard text), or writes one.
using TPvGetPropertyEvent =
    std::function<void(TPvItemList *sender, TObject *instance, const QString &propName, QString &value)>;
using TPvSetPropertyEvent = std::function<void(TPvItemList *sender, TObject *instance,
                                               const QString &propName, const QString &value)>;

class TPvPropertyPreset
{
public:
    explicit TPvPropertyPreset(const QString &name = QString());
    TPvPropertyPreset(const TPvPropertyPreset &) = delete;
    TPvPropertyPreset &operator=(const TPvPropertyPreset &) = delete;
    virtual ~TPvPropertyPreset();

    // A plain record of settings: what to match, then what to do.
    bool Active = true;
    TPvPresetMatchTypes MatchTypes;
    // Only tkUnknown accepts every kind.
    TPvTypeKinds TypeKinds;
    QStringList TypeNames;
    QStringList ParentClassNames;
    QString Alias;
    // False inverts the match.
    bool Inclusive = true;
    QString Name;
    QStringList PropNames;
    QStringList ParentPropNames;
    TPvTypeKinds ParentTypeKinds;
    QStringList ParentTypeNames;
    QString Hint;
    TPvEditStyle EditStyle = esSimple;
    QString EditMask;
    TPvPropertyPresetTypes Actions;

    // Null until set.
    const TFont *Font() const { return m_font.get(); }
    void SetFont(const TFont *value);
    const TFont *ValueFont() const { return m_valueFont.get(); }
    void SetValueFont(const TFont *value);
    const QStringList &PickList() const { return m_pickList; }
    // A non-empty list turns a simple edit style into a drop-down.
    void SetPickList(const QStringList &value);

    // Runs after the preset's actions were applied to an entry: a standard
    // preset adds what its actions cannot say (a string list's text as hint).
    virtual void Applied(TPvInspector *inspector, TPvItemProp *item);

    TPvPresetEvent OnCustomPreset;
    TPvMatchPresetEvent OnMatchPreset;
    TPvItemEvent OnEditButtonClick;
    TPvGetPickListEvent OnGetPickList;
    TPvGetPropertyEvent OnGetProperty;
    TPvSetPropertyEvent OnSetProperty;
    TPvValidateEvent OnValidate;
    TPvValidateEvent OnValidated;
    TPvValidateErrorEvent OnValidateError;

private:
    std::unique_ptr<TFont> m_font;
    std::unique_ptr<TFont> m_valueFont;
    QStringList m_pickList;
};

class TPvPropertyPresets
{
public:
    TPvPropertyPresets();
    TPvPropertyPresets(const TPvPropertyPresets &) = delete;
    TPvPropertyPresets &operator=(const TPvPropertyPresets &) = delete;
    ~TPvPropertyPresets();

    int Count() const { return static_cast<int>(m_presets.size()); }
    TPvPropertyPreset *Items(int index) const { return m_presets.at(index).get(); }
    TPvPropertyPreset *Add(std::unique_ptr<TPvPropertyPreset> preset);
    TPvPropertyPreset *Add(const QString &name = QString());
    // The first preset of that name (any case), or null.
    TPvPropertyPreset *Find(const QString &name) const;
    void Delete(int index);
    void Clear();

private:
    std::vector<std::unique_ptr<TPvPropertyPreset>> m_presets;
};
