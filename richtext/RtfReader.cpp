/*
 * Reads RTF, given as bytes or as a QString, into a QTextDocument, either replacing the whole
 * document or inserting at a cursor. Read and Insert wrap the input in a source and run a TParser
 * over it. Run finds where the RTF starts, and falls back to plain text when it finds none.
 * ParseRtf walks the units with a stack of frames, one per open group: OpenGroup copies the
 * parent's frame, and CloseGroup pops it and finishes what the group collected. ControlWord
 * decodes escapes and control words, nesting past TRtfReader::MaxDepth is only counted in
 * m_overflow, and the whole parse runs inside one edit block.
 */
#include "richtext/RtfReader.h"

#include "richtext/RichTextStrings.h"
#include "richtext/RtfParser.h"

#include <QStringDecoder>
#include <QTextDocument>

namespace RtfRead {

template<class TSource> QStringList TParser<TSource>::Run()
{
    // ParseRtf sets the header groups again only when this read finds some, so any value already
    // on the root frame is removed first.
    if (m_whole) {
        QTextFrame *root = m_cursor.document()->rootFrame();
        QTextFrameFormat format = root->frameFormat();
        format.clearProperty(PropHeaderGroups);
        root->setFrameFormat(format);
    }
    const qsizetype n = m_src.Size();
    qsizetype pos = 0;
    // Leading whitespace and NUL units are skipped; the first other unit decides whether the input
    // is taken as RTF.
    while (pos < n && (m_src.At(pos) == ' ' || m_src.At(pos) == '\t' || m_src.At(pos) == '\r' ||
                       m_src.At(pos) == '\n' || m_src.At(pos) == 0))
        ++pos;
    if (pos < n && m_src.At(pos) == '{') {
        ParseRtf(pos);
        return m_messages;
    }
    // Junk before the RTF: look for its start a little further on.
    for (qsizetype i = pos; i + 4 < n && i < pos + 4096; ++i) {
        if (m_src.At(i) == '{' && m_src.At(i + 1) == '\\' && m_src.At(i + 2) == 'r' &&
            m_src.At(i + 3) == 't' && m_src.At(i + 4) == 'f') {
            Report(RichTextStrings::TextBeforeRtf());
            ParseRtf(i);
            return m_messages;
        }
    }
    // Empty input reports nothing and inserts nothing, though it still passes through
    // ReadPlainText.
    if (n > 0)
        Report(RichTextStrings::NotRtf());
    ReadPlainText();
    return m_messages;
}

template<class TSource> void TParser<TSource>::ReadPlainText()
{
    const qsizetype n = m_src.Size();
    QByteArray bytes;
    bytes.reserve(n);
    // Set when any unit is a QString character with no Windows-1252 byte; in that case the bytes
    // gathered here are discarded.
    bool literal = false;
    for (qsizetype i = 0; i < n; ++i) {
        const int u = m_src.At(i);
        if (u >= 0x10000)
            literal = true;
        bytes.append(static_cast<char>(u & 0xFF));
    }
    QString text;
    // With a literal character present, the text is rebuilt unit by unit; otherwise the bytes are
    // tried as UTF-8 and, on any decoding error, read as Windows-1252 instead.
    if (literal) {
        // Only a QString source has literal characters; take it as it is.
        for (qsizetype i = 0; i < n; ++i) {
            const int u = m_src.At(i);
            text.append(u >= 0x10000 ? QChar(char16_t(u - 0x10000)) : QChar(CodePage1252::DecodeByte(u)));
        }
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8);
        text = utf8.decode(bytes);
        if (utf8.hasError())
            text = CodePage1252::Decode(bytes);
    }
    // CRLF is replaced before a lone CR, so "a\r\nb" yields one newline, not two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    QString clean;
    clean.reserve(text.size());
    for (QChar c : std::as_const(text)) {
        const char16_t u = c.unicode();
        // Control characters other than newline and tab are dropped, and so are U+2029, U+FDD0 and
        // U+FDD1, which Qt's text document uses for its own block and frame boundaries.
        if ((u < 0x20 && u != u'\n' && u != u'\t') || u == 0xFDD0 || u == 0xFDD1 || u == 0x2029)
            continue;
        clean.append(c);
    }
    m_cursor.insertText(clean);
}

