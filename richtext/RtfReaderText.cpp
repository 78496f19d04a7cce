#include "richtext/RtfParser.h"

#include "richtext/RichTextStrings.h"

namespace RtfRead {

template<class TSource> int TParser<TSource>::CurrentCodePage()
{
    const TFrame &f = Top();
    // In the font table this is the code page of the font being defined: its code page first, then
    // its charset, then the document's ANSI code page.
    if (f.dest == TDest::FontTable) {
        if (m_font.codePage > 0)
            return m_font.codePage;
        return m_font.charset >= 0 ? CodePageForCharset(m_font.charset, m_ansiCodePage) : m_ansiCodePage;
    }
    // Elsewhere the frame's font is used, or the default font when the frame has none; a font not
    // in the table falls back to the ANSI code page.
    const int id = f.chars.font >= 0 ? f.chars.font : m_defaultFont;
    const auto it = m_fonts.find(id);
    if (it == m_fonts.end())
        return m_ansiCodePage;
    if (it->second.codePage > 0)
        return it->second.codePage;
    return it->second.charset >= 0 ? CodePageForCharset(it->second.charset, m_ansiCodePage) : m_ansiCodePage;
}

template<class TSource> void TParser<TSource>::HandleByte(int byte)
{
    // While m_skip is positive, each byte is dropped and counted down instead of being read.
    if (m_skip > 0) {
        --m_skip;
        return;
    }
    const TDest d = Top().dest;
    // Only text, the font table and numbering text take bytes; every other destination drops them.
    if (!IsTextDest(d) && d != TDest::FontTable && d != TDest::PnTextBefore && d != TDest::PnTextAfter)
        return;
    const int codePage = CurrentCodePage();
    // The 1252 fast path decodes one byte at a time. Other code pages are buffered, so that lead
    // and trail bytes are decoded together.
    if (codePage == 1252 && m_bytes.isEmpty()) {
        TextChar(CodePage1252::DecodeByte(static_cast<unsigned char>(byte)));
        return;
    }
    // A change of code page, such as a font switch between bytes, first decodes the bytes of the
    // old one.
    if (!m_bytes.isEmpty() && m_bytesCodePage != codePage)
        FlushBytes();
    m_bytesCodePage = codePage;
    m_bytes.append(static_cast<char>(byte));
}

template<class TSource> void TParser<TSource>::FlushBytes()
{
    if (m_bytes.isEmpty())
        return;
    const QString text = m_decoder.Decode(m_bytesCodePage, m_bytes);
    m_bytes.clear();
    // Bytes the code page makes nothing of (a lead byte without its trail)
    // still stood in the text: they show as the replacement character, or a
    // group holding only them would look empty and be kept whole, and its
    // bytes would mean something else under the code page it is written in.
    if (text.isEmpty()) {
        // One replacement character stands for the whole buffer.
        TextChar(u'\uFFFD');
        return;
    }
    for (QChar c : text)
        TextChar(c.unicode());
}

template<class TSource> void TParser<TSource>::HandleChar(char16_t c)
{
    if (m_skip > 0) {
        --m_skip;
        return;
    }
    TextChar(c);
}

template<class TSource> void TParser<TSource>::HandleUnicode(int value)
{
    // The value is read as a signed 16-bit number: -3913 becomes 61623 (U+F0B7). Anything still
    // out of range becomes U+FFFD.
    if (value < 0)
        value += 65536;
    if (value < 0 || value > 0xFFFF)
        value = 0xFFFD;
    TextChar(char16_t(value));
}

template<class TSource> void TParser<TSource>::TextChar(char16_t c)
{
    TFrame &f = Top();
    // Marks the frame as having had a character, whatever its destination.
    f.fresh = false;
    switch (f.dest) {
    case TDest::Text:
    case TDest::Field:
        break;
    case TDest::FontTable:
        // ";" ends the font entry. Name characters are taken only while an entry is open, up to
        // MaxFontName.
        if (c == u';') {
            CommitFont();
        } else if (m_fontOpen && m_font.name.size() < MaxFontName) {
            m_font.name.append(QChar(c));
        }
        return;
    case TDest::ColorTable:
        // Each ";" adds one colour; the other characters of the colour table are ignored.
        if (c == u';')
            CommitColor();
        return;
    case TDest::Picture:
        PictureDigit(c);
        return;
    case TDest::PnTextBefore:
    case TDest::PnTextAfter: {
        // Control characters but the tab have no place in a number's text
        // (nor does the writer write them).
        QString &text = f.dest == TDest::PnTextBefore ? m_pnBefore : m_pnAfter;
        // The number's text is capped at 32 characters.
        if ((c >= 0x20 || c == u'\t') && text.size() < 32)
            text.append(QChar(c));
        return;
    }
    default:
        return;
    }
    // A high surrogate waits for the next character. A second high surrogate in a row turns the
    // first into U+FFFD.
    if (QChar::isHighSurrogate(c)) {
        if (m_high != 0)
            EmitChar(u'\uFFFD');
        m_high = c;
        return;
    }
    if (QChar::isLowSurrogate(c)) {
        // Both halves of a pair go into the same run together.
        if (m_high != 0) {
            const char16_t high = m_high;
            m_high = 0;
            EmitChar(high);
            EmitChar(c);
        } else {
            Report(RichTextStrings::InvalidSurrogate());
            EmitChar(u'\uFFFD');
        }
        return;
    }
    // Any other character after a waiting high surrogate turns it into U+FFFD first.
    ResolveHighSurrogate();
    // Characters that would break a paragraph or a frame in the document.
    if ((c < 0x20 && c != u'\t') || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1)
        return;
    EmitChar(c);
}

template<class TSource> void TParser<TSource>::ResolveHighSurrogate()
{
    if (m_high != 0) {
        m_high = 0;
        Report(RichTextStrings::InvalidSurrogate());
        EmitChar(u'\uFFFD');
    }
}

template<class TSource> void TParser<TSource>::EmitChar(char16_t c)
{
    if (!Placed())
        PlaceContent();
    const TFrame &f = Top();
    // A deferred paragraph break becomes a block only when content follows, so a trailing break
    // with nothing after it makes no block here.
    if (m_pendingPar)
        MaterialisePar();
    // A new run starts whenever the character props or the field change.
    if (!m_text.isEmpty() && (f.chars != m_textProps || f.field != m_textField))
        FlushText();
    if (m_text.isEmpty()) {
        m_textProps = f.chars;
        m_textField = f.field;
    }
    // Each character counts as content, and m_emitted tells later groups whether any text has come
    // yet.
    MarkResult(f.field);
    ++m_emitted;
    m_text.append(QChar(c));
}

template<class TSource> QTextCharFormat TParser<TSource>::FormatFor(const TCharProps &props, int field)
{
    // The last format is cached, so runs with the same props and field reuse it.
    if (props == m_formatProps && field == m_formatField)
        return m_format;
    QTextCharFormat format;
    const auto font = m_fonts.find(props.font >= 0 ? props.font : m_defaultFont);
    if (font != m_fonts.end()) {
        format.setFontFamilies(QStringList{font->second.name});
        if (font->second.charset >= 0)
            format.setProperty(PropFontCharset, font->second.charset);
        if (!font->second.kind.isEmpty())
            format.setProperty(PropFontKind, font->second.kind);
    }
    // The size is stored in half points: 24 gives 12 points.
    format.setFontPointSize(props.halfPoints / 2.0);
    format.setFontWeight(props.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(props.italic);
    // The underline value is used directly as a QTextCharFormat::UnderlineStyle number.
    format.setUnderlineStyle(static_cast<QTextCharFormat::UnderlineStyle>(props.underline));
    format.setFontStrikeOut(props.strike);
    format.setVerticalAlignment(props.vertical == TVertical::Super ? QTextCharFormat::AlignSuperScript
                                : props.vertical == TVertical::Sub ? QTextCharFormat::AlignSubScript
                                                                   : QTextCharFormat::AlignNormal);
    const QColor color = m_colors.value(props.color);
    // Colour 0, or an index past the table, leaves the default colour.
    if (props.color > 0 && color.isValid())
        format.setForeground(color);
    const QColor background = m_colors.value(props.background);
    if (props.background > 0 && background.isValid())
        format.setBackground(background);
    if (props.protect)
        format.setProperty(PropProtected, true);
    if (props.doubleUnderline)
        format.setProperty(PropDoubleUnderline, true);
    if (field >= 0) {
        format.setProperty(PropFieldInstruction, m_fields[field].instruction);
        format.setProperty(PropFieldId, m_fields[field].id);
        // The fields whose result this one stands in, outermost first.
        QList<QByteArray> instructions;
        QList<int> ids;
        // Walks the parents outward and prepends each one, so the outermost field ends up first.
        for (int outer = m_fields[field].parent; outer >= 0; outer = m_fields[outer].parent) {
            instructions.prepend(m_fields[outer].instruction);
            ids.prepend(m_fields[outer].id);
        }
        if (!ids.isEmpty()) {
            format.setProperty(PropOuterFieldInstructions, QVariant::fromValue(instructions));
            format.setProperty(PropOuterFieldIds, QVariant::fromValue(ids));
        }
    }
    m_formatProps = props;
    m_formatField = field;
    m_format = format;
    return format;
}

template<class TSource> void TParser<TSource>::FlushText()
{
    if (m_text.isEmpty())
        return;
    if (m_textProps.hidden) {
        // Hidden text is kept as one object that shows nothing. The object's
        // format has no hidden flag: text typed after it takes its format.
        QTextCharFormat format = FormatFor(m_textProps, m_textField);
        format.setObjectType(HiddenObjectType);
        format.setProperty(PropHiddenText, m_text);
        m_cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
    } else {
        m_cursor.insertText(m_text, FormatFor(m_textProps, m_textField));
    }
    m_text.clear();
}

template<class TSource> void TParser<TSource>::ApplyParagraph(const TParaProps &props)
{
    QTextBlock block = m_cursor.block();
    // Setting the block format drops the list membership, so the list comes after.
    if (QTextList *list = block.textList())
        list->remove(block);
    m_cursor.setBlockFormat(BlockFormatFromProps(props));
    ApplyNumbering(props);
}

template<class TSource> void TParser<TSource>::BreakParagraph(const TParaProps &para, const TCharProps &chars)
{
    ApplyParagraph(para);
    // The new block carries what follows the insertion point, so it keeps the
    // paragraph format (and list) that the text had there.
    m_cursor.insertBlock(m_originalBlockFormat, FormatFor(chars, -1));
}

template<class TSource> void TParser<TSource>::MaterialisePar()
{
    if (!m_pendingPar)
        return;
    // Cleared first, so the break is made only once.
    m_pendingPar = false;
    BreakParagraph(m_pendingPara, m_pendingChars);
}

template<class TSource> void TParser<TSource>::EndParagraph()
{
    ResolveHighSurrogate();
    PlaceContent();
    FlushText();
    MaterialisePar();
    // A paragraph break is content too: a field or group that made one is not
    // kept whole afterwards.
    MarkResult(Top().field);
    ++m_emitted;
    // A whole document defers the break, while other input breaks at once. The props are copied
    // now, because the frame may change before the break is made.
    if (m_whole) {
        m_pendingPar = true;
        m_pendingPara = Top().para;
        m_pendingChars = Top().chars;
    } else {
        BreakParagraph(Top().para, Top().chars);
    }
}

template<class TSource> void TParser<TSource>::CommitFont()
{
    // A ";" with no open entry adds nothing.
    if (!m_fontOpen)
        return;
    // Control characters have no place in a font name (and would not survive
    // being written as control words).
    m_font.name.removeIf([](QChar c) { return c.unicode() < 0x20; });
    m_font.name = m_font.name.trimmed();
    // A font number defined again replaces the earlier entry.
    m_fonts[m_fontId] = m_font;
    m_fontOpen = false;
}

template<class TSource> void TParser<TSource>::CommitColor()
{
    // An entry with no colour component, such as the first ";", is an invalid QColor, which
    // FormatFor never applies. A partial entry counts its missing components as 0: only a red of
    // 255 gives (255, 0, 0).
    if (m_red < 0 && m_green < 0 && m_blue < 0)
        m_colors.append(QColor());
    else
        m_colors.append(QColor(std::max(0, m_red), std::max(0, m_green), std::max(0, m_blue)));
    // The next entry starts with no components.
    m_red = m_green = m_blue = -1;
}

template int TParser<TByteSource>::CurrentCodePage();
template void TParser<TByteSource>::HandleByte(int);
template void TParser<TByteSource>::FlushBytes();
template void TParser<TByteSource>::HandleChar(char16_t);
template void TParser<TByteSource>::HandleUnicode(int);
template void TParser<TByteSource>::TextChar(char16_t);
template void TParser<TByteSource>::ResolveHighSurrogate();
template void TParser<TByteSource>::EmitChar(char16_t);
template QTextCharFormat TParser<TByteSource>::FormatFor(const TCharProps &, int);
template void TParser<TByteSource>::FlushText();
template void TParser<TByteSource>::ApplyParagraph(const TParaProps &);
template void TParser<TByteSource>::BreakParagraph(const TParaProps &, const TCharProps &);
template void TParser<TByteSource>::MaterialisePar();
template void TParser<TByteSource>::EndParagraph();
template void TParser<TByteSource>::CommitFont();
template void TParser<TByteSource>::CommitColor();
template int TParser<TStringSource>::CurrentCodePage();
template void TParser<TStringSource>::HandleByte(int);
template void TParser<TStringSource>::FlushBytes();
template void TParser<TStringSource>::HandleChar(char16_t);
template void TParser<TStringSource>::HandleUnicode(int);
template void TParser<TStringSource>::TextChar(char16_t);
template void TParser<TStringSource>::ResolveHighSurrogate();
template void TParser<TStringSource>::EmitChar(char16_t);
template QTextCharFormat TParser<TStringSource>::FormatFor(const TCharProps &, int);
template void TParser<TStringSource>::FlushText();
template void TParser<TStringSource>::ApplyParagraph(const TParaProps &);
template void TParser<TStringSource>::BreakParagraph(const TParaProps &, const TCharProps &);
template void TParser<TStringSource>::MaterialisePar();
template void TParser<TStringSource>::EndParagraph();
template void TParser<TStringSource>::CommitFont();
template void TParser<TStringSource>::CommitColor();

} // namespace RtfRead
