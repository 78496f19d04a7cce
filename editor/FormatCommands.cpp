/*
 * Turns the editor's selection into what the format bar shows, and applies the bar's commands to a
 * TRichTextBuffer. Every call is static and keeps no state of its own. StateOf reads the selection
 * and its paragraph afresh each time, so the bar is refreshed by calling it again after any
 * change. Each setter changes only the attribute it names. The macro helpers fill the text-macro
 * box from a TQMTextMacros collection and choose its entry again after a refill.
 */
#include "editor/FormatCommands.h"

#include "quillmarkdoc/QMTextMacros.h"

TFormatState TFormatCommands::StateOf(const TRichTextBuffer &buffer)
{
    const TTextAttributes chars = buffer.SelAttributes();
    const TParaAttributes para = buffer.ParaAttributes();
    TFormatState state;
    state.Style = chars.style;
    state.Color = chars.color;
    state.FontName = chars.fontName;
    // A size of 0 or below leaves the size box empty; 12 shows as "12".
    state.Size = chars.size > 0 ? QString::number(chars.size) : QString();
    state.Bullets = para.numbering == TParaNumbering::Bullet;
    state.Alignment = para.alignment;
    state.CanSortLines = buffer.SelLength() > 0;
    return state;
}

const QStringList &TFormatCommands::FontSizes()
{
    static const QStringList sizes = {QStringLiteral("8"),  QStringLiteral("9"),  QStringLiteral("10"),
                                      QStringLiteral("12"), QStringLiteral("14"), QStringLiteral("16"),
                                      QStringLiteral("18"), QStringLiteral("20"), QStringLiteral("22"),
                                      QStringLiteral("24"), QStringLiteral("26"), QStringLiteral("28"),
                                      QStringLiteral("36"), QStringLiteral("48"), QStringLiteral("72")};
    return sizes;
}

void TFormatCommands::ToggleStyle(TRichTextBuffer &buffer, TFont::TFontStyle style)
{
    // The flag is set to the opposite of what the first character has, so a selection that starts
    // bold turns bold off for all of it.
    buffer.SetSelStyleFlag(style, !buffer.SelAttributes().style.testFlag(style));
}

void TFormatCommands::ToggleBullets(TRichTextBuffer &buffer)
{
    // Only the field named by the mask passed below is applied; the other fields of this
    // default-built value are ignored.
    TParaAttributes para;
    para.numbering = buffer.ParaAttributes().numbering == TParaNumbering::Bullet ? TParaNumbering::None
                                                                                 : TParaNumbering::Bullet;
    buffer.SetParaAttributes(para, TParaAttribute::Numbering);
}

void TFormatCommands::Align(TRichTextBuffer &buffer, TParaAlignment alignment)
{
    TParaAttributes para;
    para.alignment = alignment;
    buffer.SetParaAttributes(para, TParaAttribute::Alignment);
}

void TFormatCommands::SetColor(TRichTextBuffer &buffer, const QColor &color)
{
    buffer.SetSelColor(color);
}

void TFormatCommands::SetFontName(TRichTextBuffer &buffer, const QString &name)
{
    if (!name.isEmpty())
        buffer.SetSelFontName(name);
}

bool TFormatCommands::SetSize(TRichTextBuffer &buffer, const QString &size)
{
    // Blanks around the number are allowed: " 12 " sets 12 points, while "abc", "0" and "-3"
    // return false and leave the selection unchanged.
    bool ok = false;
    const double points = size.trimmed().toDouble(&ok);
    // Past the largest size the file's half points can hold.
    if (!ok || points <= 0 || points > 1638)
        return false;
    buffer.SetSelSize(points);
    return true;
}

QStringList TFormatCommands::MacroNames(const TQMTextMacros &macros)
{
    QStringList names;
    names.reserve(macros.Count());
    for (int i = 0; i < macros.Count(); ++i)
        names << macros.Items(i)->Name();
    names.sort(Qt::CaseInsensitive);
    return names;
}

int TFormatCommands::MacroEntryAfterRefill(const QStringList &names, const QString &previous)
{
    // The match is exact and case-sensitive. With names {"alpha","Beta"}, previous "Beta" gives 1
    // and "gamma" gives 0; an empty list gives -1.
    const qsizetype same = previous.isEmpty() ? -1 : names.indexOf(previous);
    if (same >= 0)
        return int(same);
    return names.isEmpty() ? -1 : 0;
}

const TQMTextMacro *TFormatCommands::MacroNamed(const TQMTextMacros &macros, const QString &name)
{
    // The first macro in the collection's order whose name is exactly equal wins; a name that
    // differs only in case does not match.
    for (int i = 0; i < macros.Count(); ++i) {
        if (macros.Items(i)->Name() == name)
            return macros.Items(i);
    }
    return nullptr;
}
