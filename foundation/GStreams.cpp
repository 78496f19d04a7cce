/*
 * Buffers reads and writes over a wrapped TStream and decodes text on top of that buffer.
 * TGBufferStream keeps one block that holds either a read-ahead fill or pending output. It
 * switches between the two by seeking back over unread bytes or by flushing, and it takes its
 * logical position as the wrapped position plus BufferDelta. TGTextStream adds encoding detection
 * on the first fill and a mark written on the first write at the start. Its character, line and
 * token reads scan raw bytes for stop bytes before decoding one character at a time. Characters
 * beyond the BMP are handed out as two halves, with the second kept in m_pendingLow.
 */
#include "foundation/GStreams.h"

#include "foundation/CodePage.h"
#include "foundation/Convert.h"
#include "foundation/Exceptions.h"
#include "foundation/FoundationStrings.h"

#include <algorithm>
#include <cstring>
#include <utility>

// ---------------------------------------------------------------------------
// TGBufferStream

TGBufferStream::TGBufferStream(TStream &stream)
    : m_stream(&stream)
    , m_buffer(std::make_unique<unsigned char[]>(BufferSize))
{}

// Only pending output is flushed here; a read-ahead is simply dropped with the buffer.
TGBufferStream::~TGBufferStream()
{
    if (m_state == bsWriting) {
        try {
            Flush();
        } catch (...) {
            // A destructor cannot report; writers that care call FlushBuffer first.
        }
    }
}

// This is the distance from the wrapped stream's position to the logical one: minus the unread
// bytes when reading, plus the unwritten bytes when writing. A fill of 100 bytes with 30 consumed
// gives 30 - 100 = -70.
int64_t TGBufferStream::BufferDelta() const
{
    switch (m_state) {
    case bsEmpty:
        return 0;
    case bsReading:
        return m_current - m_bufferEnd;
    case bsWriting:
        return m_current - m_buffer.get();
    default:
        throw EStreamError(FoundationStrings::InvalidBufferState());
    }
}

// Pending bytes must all reach the wrapped stream, else EWriteError; the buffer is then dropped so
// the next read starts with a fresh fill.
void TGBufferStream::LeaveWriting()
{
    if (m_state == bsWriting && !Flush())
        throw EWriteError(FoundationStrings::StreamWriteError());
    m_current = m_bufferEnd = nullptr;
    m_state = bsEmpty;
    m_writing = false;
}

// Copies out of the read-ahead, refilling whenever it runs dry; returns fewer than count only when
// a fill brings nothing.
int64_t TGBufferStream::Read(void *buffer, int64_t count)
{
    if (m_writing)
        LeaveWriting();
    auto *out = static_cast<unsigned char *>(buffer);
    int64_t copied = 0;
    while (copied < count) {
        if (Exhausted() && Fill() == 0)
            break;
        if (Exhausted())
            continue;
        const int64_t n = std::min<int64_t>(count - copied, m_bufferEnd - m_current);
        std::memcpy(out + copied, m_current, n);
        m_current += n;
        copied += n;
    }
    return copied;
}

// Buffers the bytes and flushes each time the buffer fills. If a flush falls short, it returns the
// bytes of this call that reached the wrapped stream: with 4096 pending, all copied by this call,
// and 1000 taken by the flush, the result is 4096 - 3096 = 1000.
int64_t TGBufferStream::Write(const void *buffer, int64_t count)
{
    // A switch from reading to writing must first move the wrapped stream back to the logical
    // position, because BufferDelta is negative while reading.
    if (!m_writing) {
        // Read-ahead the caller has not consumed must not be skipped over.
        if (m_state == bsReading && m_current != m_bufferEnd)
            m_stream->Seek(BufferDelta(), soCurrent);
        // Writing uses the whole buffer as room; StartWriting may put a mark at its front before
        // the caller's bytes.
        m_current = m_buffer.get();
        m_bufferEnd = m_buffer.get() + BufferSize;
        m_state = bsEmpty;
        m_writing = true;
        StartWriting();
    }
    const auto *in = static_cast<const unsigned char *>(buffer);
    int64_t written = 0;
    while (written < count) {
        const int64_t n = std::min<int64_t>(count - written, m_bufferEnd - m_current);
        std::memcpy(m_current, in + written, n);
        m_current += n;
        written += n;
        if (m_current == m_bufferEnd) {
            const int64_t pending = m_current - m_buffer.get();
            if (!Flush())
                return std::max<int64_t>(0, written - (pending - m_lastFlushWritten));
        }
    }
    // bsWriting tells Seek, Size and the destructors that bytes are pending; an exactly full last
    // block was already flushed and leaves bsEmpty.
    m_state = m_current > m_buffer.get() ? bsWriting : bsEmpty;
    return written;
}

