/*
 * Builds a tree of entries from the Qt meta-object properties of one or more inspected objects,
 * one value per object, and writes edited values back into them. A change to the object set leads
 * through ObjectsChanged and Rescan to ReadObjects, which makes one entry per designable property
 * and recurses into object-valued properties. ReadValues fills each entry's texts and ApplyPresets
 * lets the inspector's presets restyle it. AcceptValue and ChangeObjects write to the objects and
 * then call RefreshValues, which reads every entry again without rebuilding the tree. As a
 * watcher, the inspector nulls a destroyed object's pointers throughout the tree and posts a
 * rescan.
 */
#include "inspector/PvInspector.h"

#include "inspector/PvFont.h"
#include "inspector/PvStrings.h"

#include <QMetaObject>
#include <QMetaProperty>

#include <algorithm>
#include <exception>
#include <map>
#include <mutex>

namespace {

using TFactory = std::function<std::unique_ptr<TObject>()>;

// Prototype stays null until PrototypeOf first asks for this class; then the factory runs once and
// the object is kept.
struct TDefaults
{
    TFactory Factory;
    std::unique_ptr<TObject> Prototype;
};

// A function-local static, so every inspector shares one registry keyed by meta-object address,
// built on first use.
std::map<const QMetaObject *, TDefaults> &DefaultsRegistry()
{
    static std::map<const QMetaObject *, TDefaults> registry;
    return registry;
}

// The default-made object of the class or its nearest registered ancestor.
const TObject *PrototypeOf(const QMetaObject *meta)
{
    // The walk starts at the class itself and climbs through superClass, so a registered class
    // hides any registered ancestor; null when nothing in the chain is registered.
    auto &registry = DefaultsRegistry();
    for (; meta; meta = meta->superClass()) {
        auto found = registry.find(meta);
        if (found == registry.end())
            continue;
        if (!found->second.Prototype)
            found->second.Prototype = found->second.Factory();
        return found->second.Prototype.get();
    }
    return nullptr;
}

// Looks the name up in the instance's own meta-object, so inherited properties resolve too; an
// unknown name throws EPvException carrying the name, so callers never hold an invalid
// QMetaProperty.
QMetaProperty FindProperty(const TObject *instance, const QByteArray &name)
{
    const QMetaObject *meta = instance->MetaObject();
    const int index = meta->indexOfProperty(name.constData());
    if (index < 0)
        throw EPvException(PvStrings::PropertyDoesNotExist().arg(QString::fromLatin1(name)));
    return meta->property(index);
}

// The gadget calls want the address of the object as its dynamic class.
QVariant ReadProperty(const TObject *instance, const QByteArray &name)
{
    return FindProperty(instance, name).readOnGadget(dynamic_cast<const void *>(instance));
}

void WriteProperty(TObject *instance, const QByteArray &name, const QVariant &value)
{
    // A refused write becomes an exception; AcceptValue catches it, fires its changed event,
    // re-reads the values and rethrows.
    if (!FindProperty(instance, name).writeOnGadget(dynamic_cast<void *>(instance), value))
        throw EPvException(PvStrings::InvalidPropertyText());
}

// Every class the model publishes derives from TObject alone, so a pointer
// to one is a pointer to its TObject: the meta-object system hands out the
// declared class's pointer as an untyped one.
TObject *ObjectOf(const QVariant &value, const TPvTypeInfo &type)
{
    // Properties whose type has no meta-object, or one outside TObject, give null, so their
    // value-object slot stays empty.
    const QMetaObject *meta = type.MetaType.metaObject();
    if (!meta || !meta->inherits(&TObject::staticMetaObject))
        return nullptr;
    return static_cast<TObject *>(*static_cast<void *const *>(value.constData()));
}

bool InList(const QStringList &names, const QString &name)
{
    // Every name test in this file (property, type, class and parent names) ignores case through
    // this helper.
    return names.contains(name, Qt::CaseInsensitive);
}

bool DescendsFrom(const QMetaObject *meta, const QStringList &classNames)
{
    // True when the class itself or any ancestor has a listed name.
    for (; meta; meta = meta->superClass()) {
        if (InList(classNames, QString::fromLatin1(meta->className())))
            return true;
    }
    return false;
}

bool IsOrdinal(TPvTypeKind kind)
{
    // Only these kinds get a declared default and can show the changed-value font.
    return kind == tkInteger || kind == tkChar || kind == tkEnumeration || kind == tkSet || kind == tkWChar;
}

// Type filter for presets: the kinds are tested first, then the type name; object-valued entries
// may also match by the class of the declared type or of any current value object.
bool TypeMatches(TPvTypeKinds kinds, const QStringList &names, const TPvObjectProperty *entry)
{
    // The one-member set {tkUnknown} is the wildcard for any kind; an empty name list accepts any
    // type name.
    const bool anyKind = kinds == TPvTypeKinds{tkUnknown};
    if (!anyKind && !kinds.Contains(entry->TypeKind()))
        return false;
    if (names.isEmpty() || InList(names, entry->TypeName()))
        return true;
    // Past the plain name test only object-valued class entries can still match.
    if (entry->TypeKind() != tkClass || !entry->Type().IsObject)
        return false;
    if (DescendsFrom(entry->Type().MetaType.metaObject(), names))
        return true;
    for (const TObject *value : entry->ValueObjects()) {
        if (value && DescendsFrom(value->MetaObject(), names))
            return true;
    }
    // A font read through its view still descends from the font classes.
    for (const TObject *value : entry->ValueObjects()) {
        // Fonts are held as TPvFont views, whose class is not a font class, so the underlying
        // font's class is tested as well.
        const auto *view = dynamic_cast<const TPvFont *>(value);
        if (view && view->Font() && DescendsFrom(view->Font()->MetaObject(), names))
            return true;
    }
    return false;
}

// The nearest enclosing entry that stands for an object-valued property.
const TPvObjectProperty *EnclosingObjectEntry(const TPvItemProp *entry)
{
    // The search starts at the parent, so the entry itself never counts; a set member skips its
    // set entry, which is not object-valued, and reaches the object entry above it.
    for (const TPvItemProp *parent = entry->Parent(); parent; parent = parent->Parent()) {
        const auto *property = dynamic_cast<const TPvObjectProperty *>(parent);
        if (property && property->Type().IsObject)
            return property;
    }
    return nullptr;
}

} // namespace

