/*
 * Checks TGTextStream and its TGBufferStream base over memory, string and file streams. The
 * reading tests cover how the encoding is chosen from a leading mark or a given encoding, and how
 * lines split on CR, LF, CRLF and character 0. They also cover push-back limits, tokens and
 * integers. The writing tests cover marks, chained calls, seeks, direction changes and targets
 * that refuse bytes. TrickleStream caps each read so that fills cut characters at varied offsets,
 * and FullStream caps the total size to force write errors. Some tests hook OnFillBuffer or
 * OnFlushBuffer to count buffer traffic.
 */
#include "foundation/Exceptions.h"
#include "foundation/GStreams.h"

#include "QtPrinters.h"

#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace {

// A stream that hands out at most a few bytes per read, as a pipe would:
// every character boundary then falls on a fill boundary somewhere.
class TrickleStream : public TMemoryStream
{
public:
    // A chunk of 1 forces one source read per byte, while 1 << 20 is larger than any data in these
    // tests, so every read is whole.
    TrickleStream(QByteArray data, int chunk)
        : TMemoryStream(std::move(data))
        , m_chunk(chunk)
    {}
    int64_t Read(void *buffer, int64_t count) override
    {
        // Caps every request at m_chunk bytes: a request for 100 bytes with chunk 3 returns at
        // most 3, so the buffer stream must read again to finish a mark, a line end or a
        // multi-byte character.
        return TMemoryStream::Read(buffer, std::min<int64_t>(count, m_chunk));
    }

private:
    int m_chunk;
};

// Checks Eof before each ReadLine, so empty input gives an empty list and a final line end adds no
// empty last line ("e\n" yields just "e").
QStringList ReadLines(TGTextStream &stream)
{
    QStringList lines;
    while (!stream.Eof())
        lines.append(stream.ReadLine());
    return lines;
}

// Takes an explicit length so that embedded zero bytes survive; the const char * constructor alone
// stops at the first zero.
QByteArray Bytes(const char *s, qsizetype n)
{
    return QByteArray(s, n);
}

// given is the encoding passed to the stream, or nullptr to make it detect one; expectedEncoding
// is what Encoding() must report afterwards, and it stays nullptr only for empty input.
struct LineCase
{
    const char *name;
    QByteArray bytes;
    const TEncoding *given;
    const TEncoding *expectedEncoding;
    QStringList lines;
};

class TextStreamLines : public ::testing::TestWithParam<LineCase>
{
};

TEST_P(TextStreamLines, ReadsTheLinesInTheDetectedEncoding)
{
    const LineCase &c = GetParam();
    // Runs each case unsplit, then one byte per read, then three bytes per read, so that marks,
    // CRLF pairs and multi-byte characters are cut by fill boundaries at different points and must
    // still decode the same.
    for (const int chunk : {1 << 20, 1, 3}) {
        TrickleStream source(c.bytes, chunk);
        TGTextStream stream(source, c.given);
        EXPECT_EQ(ReadLines(stream), c.lines) << "chunk " << chunk;
        EXPECT_EQ(stream.Encoding(), c.expectedEncoding);
        // Reading past the end yields a null QString rather than an exception, and it does so
        // again on every further call.
        EXPECT_EQ(stream.ReadLine(), QString()) << "after the end";
    }
}

// The characters the ansiHighBytes case expects from its five high bytes in the ANSI code page,
// one character per byte and in order.
const QString kEuroQuotes = QStringLiteral("\u20AC\u201C\u0178\u0081\u00FF");

