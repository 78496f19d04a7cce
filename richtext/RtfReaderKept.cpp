#include "richtext/RtfParser.h"

namespace RtfRead {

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

template<class TSource>
void TParser<TSource>::InsertRaw(const TCharProps &props, int field, const QByteArray &raw)
{
    MarkResult(field);
    QTextCharFormat format = FormatFor(props, field);
    format.setObjectType(RawObjectType);
    format.setProperty(PropRawRtf, raw);
    InsertObject(format);
}

// A field's result group that turned out to be an object or picture is kept
// without its \fldrslt: the writer writes it inside a result of its own.
template<class TSource> QByteArray TParser<TSource>::KeptGroup(const TFrame &frame, qsizetype end) const
{
    QByteArray raw = RawGroup(frame.start, end);
    if (!frame.result)
        return raw;
    qsizetype at = 1;
    while (at < raw.size() && (raw.at(at) == '\r' || raw.at(at) == '\n'))
        ++at;
    if (!raw.mid(at).startsWith("\\fldrslt"))
        return raw;
    at += 8;
    if (at < raw.size() && raw.at(at) == ' ')
        ++at;
    return "{" + raw.mid(at);
}

template void TParser<TByteSource>::InsertRaw(const TCharProps &, int, const QByteArray &);
template void TParser<TStringSource>::InsertRaw(const TCharProps &, int, const QByteArray &);
template QByteArray TParser<TByteSource>::KeptGroup(const TFrame &, qsizetype) const;
template QByteArray TParser<TStringSource>::KeptGroup(const TFrame &, qsizetype) const;

} // namespace RtfRead