TPvItemProperty::TPvItemProperty() = default;
TPvItemProperty::~TPvItemProperty() = default;

QString TPvItemProperty::DisplayValue(int col) const
{
    const TPvItemList *list = List();
    // A single value column can show only one text, so a disagreement shows blank; in multi-column
    // mode each column shows its own object's value. An entry not yet in a list always shows its
    // value.
    if (list && list->ValueColumnCount() <= 1 && !m_allEqual)
        return QString();
    return ValueOf(col);
}

bool TPvItemProperty::IsValueChanged(int col) const
{
    const auto *inspector = dynamic_cast<const TPvInspector *>(List());
    // The changed-value font applies only to stored ordinal properties with a known default, in an
    // inspector that has the option on.
    if (!inspector || !inspector->ShowValueChangedFont() || !m_stored || !IsOrdinal(m_typeKind) ||
        m_defaultValue.isEmpty())
        return false;
    // Same rule as DisplayValue: a blank cell is never marked as changed.
    if (inspector->ValueColumnCount() <= 1 && !m_allEqual)
        return false;
    return ValueOf(col) != m_defaultValue;
}

TPvObjectProperty::TPvObjectProperty() = default;
TPvObjectProperty::~TPvObjectProperty() = default;

// tkUnknown and tkMethod are not in the default kinds, so method properties are skipped unless
// SetDisplayKinds adds them.
TPvInspector::TPvInspector()
    : m_displayKinds{tkInteger, tkChar,      tkEnumeration, tkFloat,    tkString,  tkSet,
                     tkClass,   tkWChar,     tkLString,     tkWString,  tkVariant, tkArray,
                     tkRecord,  tkInterface, tkInt64,       tkDynArray, tkUString}
    , m_presets(std::make_unique<TPvPropertyPresets>())
    , m_valueChangedFont(std::make_unique<TFont>())
{
    static std::once_flag fontDefaults;
    // Registered once per process by the first inspector made, so font views get a prototype and
    // their ordinal sub-entries can show the changed-value font.
    std::call_once(fontDefaults, [] { RegisterDefaults<TPvFont>(); });
    m_valueChangedFont->SetStyle(fsBold);
    // Property names within each level are then sorted by ReadObjects.
    SetSorted(true);
}

TPvInspector::~TPvInspector()
{
    // Set first: ObjectDestroyed then skips the rescan request and Rescan returns at once during
    // teardown.
    m_destroying = true;
    // Watchers are removed before the entries go, so no object can call back into an inspector
    // that is partly destroyed.
    UnwatchAll();
    SetView(nullptr);
    Items()->Clear();
}