template<class TSource> void TParser<TSource>::ParseRtf(qsizetype pos)
{
    const qsizetype n = m_src.Size();
    m_cursor.beginEditBlock();
    while (pos < n) {
        const int c = m_src.At(pos);
        if (c == '{') {
            // Pending bytes are flushed before every brace, so bytes from both sides of a group
            // border are never decoded as one run.
            FlushBytes();
            OpenGroup(pos);
            ++pos;
            continue;
        }
        if (c == '}') {
            FlushBytes();
            CloseGroup(pos);
            ++pos;
            continue;
        }
        if (m_overflow > 0) {
            // Inside groups deeper than we follow: only braces count, and a
            // backslash escapes the next unit so an escaped brace is not one.
            pos += (c == '\\') ? 2 : 1;
            continue;
        }
        if (c == '\\') {
            pos = ControlWord(pos);
            continue;
        }
        ++pos;
        // A bare line break or NUL in RTF is ignored; only a backslash before a line break makes
        // it a \par (see ControlWord).
        if (c == '\r' || c == '\n' || c == 0)
            continue;
        // Literal units become their character directly, while bytes from 0x80 on gather in
        // HandleByte so that adjacent ones are decoded together with the current code page.
        if (c >= 0x10000) {
            FlushBytes();
            HandleChar(char16_t(c - 0x10000));
        } else if (c >= 0x80) {
            HandleByte(c);
        } else {
            FlushBytes();
            if (c == '\t')
                HandleChar(u'\t');
            else if (c >= 0x20)
                HandleChar(char16_t(c));
        }
    }
    FlushBytes();
    // For example, the root frame plus two open groups and no overflow give a count of 2.
    if (m_overflow > 0 || m_frames.size() > 1)
        Report(RichTextStrings::MissingCloseBraces().arg(m_overflow + int(m_frames.size()) - 1));
    if (m_extraClose > 0)
        Report(RichTextStrings::ExtraCloseBraces().arg(m_extraClose));
    // Groups left open still end where the text ends, so that what they were
    // collecting (a picture, a kept group) is not lost.
    while (m_frames.size() > 1)
        CloseGroup(n);
    // Only after every group has closed are a dangling high surrogate and the buffered text put
    // into the document, and then the table is left.
    ResolveHighSurrogate();
    FlushText();
    // Taken before LeaveTable, which ends the table state.
    const bool endsInTable = !m_table.table.isNull();
    LeaveTable();
    if (m_whole) {
        // A block length of 1 means an empty block: only its separator counts.
        if (endsInTable && m_cursor.block().length() == 1) {
            // Qt's block after a table the text ends in.
            ApplyParagraph(TParaProps());
            MarkNoParagraph();
        } else if (m_pendingPar) {
            ApplyParagraph(m_pendingPara);
        } else {
            // Otherwise the last paragraph takes the format that its enclosing top-level group had
            // when it closed, or the root frame's if no group closed at the top.
            ApplyParagraph(m_haveFinalPara ? m_finalPara : Top().para);
        }
    }
    if (m_whole && !m_headerGroups.isEmpty()) {
        QTextFrame *root = m_cursor.document()->rootFrame();
        QTextFrameFormat format = root->frameFormat();
        format.setProperty(PropHeaderGroups, m_headerGroups);
        root->setFrameFormat(format);
    }
    m_cursor.endEditBlock();
}

template<class TSource> void TParser<TSource>::OpenGroup(qsizetype pos)
{
    m_skip = 0;
    EndHiddenRun();
    // Past MaxDepth, groups are only counted. Both the message and m_overflows count once for each
    // excursion: reaching the limit and then opening three more groups adds 3 to m_overflow but
    // only 1 to m_overflows.
    if (m_overflow > 0 || int(m_frames.size()) > TRtfReader::MaxDepth) {
        if (m_overflow == 0) {
            Report(RichTextStrings::NestedTooDeep().arg(TRtfReader::MaxDepth));
            ++m_overflows;
        }
        ++m_overflow;
        return;
    }
    TFrame frame = Top();
    frame.start = pos;
    frame.ignorable = false;
    frame.fresh = true;
    frame.emittedAtStart = m_emitted;
    frame.neverKept = false;
    frame.overflowsAtStart = m_overflows;
    frame.documentWordsAtStart = m_documentWords;
    frame.deepestAtStart = m_deepest;
    frame.ownField = false;
    frame.outerResult = false;
    frame.kept = TFrame::TKept::None;
    m_frames.push_back(std::move(frame));
    // The deepest level restarts at the new depth, and CloseGroup merges it back with
    // deepestAtStart. Example: closing a group opened at depth 4 that reached 6 leaves frames at 3
    // and levels at 3 in FitsWhenWritten.
    m_deepest = int(m_frames.size());
}

