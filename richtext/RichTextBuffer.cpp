/*
 * Wraps a QTextDocument, either its own or one owned elsewhere, as a rich edit buffer. It loads
 * and saves RTF through TRtfReader and TRtfWriter, offers plain text with paragraphs joined by a
 * lone carriage return, keeps the selection in one cursor, and reads and changes the character and
 * paragraph attributes of that selection. Loads set m_loading so the document's change signal does
 * not mark the buffer modified, and AfterLoad then resets the cached text, the flag and the
 * cursor. Edits made through the buffer also call Changed themselves, which drops the cached text.
 * Hidden text exists either as a property on visible characters or as object replacement
 * characters carrying the text.
 */
#include "richtext/RichTextBuffer.h"

#include "richtext/RtfReader.h"
#include "richtext/RtfWriter.h"
#include "richtext/TextMatch.h"

#include <QTextBlock>
#include <QTextDocument>
#include <QTextList>

#include <utility>
#include <vector>

using namespace RtfFormat;

namespace {

// The numberings a list of the document can show; a bullet is any other style.
constexpr std::pair<TParaNumbering, QTextListFormat::Style> ListStyles[] = {
    {TParaNumbering::Decimal, QTextListFormat::ListDecimal},
    {TParaNumbering::LowerAlpha, QTextListFormat::ListLowerAlpha},
    {TParaNumbering::UpperAlpha, QTextListFormat::ListUpperAlpha},
    {TParaNumbering::LowerRoman, QTextListFormat::ListLowerRoman},
    {TParaNumbering::UpperRoman, QTextListFormat::ListUpperRoman},
};

// Any numbering not in the table, Bullet included, shows as a disc. In this file it is only called
// for numberings other than None.
QTextListFormat::Style ListStyle(TParaNumbering numbering)
{
    for (const auto &[kind, style] : ListStyles) {
        if (kind == numbering)
            return style;
    }
    return QTextListFormat::ListDisc;
}

// A block outside any list is None. A list style missing from the table reads back as Bullet, so
// the disc list that ListStyle gives for Bullet round-trips.
TParaNumbering NumberingOf(const QTextBlock &block)
{
    const QTextList *list = block.textList();
    if (!list)
        return TParaNumbering::None;
    const QTextListFormat::Style shown = list->format().style();
    for (const auto &[kind, style] : ListStyles) {
        if (style == shown)
            return kind;
    }
    return TParaNumbering::Bullet;
}

// CRLF is replaced before a lone CR, so "a\r\nb" becomes "a\nb" and not two breaks.
// QTextCursor::insertText then makes each \n a new paragraph.
QString NormaliseBreaks(const QString &text)
{
    QString result = text;
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    result.replace(u'\r', u'\n');
    return result;
}

} // namespace

TRichTextBuffer::TRichTextBuffer()
    : m_owned(std::make_unique<QTextDocument>())
    , m_doc(m_owned.get())
{
    // A scratch buffer has no view whose undo it would serve.
    m_doc->setUndoRedoEnabled(false);
    // This default is what SelAttributes reports for characters that set no family or point size
    // of their own.
    QFont font(QStringLiteral("Arial"));
    font.setPointSize(10);
    m_doc->setDefaultFont(font);
    Attach();
}

// Works on a document owned elsewhere. m_owned stays empty, so the buffer never deletes this
// document.
TRichTextBuffer::TRichTextBuffer(QTextDocument *document)
    : m_doc(document)
{
    Attach();
}

TRichTextBuffer::~TRichTextBuffer()
{
    // Disconnects so that no contentsChanged signal reaches Changed through the lambda once the
    // buffer is going away, including while an owned document is destroyed after this body.
    QObject::disconnect(m_connection);
}

void TRichTextBuffer::Attach()
{
    m_cursor = QTextCursor(m_doc);
    // The document is the connection's context, so the connection also ends if the document is
    // destroyed first. Each document change drops the cached text and, outside loads, sets
    // m_modified.
    m_connection = QObject::connect(m_doc, &QTextDocument::contentsChanged, m_doc, [this] { Changed(); });
}