// Works on the logical position, so read-ahead and pending output are accounted for. A seek to the
// current position keeps the buffer and leaves m_seekMoved false. Any real move flushes,
// repositions the wrapped stream and drops the buffer.
int64_t TGBufferStream::Seek(int64_t offset, TSeekOrigin origin)
{
    m_seekMoved = false;
    const int64_t current = m_stream->Position() + BufferDelta();
    int64_t target;
    switch (origin) {
    case soBeginning:
        target = offset;
        break;
    case soCurrent:
        target = current + offset;
        break;
    case soEnd:
        // Size includes pending output, so soEnd lands after bytes not yet flushed.
        target = Size() + offset;
        break;
    default:
        throw EStreamError(FoundationStrings::InvalidOrigin().arg(int(origin)));
    }
    if (target == current)
        return current;
    if (m_state == bsWriting && !Flush())
        throw EStreamError(FoundationStrings::SeekBufferError());
    const int64_t result = m_stream->Seek(target, soBeginning);
    m_current = m_bufferEnd = nullptr;
    m_state = bsEmpty;
    m_writing = false;
    m_seekMoved = true;
    return result;
}

// While writing, pending bytes past the wrapped end already count: 10 bytes written at position
// 100 of a 100-byte stream report 110 before any flush.
int64_t TGBufferStream::Size()
{
    const int64_t wrappedSize = m_stream->Size();
    if (m_state != bsWriting)
        return wrappedSize;
    return std::max(wrappedSize, m_stream->Position() + BufferDelta());
}

// The logical position is read before the buffer is given up, then restored clamped to the new
// size; unread read-ahead is dropped.
void TGBufferStream::SetSize(int64_t size)
{
    const int64_t position = Position();
    if (m_writing)
        LeaveWriting();
    m_stream->SetSize(size);
    m_stream->Seek(std::min(position, size), soBeginning);
    m_current = m_bufferEnd = nullptr;
    m_state = bsEmpty;
}

// True only when the buffer is used up and the wrapped stream sits at its end.
bool TGBufferStream::Eof()
{
    return Exhausted() && m_stream->Position() == m_stream->Size();
}

// Pushback goes into the room in front of m_current, which exists only for bytes consumed from the
// current fill. It throws at the fill's start, while writing, or before any fill.
void TGBufferStream::UnreadByte(uint8_t byte)
{
    if (m_current == nullptr || m_writing || m_current - m_buffer.get() < 1)
        throw EStreamError(FoundationStrings::PushBackOverflow());
    *--m_current = byte;
}

// Same rule as UnreadByte with two bytes of room; the word is stored in memory byte order.
void TGBufferStream::UnreadWord(uint16_t word)
{
    if (m_current == nullptr || m_writing || m_current - m_buffer.get() < 2)
        throw EStreamError(FoundationStrings::PushBackOverflow());
    m_current -= 2;
    std::memcpy(m_current, &word, 2);
}

// Unlike the destructor, this reports a short write as EWriteError.
void TGBufferStream::FlushBuffer()
{
    if (m_state == bsWriting && !Flush())
        throw EWriteError(FoundationStrings::StreamWriteError());
}

// Reads up to BufferSize bytes over whatever the buffer held, and returns a negative count from
// the wrapped stream as 0. A first empty fill still gives m_current a place in the buffer.
int64_t TGBufferStream::Fill()
{
    const int64_t n = m_stream->Read(m_buffer.get(), BufferSize);
    if (n > 0) {
        m_current = m_buffer.get();
        m_bufferEnd = m_buffer.get() + n;
        m_state = bsReading;
    } else if (m_current == nullptr) {
        m_current = m_bufferEnd = m_buffer.get();
        m_state = bsEmpty;
    }
    // An empty fill at the end keeps the last fill, so its bytes can still be pushed back.
    if (OnFillBuffer)
        OnFillBuffer(*this);
    return std::max<int64_t>(n, 0);
}

