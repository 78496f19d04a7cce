#include "richtext/RtfParser.h"

#include <cctype>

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
    if (m_ansiCodePage != 1252)
        raw = Reencode(raw, frame);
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

// The writer declares Windows-1252 as the ANSI code page. The bytes of a kept
// group that are text in another ANSI code page (in fonts whose character
// set does not name one of its own) are written as the characters they stand
// for, so that they mean the same on the next read.
template<class TSource>
QByteArray TParser<TSource>::Reencode(const QByteArray &raw, const TFrame &frame) const
{
    struct TState
    {
        int font;
        int uc;
    };
    std::vector<TState> states{{frame.chars.font, frame.uc}};
    auto isAnsi = [&](int font) {
        const auto it = m_fonts.find(font >= 0 ? font : m_defaultFont);
        if (it == m_fonts.end())
            return true;
        return it->second.codePage <= 0 &&
               (it->second.charset < 0 || CodePageForCharset(it->second.charset, 0) == 0);
    };
    QByteArray out;
    out.reserve(raw.size());
    QByteArray run;
    auto flush = [&] {
        if (run.isEmpty())
            return;
        const QString text = m_decoder.Decode(m_ansiCodePage, run);
        run.clear();
        for (QChar ch : text) {
            const int b = ch.unicode() < 0x80 ? ch.unicode() : CodePage1252::EncodeChar(ch.unicode());
            if (b >= 0) {
                out += "\\'" + QByteArray::number(b, 16).rightJustified(2, '0');
            } else {
                out += "\\u" + QByteArray::number(int(int16_t(ch.unicode())));
                const int uc = states.back().uc;
                out += uc > 0 ? QByteArray(uc, '?') : QByteArray(" ");
            }
        }
    };
    auto hex = [](char c) {
        return (c >= '0' && c <= '9')   ? c - '0'
               : (c >= 'a' && c <= 'f') ? c - 'a' + 10
               : (c >= 'A' && c <= 'F') ? c - 'A' + 10
                                        : -1;
    };
    const qsizetype n = raw.size();
    qsizetype i = 0;
    while (i < n) {
        const char c = raw.at(i);
        if (c == '{' || c == '}') {
            flush();
            if (c == '{')
                states.push_back(states.back());
            else if (states.size() > 1)
                states.pop_back();
            out += c;
            ++i;
        } else if (c == '\\' && i + 3 < n && raw.at(i + 1) == '\'' && hex(raw.at(i + 2)) >= 0 &&
                   hex(raw.at(i + 3)) >= 0) {
            const int value = hex(raw.at(i + 2)) * 16 + hex(raw.at(i + 3));
            if (value >= 0x80 && isAnsi(states.back().font)) {
                run += char(value);
            } else {
                flush();
                out += raw.mid(i, 4);
            }
            i += 4;
        } else if (c == '\\' && i + 1 < n && std::isalpha(static_cast<unsigned char>(raw.at(i + 1)))) {
            flush();
            qsizetype j = i + 1;
            while (j < n && std::isalpha(static_cast<unsigned char>(raw.at(j))))
                ++j;
            const QByteArray name = raw.mid(i + 1, j - i - 1);
            const qsizetype digits = j;
            if (j < n && raw.at(j) == '-')
                ++j;
            while (j < n && raw.at(j) >= '0' && raw.at(j) <= '9')
                ++j;
            const long long param = raw.mid(digits, std::min<qsizetype>(j - digits, 11)).toLongLong();
            if (j < n && raw.at(j) == ' ')
                ++j;
            out += raw.mid(i, j - i);
            if (name == "f")
                states.back().font = int(std::clamp<long long>(param, INT32_MIN, INT32_MAX));
            else if (name == "uc")
                states.back().uc = int(std::clamp<long long>(param, 0, 255));
            else if (name == "bin" && param > 0) {
                // Binary data is copied as it is.
                const qsizetype count = std::min<qsizetype>(param, n - j);
                out += raw.mid(j, count);
                j += count;
            }
            i = j;
        } else if (c == '\\') {
            flush();
            out += raw.mid(i, 2);
            i += 2;
        } else if (static_cast<unsigned char>(c) >= 0x80 && isAnsi(states.back().font)) {
            run += c;
            ++i;
        } else {
            flush();
            out += c;
            ++i;
        }
    }
    flush();
    return out;
}

