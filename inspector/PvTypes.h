#pragma once

// The enumerations of the property grids. They live in one Q_NAMESPACE so
// their names can be shown and parsed like any published enumeration; the
// enumerators are also brought to the global scope (esPickList, tkClass).

#include "foundation/EnumSet.h"

#include <QObject>

namespace PvEnums {
Q_NAMESPACE

// How a value cell is edited: a text box, a text box with a "..." button, or
// a drop-down list.
enum TPvEditStyle : int { esSimple, esEllipsis, esPickList };
Q_ENUM_NS(TPvEditStyle)

// The kind of a published property's type, as the inspector groups types.
enum TPvTypeKind : int {
    tkUnknown,
    tkInteger,
    tkChar,
    tkEnumeration,
    tkFloat,
    tkString,
    tkSet,
    tkClass,
    tkMethod,
    tkWChar,
    tkLString,
    tkWString,
    tkVariant,
    tkArray,
    tkRecord,
    tkInterface,
    tkInt64,
    tkDynArray,
    tkUString
};
Q_ENUM_NS(TPvTypeKind)

enum TPvPresetMatchType : int {
    mtPropertyName,
    mtFullPropertyName,
    mtPropertyType,
    mtClassName,
    mtParentPropertyName,
    mtParentFullPropertyName,
    mtParentPropertyType
};
Q_ENUM_NS(TPvPresetMatchType)

enum TPvPropertyPresetType : int {
    pftCustom,
    pftAlias,
    pftReadOnly,
    pftWritable,
    pftVisible,
    pftHidden,
    pftHint,
    pftEditStyle,
    pftEditMask,
    pftValidate,
    pftFont,
    pftValueFont,
    pftSetType
};
Q_ENUM_NS(TPvPropertyPresetType)

enum TPvILEDisplayOption : int {
    doColumnTitles,
    doFitColsToWidth,
    doIncludeKeyColOnFit,
    doShowReadOnly,
    doMultiColValues
};
Q_ENUM_NS(TPvILEDisplayOption)

enum TPvILEPropOption : int { propEdit, propAdd, propDelete, propUnique };
Q_ENUM_NS(TPvILEPropOption)

enum TPvStringsView : int { svNormal, svINI };
Q_ENUM_NS(TPvStringsView)

} // namespace PvEnums

using PvEnums::TPvEditStyle;
using PvEnums::TPvILEDisplayOption;
using PvEnums::TPvILEPropOption;
using PvEnums::TPvPresetMatchType;
using PvEnums::TPvPropertyPresetType;
using PvEnums::TPvStringsView;
using PvEnums::TPvTypeKind;
using enum PvEnums::TPvEditStyle;
using enum PvEnums::TPvTypeKind;
using enum PvEnums::TPvPresetMatchType;
using enum PvEnums::TPvPropertyPresetType;
using enum PvEnums::TPvILEDisplayOption;
using enum PvEnums::TPvILEPropOption;
using enum PvEnums::TPvStringsView;

// The sets are small value sets that combine with +/- like the grids' options.
template<typename Enum> class TPvSet
{
public:
    constexpr TPvSet() = default;
    constexpr TPvSet(std::initializer_list<Enum> values)
    {
        for (Enum value : values)
            m_bits |= 1u << unsigned(value);
    }
    constexpr bool Contains(Enum value) const { return (m_bits >> unsigned(value)) & 1u; }
    constexpr bool IsEmpty() const { return m_bits == 0; }
    constexpr TPvSet &operator+=(Enum value)
    {
        m_bits |= 1u << unsigned(value);
        return *this;
    }
    constexpr TPvSet &operator-=(Enum value)
    {
        m_bits &= ~(1u << unsigned(value));
        return *this;
    }
    friend constexpr bool operator==(TPvSet a, TPvSet b) { return a.m_bits == b.m_bits; }

private:
    unsigned m_bits = 0;
};

using TPvDisplayOptions = TPvSet<TPvILEDisplayOption>;
using TPvPropertyOptions = TPvSet<TPvILEPropOption>;
using TPvTypeKinds = TPvSet<TPvTypeKind>;
using TPvPresetMatchTypes = TPvSet<TPvPresetMatchType>;
using TPvPropertyPresetTypes = TPvSet<TPvPropertyPresetType>;
using TPvStringsViews = TPvSet<TPvStringsView>;