void TPvInspector::RegisterDefaults(const QMetaObject &meta,
                                    std::function<std::unique_ptr<TObject>()> factory)
{
    // Re-registering a class replaces its factory and drops its kept prototype; the next lookup
    // builds a new one.
    DefaultsRegistry()[&meta] = TDefaults{std::move(factory), nullptr};
}

void TPvInspector::AddObject(TObject *object)
{
    // Null and already-present objects are ignored, so m_objects holds each object once.
    if (!object || std::find(m_objects.begin(), m_objects.end(), object) != m_objects.end())
        return;
    m_objects.push_back(object);
    ObjectsChanged();
}

void TPvInspector::RemoveObject(TObject *object)
{
    const auto found = std::find(m_objects.begin(), m_objects.end(), object);
    if (found == m_objects.end())
        return;
    m_objects.erase(found);
    ObjectsChanged();
}

void TPvInspector::SetObjects(const std::vector<TObject *> &objects)
{
    // Drops nulls and duplicates and keeps first-seen order, e.g. {a, null, b, a} becomes {a, b};
    // an unchanged result causes no rescan.
    std::vector<TObject *> unique;
    for (TObject *object : objects) {
        if (object && std::find(unique.begin(), unique.end(), object) == unique.end())
            unique.push_back(object);
    }
    if (unique == m_objects)
        return;
    m_objects = unique;
    ObjectsChanged();
}

void TPvInspector::ClearObjects()
{
    if (m_objects.empty())
        return;
    m_objects.clear();
    ObjectsChanged();
}

void TPvInspector::SetComponent(TObject *object)
{
    // A null object clears the inspected set.
    SetObjects(object ? std::vector<TObject *>{object} : std::vector<TObject *>{});
}

void TPvInspector::BeginUpdateObjects()
{
    ++m_objectsUpdate;
}

void TPvInspector::EndUpdateObjects()
{
    // An unmatched End is ignored, so the counter never goes below zero; only the outermost End
    // rescans, and only if a change came in while the bracket was open.
    if (m_objectsUpdate > 0 && --m_objectsUpdate == 0 && m_objectsChanged)
        ObjectsChanged();
}

void TPvInspector::ObjectsChanged()
{
    // The flag records the change even while a bracket is open, so EndUpdateObjects knows to
    // rescan.
    m_objectsChanged = true;
    if (m_objectsUpdate > 0)
        return;
    Rescan();
}

void TPvInspector::SetShowValueChangedFont(bool value)
{
    m_showValueChangedFont = value;
    // Only a repaint notice follows; entries are neither rebuilt nor re-read.
    NotifyValuesChanged();
}

void TPvInspector::SetValueChangedFont(const TFont *value)
{
    // A null font leaves the current font as it is but still notifies.
    if (value)
        m_valueChangedFont->Assign(value);
    NotifyValuesChanged();
}

int TPvInspector::ValueColumnCount() const
{
    if (!DisplayOptions().Contains(doMultiColValues))
        return 1;
    // At least one column even with no objects; e.g. three inspected objects give three columns.
    return std::max<int>(1, static_cast<int>(m_columnObjects.size()));
}

bool TPvInspector::CanEdit(const TPvItemProp *item, int col) const
{
    const auto *entry = dynamic_cast<const TPvObjectProperty *>(item);
    // An object's own properties are its sub-entries; a "..." dialog may
    // still edit it as a whole (a font), though its text takes no typing.
    const bool dialogOnly = entry && entry->Type().IsObject && entry->EditStyle() == esEllipsis &&
                            entry->Enabled() && col >= 0 && col < ValueColumnCount();
    // Object entries with a value are made read-only in ReadObjects, so the base test would refuse
    // them; dialogOnly lets an enabled "..." entry through for a valid column.
    if (!dialogOnly && !TPvItemList::CanEdit(item, col))
        return false;
    if (!entry)
        return true;
    // In multi-column mode the column's own object must still exist; otherwise any live object is
    // enough.
    if (DisplayOptions().Contains(doMultiColValues))
        return col < static_cast<int>(entry->Instances().size()) && entry->Instances()[col];
    return std::any_of(entry->Instances().begin(), entry->Instances().end(), [](TObject *o) { return o; });
}

bool TPvInspector::CanEditText(const TPvItemProp *item, int col) const
{
    if (!CanEdit(item, col))
        return false;
    const auto *entry = dynamic_cast<const TPvObjectProperty *>(item);
    // String lists and objects are edited only through their editors, never by typing.
    return !entry || (!entry->Type().IsStringList && !entry->Type().IsObject);
}

void TPvInspector::Watch(TObject *object)
{
    // The set mirrors the AddWatcher calls, so each object is watched at most once and UnwatchAll
    // removes exactly these.
    if (object && !m_watched.contains(object)) {
        m_watched.insert(object);
        object->AddWatcher(this);
    }
}

