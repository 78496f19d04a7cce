// Generated projects of every version and encoding, written line by line from
// the layout of the format rather than by the writer, must load and save back
// byte for byte. The values are random from fixed seeds: texts with control
// characters, Unicode spaces and characters beyond 16 bits, extreme numbers,
// negative browse numbers, and contents titles that begin and end with
// characters a reader must keep.

#include "QtPrinters.h"
#include "foundation/CodePage.h"
#include "foundation/Stream.h"
#include "foundation/TextEncoding.h"
#include "quillmarkdoc/QuillmarkDoc.h"

#include <QStringEncoder>

#include <gtest/gtest.h>

#include <limits>
#include <random>

namespace {

struct EncodingCase
{
    const char *name;
    // How the file is stored.
    QStringConverter::Encoding encoding;
    bool ansi;
    bool mark;
    // What the editor would save it with: the encoding the reader detects.
    const TEncoding *saveWith;
};

const EncodingCase Encodings[] = {
    {"ansi", QStringConverter::System, true, false, nullptr},
    // Without a mark the reader takes UTF-8 bytes for the ANSI code page,
    // whose 256 byte values all survive.
    {"utf8-without-mark", QStringConverter::Utf8, false, false, nullptr},
    {"utf8", QStringConverter::Utf8, false, true, TEncoding::Utf8()},
    {"utf16le", QStringConverter::Utf16LE, false, true, TEncoding::Utf16LE()},
    {"utf16be", QStringConverter::Utf16BE, false, true, TEncoding::Utf16BE()},
};

// Characters that may stand at either end of a contents title: none is below
// code 33, though Qt takes each of them for white space.
const char16_t KeptAtTheEnds[] = {u'\u00A0', u'\u0085', u'\u2028', u'\u2029',
                                  u'\u3000', u'\u1680', u'\u2007'};

class ProjectGenerator
{
public:
    ProjectGenerator(unsigned seed, bool ansi)
        : m_random(seed)
        , m_ansi(ansi)
    {}

    QStringList Project(int version)
    {
        QStringList lines;
        Header(lines, version);
        const int topics = Pick(0, 6);
        lines << QString::number(topics);
        int number = Integer();
        for (int i = 0; i < topics; ++i) {
            // Ascending, with an equal number now and then.
            // A step past the largest number keeps the number instead.
            if (!Chance(5)) {
                const int64_t next = int64_t(number) + Pick(1, 1000);
                if (next <= INT32_MAX)
                    number = int32_t(next);
            }
            Topic(lines, number);
        }
        Strings(lines);
        Strings(lines);
        Strings(lines);
        const int contents = Pick(0, 8);
        lines << QString::number(contents);
        for (int i = 0; i < contents; ++i)
            lines << ContentsLine();
        Macros(lines);
        return lines;
    }

private:
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }
    bool Chance(int oneIn) { return Pick(1, oneIn) == 1; }