void TRichTextBuffer::AfterLoad()
{
    // m_loading is dropped only after the reader's edits have fired their change signals, so those
    // edits never leave the buffer looking modified.
    m_loading = false;
    m_textValid = false;
    m_modified = false;
    // A fresh cursor: after every load the selection is empty at the start of the text.
    m_cursor = QTextCursor(m_doc);
    SelectionChanged();
}

QStringList TRichTextBuffer::LoadRtf(QByteArrayView rtf)
{
    m_loading = true;
    // The reader's messages are both kept in m_messages and returned.
    m_messages = TRtfReader::Read(*m_doc, rtf);
    AfterLoad();
    return m_messages;
}

QStringList TRichTextBuffer::LoadRtf(QStringView rtf)
{
    m_loading = true;
    m_messages = TRtfReader::Read(*m_doc, rtf);
    AfterLoad();
    return m_messages;
}

QStringList TRichTextBuffer::LoadLines(const QStringList &lines)
{
    m_loading = true;
    m_messages = TRtfReader::Read(*m_doc, lines);
    AfterLoad();
    return m_messages;
}

QByteArray TRichTextBuffer::Rtf() const
{
    return TRtfWriter::Write(*m_doc);
}

QStringList TRichTextBuffer::RtfLines() const
{
    return TRtfWriter::WriteLines(*m_doc);
}

QString TRichTextBuffer::RtfString() const
{
    return TRtfWriter::WriteString(*m_doc);
}

void TRichTextBuffer::SetPlainText(const QString &text)
{
    m_loading = true;
    // Undo is switched off only for the reload and then restored, so the replaced content never
    // becomes an undo step of a view's document.
    const bool undo = m_doc->isUndoRedoEnabled();
    m_doc->setUndoRedoEnabled(false);
    m_doc->clear();
    QTextCursor(m_doc).insertText(NormaliseBreaks(text));
    m_doc->setUndoRedoEnabled(undo);
    m_doc->setModified(false);
    // No reader ran here, so messages from an earlier load must not survive.
    m_messages.clear();
    AfterLoad();
}

void TRichTextBuffer::Clear()
{
    SetPlainText(QString());
}

QString TRichTextBuffer::Text() const
{
    // Rebuilt only after a change and cached in mutable members. Paragraphs "ab" and "c" give
    // "ab\rc", 4 characters, so offsets in Text equal document positions and its size equals
    // Length.
    if (!m_textValid) {
        m_text.clear();
        m_text.reserve(m_doc->characterCount());
        for (QTextBlock block = m_doc->begin(); block.isValid(); block = block.next()) {
            if (block != m_doc->begin())
                m_text.append(u'\r');
            m_text.append(block.text());
        }
        m_textValid = true;
    }
    return m_text;
}

QString TRichTextBuffer::TextCrLf() const
{
    QString text = Text();
    // Each '\r' becomes two characters, so offsets in this result drift from document positions by
    // one per earlier paragraph break.
    text.replace(u'\r', QStringLiteral("\r\n"));
    return text;
}

int TRichTextBuffer::Length() const
{
    // characterCount includes the final paragraph separator, which Text leaves out. An empty
    // document gives 0.
    return m_doc->characterCount() - 1;
}

QChar TRichTextBuffer::CharAt(int offset) const
{
    const QString text = Text();
    // An offset out of range gives a null QChar rather than failing.
    return offset >= 0 && offset < text.size() ? text.at(offset) : QChar();
}

int TRichTextBuffer::LineCount() const
{
    return m_doc->blockCount();
}

QString TRichTextBuffer::Line(int index) const
{
    // An index outside 0..LineCount-1 finds an invalid block, whose text is empty.
    return m_doc->findBlockByNumber(index).text();
}

int TRichTextBuffer::LineStart(int index) const
{
    const QTextBlock block = m_doc->findBlockByNumber(index);
    // -1 marks an index that has no line.
    return block.isValid() ? block.position() : -1;
}

