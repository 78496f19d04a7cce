/*
 * Escapes text for HTML in two forms that share one loop: HtmlEscaped keeps characters beyond
 * ASCII as they are, and HtmlEscapedAscii writes each of them as a decimal reference. Both escape
 * the five markup characters, keep valid surrogate pairs together, and replace lone surrogates and
 * forbidden characters with U+FFFD. CssColor turns a project colour value into a CSS hex colour.
 */
#include "helpcompiler/HtmlText.h"

namespace {

// Control characters other than tab and line feed, lone surrogates and the
// two non-characters of the basic plane have no place in an HTML document.
bool IsForbidden(char16_t u)
{
    return (u < 0x20 && u != u'\t' && u != u'\n') || (u >= 0x7F && u <= 0x9F) || u == 0xFFFE || u == 0xFFFF;
}

template<bool Ascii> QString Escape(QStringView text)
{
    QString out;
    // An eighth of the length is added as room for the longer entities, so most texts need no
    // reallocation.
    out.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        switch (u) {
        case u'&':
            out.append(QLatin1String("&amp;"));
            continue;
        case u'<':
            out.append(QLatin1String("&lt;"));
            continue;
        case u'>':
            out.append(QLatin1String("&gt;"));
            continue;
        case u'"':
            out.append(QLatin1String("&quot;"));
            continue;
        case u'\'':
            out.append(QLatin1String("&#39;"));
            continue;
        default:
            break;
        }
        // A valid pair is one code point: in ASCII form a pair for U+10000 becomes "&#65536;",
        // otherwise both halves are copied unchanged.
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            if constexpr (Ascii) {
                out.append(QStringLiteral("&#%1;").arg(QChar::surrogateToUcs4(u, text[i + 1].unicode())));
            } else {
                out.append(text[i]);
                out.append(text[i + 1]);
            }
            ++i;
            continue;
        }
        // Only a surrogate without its partner reaches this line, such as a high surrogate at the
        // end of the text or a low one standing alone.
        if (QChar::isSurrogate(u) || IsForbidden(u)) {
            if constexpr (Ascii)
                out.append(QLatin1String("&#65533;"));
            else
                out.append(QChar(QChar::ReplacementCharacter));
            continue;
        }
        // 0x7F never gets here because it is forbidden, so in ASCII form "é" (0xE9) becomes
        // "&#233;".
        if (Ascii && u > 0x7E)
            out.append(QStringLiteral("&#%1;").arg(int(u)));
        else
            out.append(QChar(u));
    }
    return out;
}

} // namespace

QString HtmlEscaped(QStringView text)
{
    return Escape<false>(text);
}

QString HtmlEscapedAscii(QStringView text)
{
    return Escape<true>(text);
}

QString CssColor(int colorValue, const QString &fallback)
{
    // Negative values are system colours and return the caller's fallback unchanged.
    if (colorValue < 0)
        return fallback;
    // Red sits in the low byte: 0x123456 gives red 0x56, green 0x34 and blue 0x12, so "#563412";
    // arg pads each byte to two lowercase hex digits.
    const int red = colorValue & 0xFF;
    const int green = (colorValue >> 8) & 0xFF;
    const int blue = (colorValue >> 16) & 0xFF;
    return QStringLiteral("#%1%2%3")
        .arg(red, 2, 16, QLatin1Char('0'))
        .arg(green, 2, 16, QLatin1Char('0'))
        .arg(blue, 2, 16, QLatin1Char('0'));
}