// The lambda turns each case's name field into the test name suffix, so names must be unique and
// valid as gtest identifiers.
INSTANTIATE_TEST_SUITE_P(
    Cases, TextStreamLines,
    ::testing::Values(
        LineCase{"utf8Mark",
                 QByteArray("\xEF\xBB\xBF"
                            "A\r\nB"),
                 nullptr,
                 TEncoding::Utf8(),
                 {u"A"_qs, u"B"_qs}},
        LineCase{"noMarkIsAnsi", QByteArray("A\r\nB"), nullptr, TEncoding::Ansi(), {u"A"_qs, u"B"_qs}},
        LineCase{"utf16LEMark",
                 Bytes("\xFF\xFE"
                       "A\0\r\0\n\0\xE9\0",
                       10),
                 nullptr,
                 TEncoding::Utf16LE(),
                 {u"A"_qs, u"\u00E9"_qs}},
        LineCase{"utf16BEMark",
                 Bytes("\xFE\xFF\0A\0\n\x20\xAC", 8),
                 nullptr,
                 TEncoding::Utf16BE(),
                 {u"A"_qs, u"\u20AC"_qs}},
        // Without a mark UTF-16 is taken for ANSI; its zero bytes read as ends.
        LineCase{"utf16WithoutMark", Bytes("A\0B\0", 4), nullptr, TEncoding::Ansi(), {u"A"_qs, u"B"_qs}},
        LineCase{
            "ansiHighBytes", QByteArray("\x80\x93\x9F\x81\xFF\n"), nullptr, TEncoding::Ansi(), {kEuroQuotes}},
        LineCase{"lineEnds",
                 QByteArray("a\rb\nc\r\nd\r\re\n"),
                 nullptr,
                 TEncoding::Ansi(),
                 {u"a"_qs, u"b"_qs, u"c"_qs, u"d"_qs, QString(), u"e"_qs}},
        // A given encoding skips its own mark, as detection would.
        LineCase{"givenUtf8WithMark",
                 QByteArray("\xEF\xBB\xBFx\xC3\xA9"),
                 TEncoding::Utf8(),
                 TEncoding::Utf8(),
                 {u"x\u00E9"_qs}},
        // Another encoding's mark is data in the given one.
        LineCase{"givenUtf16LEWithUtf8Mark",
                 Bytes("\xEF\xBB\xBF\0", 4),
                 TEncoding::Utf16LE(),
                 TEncoding::Utf16LE(),
                 {u"\uBBEF\u00BF"_qs}},
        LineCase{"givenUtf8WithoutMark",
                 QByteArray("x\xC3\xA9"),
                 TEncoding::Utf8(),
                 TEncoding::Utf8(),
                 {u"x\u00E9"_qs}},
        // The ANSI code page has no mark, so nothing is skipped.
        LineCase{"givenAnsiKeepsMarkBytes",
                 QByteArray("\xEF\xBB\xBF"
                            "A"),
                 TEncoding::Ansi(),
                 TEncoding::Ansi(),
                 {u"\u00EF\u00BB\u00BFA"_qs}},
        LineCase{"givenUtf16LEWithoutMark",
                 Bytes("h\0i\0", 4),
                 TEncoding::Utf16LE(),
                 TEncoding::Utf16LE(),
                 {u"hi"_qs}},
        LineCase{"invalidUtf8",
                 QByteArray("\xEF\xBB\xBF"
                            "a\xC3(\xFF\r\n\xE2\x82"),
                 nullptr,
                 TEncoding::Utf8(),
                 {u"a\uFFFD(\uFFFD"_qs, u"\uFFFD"_qs}},
        LineCase{"beyond16Bits",
                 QByteArray("\xEF\xBB\xBF\xF0\x9F\x98\x80!"),
                 nullptr,
                 TEncoding::Utf8(),
                 {QString::fromUcs4(U"\U0001F600!")}},
        // A character 0 reads as the end of the data; reading goes on after it.
        LineCase{"nulEndsTheLine",
                 QByteArray("ab\0cd\r\0ef", 9),
                 nullptr,
                 TEncoding::Ansi(),
                 {u"ab"_qs, u"cd"_qs, u"ef"_qs}},
        // Before the first read the stream cannot know that the mark is all there is.
        LineCase{"onlyAMark", QByteArray("\xEF\xBB\xBF"), nullptr, TEncoding::Utf8(), {QString()}},
        LineCase{"empty", QByteArray(), nullptr, nullptr, {}}),
    [](const auto &info) { return std::string(info.param.name); });