int TRichTextBuffer::LineOfOffset(int offset) const
{
    // Clamped, so a negative or too-large offset gives the first or last line instead of an
    // invalid block's -1.
    offset = std::clamp(offset, 0, Length());
    return m_doc->findBlock(offset).blockNumber();
}

int TRichTextBuffer::SelStart() const
{
    return m_cursor.selectionStart();
}

int TRichTextBuffer::SelLength() const
{
    return m_cursor.selectionEnd() - m_cursor.selectionStart();
}

void TRichTextBuffer::SetSelection(int start, int length)
{
    const int size = Length();
    start = std::clamp(start, 0, size);
    // A negative length selects to the end. With Length 10: (8, 5) selects 8..10, (-3, 2) selects
    // 0..2, and (4, -1) selects 4..10.
    const int end = std::clamp(length < 0 ? size : start + length, start, size);
    // The anchor goes down first and the position moves with KeepAnchor, so the start is the lower
    // end.
    m_cursor.setPosition(start);
    m_cursor.setPosition(end, QTextCursor::KeepAnchor);
    SelectionChanged();
}

void TRichTextBuffer::SelectAll()
{
    SetSelection(0, Length());
}

QString TRichTextBuffer::SelText() const
{
    // Since Text offsets equal document positions, this slice is exactly the selection, with
    // paragraph breaks as '\r'.
    return Text().mid(SelStart(), SelLength());
}

void TRichTextBuffer::SetSelText(const QString &text)
{
    // Replaces the selection. The cursor ends after the inserted text, with nothing selected.
    m_cursor.insertText(NormaliseBreaks(text));
    Changed();
    SelectionChanged();
}

QByteArray TRichTextBuffer::SelRtf() const
{
    return TRtfWriter::Write(*m_doc, SelStart(), SelStart() + SelLength());
}

QStringList TRichTextBuffer::SetSelRtf(QByteArrayView rtf)
{
    // One edit block, so a view with undo enabled undoes the whole inserted RTF as one step.
    m_cursor.beginEditBlock();
    m_messages = TRtfReader::Insert(m_cursor, rtf);
    m_cursor.endEditBlock();
    Changed();
    SelectionChanged();
    return m_messages;
}

QStringList TRichTextBuffer::SetSelRtf(QStringView rtf)
{
    m_cursor.beginEditBlock();
    m_messages = TRtfReader::Insert(m_cursor, rtf);
    m_cursor.endEditBlock();
    Changed();
    SelectionChanged();
    return m_messages;
}

int TRichTextBuffer::Find(const QString &text, int start, int end, TFindOptions options) const
{
    // Searches the cached plain text, so a found offset is a document position that SetSelection
    // accepts.
    return FindTextForward(Text(), text, start, end, options);
}

QTextCharFormat TRichTextBuffer::CharFormatAt(int offset) const
{
    const QTextBlock block = m_doc->findBlock(offset);
    // Looks for the fragment of the offset's block that covers it. The loop finds none when the
    // offset is the paragraph break at the block's end.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        if (offset >= fragment.position() && offset < fragment.position() + fragment.length())
            return fragment.charFormat();
    }
    // The paragraph break: its format is the next paragraph's block format.
    const QTextBlock next = block.next();
    return next.isValid() ? next.charFormat() : block.charFormat();
}