// Moves the unconsumed bytes to the buffer's front and reads after them, so a character cut by the
// fill boundary can be decoded whole. With 2 bytes of a 3-byte character left, the read asks for
// BufferSize - 2 more. Only the newly read count is returned.
int64_t TGBufferStream::FillKeepingTail()
{
    const int64_t tail = m_current ? m_bufferEnd - m_current : 0;
    if (tail > 0)
        std::memmove(m_buffer.get(), m_current, tail);
    const int64_t n = std::max<int64_t>(m_stream->Read(m_buffer.get() + tail, BufferSize - tail), 0);
    m_current = m_buffer.get();
    m_bufferEnd = m_buffer.get() + tail + n;
    m_state = m_bufferEnd > m_current ? bsReading : bsEmpty;
    if (OnFillBuffer)
        OnFillBuffer(*this);
    return n;
}

// True only if the wrapped stream took every pending byte; in either case the buffer is emptied
// and m_lastFlushWritten keeps the count for Write. m_bufferEnd stays put so writing continues in
// the same room.
bool TGBufferStream::Flush()
{
    const int64_t pending = m_current - m_buffer.get();
    m_lastFlushWritten = pending > 0 ? m_stream->Write(m_buffer.get(), pending) : 0;
    m_current = m_buffer.get();
    m_state = bsEmpty;
    if (OnFlushBuffer)
        OnFlushBuffer(*this);
    return m_lastFlushWritten == pending;
}

// ---------------------------------------------------------------------------
// TGTextStream

namespace {

// These end a token until SetDelimiters replaces them.
const QString &DefaultDelimiters()
{
    static const QString delimiters = QStringLiteral(" \r\n\t");
    return delimiters;
}

// The code page's characters in reach of the inner loops (no call per byte).
struct AnsiTable
{
    // The table is built once, on first use of Ansi1252.
    AnsiTable()
    {
        for (int b = 0; b < 256; ++b)
            chars[b] = CodePage1252::DecodeByte(uint8_t(b));
    }
    char16_t chars[256];
};

const AnsiTable &Ansi1252()
{
    static const AnsiTable table;
    return table;
}

bool IsUtf8(const TEncoding *e)
{
    return e == TEncoding::Utf8();
}

} // namespace

// A given encoding counts as determined, yet m_checkGivenMark still lets the first fill skip that
// encoding's own mark; with none given, the first fill detects one.
TGTextStream::TGTextStream(TStream &stream, const TEncoding *encoding)
    : TGBufferStream(stream)
    , m_encodingDetermined(encoding != nullptr)
    , m_checkGivenMark(encoding != nullptr)
    , m_delimiters(DefaultDelimiters())
    , m_encoding(encoding)
{}

TGTextStream::TGTextStream(const QString &fileName, const TEncoding *encoding, TFileMode mode)
    : TGTextStream(std::make_unique<TFileStream>(fileName, mode), encoding)
{}

// The base keeps a reference to the file object itself; moving the unique_ptr afterwards leaves
// that object where it is.
TGTextStream::TGTextStream(std::unique_ptr<TFileStream> file, const TEncoding *encoding)
    : TGBufferStream(*file)
    , m_ownedStream(std::move(file))
    , m_encodingDetermined(encoding != nullptr)
    , m_checkGivenMark(encoding != nullptr)
    , m_delimiters(DefaultDelimiters())
    , m_encoding(encoding)
{}

TGTextStream::~TGTextStream()
{
    // The owned file goes before the base destructor runs, so flush now.
    if (m_state == bsWriting) {
        try {
            Flush();
        } catch (...) {
        }
        // With the state reset, the base destructor finds nothing to flush into the destroyed
        // file.
        m_state = bsEmpty;
    }
}

// Clearing builtFor makes ReadToken rebuild its stop table for the new delimiters.
void TGTextStream::SetDelimiters(const QString &delimiters)
{
    m_delimiters = delimiters;
    m_tokenStops.builtFor = nullptr;
}

int TGTextStream::PreambleLength() const
{
    return m_encoding ? m_encoding->PreambleLength() : 0;
}