// Lines long enough to cross many fills, with characters of every length
// cut by the fill boundary at every offset.
TEST(TextStream, CharactersCutByTheBufferBoundaryReadWhole)
{
    // Mixes characters of one, two, three and four UTF-8 bytes, one of which is a surrogate pair
    // in UTF-16, so that characters of every width appear in each encoding.
    const QString unit = QStringLiteral("ab\u00E9\u20AC") + QString::fromUcs4(U"\U0001F600") + u"\u201C"_qs;
    for (const TEncoding *encoding : {TEncoding::Utf8(), TEncoding::Utf16LE(), TEncoding::Utf16BE()}) {
        // A prefix of 0 to 3 dots shifts the byte offset of everything after it, so over the four
        // runs each character width gets cut by a fill boundary at every possible offset.
        for (int shift = 0; shift < 4; ++shift) {
            QStringList lines;
            QString text = QString(shift, u'.');
            for (int i = 0; i < 700; ++i) {
                // Line i repeats the unit i % 13 times, which gives 0 to 12 units, and ends with
                // its number so that no two lines are equal.
                lines.append(unit.repeated(i % 13) + QString::number(i));
                // Rotates through CRLF, LF and CR, so each kind of line end also meets fill
                // boundaries, including a CRLF split between two fills.
                text += lines.last() + (i % 3 == 0 ? u"\r\n"_qs : i % 3 == 1 ? u"\n"_qs : u"\r"_qs);
            }
            // The dots went into the text ahead of the first line, so the expected first line must
            // start with them too.
            lines.first().prepend(QString(shift, u'.'));
            QByteArray bytes = encoding->Preamble().toByteArray() + encoding->Encode(text);
            // Ensures at least three refills, so the boundary cuts the test is after really
            // happen.
            ASSERT_GT(bytes.size(), 3 * TGBufferStream::BufferSize);
            TMemoryStream source(bytes);
            // No encoding is given, so the stream must detect it from the written preamble.
            TGTextStream stream(source);
            EXPECT_EQ(ReadLines(stream), lines) << qPrintable(encoding->Name()) << " shift " << shift;
            EXPECT_EQ(stream.Encoding(), encoding);
        }
    }
}

// Readers keep the lines they read; a line with spare room would cost a
// project file's reader up to twice the memory of its text.
TEST(TextStream, LinesComeWithoutSpareRoom)
{
    QStringList lines = {u"x"_qs, u"\\par"_qs, QString(), u"caf\u00E9 \u20AC"_qs};
    // Line lengths range from short to tens of thousands of characters, so long lines are
    // assembled across many fills, and the trailing é ends each one with a non-ASCII character.
    for (const int length : {100, 5000, 9000, 40000, 70000})
        lines.append(QString(length, u'a') + u"\u00E9"_qs);
    const QString text = lines.join(u"\r\n"_qs) + u"\r\n"_qs;
    for (const TEncoding *encoding : {TEncoding::Ansi(), TEncoding::Utf8(), TEncoding::Utf16LE()}) {
        for (const int chunk : {1 << 20, 7}) {
            SCOPED_TRACE(encoding->Name().toStdString() + " chunk " + std::to_string(chunk));
            TrickleStream source(encoding->Preamble().toByteArray() + encoding->Encode(text), chunk);
            TGTextStream stream(source);
            for (const QString &expected : lines) {
                const QString line = stream.ReadLine();
                EXPECT_EQ(line, expected);
                // Holds for every length, encoding and chunk size, so a line built by growing a
                // buffer must come back trimmed to its exact size.
                EXPECT_EQ(line.capacity(), line.size());
            }
            // The text ends with CRLF, and after the last expected line the stream is at its end,
            // with no empty line left over.
            EXPECT_TRUE(stream.Eof());
        }
    }
}

TEST(TextStream, ReadCharReadsEveryCharacterAndZeroAtTheEnd)
{
    // A UTF-8 mark followed by characters of one, two and four bytes.
    TMemoryStream source(QByteArray("\xEF\xBB\xBF"
                                    "a\xC3\xA9\xF0\x9F\x98\x80"));
    TGTextStream stream(source);
    EXPECT_EQ(stream.ReadChar(), u'a');
    EXPECT_EQ(stream.ReadChar(), u'\u00E9');
    const QString pair = QString::fromUcs4(U"\U0001F600");
    // A character above 16 bits comes back over two calls as two QChars, high surrogate first.
    EXPECT_EQ(stream.ReadChar(), pair[0]);
    // All bytes are consumed by now, yet Eof stays false while the low surrogate is still pending.
    EXPECT_FALSE(stream.Eof());
    EXPECT_EQ(stream.ReadChar(), pair[1]);
    EXPECT_TRUE(stream.Eof());
    QChar c = u'x';
    // At the end the bool overload returns false and sets its out character to null.
    EXPECT_FALSE(stream.ReadChar(c));
    EXPECT_EQ(c, QChar());
    EXPECT_EQ(stream.ReadChar(), QChar());
}

