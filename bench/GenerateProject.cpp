// Writes a large project file for timing the reader and writer and for
// measuring their memory:
//   generate_project OUT [TOPICS [BYTES_PER_TOPIC]] [--shape SHAPE]
// 20,000 topics of about 2,500 bytes of RTF each by default (about 50 MB).
// The text is made of pseudo-random words from a fixed seed, so every run
// writes the same file. The shapes stress the reader in different ways:
//   paragraphs   lines of about 70 characters, Windows-1252 (the default)
//   short-lines  RTF broken after every few words and control groups, so a
//                topic is many lines of about 20 characters
//   long-lines   each topic's text on one line of a few thousand characters
//   non-ascii    Greek, Cyrillic, Japanese and accented words, UTF-8 with mark
//   utf16        the paragraphs in UTF-16 little-endian with mark
// BYTES_PER_TOPIC counts the bytes of the file, whatever the encoding.

#include "foundation/Exceptions.h"
#include "foundation/TextEncoding.h"
#include "quillmarkdoc/QuillmarkDoc.h"

#include <QCoreApplication>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <random>

namespace {

const char *const Words[] = {"gauge",     "scale", "needle",  "value",    "property", "method",
                             "event",     "range", "minimum", "maximum",  "colour",   "draws",
                             "returns",   "the",   "a",       "of",       "when",     "changes",
                             "component", "form",  "caf\xe9", "se\xf1or", "index",    "position",
                             "divisions", "label", "font",    "width"};

// Mostly beyond ASCII: two bytes each in UTF-8 for the Greek, Cyrillic and
// accented letters, three for the Japanese.
const char16_t *const WideWords[] = {u"\u03BA\u03BB\u03AF\u03BC\u03B1\u03BA\u03B1",
                                     u"\u03C4\u03B9\u03BC\u03AE",
                                     u"\u03B4\u03B5\u03AF\u03BA\u03C4\u03B7\u03C2",
                                     u"\u0448\u043A\u0430\u043B\u0430",
                                     u"\u0437\u043D\u0430\u0447\u0435\u043D\u0438\u0435",
                                     u"\u0441\u0432\u043E\u0439\u0441\u0442\u0432\u043E",
                                     u"\u0441\u043E\u0431\u044B\u0442\u0438\u0435",
                                     u"\u76EE\u76DB\u308A",
                                     u"\u5024",
                                     u"\u30D7\u30ED\u30D1\u30C6\u30A3",
                                     u"\u30A4\u30D9\u30F3\u30C8",
                                     u"\u6700\u5C0F\u5024",
                                     u"V\u00E4rde",
                                     u"\u00C9chelle",
                                     u"Gr\u00F6\u00DFe",
                                     u"the"};

enum class Shape { Paragraphs, ShortLines, LongLines, NonAscii, Utf16 };

struct ShapeName
{
    const char *name;
    Shape shape;
};

const ShapeName Shapes[] = {{"paragraphs", Shape::Paragraphs},
                            {"short-lines", Shape::ShortLines},
                            {"long-lines", Shape::LongLines},
                            {"non-ascii", Shape::NonAscii},
                            {"utf16", Shape::Utf16}};

class TextMaker
{
public:
    TextMaker(Shape shape, int topicCount)
        : m_shape(shape)
        , m_topicCount(topicCount)
        , m_random(20261211)
    {}

    const TEncoding *Encoding() const
    {
        switch (m_shape) {
        case Shape::NonAscii:
            return TEncoding::Utf8();
        case Shape::Utf16:
            return TEncoding::Utf16LE();
        default:
            return nullptr;
        }
    }

    // The bytes a line takes in the file, its line end included.
    qsizetype Bytes(const QString &line) const
    {
        switch (m_shape) {
        case Shape::NonAscii:
            return line.toUtf8().size() + 2;
        case Shape::Utf16:
            return 2 * (line.size() + 2);
        default:
            return line.size() + 2;
        }
    }

    // The topic's body after its three header lines, up to about the given
    // number of bytes.
    void Body(QStringList &text, qsizetype size, qsizetype bytes)
    {
        switch (m_shape) {
        case Shape::ShortLines:
            while (size < bytes) {
                for (const QString &line : ShortParagraph()) {
                    text << line;
                    size += Bytes(line);
                }
            }
            break;
        case Shape::LongLines: {
            QString line;
            while (size + Bytes(line) < bytes)
                line += Paragraph(70) + QLatin1Char(' ');
            text << line;
            break;
        }
        default:
            while (size < bytes) {
                text << Paragraph(70);
                size += Bytes(text.last());
            }
            break;
        }
    }

private:
    QString Word()
    {
        if (m_shape == Shape::NonAscii) {
            std::uniform_int_distribution<int> pick(0, int(std::size(WideWords)) - 1);
            return QString::fromUtf16(WideWords[pick(m_random)]);
        }
        std::uniform_int_distribution<int> pick(0, int(std::size(Words)) - 1);
        return QString::fromLatin1(Words[pick(m_random)]);
    }

    int LinkTarget()
    {
        std::uniform_int_distribution<int> pick(0, int(std::size(Words)) - 1);
        return pick(m_random) * 10 + 10;
    }