// After a real move, the mark is looked for again only at position 0, where it can sit. A pending
// second half belongs to the old position and is dropped.
int64_t TGTextStream::Seek(int64_t offset, TSeekOrigin origin)
{
    const int64_t position = TGBufferStream::Seek(offset, origin);
    if (m_seekMoved) {
        m_encodingDetermined = position > 0;
        m_checkGivenMark = false;
        m_pendingLow = 0;
    }
    return position;
}

bool TGTextStream::Eof()
{
    return m_pendingLow == 0 && TGBufferStream::Eof();
}

// Detection runs on the first fill that brings bytes, while m_current is still at the fill's
// start.
int64_t TGTextStream::Fill()
{
    const int64_t n = TGBufferStream::Fill();
    if (n > 0 && (!m_encodingDetermined || m_checkGivenMark))
        DetermineEncoding();
    return n;
}

// With a TStringStream, its own encoding is used. Otherwise the UTF-8, UTF-16LE and UTF-16BE marks
// are tried in that order, and without a match the text is taken as Ansi. A given encoding only
// has its own mark skipped. Three bytes, the length of the UTF-8 mark, are gathered first.
void TGTextStream::DetermineEncoding()
{
    // A wrapped stream that hands out fewer bytes than asked must not hide a mark.
    while (m_bufferEnd - m_current < 3) {
        const int64_t room = m_buffer.get() + BufferSize - m_bufferEnd;
        const int64_t n = m_stream->Read(m_bufferEnd, room);
        if (n <= 0)
            break;
        m_bufferEnd += n;
    }
    const QByteArrayView head(reinterpret_cast<const char *>(m_current), m_bufferEnd - m_current);
    if (m_encoding == nullptr) {
        if (const auto *strings = dynamic_cast<const TStringStream *>(m_stream))
            m_encoding = strings->Encoding();
    }
    int skip = 0;
    if (m_encoding == nullptr) {
        for (const TEncoding *candidate : {TEncoding::Utf8(), TEncoding::Utf16LE(), TEncoding::Utf16BE()}) {
            if (candidate->StartsWithPreamble(head)) {
                m_encoding = candidate;
                skip = candidate->PreambleLength();
                break;
            }
        }
        if (m_encoding == nullptr)
            m_encoding = TEncoding::Ansi();
    } else if (m_encoding->StartsWithPreamble(head)) {
        skip = m_encoding->PreambleLength();
    }
    // Stops a skip from running past the bytes in the buffer.
    if (head.size() < skip)
        throw EStreamError(FoundationStrings::EncodingDeterminationEof());
    m_current += skip;
    m_encodingDetermined = true;
    m_checkGivenMark = false;
}

// Runs when a write phase begins. Only a stream whose encoding is still undetermined gets the
// mark: no encoding given and no fill yet, or a seek back to 0. m_current is at the buffer's front
// here, so the mark precedes the text.
void TGTextStream::StartWriting()
{
    m_pendingLow = 0;
    m_checkGivenMark = false;
    if (m_encodingDetermined)
        return;
    if (m_encoding == nullptr)
        m_encoding = TEncoding::Ansi();
    const QByteArrayView mark = m_encoding->Preamble();
    if (!mark.isEmpty()) {
        std::memcpy(m_current, mark.data(), mark.size());
        m_current += mark.size();
        // The mark alone already counts as pending output.
        m_state = bsWriting;
    }
    m_encodingDetermined = true;
}

// Leaves writing and refills until a byte is available; false only when the wrapped stream has
// nothing more.
bool TGTextStream::EnsureData()
{
    if (m_writing)
        LeaveWriting();
    while (Exhausted()) {
        if (Fill() == 0)
            return false;
    }
    return true;
}

const TEncoding *TGTextStream::ReadEncoding()
{
    if (m_encoding == nullptr)
        m_encoding = TEncoding::Ansi();
    return m_encoding;
}

// Decodes the next character without consuming it; callers add length to m_current to take it. A
// DecodeNext result of 0 means the bytes end mid-character, so the tail is kept and more is read.
// Once nothing more arrives, the decoder is told the input is complete.
bool TGTextStream::PeekChar(char32_t &codePoint, int &length)
{
    if (!EnsureData())
        return false;
    const TEncoding *encoding = ReadEncoding();
    length = encoding->DecodeNext(m_current, m_bufferEnd - m_current, false, codePoint);
    while (length == 0) {
        // The character continues in the next fill.
        const bool atEnd = FillKeepingTail() == 0;
        length = encoding->DecodeNext(m_current, m_bufferEnd - m_current, atEnd, codePoint);
    }
    return true;
}

