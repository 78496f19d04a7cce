#include "richtext/RtfParser.h"
#include "richtext/RtfReencode.h"

#include <cstring>

namespace RtfRead {

// The bytes of a group that the text ended inside: without a truncated escape
// at the end, and with the closing braces it lacks, so that it stays one
// balanced group when written back.
QByteArray CompleteGroup(QByteArray raw)
{
    // A backslash that escapes nothing, or \' with fewer than two digits.
    for (qsizetype cut = std::max<qsizetype>(0, raw.size() - 3); cut < raw.size(); ++cut) {
        if (raw.at(cut) != '\\')
            continue;
        qsizetype before = 0;
        while (cut - before - 1 >= 0 && raw.at(cut - before - 1) == '\\')
            ++before;
        if (before % 2 != 0)
            continue; // this backslash is itself escaped
        const qsizetype tail = raw.size() - cut;
        if (tail == 1 || (raw.at(cut + 1) == '\'' && tail < 4)) {
            raw.truncate(cut);
            break;
        }
    }
    int depth = 0;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw.at(i);
        if (c == '\\' && raw.mid(i + 1, 3) == "bin") {
            // Binary data may hold braces that are no groups.
            qsizetype j = i + 4;
            long long count = 0;
            while (j < raw.size() && raw.at(j) >= '0' && raw.at(j) <= '9') {
                if (count < 1000000000)
                    count = count * 10 + (raw.at(j) - '0');
                ++j;
            }
            if (j < raw.size() && raw.at(j) == ' ')
                ++j;
            if (j + count > raw.size()) {
                // Binary data cut off by the end: drop it, or the closing
                // braces would count as more of it.
                raw.truncate(i);
                break;
            }
            i = j + count - 1;
        } else if (c == '\\') {
            // An escape the end cut short just after binary data, which the
            // check above took for part of an escape: it would escape the
            // closing brace.
            const qsizetype tail = raw.size() - i;
            if (tail == 1 || (raw.at(i + 1) == '\'' && tail < 4)) {
                raw.truncate(i);
                break;
            }
            ++i;
        } else if (c == '{')
            ++depth;
        else if (c == '}')
            --depth;
    }
    if (depth > 0)
        raw.append(depth, '}');
    return raw;
}

template<class TSource> QByteArray TParser<TSource>::RawGroup(qsizetype from, qsizetype to) const
{
    const qsizetype end = std::min(to, m_src.Size());
    auto repair = std::lower_bound(m_repairs.begin(), m_repairs.end(), from,
                                   [](const TRepair &r, qsizetype at) { return r.from < at; });
    QByteArray raw;
    qsizetype at = from;
    for (; repair != m_repairs.end() && repair->to <= end; ++repair) {
        raw.append(m_src.Raw(at, repair->from));
        if (repair->delimit)
            raw.append(' ');
        at = repair->to;
    }
    raw.append(m_src.Raw(at, end));
    return to > m_src.Size() ? CompleteGroup(std::move(raw)) : raw;
}

template<class TSource> void TParser<TSource>::InsertObject(const QTextCharFormat &format)
{
    ResolveHighSurrogate();
    PlaceContent();
    FlushText();
    MaterialisePar();
    ++m_emitted;
    m_cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
}

template<class TSource> int TParser<TSource>::FontCodePage(int font, bool asWritten) const
{
    // The writer declares Windows-1252 and writes no \cpg.
    const int ansiCodePage = asWritten ? 1252 : m_ansiCodePage;
    const auto it = m_fonts.find(font >= 0 ? font : m_defaultFont);
    if (it == m_fonts.end())
        return ansiCodePage;
    if (it->second.codePage > 0 && !asWritten)
        return it->second.codePage;
    return it->second.charset >= 0 ? CodePageForCharset(it->second.charset, ansiCodePage) : ansiCodePage;
}

template<class TSource>
void TParser<TSource>::InsertRaw(const TCharProps &props, int field, qsizetype from, qsizetype to, bool text)
{
    MarkResult(field);
    QTextCharFormat format = FormatFor(props, field);
    format.setObjectType(RawObjectType);
    format.setProperty(PropRawRtf, text ? KeptText(props.font, from, to) : RawGroup(from, to));
    InsertObject(format);
}

// The bytes of a kept group whose bytes are text. The writer puts the group
// in this font of a Windows-1252 document: unless its text bytes mean the
// same there, they go as Unicode. A header group always does: the writer
// puts it after a font table that may make its default font another one.
template<class TSource>
QByteArray TParser<TSource>::KeptText(int font, qsizetype from, qsizetype to, bool header)
{
    QByteArray raw = RawGroup(from, to);
    const int readIn = FontCodePage(font, false);
    if (header || readIn != 1252 || FontCodePage(font, true) != 1252)
        raw = ReencodeGroup(
            raw, readIn, [this](int f) { return FontCodePage(f, false); }, m_decoder);
    return raw;
}

template<class TSource> TFrame::TKept TParser<TSource>::KeptKind(const char *name)
{
    // Paragraph numbering and alternatives the writer makes anew, or that
    // stand for what is read otherwise.
    static const char *const remade[] = {"listtext",   "nesttableprops", "nonesttables",
                                         "nonshppict", "pntext",         "shprslt"};
    for (const char *word : remade) {
        if (std::strcmp(name, word) == 0)
            return TFrame::TKept::None;
    }
    // Old text boxes, and headers and footers of a later section, are kept
    // where they stand. Bookmarks, index entries and the like are not: as a
    // character of their own they would split the words they mark for
    // searches and for every reader of the plain text.
    if (std::strcmp(name, "do") == 0 || std::strncmp(name, "header", 6) == 0 ||
        std::strncmp(name, "footer", 6) == 0)
        return TFrame::TKept::HeaderOrText;
    return TFrame::TKept::Header;
}

// A skipped destination at its end: before any text of a whole document it
// belongs to the header; later, some are kept where they stand.
template<class TSource> void TParser<TSource>::KeepSkipped(const TFrame &frame, qsizetype end)
{
    if (m_emitted == 0) {
        // Deeper in, or pasted, it would not be in the header when written back.
        if (m_whole && m_frames.size() == 2)
            m_headerGroups += KeptText(Top().chars.font, frame.start, end, true);
        return;
    }
    if (frame.kept == TFrame::TKept::HeaderOrText)
        InsertRaw(Top().chars, Top().field, frame.start, end);
}

template QByteArray TParser<TByteSource>::RawGroup(qsizetype, qsizetype) const;
template TFrame::TKept TParser<TByteSource>::KeptKind(const char *);
template void TParser<TByteSource>::KeepSkipped(const TFrame &, qsizetype);
template void TParser<TByteSource>::InsertObject(const QTextCharFormat &);
template int TParser<TByteSource>::FontCodePage(int, bool) const;
template void TParser<TByteSource>::InsertRaw(const TCharProps &, int, qsizetype, qsizetype, bool);
template QByteArray TParser<TByteSource>::KeptText(int, qsizetype, qsizetype, bool);
template QByteArray TParser<TStringSource>::RawGroup(qsizetype, qsizetype) const;
template TFrame::TKept TParser<TStringSource>::KeptKind(const char *);
template void TParser<TStringSource>::KeepSkipped(const TFrame &, qsizetype);
template void TParser<TStringSource>::InsertObject(const QTextCharFormat &);
template int TParser<TStringSource>::FontCodePage(int, bool) const;
template void TParser<TStringSource>::InsertRaw(const TCharProps &, int, qsizetype, qsizetype, bool);
template QByteArray TParser<TStringSource>::KeptText(int, qsizetype, qsizetype, bool);

} // namespace RtfRead