    int Integer()
    {
        switch (Pick(0, 3)) {
        case 0:
            return Pick(-10, 10);
        case 1:
            return Chance(2) ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
        default:
            return Pick(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        }
    }

    QString Boolean() { return Chance(2) ? QStringLiteral("TRUE") : QStringLiteral("FALSE"); }

    QChar Character(QString &out)
    {
        static const char16_t common[] = {u'\t',     u'\u0001', u'\u000B', u'\u000C', u'\u001F', u' ',
                                          u'=',      u':',      u'>',      u'\\',     u'{',      u'}',
                                          u'\u00A0', u'\u00E9', u'\u00FC', u'\u20AC', u'\u2026', u'\u0081',
                                          u'\u008D', u'\u008F', u'\u0090', u'\u009D', u'\u00FF', u'\u0152'};
        static const char16_t wide[] = {u'\u0085', u'\u2028', u'\u2029', u'\u3000', u'\uFEFF',
                                        u'\u76EE', u'\u03A9', u'\u0416', u'\uFFFD', u'\u1680'};
        const int kind = Pick(0, 9);
        if (kind < 5)
            return QChar(char16_t(Pick(33, 126)));
        if (kind < 8 || m_ansi)
            return QChar(common[Pick(0, int(std::size(common)) - 1)]);
        if (kind == 8) {
            // Beyond 16 bits: the first half goes out here, the second after it.
            out += QChar(QChar::highSurrogate(0x1F600 + char32_t(Pick(0, 40))));
            return QChar(QChar::lowSurrogate(0x1F600));
        }
        return QChar(wide[Pick(0, int(std::size(wide)) - 1)]);
    }

    QString Text(int maxLength = 12)
    {
        QString text;
        const int length = Pick(0, maxLength);
        while (text.size() < length) {
            const QChar c = Character(text);
            text += c;
        }
        return text;
    }

    QString NonEmptyText(int maxLength = 12)
    {
        QString text;
        while (text.isEmpty())
            text = Text(maxLength);
        return text;
    }

    void Strings(QStringList &lines, int max = 3)
    {
        const int count = Pick(0, max);
        lines << QString::number(count);
        for (int i = 0; i < count; ++i)
            lines << Text(40);
    }

    void Header(QStringList &lines, int version)
    {
        lines << QStringLiteral("Quillmark project file.") << QString::number(version);
        lines << Text() << QString::number(Integer()) << QString::number(Integer());
        for (int i = 0; i < 4; ++i)
            lines << Text();
        lines << Boolean() << Text() << Text();
        Strings(lines);
        Strings(lines);
        lines << Boolean() << Text() << Boolean();
        if (version > 10) {
            lines << Boolean();
            for (int i = 0; i < 5; ++i)
                lines << QString::number(Integer());
        }
        if (version > 11)
            lines << Boolean() << Boolean() << Boolean();
        if (version > 13)
            lines << Boolean();
        if (version > 15) {
            for (int i = 0; i < 4; ++i)
                lines << QString::number(Integer());
            lines << Boolean();
        }
        if (version > 14)
            lines << Boolean();
        if (version > 12) {
            lines << QString::number(Integer()) << Boolean() << Boolean();
            for (int i = 0; i < 6; ++i)
                lines << Text();
            lines << Boolean() << Text();
        }
    }

    QString BrowseLine()
    {
        if (Chance(3))
            return QString();
        QString name = NonEmptyText();
        name.replace(QLatin1Char(':'), QLatin1Char('.'));
        // At least six digits after the sign, as printf's "%6.6d".
        const int number = Chance(2) ? Pick(-99, 999) : Integer();
        const QString digits = QString::number(qAbs(qint64(number))).rightJustified(6, QLatin1Char('0'));
        return name + QLatin1Char(':') + (number < 0 ? QStringLiteral("-") : QString()) + digits;
    }

    void Topic(QStringList &lines, int number)
    {
        lines << QString::number(number) << NonEmptyText();
        for (int i = 0; i < 4; ++i)
            lines << Text();
        lines << BrowseLine();
        for (int i = 0; i < 4; ++i)
            lines << Text();
        lines << Boolean();
        Strings(lines, 6);
    }

    QString ContentsLine()
    {
        // A title has no "=" and nothing below code 33 at its ends; inside it
        // anything goes.
        QString title = Text();
        title.remove(QLatin1Char('='));
        while (!title.isEmpty() && title.front().unicode() < 33)
            title.remove(0, 1);
        while (!title.isEmpty() && title.back().unicode() < 33)
            title.chop(1);
        if (title.isEmpty() || title.back().isHighSurrogate())
            title += QLatin1Char('t');
        const auto special = [this] {
            return QChar(m_ansi ? u'\u00A0' : KeptAtTheEnds[Pick(0, int(std::size(KeptAtTheEnds)) - 1)]);
        };
        if (Chance(2))
            title.prepend(special());
        if (Chance(2))
            title.append(special());
        QString line = QString::number(Integer()) + QLatin1Char(' ') + title;
        if (!Chance(3))
            line += QLatin1Char('=') + NonEmptyText();
        return line;
    }

    void Macro(QStringList &lines, const QString &name, const TQMTextMacro *standard)
    {
        lines << name;
        if (standard) {
            lines << QString::number(standard->Color()) << standard->TypeFace()
                  << QString::number(standard->Unknown1()) << QString::number(standard->Size())
                  << QString::number(standard->Unknown2());
        } else {
            lines << QString::number(Integer()) << Text() << QString::number(Integer())
                  << QString::number(Integer()) << QString::number(Integer());
        }
        QString style;
        for (const char letter : {'B', 'I', 'U', 'S'})
            style += Chance(2) ? QLatin1Char(letter) : QLatin1Char('.');
        lines << style << QString::number(Integer())
              << (Chance(2) ? QStringLiteral("1") : QStringLiteral("0"));
        for (int i = 0; i < 3; ++i)
            lines << QString::number(Integer());
        Strings(lines);
    }

    void Macros(QStringList &lines)
    {
        // The standard macros are always there once read; a file that lacks
        // one gains it, so a canonical file carries all of them.
        const TQuillmarkDoc fresh;
        const TQMTextMacros &standard = *fresh.TextMacros();
        const int own = Pick(0, 3);
        lines << QString::number(own + standard.Count());
        for (int i = 0; i < own; ++i)
            Macro(lines, QStringLiteral("Mine ") + NonEmptyText(), nullptr);
        for (int i = 0; i < standard.Count(); ++i)
            Macro(lines, standard.Items(i)->Name(), standard.Items(i));
    }

    std::mt19937 m_random;
    bool m_ansi;
};

QByteArray Encode(const QStringList &lines, const EncodingCase &c)
{
    QString text;
    for (const QString &line : lines)
        text += line + QStringLiteral("\r\n");
    if (c.ansi)
        return CodePage1252::Encode(text);
    QStringEncoder encoder(c.encoding,
                           c.mark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return encoder.encode(text);
}

// Where the bytes part, for a readable failure; empty when they do not.
QString FirstDifference(const QByteArray &expected, const QByteArray &actual)
{
    if (expected == actual)
        return QString();
    qsizetype at = 0;
    while (at < expected.size() && at < actual.size() && expected[at] == actual[at])
        ++at;
    const qsizetype from = std::max<qsizetype>(0, at - 40);
    return QStringLiteral("at byte %1: expected %2, got %3")
        .arg(at)
        .arg(QString::fromLatin1(expected.mid(from, 80).toHex(' ')),
             QString::fromLatin1(actual.mid(from, 80).toHex(' ')));
}

TEST(RoundTripTest, GeneratedProjectsOfEveryVersionAndEncodingSaveByteForByte)
{
    constexpr unsigned SeedsPerCase = 40;
    for (const EncodingCase &c : Encodings) {
        for (int version = 10; version <= 16; ++version) {
            for (unsigned seed = 1; seed <= SeedsPerCase; ++seed) {
                ProjectGenerator generator(seed * 1000 + unsigned(version), c.ansi);
                const QByteArray bytes = Encode(generator.Project(version), c);
                TQuillmarkDoc doc;
                TMemoryStream in(bytes);
                ASSERT_NO_THROW(doc.LoadFromStream(in, nullptr))
                    << c.name << " version " << version << " seed " << seed;
                TMemoryStream out;
                doc.SaveToStream(out, c.saveWith);
                ASSERT_EQ(FirstDifference(bytes, out.Bytes()), QString())
                    << c.name << " version " << version << " seed " << seed;
            }
        }
    }
}

} // namespace