void TPvInspector::UnwatchAll()
{
    for (TObject *object : std::as_const(m_watched))
        object->RemoveWatcher(this);
    m_watched.clear();
}

void TPvInspector::ObjectDestroyed(TObject *object)
{
    // Only forget here: the object's owner is in the middle of destroying
    // it, so nothing may be read until the posted rescan.
    m_watched.remove(object);
    // The object leaves the inspected set, but column and entry slots are only nulled, so column
    // indices stay aligned until the rescan.
    std::erase(m_objects, object);
    std::replace(m_columnObjects.begin(), m_columnObjects.end(), object, static_cast<TObject *>(nullptr));
    ForgetObject(Items(), object);
    // No rescan is requested while the inspector itself is being destroyed.
    if (!m_destroying)
        RequestRescan();
}

void TPvInspector::ForgetObject(TPvItemProps *props, const TObject *object)
{
    for (int i = 0; i < props->Count(); ++i) {
        if (auto *entry = dynamic_cast<TPvObjectProperty *>(props->Items(i))) {
            std::replace(entry->m_instances.begin(), entry->m_instances.end(), const_cast<TObject *>(object),
                         static_cast<TObject *>(nullptr));
            std::replace(entry->m_valueObjects.begin(), entry->m_valueObjects.end(),
                         const_cast<TObject *>(object), static_cast<TObject *>(nullptr));
        }
        ForgetObject(props->Items(i)->Items(), object);
    }
}

TObject *TPvInspector::ViewOf(TObject *object)
{
    auto *font = dynamic_cast<TFont *>(object);
    // Objects that are not fonts are read as they are.
    if (!font)
        return object;
    // The real font is watched as well, so its going away rescans.
    Watch(font);
    // Each call makes a new view owned by m_fontViews; views live until the next Rescan clears
    // them.
    m_fontViews.push_back(std::make_unique<TPvFont>(font));
    return m_fontViews.back().get();
}

void TPvInspector::Rescan()
{
    if (m_destroying || m_objectsUpdate > 0)
        return;
    m_objectsChanged = false;
    // The current entry is remembered by full name, because the entry objects themselves are about
    // to be destroyed.
    const QString currentPath = CurrentItem() ? CurrentItem()->FullName() : QString();
    bool allowed = true;
    // The handler gets a null item for the whole scan; setting allowed to false keeps the old
    // entries.
    if (OnBeforeScan)
        OnBeforeScan(this, nullptr, allowed);
    std::exception_ptr failure;
    if (allowed) {
        TPvUpdateScope scope(*this);
        // Entries are cleared before the font views, so no entry is left pointing at a freed view.
        Items()->Clear();
        UnwatchAll();
        m_fontViews.clear();
        // Every inspected object is watched again and gets its column object: itself, or a font
        // view.
        m_columnObjects.clear();
        for (TObject *object : m_objects) {
            Watch(object);
            m_columnObjects.push_back(ViewOf(object));
        }
        try {
            if (!m_columnObjects.empty())
                ReadObjects(Items(), m_columnObjects, {});
            if (ArrangeByCategory())
                Arrange();
        } catch (...) {
            // A failure is held back so OnAfterScan always follows OnBeforeScan; it is then
            // rethrown, and the current entry is not restored.
            failure = std::current_exception();
        }
    }
    if (OnAfterScan)
        OnAfterScan(this, nullptr);
    if (failure)
        std::rethrow_exception(failure);
    if (!currentPath.isEmpty()) {
        // Restored only when an entry with the same full name exists after the scan, keeping the
        // current column.
        if (TPvItemProp *item = FindItem(currentPath))
            SetCurrentItem(item, CurrentColumn());
    }
}

