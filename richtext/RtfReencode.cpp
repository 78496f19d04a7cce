#include "richtext/RtfReencode.h"

#include <QString>

#include <algorithm>
#include <vector>

namespace RtfRead {

namespace {

// The state a group inherits from its parent at '{' and loses at its '}'.
struct TLevel
{
    int uc = 1;
    int codePage = 1252;
    bool hex = false; // hexadecimal data, not text
};

// Returns -1 for a character that is not a hex digit, which makes the \'hh test fail.
int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

QByteArray ReencodeGroup(const QByteArray &raw, int codePage, const std::function<int(int)> &fontCodePage,
                         RtfFormat::TCodePageDecoder &decoder)
{
    // The bottom level is never popped, so a surplus '}' cannot empty the stack.
    std::vector<TLevel> levels{TLevel{1, codePage, false}};
    QByteArray out;
    out.reserve(raw.size() + raw.size() / 2);
    // Consecutive bytes as the reader gathers them before decoding: \'hh
    // escapes and raw bytes, with line breaks between them that mean nothing.
    QByteArray run;
    QByteArray runSource;
    // Whether the run holds a byte of 0x80 or above; a run of low escapes only is written back
    // unchanged.
    bool high = false;
    int skip = 0; // fallback units of a \u still to pass

    const auto flush = [&] {
        if (runSource.isEmpty())
            return;
        const TLevel &level = levels.back();
        if (!high || level.hex) {
            out.append(runSource);
        } else {
            QString text = decoder.Decode(level.codePage, run);
            // A run that decodes to nothing still stood for a character, so U+FFFD takes its
            // place.
            if (text.isEmpty())
                text = QString(QChar(0xFFFD));
            for (QChar c : std::as_const(text)) {
                const int value = c.unicode();
                out.append("\\u");
                out.append(QByteArray::number(value > 0x7FFF ? value - 0x10000 : value));
                if (level.uc == 0)
                    out.append(' ');
                else
                    out.append(QByteArray(level.uc, '?'));
            }
        }
        run.clear();
        runSource.clear();
        high = false;
    };

    const qsizetype n = raw.size();
    qsizetype i = 0;
    while (i < n) {
        const char c = raw.at(i);
        if (c == '{' || c == '}') {
            // A brace ends the run and any fallback still pending; '{' copies the current level so
            // the child inherits uc, code page and hex flag.
            flush();
            skip = 0;
            if (c == '{')
                levels.push_back(levels.back());
            else if (levels.size() > 1)
                levels.pop_back();
            out.append(c);
            ++i;
            continue;
        }
        if (c == '\r' || c == '\n' || c == 0) {
            // Not text, not even as a fallback character.
            (runSource.isEmpty() ? out : runSource).append(c);
            ++i;
            continue;
        }
        if (c == '\\' && i + 3 < n && raw.at(i + 1) == '\'' && HexDigit(raw.at(i + 2)) >= 0 &&
            HexDigit(raw.at(i + 3)) >= 0) {
            if (skip > 0) {
                --skip;
                flush();
                out.append(raw.mid(i, 4));
            } else {
                // For example \'e9 gives 233, which marks the run high.
                const int value = HexDigit(raw.at(i + 2)) * 16 + HexDigit(raw.at(i + 3));
                run.append(static_cast<char>(value));
                runSource.append(raw.mid(i, 4));
                high = high || value >= 0x80;
            }
            i += 4;
            continue;
        }
        // A raw high byte joins the run only when no fallback is pending; otherwise it is copied
        // singly below and counts as one fallback unit.
        if (static_cast<unsigned char>(c) >= 0x80 && skip == 0) {
            run.append(c);
            runSource.append(c);
            high = true;
            ++i;
            continue;
        }
        flush();
        if (c != '\\' || i + 1 >= n || !IsLetter(raw.at(i + 1))) {
            // A character, or a control symbol.
            const qsizetype length = (c == '\\' && i + 1 < n) ? 2 : 1;
            out.append(raw.mid(i, length));
            i += length;
            // Control characters but the tab are not read, so they are no
            // fallback characters either.
            if (skip > 0 && (length == 2 || static_cast<unsigned char>(c) >= 0x20 || c == '\t'))
                --skip;
            continue;
        }
        // A control word: its name, parameter and delimiting space.
        const qsizetype start = i;
        qsizetype j = i + 1;
        while (j < n && IsLetter(raw.at(j)))
            ++j;
        const QByteArray name = raw.mid(i + 1, j - i - 1);
        bool negative = false;
        // A minus counts only when a digit follows it.
        if (j + 1 < n && raw.at(j) == '-' && IsDigit(raw.at(j + 1))) {
            negative = true;
            ++j;
        }
        long long param = 0;
        while (j < n && IsDigit(raw.at(j))) {
            // Digits beyond this size stop adding, so a long parameter cannot overflow before it
            // is clamped to 32 bits.
            if (param < 100000000000LL)
                param = param * 10 + (raw.at(j) - '0');
            ++j;
        }
        if (negative)
            param = -param;
        param = std::clamp<long long>(param, INT32_MIN, INT32_MAX);
        if (j < n && raw.at(j) == ' ')
            ++j;
        // \binN copies its N data bytes with the word, cut at the end of raw, so they are never
        // scanned as RTF.
        if (name == "bin" && param > 0)
            j += std::min<qsizetype>(param, n - j);
        out.append(raw.mid(start, j - start));
        i = j;
        // A control word inside a fallback is one unit and has no effect.
        if (skip > 0) {
            --skip;
            continue;
        }
        TLevel &level = levels.back();
        // Only these words change the level, and \fN takes its code page from the caller's
        // fontCodePage.
        if (name == "uc")
            level.uc = std::clamp(int(param), 0, 255);
        else if (name == "u")
            skip = level.uc;
        else if (name == "f")
            level.codePage = fontCodePage(int(param));
        else if (name == "objdata" || name == "pict")
            level.hex = true;
    }
    // A run that reaches the end of the group is written here.
    flush();
    return out;
}

} // namespace RtfRead