TEST(TextStream, UnreadCharGivesTheCharacterBack)
{
    // Position counts bytes: a 3-byte mark, a 3-byte euro sign, a 4-byte character and then z.
    TMemoryStream source(QByteArray("\xEF\xBB\xBF\xE2\x82\xAC\xF0\x9F\x98\x80z"));
    TGTextStream stream(source);
    const QChar euro = stream.ReadChar();
    stream.UnreadChar(euro);
    // Unreading the euro sign moves the position back over all three of its bytes to 3, the end of
    // the mark.
    EXPECT_EQ(stream.Position(), 3);
    EXPECT_EQ(stream.ReadChar(), euro);
    const QChar high = stream.ReadChar();
    const QChar low = stream.ReadChar();
    // The halves go back in reverse order, low first, which restores the pair; the position
    // returns to 3 + 3 = 6, just before the 4-byte character.
    stream.UnreadChar(low);
    stream.UnreadChar(high);
    EXPECT_EQ(stream.Position(), 6);
    EXPECT_EQ(stream.ReadLine(), QString::fromUcs4(U"\U0001F600z"));
}

TEST(TextStream, PushBackWorksOnlyOverBytesOfTheCurrentFill)
{
    TMemoryStream source(QByteArray(TGBufferStream::BufferSize + 10, 'x'));
    TGBufferStream stream(source);
    auto expectOverflow = [](auto &&pushBack) {
        try {
            pushBack();
            ADD_FAILURE() << "push-back accepted";
        } catch (const EStreamError &e) {
            EXPECT_EQ(e.Message(), u"Overflow on push back"_qs);
        }
    };
    // Before any read there is no fill, so there is no room to push a byte back into.
    expectOverflow([&] { stream.UnreadByte('a'); });
    char buffer[TGBufferStream::BufferSize];
    stream.ReadBuffer(buffer, 2);
    // Two bytes have been read from the current fill, so both bytes of the word fit back into the
    // buffer.
    stream.UnreadWord(0x4241);
    stream.ReadBuffer(buffer, 2);
    EXPECT_EQ(QByteArray(buffer, 2), QByteArray("AB")); // memory order of the value
    // Only the two bytes read since the fill can be pushed back, so the third UnreadByte throws.
    expectOverflow([&] {
        stream.UnreadByte('1');
        stream.UnreadByte('2');
        stream.UnreadByte('3');
    });
    // SetPosition discards the fill, so even deep into the data there is no push-back room until
    // the next read.
    stream.SetPosition(TGBufferStream::BufferSize - 1);
    expectOverflow([&] { stream.UnreadByte('a'); });
    stream.SetPosition(0);
    stream.ReadBuffer(buffer, TGBufferStream::BufferSize - 1);
    // Crossing into a new fill leaves only one byte of that fill consumed, so only one byte can go
    // back.
    stream.ReadBuffer(buffer, 2); // the last byte of a fill and the first of the next
    stream.UnreadByte('b');
    expectOverflow([&] { stream.UnreadByte('a'); });
    // The overflow leaves the position at the byte that was pushed back successfully.
    EXPECT_EQ(stream.Position(), TGBufferStream::BufferSize);

    TMemoryStream text(QByteArray("\xC3\xA9"));
    TGTextStream utf8(text, TEncoding::Utf8());
    // Reads only the first of é's two UTF-8 bytes, so UnreadChar has one byte of room but needs
    // two to re-encode it.
    utf8.ReadBuffer(buffer, 1);
    expectOverflow([&] { utf8.UnreadChar(u'\u00E9'); });
}