void TPvInspector::ReadObjects(TPvItemProps *props, const std::vector<TObject *> &instances,
                               QSet<const TObject *> ancestry)
{
    const TObject *first = nullptr;
    for (const TObject *instance : instances) {
        if (instance) {
            first = instance;
            break;
        }
    }
    // All instances gone: no entries at this level.
    if (!first)
        return;
    for (const TObject *instance : instances)
        ancestry.insert(instance);
    // The property list comes from the first live instance's class; every instance is then read by
    // property name.
    const QMetaObject *meta = first->MetaObject();
    const TObject *prototype = PrototypeOf(meta);

    std::vector<QMetaProperty> properties;
    std::vector<TPvTypeInfo> types;
    // Indices from zero include inherited properties; only readable, designable properties of a
    // displayed kind are kept.
    for (int i = 0; i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (!property.isReadable() || !property.isDesignable())
            continue;
        const TPvTypeInfo type = PvTypeInfoOf(*property.enclosingMetaObject(), property);
        if (!m_displayKinds.Contains(type.Kind))
            continue;
        properties.push_back(property);
        types.push_back(type);
    }
    // Indices into the parallel vectors; unsorted leaves the meta-object's order, with base-class
    // properties first. The stable sort keeps that order for names equal apart from case.
    std::vector<size_t> order(properties.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    if (Sorted()) {
        std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
            return QLatin1String(properties[a].name())
                       .compare(QLatin1String(properties[b].name()), Qt::CaseInsensitive) < 0;
        });
    }

    for (size_t index : order) {
        const QMetaProperty &property = properties[index];
        const TPvTypeInfo &type = types[index];
        auto owned = std::make_unique<TPvObjectProperty>();
        TPvObjectProperty *entry = owned.get();
        entry->SetName(QString::fromLatin1(property.name()));
        entry->m_propertyName = property.name();
        entry->m_type = type;
        entry->m_typeKind = type.Kind;
        entry->m_typeName = type.TypeName;
        entry->m_stored = property.isStored();
        entry->m_instances = instances;
        // A declared default is read from the prototype only for ordinal kinds, matching what
        // IsValueChanged tests.
        if (prototype && IsOrdinal(type.Kind))
            entry->m_defaultValue = PvValueToText(ReadProperty(prototype, entry->m_propertyName), type);
        // The entry is added before its values are read and presets applied, so FullName and the
        // parent lookups in PresetMatches can resolve.
        props->AddItem(std::move(owned));
        ReadValues(entry);

        bool readOnly = !property.isWritable() || type.Kind == tkMethod || type.Kind == tkInterface;
        // An object-valued property that holds a value is edited through its sub-entries, not
        // replaced; an empty one stays writable if its property is.
        if (type.IsObject && !entry->ValueOf(0).isEmpty())
            readOnly = true;
        entry->SetReadOnly(readOnly);
        if (type.IsBoolean) {
            entry->SetPickList({QStringLiteral("False"), QStringLiteral("True")});
            entry->SetEditStyle(esPickList);
        } else if (type.Kind == tkEnumeration) {
            QStringList names;
            for (int k = 0; k < type.Enumerator.keyCount(); ++k)
                names << QString::fromLatin1(type.Enumerator.key(k));
            names.sort(Qt::CaseInsensitive);
            entry->SetPickList(names);
            entry->SetEditStyle(esPickList);
        } else if (type.Kind == tkSet) {
            // The set entry itself is read-only; each non-zero key becomes a Boolean sub-entry
            // that shares the property name and carries the set's type and its own bit. A zero key
            // is skipped because every value contains it; e.g. None=0, A=1, B=2 gives sub-entries
            // A and B.
            entry->SetReadOnly(true);
            TPvTypeInfo memberType;
            memberType.Kind = tkEnumeration;
            memberType.TypeName = QStringLiteral("Boolean");
            memberType.MetaType = QMetaType::fromType<bool>();
            memberType.IsBoolean = true;
            for (int k = 0; k < type.Enumerator.keyCount(); ++k) {
                if (type.Enumerator.value(k) == 0)
                    continue;
                auto member = std::make_unique<TPvObjectProperty>();
                TPvObjectProperty *added = member.get();
                member->SetName(QString::fromLatin1(type.Enumerator.key(k)));
                member->m_propertyName = entry->m_propertyName;
                member->m_type = memberType;
                member->m_setType = type;
                member->m_typeKind = tkEnumeration;
                member->m_typeName = memberType.TypeName;
                member->m_instances = instances;
                member->m_setBit = type.Enumerator.value(k);
                member->SetReadOnly(!property.isWritable());
                member->SetPickList({QStringLiteral("False"), QStringLiteral("True")});
                member->SetEditStyle(esPickList);
                entry->Items()->AddItem(std::move(member));
                ReadValues(added);
                // Members get their presets before the set entry gets its own.
                ApplyPresets(added);
            }
        }
        // Presets run after the type-based setup, so they can override read-only state, edit style
        // and pick list.
        ApplyPresets(entry);

        if (type.IsObject) {
            bool any = false;
            bool cycle = false;
            for (TObject *&value : entry->m_valueObjects) {
                if (!value)
                    continue;
                any = true;
                cycle = cycle || ancestry.contains(value);
            }
            // Recursion happens only when at least one value exists and none of them is already on
            // the path, which stops loops such as an object that refers back to its owner.
            if (any && !cycle) {
                bool scan = true;
                if (OnBeforeScan)
                    OnBeforeScan(this, entry, scan);
                if (scan) {
                    std::vector<TObject *> views;
                    for (TObject *value : entry->m_valueObjects) {
                        Watch(value);
                        views.push_back(value ? ViewOf(value) : nullptr);
                    }
                    // The views replace the raw value objects; from then on ReadValues keeps them
                    // instead of overwriting them.
                    entry->m_valueObjects = views;
                    ReadObjects(entry->Items(), views, ancestry);
                }
                if (OnAfterScan)
                    OnAfterScan(this, entry);
            }
        }
    }
}