// Returns false at the end and for a NUL, which is still consumed. A character beyond the BMP
// comes out as its high half now and its low half on the next call.
bool TGTextStream::ReadChar(QChar &c)
{
    if (m_pendingLow != 0) {
        c = QChar(m_pendingLow);
        m_pendingLow = 0;
        return true;
    }
    // Ansi maps each byte to one character, so the table is read without decoding.
    if (m_encoding == TEncoding::Ansi() && !m_writing && !Exhausted()) {
        c = QChar(Ansi1252().chars[*m_current++]);
        return !c.isNull();
    }
    char32_t cp;
    int length;
    if (!PeekChar(cp, length)) {
        c = QChar();
        return false;
    }
    m_current += length;
    if (cp >= 0x10000) {
        c = QChar(QChar::highSurrogate(cp));
        m_pendingLow = QChar::lowSurrogate(cp);
        return true;
    }
    c = QChar(char16_t(cp));
    return cp != 0;
}

QChar TGTextStream::ReadChar()
{
    QChar c;
    ReadChar(c);
    return c;
}

// With no encoding, the raw UTF-16 unit is pushed. For UTF-8, a low half with nothing pending
// simply becomes pending again. A high half pushed while a low half is pending is joined with it,
// and the whole character is re-encoded, e.g. U+1F600 as four bytes.
void TGTextStream::UnreadChar(QChar c)
{
    if (m_encoding == nullptr) {
        UnreadWord(c.unicode());
        return;
    }
    char32_t cp = c.unicode();
    if (IsUtf8(m_encoding) && c.isLowSurrogate() && m_pendingLow == 0) {
        // The second half of a character whose bytes are already consumed.
        m_pendingLow = c.unicode();
        return;
    }
    if (m_pendingLow != 0) {
        // Only the first half of the pending character can go in front of it.
        if (!c.isHighSurrogate())
            throw EStreamError(FoundationStrings::PushBackOverflow());
        cp = QChar::surrogateToUcs4(c.unicode(), m_pendingLow);
    }
    unsigned char bytes[4];
    const int n = m_encoding->EncodeChar(cp, bytes);
    // Throws, keeping the pending half, when fewer consumed bytes lie in front of m_current than
    // the encoded character needs.
    if (m_current == nullptr || m_writing || m_current - m_buffer.get() < n)
        throw EStreamError(FoundationStrings::PushBackOverflow());
    m_pendingLow = 0;
    m_current -= n;
    std::memcpy(m_current, bytes, n);
}

// Builds the per-byte table for ReadRun's fast scan; byte 0 always stops, so a NUL ends every run.
// For Ansi each byte is decoded and tested. Otherwise only ASCII stop characters mark their byte.
// Bytes from 0x80 up stop only when some stop character lies beyond ASCII, which hands those
// characters to the decoding path.
void TGTextStream::BuildStops(StopSet &set, const TEncoding *encoding, QStringView stopChars)
{
    set.byteStop.fill(0);
    set.byteStop[0] = 1;
    if (encoding == TEncoding::Ansi()) {
        for (int b = 1; b < 256; ++b)
            set.byteStop[b] = stopChars.contains(QChar(CodePage1252::DecodeByte(uint8_t(b))));
    } else {
        bool wide = false;
        for (const QChar c : stopChars) {
            if (c.unicode() < 0x80)
                set.byteStop[c.unicode()] = 1;
            else
                wide = true;
        }
        // A stop character beyond ASCII needs every multi-byte character looked at.
        for (int b = 0x80; b < 256; ++b)
            set.byteStop[b] = wide;
    }
    set.builtFor = encoding;
}