TEST(TextStream, TokensIntegersAndWhitespace)
{
    TMemoryStream source(QByteArray("  42 rest\talpha\r\n-7\n  $1F x\n\n"));
    TGTextStream stream(source);
    // Skips the leading blanks and stops at the space after 42, which the following ReadChar
    // returns.
    EXPECT_EQ(stream.ReadInteger(), 42);
    EXPECT_EQ(stream.ReadChar(), u' ');
    EXPECT_EQ(stream.ReadToken(), u"rest"_qs);
    // The tab after "rest" is a default delimiter, so this token ends before it starts.
    EXPECT_EQ(stream.ReadToken(), QString()) << "a delimiter ends an empty token";
    stream.SkipWhitespace();
    EXPECT_EQ(stream.ReadToken(), u"alpha"_qs);
    EXPECT_EQ(stream.ReadInteger(), -7);
    // "$1F" is read as hexadecimal: 0x1F = 31, after skipping the line end and the blanks before
    // it.
    EXPECT_EQ(stream.ReadInteger(), 31);
    try {
        // A non-number fails with EConvertError, and the message quotes the text that was read.
        stream.ReadInteger();
        ADD_FAILURE() << "x read as a number";
    } catch (const EConvertError &e) {
        EXPECT_EQ(e.Message(), u"'x' is not a valid integer value"_qs);
    }
    // The failed read used up x, so two line ends remain; each true call skips one of them.
    EXPECT_TRUE(stream.SkipLineEnd());
    EXPECT_TRUE(stream.SkipLineEnd());
    EXPECT_FALSE(stream.SkipLineEnd()) << "at the end";
    EXPECT_EQ(stream.ReadToken(), QString());
}

TEST(TextStream, TokensEndAtCustomDelimitersInAnyEncoding)
{
    const QString text = QStringLiteral("one\u00A7two;\u20ACthree");
    for (const TEncoding *encoding : {TEncoding::Ansi(), TEncoding::Utf8(), TEncoding::Utf16BE()}) {
        // TStringStream encodes the text in the encoding it is given, so the same delimiters are
        // tested as ANSI, UTF-8 and UTF-16 bytes.
        TStringStream source(text, encoding);
        TGTextStream stream(source);
        // The delimiters given here replace the defaults; ReadToken stops before a delimiter and
        // leaves it for ReadChar, while € is not a delimiter and stays inside the token.
        stream.SetDelimiters(QStringLiteral(";\u00A7"));
        EXPECT_EQ(stream.ReadToken(), u"one"_qs);
        EXPECT_EQ(stream.ReadChar(), u'\u00A7');
        EXPECT_EQ(stream.ReadToken(), u"two"_qs);
        EXPECT_EQ(stream.ReadChar(), u';');
        EXPECT_EQ(stream.ReadToken(), u"\u20ACthree"_qs);
    }
}

// bytes is the input, result is what SkipLineEnd must return, and next is the character read right
// after it, null at the end.
struct LineEndCase
{
    QByteArray bytes;
    bool result;
    QChar next;
};

TEST(TextStream, SkipLineEnd)
{
    // Blanks and tabs before a line end are skipped. A CR followed by a second CR counts as one
    // end, leaving the second CR. Text before any line end makes the call return false after
    // consuming the blanks. Blanks alone or no input at all also return false.
    const LineEndCase cases[] = {
        {"  \r\nX", true, u'X'}, {" \t\rX", true, u'X'},  {"\nX", true, u'X'},  {"\r\rX", true, u'\r'},
        {"  X\n", false, u'X'},  {"   ", false, QChar()}, {"", false, QChar()},
    };
    for (const LineEndCase &c : cases) {
        TMemoryStream source(c.bytes);
        TGTextStream stream(source);
        EXPECT_EQ(stream.SkipLineEnd(), c.result) << c.bytes.constData();
        EXPECT_EQ(stream.ReadChar(), c.next) << c.bytes.constData();
    }
}

TEST(TextStream, StringStreamGivesItsEncoding)
{
    // A TStringStream reports its encoding to the text stream, so UTF-16BE is used without any
    // mark in the data.
    TStringStream utf16(QStringLiteral("\u00E9t\u00E9\r\nx"), TEncoding::Utf16BE());
    TGTextStream stream(utf16);
    EXPECT_EQ(stream.ReadLine(), u"\u00E9t\u00E9"_qs);
    EXPECT_EQ(stream.Encoding(), TEncoding::Utf16BE());

    // Its mark, when the data begins with one, is skipped.
    TStringStream marked(QStringLiteral("\uFEFFok"), TEncoding::Utf8());
    TGTextStream markedStream(marked);
    EXPECT_EQ(markedStream.ReadLine(), u"ok"_qs);

    // TKvStringStream holds the text as ANSI bytes and starts at position 0; the reader without a
    // given encoding also settles on ANSI.
    TKvStringStream ansi(QStringLiteral("d\u00E9j\u00E0\n"));
    EXPECT_EQ(ansi.Position(), 0);
    EXPECT_EQ(ansi.Bytes(), QByteArray("d\xE9j\xE0\n"));
    TGTextStream ansiStream(ansi);
    EXPECT_EQ(ansiStream.ReadLine(), u"d\u00E9j\u00E0"_qs);
    EXPECT_EQ(ansiStream.Encoding(), TEncoding::Ansi());
}

