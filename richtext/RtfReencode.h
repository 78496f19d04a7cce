#pragma once

// A group kept whole holds the bytes it was read in. The writer declares
// Windows-1252, so bytes that were read under another code page are written
// as the characters they stood for.

#include "richtext/RtfFormat.h"

#include <QByteArray>

#include <functional>

namespace RtfRead {

// The group raw with its text bytes of 0x80 and above (raw or \'hh) as \uN
// escapes, each followed by as many '?' as the \uc in force there asks for
// (\uc1 at the start, as the writer leaves it). The bytes are decoded in
// codePage, or after a \fN inside the group in fontCodePage(N); a run of them
// that decodes to nothing becomes U+FFFD. Binary data and hexadecimal
// destinations (\objdata, \pict) are left as they are, and so are the
// fallback characters of the \u escapes already there.
QByteArray ReencodeGroup(const QByteArray &raw, int codePage, const std::function<int(int)> &fontCodePage,
                         RtfFormat::TCodePageDecoder &decoder);

} // namespace RtfRead