// The string first grows by the byte count, enough for Ansi and UTF-8, the encodings ReadRun
// passes: no byte yields more than one UTF-16 unit, and four UTF-8 bytes give two. It is then cut
// to what was produced, and m_current moves to the first byte not decoded.
void TGTextStream::AppendRun(QString &out, const unsigned char *from, const unsigned char *to, bool complete)
{
    const qsizetype start = out.size();
    out.resize(start + (to - from));
    char16_t *o = reinterpret_cast<char16_t *>(out.data()) + start;
    const unsigned char *p = from;
    if (m_encoding == TEncoding::Ansi()) {
        const char16_t *chars = Ansi1252().chars;
        for (; p < to; ++p)
            *o++ = chars[*p];
    } else {
        while (p < to) {
            // Bytes below 0x80 are the same character in UTF-8.
            if (*p < 0x80) {
                *o++ = *p++;
                continue;
            }
            char32_t cp;
            const int n = m_encoding->DecodeNext(p, to - p, complete, cp);
            if (n == 0)
                break; // continues in the next fill; the character path takes it
            p += n;
            if (cp >= 0x10000) {
                *o++ = QChar::highSurrogate(cp);
                *o++ = QChar::lowSurrogate(cp);
            } else {
                *o++ = char16_t(cp);
            }
        }
    }
    out.truncate(o - reinterpret_cast<char16_t *>(out.data()));
    m_current = const_cast<unsigned char *>(p);
}

// Appends characters until a stop character, a NUL or the end. For Ansi and UTF-8, bytes before
// the first stop byte are converted in one pass. The byte that stopped the scan, or a character
// cut by the fill boundary, is then decoded alone. A stop character is left unread; a NUL is
// consumed and reported as RunEnd::Nul.
template<typename IsStop>
TGTextStream::RunEnd TGTextStream::ReadRun(QString &out, const StopSet &stops, IsStop isStop)
{
    for (;;) {
        if (!EnsureData())
            return RunEnd::End;
        const TEncoding *encoding = ReadEncoding();
        if (encoding == TEncoding::Ansi() || encoding == TEncoding::Utf8()) {
            const unsigned char *p = m_current;
            const unsigned char *end = m_bufferEnd;
            const unsigned char *q = p;
            while (q < end && !stops.byteStop[*q])
                ++q;
            if (q > p) {
                // Stops before the bytes of a character cut by the fill boundary, if any;
                // the character path below takes that one.
                AppendRun(out, p, q, q < end);
                // The whole fill was taken, so the loop refills instead of decoding.
                if (m_current == end)
                    continue;
            }
        }
        char32_t cp;
        int length;
        if (!PeekChar(cp, length))
            return RunEnd::End;
        if (cp == 0) {
            m_current += length;
            return RunEnd::Nul;
        }
        if (isStop(cp))
            return RunEnd::Stop;
        m_current += length;
        AppendCodePoint(out, cp);
    }
}

// Takes the LF of a CR LF pair, or a NUL after the CR.
void TGTextStream::SkipLineFeedAfterCarriageReturn()
{
    char32_t cp;
    int length;
    if (PeekChar(cp, length) && (cp == u'\n' || cp == 0))
        m_current += length;
}

QString TGTextStream::ReadLine()
{
    // The line is decoded into a buffer that keeps its room from line to
    // line, and handed out in a string of exactly its length. A string grown
    // while decoding and shrunk afterwards would cost two allocations per
    // line and leave the larger block behind as a hole among the lines a
    // reader keeps: a fifth more memory over a whole project file.
    QString &line = m_line;
    line.resize(0);
    // A second half left by ReadChar starts the line.
    if (m_pendingLow != 0) {
        line.append(QChar(m_pendingLow));
        m_pendingLow = 0;
    }
    if (EnsureData()) {
        if (m_lineStops.builtFor != ReadEncoding())
            BuildStops(m_lineStops, m_encoding, u"\r\n");
        const RunEnd end = ReadRun(line, m_lineStops, [](char32_t c) { return c == u'\r' || c == u'\n'; });
        // The CR or LF that ended the line is consumed here, since ReadRun leaves a stop unread; a
        // NUL end was already consumed.
        if (end == RunEnd::Stop) {
            char32_t cp;
            int length;
            PeekChar(cp, length);
            m_current += length;
            if (cp == u'\r')
                SkipLineFeedAfterCarriageReturn();
        }
    }
    // An empty line and the end both come back as a null QString.
    if (line.isEmpty())
        return QString();
    // A very long line is not copied: the buffer itself goes, shrunk to
    // fit, so a file of one huge line is never held twice.
    if (line.size() > LongLine) {
        line.squeeze();
        return std::exchange(line, QString());
    }
    return QString(line.constData(), line.size());
}