template<class TSource> void TParser<TSource>::CloseGroup(qsizetype pos)
{
    m_skip = 0;
    EndHiddenRun();
    if (m_overflow > 0) {
        --m_overflow;
        return;
    }
    // A '}' that finds only the root frame open is counted and otherwise ignored.
    if (m_frames.size() <= 1) {
        ++m_extraClose;
        return;
    }
    TFrame frame = std::move(m_frames.back());
    m_frames.pop_back();
    // Past the text's end when the text ended inside the group.
    const qsizetype end = pos + 1;
    TFrame &parent = Top();
    // Groups nested past the limit were not read; written back at a lesser
    // depth they would be, so a group holding them is not kept whole. Nor is
    // one that changed the document's code page or default font: written
    // back, it would change them again for the text the writer puts after it.
    // A group is neither kept whole where the writer would put it deeper than
    // the reader follows.
    const bool readWhole = frame.overflowsAtStart == m_overflows &&
                           frame.documentWordsAtStart == m_documentWords && FitsWhenWritten(parent.field);
    // A destination finishes only in the outermost group of its kind, because nested groups
    // inherit dest and belong to the outer group's content.
    switch (frame.dest) {
    case TDest::FontTable:
        // Closing the font table commits it, and so does closing an entry group that left a font
        // open.
        if (parent.dest != TDest::FontTable || m_fontOpen)
            CommitFont();
        break;
    case TDest::ColorTable:
        // A colour is committed only if one of its components came since the last one.
        if (parent.dest != TDest::ColorTable && (m_red >= 0 || m_green >= 0 || m_blue >= 0))
            CommitColor();
        break;
    case TDest::Picture:
        if (parent.dest != TDest::Picture && readWhole)
            FinishPicture(frame, end);
        break;
    case TDest::FieldInst:
        // Words read before the group's \fldinst that changed a row
        // definition or the document's code page would apply again wherever
        // the writer puts the instruction, so it is not kept then.
        if (parent.dest != TDest::FieldInst && frame.field >= 0 && readWhole && FitsWhenWritten(frame.field))
            m_fields[frame.field].instruction = RawGroup(frame.start, end);
        break;
    case TDest::Field:
        if (parent.dest == TDest::Field && parent.field == frame.field)
            break;
        // A field that never produced a result is kept whole as an object, with the formatting of
        // the surrounding group.
        if (frame.field >= 0 && !m_fields[frame.field].hadResult && readWhole)
            InsertRaw(parent.chars, parent.field, frame.start, end);
        break;
    case TDest::Skip:
        if (frame.kept != TFrame::TKept::None && IsTextDest(parent.dest) && readWhole)
            KeepSkipped(frame, end);
        break;
    case TDest::Verbatim:
        if (parent.dest != TDest::Verbatim && readWhole)
            InsertRaw(parent.chars, parent.field, frame.start, end);
        break;
    case TDest::Pn:
        if (parent.dest != TDest::Pn)
            FinishNumbering(parent);
        break;
    default:
        break;
    }
    // The group that just closed sat directly under the root frame.
    if (m_frames.size() == 1) {
        m_finalPara = frame.para;
        m_haveFinalPara = true;
    }
    m_deepest = std::max(m_deepest, frame.deepestAtStart);
}