void TPvInspector::ReadValues(TPvObjectProperty *entry)
{
    QStringList texts;
    QStringList keys;
    std::vector<TObject *> valueObjects;
    // Once ReadObjects has stored views, a re-read must not swap them back for raw objects.
    const bool keepViews = entry->m_type.IsObject && !entry->m_valueObjects.empty();
    for (TObject *instance : entry->m_instances) {
        // A gone instance still takes a slot (empty text, null value object), so every list stays
        // aligned with the columns.
        if (!instance) {
            texts << QString();
            keys << QString();
            valueObjects.push_back(nullptr);
            continue;
        }
        const QVariant value = ReadProperty(instance, entry->m_propertyName);
        QString text;
        QString key;
        if (entry->m_setBit != 0) {
            // Tests this member's bit in the set value, e.g. value 3 with bit 2 gives 3 & 2 == 2,
            // so "True".
            text = (value.toInt() & entry->m_setBit) == entry->m_setBit ? QStringLiteral("True")
                                                                        : QStringLiteral("False");
        } else {
            text = PvValueToText(value, entry->m_type);
            if (entry->m_type.IsStringList)
                key = value.toStringList().join(u'\n');
            if (entry->m_type.IsObject)
                valueObjects.push_back(ObjectOf(value, entry->m_type));
        }
        // The handler may rewrite the text before it is stored and compared.
        if (entry->OnGetProperty)
            entry->OnGetProperty(this, instance, QString::fromLatin1(entry->m_propertyName), text);
        texts << text;
        // String lists compare by their joined content, since their text is only their type name.
        keys << (entry->m_type.IsStringList ? key : text);
    }
    if (entry->m_type.IsObject && !keepViews)
        entry->m_valueObjects = valueObjects;
    entry->m_objectValues = texts;
    entry->m_compareKeys = keys;
    // Compares keys, not texts, so string lists with the same type name but other content are not
    // equal; with no instances all_of gives true.
    entry->m_allEqual =
        std::all_of(keys.begin(), keys.end(), [&](const QString &k) { return k == keys.first(); });
    if (DisplayOptions().Contains(doMultiColValues))
        entry->SetValues(texts);
    else
        entry->SetValues({texts.isEmpty() ? QString() : texts.first()});
    if (entry->OnRefreshValue)
        entry->OnRefreshValue(this, entry);
}

void TPvInspector::RefreshValues()
{
    // Only values change, so the view keeps its rows, expansion and any open
    // editor; it hears of the change once.
    BeginValueChanges();
    // The catch makes EndValueChanges pair with BeginValueChanges even when a read throws.
    try {
        RefreshEntries(Items());
    } catch (...) {
        EndValueChanges();
        throw;
    }
    EndValueChanges();
}

void TPvInspector::RefreshEntries(TPvItemProps *props)
{
    for (int i = 0; i < props->Count(); ++i) {
        TPvItemProp *item = props->Items(i);
        if (auto *entry = dynamic_cast<TPvObjectProperty *>(item))
            ReadValues(entry);
        RefreshEntries(item->Items());
    }
}

void TPvInspector::ApplyPresets(TPvObjectProperty *entry)
{
    // With presets disabled, entries keep their type-based setup.
    if (!m_presetsEnabled)
        return;
    for (int i = 0; i < m_presets->Count(); ++i) {
        TPvPropertyPreset *preset = m_presets->Items(i);
        if (!preset->Active || !PresetMatches(preset, entry))
            continue;
        // Presets apply in list order, so a later match overrides an earlier one; values are read
        // again because a preset may install OnGetProperty.
        ApplyPreset(preset, entry);
        ReadValues(entry);
    }
}