TTextAttributes TRichTextBuffer::SelAttributes() const
{
    // With a selection, the format of its first character is used. Without one, the cursor's
    // insertion format is used.
    const QTextCharFormat format = SelLength() > 0 ? CharFormatAt(SelStart()) : m_cursor.charFormat();
    TTextAttributes a;
    // A colour that the format leaves unset stays invalid in the result, and SetSelAttributes
    // clears the colour for an invalid value.
    if (format.foreground().style() != Qt::NoBrush)
        a.color = format.foreground().color();
    if (format.background().style() != Qt::NoBrush)
        a.background = format.background().color();
    // Only the first family is reported. A missing family or point size falls back to the
    // document's default font.
    a.fontName = format.fontFamilies().toStringList().value(0);
    if (a.fontName.isEmpty())
        a.fontName = m_doc->defaultFont().family();
    a.size = format.hasProperty(QTextFormat::FontPointSize) ? format.fontPointSize()
                                                            : m_doc->defaultFont().pointSizeF();
    // DemiBold (600) and heavier read as bold, while SetSelAttributes writes Bold (700) or Normal.
    if (format.fontWeight() >= QFont::DemiBold)
        a.style |= fsBold;
    if (format.fontItalic())
        a.style |= fsItalic;
    if (format.underlineStyle() != QTextCharFormat::NoUnderline)
        a.style |= fsUnderline;
    if (format.fontStrikeOut())
        a.style |= fsStrikeOut;
    a.protectedText = format.boolProperty(PropProtected);
    // Both forms count: the property on visible characters, and an object standing for hidden text
    // (see ApplyHidden).
    a.hidden = format.boolProperty(PropHidden) || format.objectType() == HiddenObjectType;
    return a;
}

void TRichTextBuffer::ModifyChars(const std::function<void(QTextCharFormat &)> &change)
{
    const int start = SelStart();
    const int end = start + SelLength();
    // With no selection, only the insertion format changes. Nothing reports Changed, because the
    // text is untouched.
    if (start == end) {
        QTextCharFormat format = m_cursor.charFormat();
        change(format);
        m_cursor.setCharFormat(format);
        return;
    }
    struct TPiece
    {
        int from, to;
        QTextCharFormat format;
        bool blockFormat;
    };
    // Every new format is worked out before any is applied, since applying a format can merge or
    // split the fragments being walked.
    std::vector<TPiece> pieces;
    // Using <= end lets a block starting exactly at end contribute its separator piece. Its
    // fragments then give empty overlaps and are skipped.
    for (QTextBlock block = m_doc->findBlock(start); block.isValid() && block.position() <= end;
         block = block.next()) {
        // separator is the break ending the previous paragraph. Its format is this block's char
        // format, as CharFormatAt reads it. For example, with "ab" at 0 and "cd" at 3, selecting
        // 1..4 covers the break at 2.
        const int separator = block.position() - 1;
        if (block.position() > 0 && separator >= start && separator < end) {
            QTextCharFormat format = block.charFormat();
            change(format);
            pieces.push_back({block.position(), block.position(), format, true});
        }
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int from = std::max(start, fragment.position());
            const int to = std::min(end, fragment.position() + fragment.length());
            // Fragments are cut to the selection, and a fragment with no overlap is skipped.
            if (from >= to)
                continue;
            QTextCharFormat format = fragment.charFormat();
            change(format);
            pieces.push_back({from, to, format, false});
        }
    }
    QTextCursor cursor(m_doc);
    cursor.beginEditBlock();
    for (const TPiece &piece : pieces) {
        cursor.setPosition(piece.from);
        if (piece.blockFormat) {
            // Sets the format that the paragraph break carries, without changing any text.
            cursor.setBlockCharFormat(piece.format);
        } else {
            cursor.setPosition(piece.to, QTextCursor::KeepAnchor);
            cursor.setCharFormat(piece.format);
        }
    }
    cursor.endEditBlock();
    // Reported directly as well; see the note above Changed.
    Changed();
}