    QString Paragraph(int length)
    {
        std::uniform_int_distribution<int> markup(0, 9);
        QString line;
        while (line.size() < length) {
            const int kind = markup(m_random);
            const QString word = Word();
            if (kind == 0)
                line += QStringLiteral("\\b ") + word + QStringLiteral("\\b0 ");
            else if (kind == 1)
                line += QStringLiteral("\\cf2\\strike ") + word +
                        QStringLiteral("\\strike0\\cf3\\{linkID=%1\\}\\cf0 ").arg(LinkTarget());
            else
                line += word + QLatin1Char(' ');
        }
        return line + QStringLiteral("\\par");
    }

    // A paragraph as a writer that breaks after every group lays it out.
    QStringList ShortParagraph()
    {
        std::uniform_int_distribution<int> words(1, 3);
        std::uniform_int_distribution<int> markup(0, 5);
        QStringList lines = {QStringLiteral("\\pard\\f0\\fs20")};
        for (int n = std::uniform_int_distribution<int>(2, 6)(m_random); n > 0; --n) {
            switch (markup(m_random)) {
            case 0:
                lines << QStringLiteral("{\\b ") + Word() + QLatin1Char('}');
                break;
            case 1:
                // Links reach across the whole project, so these lines rarely repeat.
                lines << QStringLiteral("{\\cf2\\strike ") + Word() + QLatin1Char('}')
                      << QStringLiteral("{\\cf3\\v\\{linkID=%1\\}}")
                             .arg(10 * std::uniform_int_distribution<int>(1, m_topicCount)(m_random));
                break;
            default: {
                QString line;
                for (int w = words(m_random); w > 0; --w)
                    line += Word() + QLatin1Char(' ');
                lines << line;
                break;
            }
            }
        }
        lines << QStringLiteral("\\par");
        return lines;
    }

    Shape m_shape;
    int m_topicCount;
    std::mt19937 m_random;
};

int Usage()
{
    std::fprintf(stderr, "usage: generate_project OUT [TOPICS [BYTES_PER_TOPIC]] [--shape SHAPE]\n"
                         "shapes: paragraphs (default), short-lines, long-lines, non-ascii, utf16\n");
    return 2;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    Shape shape = Shape::Paragraphs;
    if (const qsizetype at = args.indexOf(QStringLiteral("--shape")); at >= 0) {
        if (at + 1 >= args.size())
            return Usage();
        const QString name = args.at(at + 1);
        const auto known = std::find_if(std::begin(Shapes), std::end(Shapes),
                                        [&](const ShapeName &s) { return name == QLatin1String(s.name); });
        if (known == std::end(Shapes))
            return Usage();
        shape = known->shape;
        args.remove(at, 2);
    }
    if (args.isEmpty())
        return Usage();
    const int topicCount = args.size() > 1 ? args.at(1).toInt() : 20000;
    const int rtfBytes = args.size() > 2 ? args.at(2).toInt() : 2500;

    TextMaker maker(shape, std::max(topicCount, 1));
    TQuillmarkDoc doc;
    doc.Options()->SetTitle(QStringLiteral("Generated Help"));
    TQMTopics &topics = *doc.Topics();
    {
        TUpdateScope<TCollection> bracket(topics);
        for (int i = 0; i < topicCount; ++i) {
            TQMTopic *topic = topics.Add();
            topic->SetTopicID(10 * (i + 1));
            const QString title = QStringLiteral("Topic %1 property").arg(i + 1);
            topic->SetTitle(title);
            topic->SetKeywords(QStringLiteral("topic;%1").arg(i + 1));
            topic->SetBrowseSequence(QStringLiteral("main"));
            topic->SetBrowseSequenceNum(i + 1);
            topic->SetStatus(i % 3 == 0 ? QStringLiteral("Done") : QStringLiteral("Writing"));
            QStringList text = {
                QStringLiteral(
                    "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil Arial;}}"),
                QStringLiteral(
                    "{\\colortbl ;\\red0\\green0\\blue255;\\red0\\green128\\blue0;\\red128\\green0\\blue0;}"),
                QStringLiteral("\\viewkind4\\uc1\\pard\\cf1\\b\\f0\\fs32 ") + title +
                    QStringLiteral("\\cf0\\b0\\fs20\\par")};
            qsizetype size = 0;
            for (const QString &line : text)
                size += maker.Bytes(line);
            maker.Body(text, size, rtfBytes);
            text << QStringLiteral("}");
            topic->Text()->AssignStrings(text);
        }
    }
    TQMContentsItems &contents = *doc.Contents();
    for (int i = 0; i < topicCount; i += 10) {
        TQMContentsItem *item = contents.Add();
        item->SetLevel(i % 100 == 0 ? 1 : 2);
        item->SetTitle(topics.Items(i)->Title());
        item->SetLink(topics.Items(i)->ContextString());
    }
    try {
        doc.SaveToFile(args.at(0), maker.Encoding());
    } catch (const Exception &e) {
        std::fprintf(stderr, "generate_project: %s\n", e.what());
        return 1;
    }
    return 0;
}