bool TPvInspector::PresetMatches(TPvPropertyPreset *preset, TPvObjectProperty *entry)
{
    const TPvPresetMatchTypes match = preset->MatchTypes;
    // A preset with no match types never matches, even an exclusive one.
    bool result = !match.IsEmpty();
    if (result && (match.Contains(mtPropertyName) || match.Contains(mtFullPropertyName))) {
        // Either name test is enough when both are chosen.
        result = (match.Contains(mtPropertyName) && InList(preset->PropNames, entry->Name())) ||
                 (match.Contains(mtFullPropertyName) && InList(preset->PropNames, entry->FullName()));
    }
    if (result && match.Contains(mtPropertyType))
        result = TypeMatches(preset->TypeKinds, preset->TypeNames, entry);
    // The class test uses the first column object only; an empty class list skips it.
    if (result && match.Contains(mtClassName) && !preset->ParentClassNames.isEmpty()) {
        const TObject *first = m_columnObjects.empty() ? nullptr : m_columnObjects.front();
        result = first && DescendsFrom(first->MetaObject(), preset->ParentClassNames);
    }
    const bool parentTests = match.Contains(mtParentPropertyName) ||
                             match.Contains(mtParentFullPropertyName) || match.Contains(mtParentPropertyType);
    if (result && parentTests) {
        const TPvObjectProperty *parent = EnclosingObjectEntry(entry);
        // Any parent test fails for top-level entries, which have no enclosing object entry.
        result = parent != nullptr;
        if (result && (match.Contains(mtParentPropertyName) || match.Contains(mtParentFullPropertyName))) {
            result =
                (match.Contains(mtParentPropertyName) && InList(preset->ParentPropNames, parent->Name())) ||
                (match.Contains(mtParentFullPropertyName) &&
                 InList(preset->ParentPropNames, parent->FullName()));
        }
        if (result && match.Contains(mtParentPropertyType))
            result = TypeMatches(preset->ParentTypeKinds, preset->ParentTypeNames, parent);
    }
    // An exclusive preset matches the entries the tests reject, e.g. property name "Color" with
    // Inclusive off matches every entry except Color.
    if (!preset->Inclusive && !match.IsEmpty())
        result = !result;
    // A handler on the preset takes precedence over the inspector's, and either may change the
    // result.
    if (preset->OnMatchPreset)
        preset->OnMatchPreset(this, preset, entry, result);
    else if (OnMatchPreset)
        OnMatchPreset(this, preset, entry, result);
    return result;
}

void TPvInspector::ApplyPreset(TPvPropertyPreset *preset, TPvObjectProperty *entry)
{
    // Actions run in this fixed order, so Writable wins over ReadOnly and Hidden over Visible when
    // both are set.
    const TPvPropertyPresetTypes actions = preset->Actions;
    if (actions.Contains(pftAlias))
        entry->SetDisplayName(preset->Alias);
    if (actions.Contains(pftReadOnly))
        entry->SetReadOnly(true);
    if (actions.Contains(pftWritable))
        entry->SetReadOnly(false);
    if (actions.Contains(pftVisible))
        entry->SetVisible(true);
    if (actions.Contains(pftHidden))
        entry->SetVisible(false);
    if (actions.Contains(pftHint))
        entry->SetHint(preset->Hint);
    if (actions.Contains(pftEditStyle)) {
        entry->SetEditStyle(preset->EditStyle);
        // Handlers are copied as they are, so a null one on the preset clears the entry's.
        if (preset->EditStyle == esEllipsis)
            entry->OnEditButtonClick = preset->OnEditButtonClick;
        if (preset->EditStyle == esPickList) {
            // An empty preset list keeps the list from the type, such as the enum names.
            if (!preset->PickList().isEmpty())
                entry->SetPickList(preset->PickList());
            entry->OnGetPickList = preset->OnGetPickList;
        }
    }
    if (actions.Contains(pftEditMask))
        entry->SetEditMask(preset->EditMask);
    if (actions.Contains(pftValidate)) {
        // The validate action also installs the get and set hooks that ReadValues and AcceptValue
        // call.
        entry->OnValidate = preset->OnValidate;
        entry->OnValidated = preset->OnValidated;
        entry->OnValidateError = preset->OnValidateError;
        entry->OnGetProperty = preset->OnGetProperty;
        entry->OnSetProperty = preset->OnSetProperty;
    }
    if (actions.Contains(pftFont) && preset->Font())
        entry->SetFont(preset->Font());
    if (actions.Contains(pftValueFont) && preset->ValueFont())
        entry->SetValueFont(preset->ValueFont());
    // Applied runs before any custom handler, and the preset's custom handler takes precedence
    // over the inspector's.
    preset->Applied(this, entry);
    if (actions.Contains(pftCustom)) {
        if (preset->OnCustomPreset)
            preset->OnCustomPreset(this, preset, entry);
        else if (OnCustomPreset)
            OnCustomPreset(this, preset, entry);
    }
}