void TRichTextBuffer::SetSelAttributes(const TTextAttributes &a, TTextAttributeSet which)
{
    // Only the attributes named in which are touched. Every other attribute keeps each character's
    // own value.
    ModifyChars([&](QTextCharFormat &format) {
        if (which.testFlag(TTextAttribute::Color)) {
            // An invalid colour clears the property, so the text falls back to the default colour.
            if (a.color.isValid())
                format.setForeground(a.color);
            else
                format.clearForeground();
        }
        if (which.testFlag(TTextAttribute::Background)) {
            if (a.background.isValid())
                format.setBackground(a.background);
            else
                format.clearBackground();
        }
        // An empty name is ignored rather than clearing the family.
        if (which.testFlag(TTextAttribute::FontName) && !a.fontName.isEmpty()) {
            // Only a real change of family drops the charset and kind properties, so re-applying
            // the current name keeps them.
            if (format.fontFamilies().toStringList().value(0) != a.fontName) {
                format.setFontFamilies(QStringList{a.fontName});
                // The character set belonged to the old font.
                format.clearProperty(PropFontCharset);
                format.clearProperty(PropFontKind);
            }
        }
        // Sizes of 0 or below are ignored.
        if (which.testFlag(TTextAttribute::Size) && a.size > 0)
            format.setFontPointSize(a.size);
        if (which.testFlag(TTextAttribute::Style)) {
            // Style sets all four flags at once: bold off writes Normal, whatever weight was
            // there.
            format.setFontWeight(a.style.testFlag(fsBold) ? QFont::Bold : QFont::Normal);
            format.setFontItalic(a.style.testFlag(fsItalic));
            // Underline on keeps any underline style already set and adds a single one only where
            // there was none. Underline off also drops the double-underline property.
            if (!a.style.testFlag(fsUnderline)) {
                format.setUnderlineStyle(QTextCharFormat::NoUnderline);
                format.clearProperty(PropDoubleUnderline);
            } else if (format.underlineStyle() == QTextCharFormat::NoUnderline) {
                format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
            }
            format.setFontStrikeOut(a.style.testFlag(fsStrikeOut));
        }
        if (which.testFlag(TTextAttribute::Protected)) {
            if (a.protectedText)
                format.setProperty(PropProtected, true);
            else
                format.clearProperty(PropProtected);
        }
        if (which.testFlag(TTextAttribute::Hidden)) {
            // Text already stored as a hidden object gets no property. The property marks only
            // visible characters, which ApplyHidden then turns into objects.
            if (a.hidden && format.objectType() != HiddenObjectType)
                format.setProperty(PropHidden, true);
            else
                format.clearProperty(PropHidden);
        }
    });
    // The property pass above is the first stage. ApplyHidden then converts between the property
    // and hidden objects within the selection.
    if (which.testFlag(TTextAttribute::Hidden))
        ApplyHidden(a.hidden);
}

void TRichTextBuffer::ApplyHidden(bool hidden)
{
    const int start = SelStart();
    const int end = start + SelLength();
    if (start == end)
        return;
    struct TPiece
    {
        int from, to;
        QString text;
        QTextCharFormat format;
    };
    std::vector<TPiece> pieces;
    for (QTextBlock block = m_doc->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int from = std::max(start, fragment.position());
            const int to = std::min(end, fragment.position() + fragment.length());
            if (from >= to)
                continue;
            QTextCharFormat format = fragment.charFormat();
            // Only plain characters that carry the property are converted. Any object, including
            // one already hidden, is left as it is.
            if (hidden && format.objectType() == QTextFormat::NoObject && format.boolProperty(PropHidden)) {
                const QString text = fragment.text().mid(from - fragment.position(), to - from);
                format.clearProperty(PropHidden);
                format.setObjectType(HiddenObjectType);
                format.setProperty(PropHiddenText, text);
                pieces.push_back({from, to, QString(QChar::ObjectReplacementCharacter), format});
            } else if (!hidden && format.objectType() == HiddenObjectType) {
                // A fragment of n adjacent hidden objects sharing one format covers n replacement
                // characters, and each gives back the stored text.
                const QString text = format.stringProperty(PropHiddenText).repeated(to - from);
                format.clearProperty(QTextFormat::ObjectType);
                format.clearProperty(PropHiddenText);
                pieces.push_back({from, to, text, format});
            }
        }
    }
    if (pieces.empty())
        return;
    // length follows the size changes of the pieces, so the same text stays selected afterwards.
    int length = end - start;
    QTextCursor cursor(m_doc);
    cursor.beginEditBlock();
    // From the end, so that the earlier pieces stay where they were.
    for (auto piece = pieces.rbegin(); piece != pieces.rend(); ++piece) {
        cursor.setPosition(piece->from);
        cursor.setPosition(piece->to, QTextCursor::KeepAnchor);
        cursor.insertText(piece->text, piece->format);
        // Each piece changes the length by its new text minus the range it replaced; hiding a
        // 3-character run adds 1 - 3 = -2.
        length += int(piece->text.size()) - (piece->to - piece->from);
    }
    cursor.endEditBlock();
    Changed();
    // SetSelection also raises OnSelectionChange.
    SetSelection(start, length);
}