TEST(TextStream, SeekingBackToTheStartDetectsTheMarkAgain)
{
    TMemoryStream source(QByteArray("\xFF\xFE"
                                    "a\0\n\0b\0",
                                    8));
    TGTextStream stream(source);
    EXPECT_EQ(stream.ReadLine(), u"a"_qs);
    // 6 = 2 mark bytes + "a", then LF, as two UTF-16 units.
    EXPECT_EQ(stream.Position(), 6);
    EXPECT_TRUE(stream.EncodingDetermined());
    // Seeking to 0 clears the detected encoding, so the next read detects the mark again and skips
    // it.
    stream.SetPosition(0);
    EXPECT_FALSE(stream.EncodingDetermined());
    EXPECT_EQ(stream.ReadLine(), u"a"_qs);
    // Position 6 is past the mark, so the line is read in the encoding detected again just before.
    stream.SetPosition(6);
    EXPECT_EQ(stream.ReadLine(), u"b"_qs);

    // With the encoding given the mark is skipped at the first read and again
    // after a seek back to it, but not read in the middle of the data.
    TMemoryStream marked(QByteArray("\xEF\xBB\xBFx\n\xEF\xBB\xBFy"));
    TGTextStream given(marked, TEncoding::Utf8());
    EXPECT_EQ(given.ReadLine(), u"x"_qs);
    // A mark in the middle of the data is read as the character U+FEFF, not skipped.
    EXPECT_EQ(given.ReadLine(), u"\uFEFFy"_qs);
    given.SetPosition(0);
    EXPECT_EQ(given.ReadLine(), u"x"_qs);
    // 5 = 3 mark bytes + "x" + LF, so this lands on the second mark, which stays data.
    given.SetPosition(5);
    EXPECT_EQ(given.ReadLine(), u"\uFEFFy"_qs);
}

TEST(TextStream, LayeredOnATextStream)
{
    TMemoryStream source(QByteArray("\xEF\xBB\xBFhead\r\n\xC3\xA9one\r\ntwo\r\ntail"));
    TGTextStream outer(source);
    EXPECT_EQ(outer.ReadLine(), u"head"_qs);
    // The inner stream reads from the outer stream as its source, with the encoding given so that
    // nothing is detected mid-data.
    TGTextStream inner(outer, outer.Encoding());
    EXPECT_EQ(inner.ReadLine(), u"\u00E9one"_qs);
    // 16 = 3 mark bytes + "head\r\n" (6) + é (2) + "one\r\n" (5).
    EXPECT_EQ(inner.Position(), 16);
    EXPECT_EQ(inner.ReadLine(), u"two"_qs);
    // The inner stream read ahead from the outer one; its position says where it stands.
    EXPECT_EQ(inner.Position(), 21);
    // The outer stream's own position is past 21 because the inner stream filled from it, so it is
    // moved back to where the inner one stands.
    outer.SetPosition(inner.Position());
    EXPECT_EQ(outer.ReadLine(), u"tail"_qs);

    TMemoryStream target;
    {
        TGTextStream file(target, TEncoding::Utf8());
        // The mark is written on request here, and the nested block with the same encoding writes
        // none in the middle.
        WriteEncodingPreamble(file, TEncoding::Utf8());
        file.WriteLine(u"head");
        {
            // The inner scope ends this stream before "end" is written, so its bytes reach the
            // file stream in order.
            TGTextStream block(file, TEncoding::Utf8());
            block.WriteLine(u"\u00E9");
        }
        file.WriteStr(u"end");
    }
    EXPECT_EQ(target.Bytes(), QByteArray("\xEF\xBB\xBFhead\r\n\xC3\xA9\r\nend"));
}

// ---------------------------------------------------------------------------
// Writing

TEST(TextStream, WritingWithoutAnEncodingWritesAnsiAndNoMark)
{
    TMemoryStream target;
    {
        TGTextStream stream(target);
        stream.WriteStr(u"x");
        EXPECT_EQ(stream.Encoding(), TEncoding::Ansi());
        // Writing with no encoding given settles on ANSI, which has no mark, so nothing precedes
        // the text.
        EXPECT_EQ(stream.PreambleLength(), 0);
    }
    EXPECT_EQ(target.Bytes(), QByteArray("x"));
}

