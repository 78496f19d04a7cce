#include "quillmarkdoc/QMRtfWords.h"

#include "foundation/CodePage.h"

namespace {

bool IsAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

int HexValue(QChar c)
{
    if (IsDigit(c))
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

// The length of a "\'hh" at i, or 0 when none stands there.
qsizetype HexEscapeLength(QStringView rtf, qsizetype i)
{
    // The bound i + 3 < size keeps all four characters inside the text. A "\'" without two hex
    // digits is no escape and falls to the control-symbol branch, which drops just the backslash
    // and the quote.
    if (i + 3 < rtf.size() && rtf[i] == u'\\' && rtf[i + 1] == u'\'' && HexValue(rtf[i + 2]) >= 0 &&
        HexValue(rtf[i + 3]) >= 0)
        return 4;
    return 0;
}

} // namespace

QString StripRtfControlWords(QStringView rtf)
{
    QString out;
    out.reserve(rtf.size());
    qsizetype i = 0;
    const qsizetype n = rtf.size();
    while (i < n) {
        const QChar c = rtf[i];
        if (c != u'\\') {
            out.append(c);
            ++i;
            continue;
        }
        if (i + 1 >= n) {
            ++i; // a lone backslash at the end says nothing
            continue;
        }
        const QChar next = rtf[i + 1];
        if (next == u'\\' || next == u'{' || next == u'}') {
            out.append(c);
            out.append(next);
            i += 2;
            continue;
        }
        if (const qsizetype hex = HexEscapeLength(rtf, i)) {
            // Two hex digits give one byte from 0 to 255; for example "\'e9" gives 14 * 16 + 9 =
            // 233, which the code page then decodes.
            out.append(QChar(CodePage1252::DecodeByte(
                static_cast<unsigned char>(HexValue(rtf[i + 2]) * 16 + HexValue(rtf[i + 3])))));
            i += hex;
            continue;
        }
        if (!IsAsciiLetter(next)) {
            // A control symbol: the backslash and one character.
            if (next == u'~')
                out.append(u' ');
            else if (next == u'_')
                out.append(u'-');
            i += 2;
            continue;
        }
        qsizetype end = i + 1;
        while (end < n && IsAsciiLetter(rtf[end]))
            ++end;
        const QStringView word = rtf.mid(i + 1, end - i - 1);
        qsizetype numberStart = end;
        // A minus is taken as the sign only when a digit follows it, so in "\li-x" the word ends
        // before the minus and the minus stays as text.
        if (end < n && rtf[end] == u'-' && end + 1 < n && IsDigit(rtf[end + 1]))
            ++end;
        while (end < n && IsDigit(rtf[end]))
            ++end;
        const QStringView number = rtf.mid(numberStart, end - numberStart);
        // Only one blank, CR or LF after the word is consumed; a second blank stays as text.
        if (end < n && (rtf[end] == u' ' || rtf[end] == u'\r' || rtf[end] == u'\n'))
            ++end;
        i = end;
        if (word == u"tab") {
            out.append(u'\t');
        } else if (word == u"u" && !number.isEmpty()) {
            bool ok = false;
            const int value = number.toInt(&ok);
            if (ok && value >= -32768 && value <= 65535) {
                out.append(QChar(char16_t(value < 0 ? value + 65536 : value)));
                // The stand-in for readers that do not know \u.
                if (const qsizetype hex = HexEscapeLength(rtf, i))
                    i += hex;
                else if (i < n && rtf[i] != u'\\' && rtf[i] != u'{' && rtf[i] != u'}')
                    ++i;
            }
        }
    }
    return out;
}