void TRichTextBuffer::SetSelColor(const QColor &color)
{
    TTextAttributes a;
    a.color = color;
    SetSelAttributes(a, TTextAttribute::Color);
}

void TRichTextBuffer::SetSelBackground(const QColor &color)
{
    TTextAttributes a;
    a.background = color;
    SetSelAttributes(a, TTextAttribute::Background);
}

void TRichTextBuffer::SetSelFontName(const QString &name)
{
    TTextAttributes a;
    a.fontName = name;
    SetSelAttributes(a, TTextAttribute::FontName);
}

void TRichTextBuffer::SetSelSize(double points)
{
    TTextAttributes a;
    a.size = points;
    SetSelAttributes(a, TTextAttribute::Size);
}

void TRichTextBuffer::SetSelStyle(TFontStyles style)
{
    // Replaces all four style flags at once; SetSelStyleFlag changes just one of them.
    TTextAttributes a;
    a.style = style;
    SetSelAttributes(a, TTextAttribute::Style);
}

void TRichTextBuffer::SetSelStyleFlag(TFont::TFontStyle style, bool on)
{
    // Changes the one flag and leaves each character's other flags as they were.
    ModifyChars([style, on](QTextCharFormat &format) {
        switch (style) {
        case fsBold:
            format.setFontWeight(on ? QFont::Bold : QFont::Normal);
            break;
        case fsItalic:
            format.setFontItalic(on);
            break;
        case fsUnderline:
            if (!on) {
                format.setUnderlineStyle(QTextCharFormat::NoUnderline);
                format.clearProperty(PropDoubleUnderline);
            } else if (format.underlineStyle() == QTextCharFormat::NoUnderline) {
                format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
            }
            break;
        case fsStrikeOut:
            format.setFontStrikeOut(on);
            break;
        }
    });
}

void TRichTextBuffer::SetSelProtected(bool value)
{
    TTextAttributes a;
    a.protectedText = value;
    SetSelAttributes(a, TTextAttribute::Protected);
}

TParaAttributes TRichTextBuffer::ParaAttributes() const
{
    // Reads only the paragraph holding the selection start. Tab stops keep only their positions,
    // not their kinds.
    const QTextBlock block = m_doc->findBlock(SelStart());
    const TParaProps props = PropsFromBlockFormat(block.blockFormat());
    TParaAttributes a;
    a.alignment = props.align;
    a.firstIndent = props.first;
    a.leftIndent = props.left;
    a.rightIndent = props.right;
    a.spaceBefore = props.before;
    a.spaceAfter = props.after;
    a.numbering = NumberingOf(block);
    for (const TTab &tab : props.tabs)
        a.tabs.append(tab.position);
    return a;
}