QVariant TPvInspector::ObjectValue(const TPvItemProp *item, int index) const
{
    const auto *entry = dynamic_cast<const TPvObjectProperty *>(item);
    // Invalid for entries that are not property entries, for an out-of-range index, or for an
    // object that went away.
    if (!entry || index < 0 || index >= static_cast<int>(entry->m_instances.size()) ||
        !entry->m_instances[index])
        return QVariant();
    return ReadProperty(entry->m_instances[index], entry->m_propertyName);
}

void TPvInspector::AcceptValue(TPvItemProp *item, int col, const QString &text)
{
    auto *entry = dynamic_cast<TPvObjectProperty *>(item);
    if (!entry) {
        TPvItemList::AcceptValue(item, col, text);
        return;
    }
    std::vector<TObject *> targets;
    // In multi-column mode only the edited column's object is written; otherwise every live
    // instance is.
    if (DisplayOptions().Contains(doMultiColValues)) {
        if (col >= 0 && col < static_cast<int>(entry->m_instances.size()) && entry->m_instances[col])
            targets.push_back(entry->m_instances[col]);
    } else {
        for (TObject *instance : entry->m_instances) {
            if (instance)
                targets.push_back(instance);
        }
    }
    // The text is converted (and every set read) before anything is
    // written, so a text that fails leaves every object as it was.
    std::vector<QVariant> values;
    // OnSetProperty replaces conversion and writing entirely and receives the raw text for each
    // target.
    if (!entry->OnSetProperty) {
        if (entry->m_setBit != 0) {
            const bool on = PvTextToValue(text, entry->m_type).toBool();
            for (TObject *target : targets) {
                const int current = ReadProperty(target, entry->m_propertyName).toInt();
                // Sets or clears only this member's bit in each object's own value, e.g. current 5
                // with bit 2 on gives 7, with bit 4 off gives 1; the result is converted back to
                // the set's type.
                QVariant value(on ? current | entry->m_setBit : current & ~entry->m_setBit);
                value.convert(entry->m_setType.MetaType);
                values.push_back(value);
            }
        } else {
            const QVariant value = PvTextToValue(text, entry->m_type);
            values.assign(targets.size(), value);
        }
    }
    const QString name = QString::fromLatin1(entry->m_propertyName);
    // Conversion has already finished, so a text that fails to convert never raises this event.
    if (OnPropertyChanging)
        OnPropertyChanging(this, entry);
    try {
        for (size_t i = 0; i < targets.size(); ++i) {
            if (entry->OnSetProperty)
                entry->OnSetProperty(this, targets[i], name, text);
            else
                WriteProperty(targets[i], entry->m_propertyName, values[i]);
        }
    } catch (...) {
        // A write can fail after earlier targets were written, so the changed event still fires
        // and the values are re-read to show what the objects now hold, then the failure is
        // rethrown.
        if (OnPropertyChanged)
            OnPropertyChanged(this, entry);
        RefreshValues();
        throw;
    }
    if (OnPropertyChanged)
        OnPropertyChanged(this, entry);
    // A setter may change other properties too (a number moves the context
    // string along), so every entry reads again.
    RefreshValues();
}

void TPvInspector::ChangeObjects(TPvItemProp *item, const std::function<void(TObject *valueObject)> &change)
{
    // Entries that are not property entries are ignored, and no events fire for them.
    auto *entry = dynamic_cast<TPvObjectProperty *>(item);
    if (!entry)
        return;
    if (OnPropertyChanging)
        OnPropertyChanging(this, entry);
    try {
        // The change runs on each live value object, with fonts as their TPvFont views, in the
        // same event bracket as AcceptValue.
        for (TObject *value : entry->m_valueObjects) {
            if (value)
                change(value);
        }
    } catch (...) {
        if (OnPropertyChanged)
            OnPropertyChanged(this, entry);
        RefreshValues();
        throw;
    }
    if (OnPropertyChanged)
        OnPropertyChanged(this, entry);
    RefreshValues();
}

QString TPvInspector::InvalidValueMessage(const TPvItemProp *item, const QString &text,
                                          const QString &reason) const
{
    const auto *entry = dynamic_cast<const TPvItemProperty *>(item);
    // Without a type name, the base class's message is used.
    if (!entry || entry->TypeName().isEmpty())
        return TPvItemList::InvalidValueMessage(item, text, reason);
    // One substitution for all three, so a "%1" the user typed stays as typed.
    return PvStrings::InvalidTypedValue().arg(text, entry->TypeName(), reason);
}