// A character beyond the BMP is a delimiter only if its surrogate pair occurs in m_delimiters.
bool TGTextStream::IsDelimiter(char32_t cp) const
{
    if (cp < 0x10000)
        return m_delimiters.contains(QChar(char16_t(cp)));
    const char16_t pair[2] = {QChar::highSurrogate(cp), QChar::lowSurrogate(cp)};
    return m_delimiters.contains(QStringView(pair, 2));
}

// Reads up to the next delimiter and leaves it unread. Leading delimiters are not skipped, so a
// token can be empty. A pending second half that is a delimiter ends the token before anything is
// read.
QString TGTextStream::ReadToken()
{
    QString token;
    if (m_pendingLow != 0) {
        if (m_delimiters.contains(QChar(m_pendingLow)))
            return token;
        token.append(QChar(m_pendingLow));
        m_pendingLow = 0;
    }
    if (!EnsureData())
        return token;
    if (m_tokenStops.builtFor != ReadEncoding())
        BuildStops(m_tokenStops, m_encoding, m_delimiters);
    ReadRun(token, m_tokenStops, [this](char32_t c) { return IsDelimiter(c); });
    return token;
}

// Skips every character below 33 regardless of m_delimiters; a NUL is consumed and ends the skip.
void TGTextStream::SkipWhitespace()
{
    if (m_pendingLow != 0)
        return;
    char32_t cp;
    int length;
    while (PeekChar(cp, length)) {
        if (cp >= 33)
            return;
        m_current += length;
        if (cp == 0)
            return;
    }
}

// The token runs to the next delimiter, so "42,x" under the default delimiters reaches StrToInt
// whole.
int32_t TGTextStream::ReadInteger()
{
    SkipWhitespace();
    return StrToInt(ReadToken());
}

// Skips blanks through one line end (CR, LF or CR LF) and returns true only then. A visible
// character is left unread and gives false, as do a NUL, the end and a pending second half.
bool TGTextStream::SkipLineEnd()
{
    if (m_pendingLow != 0)
        return false;
    char32_t cp;
    int length;
    while (PeekChar(cp, length)) {
        if (cp >= 33)
            return false;
        m_current += length;
        if (cp == 0)
            return false;
        if (cp == u'\n')
            return true;
        if (cp == u'\r') {
            SkipLineFeedAfterCarriageReturn();
            return true;
        }
    }
    return false;
}

// Encodes the whole string at once and writes it through the base buffer, whose first write may
// place the mark in front.
TGTextStream &TGTextStream::WriteStr(QStringView text)
{
    if (m_encoding == nullptr)
        m_encoding = TEncoding::Ansi();
    // Emptied, not cleared: the room stays for the next string.
    m_scratch.resize(0);
    m_encoding->EncodeAppend(text, m_scratch);
    WriteBuffer(m_scratch.constData(), m_scratch.size());
    return *this;
}

TGTextStream &TGTextStream::WriteChar(QChar c)
{
    return WriteStr(QStringView(&c, 1));
}

TGTextStream &TGTextStream::WriteInt(int32_t value)
{
    return WriteStr(QString::number(value));
}

TGTextStream &TGTextStream::WriteSpace()
{
    return WriteStr(u" ");
}

// Lines end in CR LF on every platform.
TGTextStream &TGTextStream::WriteLn()
{
    return WriteStr(u"\r\n");
}

TGTextStream &TGTextStream::WriteLine(QStringView text)
{
    WriteStr(text);
    return WriteLn();
}

// ---------------------------------------------------------------------------

int WriteEncodingPreamble(TStream &stream, const TEncoding *encoding)
{
    // The mark goes straight to the stream; the result is its length, or 0 when there is no
    // encoding.
    if (encoding == nullptr)
        return 0;
    const QByteArrayView mark = encoding->Preamble();
    stream.WriteBuffer(mark.data(), mark.size());
    return int(mark.size());
}

// Ansi text that is read from its first character.
TKvStringStream::TKvStringStream(const QString &text)
    : TStringStream(text, TEncoding::Ansi())
{
    SetPosition(0);
}