void TRichTextBuffer::SetParaAttributes(const TParaAttributes &a, TParaAttributeSet which)
{
    // Applies the change to every paragraph that the selection touches, within one edit block.
    const int start = SelStart();
    const int end = start + SelLength();
    QTextCursor cursor(m_doc);
    cursor.beginEditBlock();
    for (QTextBlock block = m_doc->findBlock(start); block.isValid(); block = block.next()) {
        // A block starting after end is outside. A block starting exactly at end is outside only
        // when the selection is non-empty and did not start there. So selecting a paragraph up to
        // the next one's start leaves the next one alone, while a caret at a paragraph start
        // changes that paragraph.
        if (block.position() > end || (block.position() == end && end != start && block.position() != start))
            break;
        cursor.setPosition(block.position());
        // The list is changed only where the shown numbering differs from the wanted one.
        if (which.testFlag(TParaAttribute::Numbering) && NumberingOf(block) != a.numbering) {
            if (QTextList *list = block.textList()) {
                // Leaving the list changes the indent; keep the block's own format.
                QTextBlockFormat before = block.blockFormat();
                // Cleared so the saved format no longer refers to the list it is leaving.
                before.clearProperty(QTextFormat::ObjectIndex);
                list->remove(block);
                cursor.setBlockFormat(before);
            }
            if (a.numbering != TParaNumbering::None) {
                const QTextBlock previous = block.previous();
                QTextList *list = previous.isValid() ? previous.textList() : nullptr;
                // A block right after a list of the same style joins it. Consecutive paragraphs
                // numbered in one call therefore form one list: the first creates it and each
                // later one is added.
                if (list && list->format().style() == ListStyle(a.numbering)) {
                    list->add(block);
                } else {
                    QTextListFormat format;
                    format.setStyle(ListStyle(a.numbering));
                    format.setIndent(1);
                    // Numbered lists show a '.' after the number; bullets show no suffix.
                    if (a.numbering != TParaNumbering::Bullet)
                        format.setNumberSuffix(QStringLiteral("."));
                    cursor.createList(format);
                }
            }
        }
        // Read after any list change, so the list's effect on the format is kept.
        QTextBlockFormat format = block.blockFormat();
        if (which.testFlag(TParaAttribute::Alignment)) {
            TParaProps props;
            props.align = a.alignment;
            // The alignment goes through the same BlockFormatFromProps conversion as the rest,
            // from a TParaProps that sets only the alignment.
            format.setAlignment(BlockFormatFromProps(props).alignment());
        }
        // Indents and spacing arrive in twips and are stored as pixels.
        if (which.testFlag(TParaAttribute::FirstIndent))
            format.setTextIndent(TwipsToPixels(a.firstIndent));
        if (which.testFlag(TParaAttribute::LeftIndent))
            format.setLeftMargin(TwipsToPixels(a.leftIndent));
        if (which.testFlag(TParaAttribute::RightIndent))
            format.setRightMargin(TwipsToPixels(a.rightIndent));
        if (which.testFlag(TParaAttribute::SpaceBefore))
            format.setTopMargin(TwipsToPixels(a.spaceBefore));
        if (which.testFlag(TParaAttribute::SpaceAfter))
            format.setBottomMargin(TwipsToPixels(a.spaceAfter));
        if (which.testFlag(TParaAttribute::Tabs)) {
            QList<QTextOption::Tab> tabs;
            for (int position : a.tabs)
                tabs.append(QTextOption::Tab(TwipsToPixels(position), QTextOption::LeftTab));
            format.setTabPositions(tabs);
        }
        cursor.setBlockFormat(format);
    }
    cursor.endEditBlock();
    Changed();
}

void TRichTextBuffer::SetReadOnly(bool value)
{
    // OnReadOnlyChange is raised only for a real change. This method stores the flag and does not
    // touch the document.
    if (m_readOnly == value)
        return;
    m_readOnly = value;
    if (OnReadOnlyChange)
        OnReadOnlyChange();
}

void TRichTextBuffer::SetCursor(const QTextCursor &cursor)
{
    // A cursor on another document is ignored, so m_cursor always belongs to m_doc. No selection
    // event is raised here.
    if (cursor.document() == m_doc)
        m_cursor = cursor;
}

// Some edits inside nested edit blocks reach the document's change signals
// late or not at all, so the buffer's own edits report themselves too.
void TRichTextBuffer::Changed()
{
    // Each change drops the cached text. The modified flag is set only outside loads, and
    // AfterLoad then clears it.
    m_textValid = false;
    if (!m_loading)
        m_modified = true;
}

void TRichTextBuffer::SelectionChanged()
{
    // Raised after loads, after SetSelection and after the buffer's own edits.
    if (OnSelectionChange)
        OnSelectionChange();
}
