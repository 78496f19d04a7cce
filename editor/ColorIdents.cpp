/*
 * Maps colour identifiers to TColor values and back through one fixed table, searched from start
 * to end in both directions. Names match without regard to case, colours match only on their exact
 * value, and anything not in the table gives std::nullopt.
 */
#include "editor/ColorIdents.h"

#include <array>
#include <cstdint>

namespace {

// One table row; names are UTF-16 literals, so they compare with a QStringView without conversion.
struct ColorIdent
{
    TColor color;
    const char16_t *name;
};

// The classic system colours carry their index with the high bit set; the four
// that came later carry it in the high byte, as the files that use them do.
constexpr TColor System(uint32_t index)
{
    // Example: System(8) gives 0x80000008, the clWindowText row.
    return static_cast<TColor>(0x80000000u | index);
}
constexpr TColor LaterSystem(uint32_t index)
{
    // Example: LaterSystem(26) gives 0xFF00001A; index 25 has no row in the table.
    return static_cast<TColor>(0xFF000000u | index);
}

// The array size must equal the number of rows listed.
constexpr std::array<ColorIdent, 52> Colors = {{
    {0x000000, u"clBlack"},
    {0x000080, u"clMaroon"},
    {0x008000, u"clGreen"},
    {0x008080, u"clOlive"},
    {0x800000, u"clNavy"},
    {0x800080, u"clPurple"},
    {0x808000, u"clTeal"},
    {0x808080, u"clGray"},
    {0xC0C0C0, u"clSilver"},
    {0x0000FF, u"clRed"},
    {0x00FF00, u"clLime"},
    {0x00FFFF, u"clYellow"},
    {0xFF0000, u"clBlue"},
    {0xFF00FF, u"clFuchsia"},
    {0xFFFF00, u"clAqua"},
    {0xFFFFFF, u"clWhite"},
    {0xC0DCC0, u"clMoneyGreen"},
    {0xF0CAA6, u"clSkyBlue"},
    {0xF0FBFF, u"clCream"},
    {0xA4A0A0, u"clMedGray"},
    {System(0), u"clScrollBar"},
    {System(1), u"clBackground"},
    {System(2), u"clActiveCaption"},
    {System(3), u"clInactiveCaption"},
    {System(4), u"clMenu"},
    {System(5), u"clWindow"},
    {System(6), u"clWindowFrame"},
    {System(7), u"clMenuText"},
    {System(8), u"clWindowText"},
    {System(9), u"clCaptionText"},
    {System(10), u"clActiveBorder"},
    {System(11), u"clInactiveBorder"},
    {System(12), u"clAppWorkSpace"},
    {System(13), u"clHighlight"},
    {System(14), u"clHighlightText"},
    {System(15), u"clBtnFace"},
    {System(16), u"clBtnShadow"},
    {System(17), u"clGrayText"},
    {System(18), u"clBtnText"},
    {System(19), u"clInactiveCaptionText"},
    {System(20), u"clBtnHighlight"},
    {System(21), u"cl3DDkShadow"},
    {System(22), u"cl3DLight"},
    {System(23), u"clInfoText"},
    {System(24), u"clInfoBk"},
    {LaterSystem(26), u"clHotLight"},
    {LaterSystem(27), u"clGradientActiveCaption"},
    {LaterSystem(28), u"clGradientInactiveCaption"},
    {LaterSystem(29), u"clMenuHighlight"},
    {LaterSystem(30), u"clMenuBar"},
    {0x1FFFFFFF, u"clNone"},
    {0x20000000, u"clDefault"},
}};

} // namespace

std::optional<TColor> IdentToColor(QStringView ident)
{
    for (const ColorIdent &entry : Colors) {
        // Case-insensitive, so "CLRED" and "clRed" both find the same row.
        if (ident.compare(QStringView(entry.name), Qt::CaseInsensitive) == 0)
            return entry.color;
    }
    return std::nullopt;
}

std::optional<QString> ColorToIdent(TColor color)
{
    for (const ColorIdent &entry : Colors) {
        // Exact value match, so a system colour matches only with the flag bits stored in its row.
        if (entry.color == color)
            return QString::fromUtf16(entry.name);
    }
    return std::nullopt;
}
