#pragma once

// The format bar's logic without a widget: what its buttons and boxes show
// for the editor's selection, the commands that change the selection's
// character and paragraph formats, and the text-macro drop-down's entries.
// The window's format bar turns clicks into these calls and shows the state.

#include "richtext/RichTextBuffer.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <optional>

class TQMTextMacro;
class TQMTextMacros;

// What the format bar shows for a selection: the styles and the colour,
// font and size of its first character, and the numbering and alignment of
// the paragraph it starts in.
struct TFormatState
{
    TFontStyles Style;
    bool Bullets = false;
    TParaAlignment Alignment = TParaAlignment::Left;
    QColor Color; // invalid: the automatic colour
    QString FontName;
    QString Size; // points as a decimal number
    // The line-sort commands need a selection.
    bool CanSortLines = false;

    bool operator==(const TFormatState &) const = default;
};

class TFormatCommands
{
public:
    // The sizes the size box offers.
    static const QStringList &FontSizes();

    static TFormatState StateOf(const TRichTextBuffer &buffer);

    // On when the selection's first character lacks the style, off when it
    // has it; each character keeps its other styles.
    static void ToggleStyle(TRichTextBuffer &buffer, TFont::TFontStyle style);
    // A bullet for every paragraph the selection touches, or none when the
    // first one has a bullet already.
    static void ToggleBullets(TRichTextBuffer &buffer);
    static void Align(TRichTextBuffer &buffer, TParaAlignment alignment);
    static void SetColor(TRichTextBuffer &buffer, const QColor &color);
    static void SetFontName(TRichTextBuffer &buffer, const QString &name);
    // A size box entry: false (nothing changes) for a text that is not a
    // positive number of points.
    static bool SetSize(TRichTextBuffer &buffer, const QString &size);

    // The macro box's entries: every macro's name, sorted ignoring case.
    static QStringList MacroNames(const TQMTextMacros &macros);
    // The entry to choose after the box was filled again: the one of the
    // same name, else the first, else none (-1).
    static int MacroEntryAfterRefill(const QStringList &names, const QString &previous);
    // The macro of that name, or null.
    static const TQMTextMacro *MacroNamed(const TQMTextMacros &macros, const QString &name);
};