TEST(TextStream, WriteEncodingPreambleWritesExactlyOneMark)
{
    struct Case
    {
        const TEncoding *encoding;
        QByteArray expected;
    };
    const Case cases[] = {
        {TEncoding::Utf8(), QByteArray("\xEF\xBB\xBFx")},
        {TEncoding::Utf16LE(), QByteArray("\xFF\xFEx\0", 4)},
        {TEncoding::Utf16BE(), QByteArray("\xFE\xFF\0x", 4)},
        {TEncoding::Ansi(), QByteArray("x")},
    };
    for (const Case &c : cases) {
        TMemoryStream target;
        {
            TGTextStream stream(target, c.encoding);
            // Asking for the position must not make the stream write a mark of its own.
            EXPECT_EQ(stream.Position(), 0);
            // Returns the number of mark bytes written: 3 for UTF-8, 2 for each UTF-16 and 0 for
            // ANSI; the expected bytes show that exactly one mark is written.
            EXPECT_EQ(WriteEncodingPreamble(stream, c.encoding), c.encoding->PreambleLength());
            stream.WriteStr(u"x");
            EXPECT_EQ(stream.PreambleLength(), c.encoding->PreambleLength());
        }
        EXPECT_EQ(target.Bytes(), c.expected) << qPrintable(c.encoding->Name());
    }
    TMemoryStream none;
    // A null encoding writes nothing and returns 0.
    EXPECT_EQ(WriteEncodingPreamble(none, nullptr), 0);
    EXPECT_EQ(none.Size(), 0);
}

TEST(TextStream, WriteCallsChain)
{
    TMemoryStream target;
    {
        TGTextStream stream(target, TEncoding::Ansi());
        // Each write returns the stream, so the calls chain; WriteLn and WriteLine end lines with
        // CRLF.
        stream.WriteStr(u"a").WriteSpace().WriteInt(-12).WriteChar(u'\u20AC').WriteLn().WriteLine(u"\u03B1b");
        // The most negative 32-bit value has no positive counterpart, and all of its digits must
        // still come out.
        stream.WriteInt(std::numeric_limits<int32_t>::min());
    }
    // Greek alpha has no byte in the ANSI code page.
    EXPECT_EQ(target.Bytes(), QByteArray("a -12\x80\r\n?b\r\n-2147483648"));
}

TEST(TextStream, SeekingToThePositionWhileWritingDoesNotFlush)
{
    TMemoryStream target;
    TGTextStream stream(target, TEncoding::Utf8());
    int flushes = 0;
    stream.OnFlushBuffer = [&](TGBufferStream &) { ++flushes; };
    stream.WriteStr(u"0123456789");
    EXPECT_EQ(stream.Position(), 10);
    // Seeking to the current position, by SetPosition or by Seek from soCurrent, neither flushes
    // nor writes to the target.
    stream.SetPosition(10);
    EXPECT_EQ(stream.Seek(0, soCurrent), 10);
    EXPECT_EQ(flushes, 0);
    EXPECT_EQ(target.Size(), 0);
    // The end counts the bytes still in the buffer.
    EXPECT_EQ(stream.Size(), 10);
    // Seeking from the end flushes the buffer first: 10 - 2 = 8.
    EXPECT_EQ(stream.Seek(-2, soEnd), 8);
    EXPECT_EQ(flushes, 1);
    EXPECT_EQ(target.Bytes(), QByteArray("0123456789"));
    // Overwrites "89" in the buffer; the following SetPosition flushes it.
    stream.WriteStr(u"xy");
    stream.SetPosition(0);
    EXPECT_EQ(flushes, 2);
    EXPECT_EQ(target.Bytes(), QByteArray("01234567xy"));
    // Back at the start the encoding's mark is written again.
    stream.WriteStr(u"z");
    stream.FlushBuffer();
    // The 3-byte mark overwrites "012" and z overwrites "3"; the bytes after them stay.
    EXPECT_EQ(target.Bytes(), QByteArray("\xEF\xBB\xBFz4567xy"));
}