template<class TSource> qsizetype TParser<TSource>::ControlWord(qsizetype pos)
{
    const qsizetype n = m_src.Size();
    const qsizetype at = pos;
    ++pos; // the backslash
    if (pos >= n) {
        Report(RichTextStrings::TruncatedEscape().arg(at));
        return pos;
    }
    const int c = m_src.At(pos);
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter) {
        ++pos;
        if (c == '\'') {
            // \' needs two more units; "\'4" at the very end reports and consumes the rest.
            if (pos + 2 > n) {
                Report(RichTextStrings::TruncatedEscape().arg(at));
                return n;
            }
            int value = 0;
            for (int k = 0; k < 2; ++k) {
                const int h = m_src.At(pos);
                int digit = -1;
                if (h >= '0' && h <= '9')
                    digit = h - '0';
                else if (h >= 'a' && h <= 'f')
                    digit = h - 'a' + 10;
                else if (h >= 'A' && h <= 'F')
                    digit = h - 'A' + 10;
                // On a bad digit the escape is dropped and pos points at that unit, which is read
                // again. For example, in "\'4g" the '4' is lost and the 'g' becomes text.
                if (digit < 0) {
                    // Inside a group that is skipped or kept as it stands the
                    // escape is not read, so nothing was repaired.
                    const TDest d = Top().dest;
                    if (d != TDest::Skip && d != TDest::Verbatim && d != TDest::FieldInst &&
                        d != TDest::Picture) {
                        Report(RichTextStrings::InvalidHexEscape().arg(at));
                        m_repairs.push_back({at, pos, m_wordEnd == at});
                    }
                    return pos;
                }
                value = value * 16 + digit;
                ++pos;
            }
            if (m_skip > 0) {
                --m_skip;
                return pos;
            }
            HandleByte(value);
            return pos;
        }
        FlushBytes();
        if (m_skip > 0 && c != '{' && c != '}' && c != '\\') {
            --m_skip;
            return pos;
        }
        switch (c) {
        case '\\':
        case '{':
        case '}':
            HandleChar(char16_t(c));
            break;
        case '~':
            HandleChar(u'\u00A0');
            break;
        case '-':
            HandleChar(u'\u00AD');
            break;
        case '_':
            HandleChar(u'\u2011');
            break;
        case '*':
            // Only a group's first word can be an ignorable destination.
            if (Top().fresh)
                Top().ignorable = true;
            break;
        case '\r':
        case '\n':
            HandleWord("par", wPar, 0, false, 0, pos);
            break;
        case '\t':
            HandleChar(u'\t');
            break;
        default:
            break; // \: \| and others have no meaning here
        }
        return pos;
    }
    FlushBytes();
    // The buffer holds 32 letters and a terminator. Longer names are still consumed, but they are
    // looked up as unknown.
    char name[33];
    int length = 0;
    while (pos < n) {
        const int l = m_src.At(pos);
        if (!((l >= 'a' && l <= 'z') || (l >= 'A' && l <= 'Z')))
            break;
        if (length < 32)
            name[length] = static_cast<char>(l);
        ++length;
        ++pos;
    }
    const bool tooLong = length > 32;
    name[std::min(length, 32)] = 0;
    bool hasParam = false;
    bool negative = false;
    long long value = 0;
    // A '-' is a sign only when a digit follows it; in "\li-x", the '-' is left for the text.
    if (pos < n && m_src.At(pos) == '-' && pos + 1 < n && m_src.At(pos + 1) >= '0' &&
        m_src.At(pos + 1) <= '9') {
        negative = true;
        ++pos;
    }
    while (pos < n && m_src.At(pos) >= '0' && m_src.At(pos) <= '9') {
        hasParam = true;
        // Digits past the cap are consumed but not added, so the value stays below 10^12 before it
        // is clamped. For example, "\fs99999999999999" gives INT32_MAX.
        if (value < 100000000000LL)
            value = value * 10 + (m_src.At(pos) - '0');
        ++pos;
    }
    if (negative)
        value = -value;
    value = std::clamp<long long>(value, INT32_MIN, INT32_MAX);
    // Set before the delimiting space is skipped, so an escape right after the word, with no space
    // between, is recorded as delimiting it.
    m_wordEnd = pos;
    if (pos < n && m_src.At(pos) == ' ')
        ++pos;
    const TWordEntry *entry = tooLong ? nullptr : FindWord(name);
    const TWord word = entry ? entry->word : wUnknown;
    // A skipped \binN also skips its N bytes of data, capped at the end of the input.
    if (m_skip > 0) {
        --m_skip;
        if (word == wBin && hasParam && value > 0)
            pos += std::min<qsizetype>(value, n - pos);
        return pos;
    }
    HandleWord(name, word, entry ? entry->ch : 0, hasParam, static_cast<int>(value), pos);
    return pos;
}

template class TParser<TByteSource>;
template class TParser<TStringSource>;

} // namespace RtfRead

namespace {

using namespace RtfRead;

template<class TSource> QStringList ReadInto(const TSource &source, QTextCursor &cursor, bool whole)
{
    TParser<TSource> parser(source, cursor, whole);
    return parser.Run();
}

template<class TSource> QStringList ReadDocument(QTextDocument &document, const TSource &source)
{
    // Undo is off while the document is cleared and filled, so the read leaves no undo history;
    // the previous setting is restored afterwards and the document is marked unmodified.
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    document.clear();
    QTextCursor cursor(&document);
    const QStringList messages = ReadInto(source, cursor, true);
    document.setUndoRedoEnabled(undo);
    document.setModified(false);
    return messages;
}

} // namespace

QStringList TRtfReader::Read(QTextDocument &document, QByteArrayView rtf)
{
    return ReadDocument(document, TByteSource{rtf});
}

QStringList TRtfReader::Read(QTextDocument &document, QStringView rtf)
{
    return ReadDocument(document, TStringSource{rtf});
}

QStringList TRtfReader::Read(QTextDocument &document, const QStringList &lines)
{
    // CRLF ends a control word at the end of a line, so "\b" followed by "old" on the next line is
    // not read as "\bold"; the break itself is ignored as text.
    const QString rtf = lines.join(QStringLiteral("\r\n"));
    return Read(document, QStringView(rtf));
}

QStringList TRtfReader::Insert(QTextCursor &cursor, QByteArrayView rtf)
{
    // An insert replaces the selection. With m_whole false, the read neither stores header groups
    // nor sets the last paragraph's format.
    cursor.removeSelectedText();
    return ReadInto(TByteSource{rtf}, cursor, false);
}

QStringList TRtfReader::Insert(QTextCursor &cursor, QStringView rtf)
{
    cursor.removeSelectedText();
    return ReadInto(TStringSource{rtf}, cursor, false);
}