// The font and colour numbers of a kept group of the header, as the fonts
// and colours themselves ("\\f#F<name in hex>,<family>,<charset>;",
// "\\cf#rrggbb"): the writer numbers its fonts and colours anew. Text "#"
// right after a control word is escaped, so that it never reads as one.
template<class TSource> QByteArray TParser<TSource>::KeptRefs(const QByteArray &raw) const
{
    static const char *const fontWords[] = {"f", "af", "pnf"};
    static const char *const colorWords[] = {"cf",      "cb",      "highlight", "chcbpat", "chcfpat",
                                             "cbpat",   "cfpat",   "brdrcf",    "clcbpat", "clcfpat",
                                             "trcbpat", "trcfpat", "ulc",       "pncf"};
    auto isOneOf = [](const QByteArray &name, const auto &words) {
        return std::any_of(std::begin(words), std::end(words), [&](const char *w) { return name == w; });
    };
    QByteArray out;
    out.reserve(raw.size() + raw.size() / 8);
    const qsizetype n = raw.size();
    qsizetype i = 0;
    while (i < n) {
        const char c = raw.at(i);
        if (c != '\\' || i + 1 >= n) {
            out += c;
            ++i;
            continue;
        }
        if (!std::isalpha(static_cast<unsigned char>(raw.at(i + 1)))) {
            // \'hh and other symbols are copied whole.
            const qsizetype length = raw.at(i + 1) == '\'' ? std::min<qsizetype>(4, n - i) : 2;
            out += raw.mid(i, length);
            i += length;
            continue;
        }
        qsizetype j = i + 1;
        while (j < n && std::isalpha(static_cast<unsigned char>(raw.at(j))))
            ++j;
        const QByteArray name = raw.mid(i + 1, j - i - 1);
        const qsizetype digits = j;
        if (j < n && raw.at(j) == '-')
            ++j;
        while (j < n && raw.at(j) >= '0' && raw.at(j) <= '9')
            ++j;
        const bool hasParam = j > digits && raw.at(j - 1) != '-';
        const long long param = raw.mid(digits, std::min<qsizetype>(j - digits, 11)).toLongLong();
        const bool space = j < n && raw.at(j) == ' ';
        QByteArray word = raw.mid(i, j - i);
        if (hasParam && isOneOf(name, fontWords)) {
            const auto font = m_fonts.find(int(std::clamp<long long>(param, INT32_MIN, INT32_MAX)));
            if (font != m_fonts.end())
                word = "\\" + name + "#F" + font->second.name.toUtf8().toHex() + ',' +
                       font->second.kind.toLatin1() + ',' + QByteArray::number(font->second.charset) + ';';
        } else if (hasParam && isOneOf(name, colorWords) && param > 0 && param < m_colors.size() &&
                   m_colors.at(param).isValid()) {
            word = "\\" + name + m_colors.at(param).name(QColor::HexRgb).toLatin1();
        }
        out += word;
        if (space) {
            out += ' ';
            ++j;
        } else if (j < n && raw.at(j) == '#') {
            out += "\\'23";
            ++j;
        }
        if (name == "bin" && param > 0) {
            const qsizetype count = std::min<qsizetype>(param, n - j);
            out += raw.mid(j, count);
            j += count;
        }
        i = j;
    }
    return out;
}

template void TParser<TByteSource>::InsertRaw(const TCharProps &, int, const QByteArray &);
template void TParser<TStringSource>::InsertRaw(const TCharProps &, int, const QByteArray &);
template QByteArray TParser<TByteSource>::KeptRefs(const QByteArray &) const;
template QByteArray TParser<TStringSource>::KeptRefs(const QByteArray &) const;
template QByteArray TParser<TByteSource>::KeptGroup(const TFrame &, qsizetype) const;
template QByteArray TParser<TStringSource>::KeptGroup(const TFrame &, qsizetype) const;

} // namespace RtfRead