TEST(TextStream, SeekErrors)
{
    TMemoryStream target;
    TGBufferStream stream(target);
    try {
        // The origin 7 is none of the defined ones, and the error message names it.
        stream.Seek(0, static_cast<TSeekOrigin>(7));
        ADD_FAILURE() << "odd origin accepted";
    } catch (const EStreamError &e) {
        EXPECT_EQ(e.Message(), u"Invalid Origin Point specified: 7"_qs);
    }
}

// A stream that refuses to take more than a few bytes, like a full disk.
class FullStream : public TMemoryStream
{
public:
    // Writes only up to 4 bytes in total and reports a short count for the rest, as a full disk
    // would.
    int64_t Write(const void *buffer, int64_t count) override
    {
        const int64_t room = std::max<int64_t>(0, 4 - Size());
        return TMemoryStream::Write(buffer, std::min(count, room));
    }
};

TEST(TextStream, AFullMediumIsAnError)
{
    FullStream target;
    TGTextStream stream(target);
    stream.WriteStr(u"abcdef");
    // Six bytes are buffered but only four are taken, so the flush throws EWriteError.
    EXPECT_THROW(stream.FlushBuffer(), EWriteError);

    FullStream seekTarget;
    TGTextStream seeking(seekTarget);
    seeking.WriteStr(u"abcdef");
    try {
        // A seek flushes first, and a short write there is reported as EStreamError.
        seeking.SetPosition(0);
        ADD_FAILURE() << "seek hid a lost write";
    } catch (const EStreamError &e) {
        EXPECT_EQ(e.Message(), u"Error seeking in buffer"_qs);
    }
    FullStream big;
    TGTextStream bigStream(big);
    // A string longer than the buffer must be written out during WriteStr, so the error is thrown
    // there rather than at a later flush.
    EXPECT_THROW(bigStream.WriteStr(QString(TGBufferStream::BufferSize + 1, u'x')), EWriteError);
}

TEST(TextStream, SwitchingDirectionWithoutASeekKeepsTheData)
{
    TMemoryStream target(QByteArray("abcdef"));
    {
        TGTextStream stream(target, TEncoding::Ansi());
        // This read fills the buffer with all of "abcdef"; the write then overwrites b at position
        // 1 inside that buffer.
        EXPECT_EQ(stream.ReadChar(), u'a');
        stream.WriteStr(u"X");
        EXPECT_EQ(stream.Position(), 2);
        // Reading resumes after the written byte, and on destruction the change reaches the
        // target.
        EXPECT_EQ(stream.ReadLine(), u"cdef"_qs);
    }
    EXPECT_EQ(target.Bytes(), QByteArray("aXcdef"));
}

TEST(TextStream, OpensAndOwnsItsFile)
{
    QTemporaryDir dir;
    const QString missing = dir.filePath(u"no/such/dir/file.txt"_qs);
    // The missing folders make both an open for reading and a create fail, each with its own
    // exception type.
    EXPECT_THROW(TGTextStream(missing, nullptr, fmOpenRead), EFOpenError);
    EXPECT_THROW(TGTextStream(missing, nullptr, fmCreate), EFCreateError);
    const QString path = dir.filePath(u"owned.txt"_qs);
    {
        TGTextStream out(path, TEncoding::Utf16LE(), fmCreate);
        // The stream owns the file it opened; the scope's end closes it, so the reader below sees
        // all the data.
        EXPECT_TRUE(out.OwnsStream());
        WriteEncodingPreamble(out, TEncoding::Utf16LE());
        out.WriteLine(u"\u00E9");
    }
    // With no encoding given, the reader detects UTF-16LE from the mark written above.
    TGTextStream in(path, nullptr, fmOpenRead);
    EXPECT_EQ(in.ReadLine(), u"\u00E9"_qs);
    EXPECT_EQ(in.Encoding(), TEncoding::Utf16LE());
    EXPECT_TRUE(in.Eof());
}

TEST(TextStream, FillsAreCountedPerBuffer)
{
    TMemoryStream source(QByteArray(3 * TGBufferStream::BufferSize, 'x') + "\n");
    TGTextStream stream(source);
    int fills = 0;
    stream.OnFillBuffer = [&](TGBufferStream &) { ++fills; };
    // One line of 3 * BufferSize characters takes three full fills and a fourth for the final LF.
    EXPECT_EQ(stream.ReadLine().size(), 3 * TGBufferStream::BufferSize);
    EXPECT_EQ(fills, 4);
}

} // namespace
