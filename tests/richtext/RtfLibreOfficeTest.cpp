// Another RTF reader must find the same text in what the writer writes, and
// the same tables as in the RTF that was read. The documents are converted by
// LibreOffice, all in one run; the tests skip themselves when soffice is not
// installed.

#include "richtext/RichTextBuffer.h"

#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

namespace {

// One test document: a name, used for its file names and the trace, and a function that fills an
// empty buffer with it.
struct TDocument
{
    const char *name;
    std::function<void(TRichTextBuffer &)> build;
};

// Selects the first occurrence of text, so each string passed must appear in the buffer.
void Select(TRichTextBuffer &b, const QString &text)
{
    b.SetSelection(int(b.Text().indexOf(text)), int(text.size()));
}

void Bullets(TRichTextBuffer &b, int firstLine, int count, TParaNumbering numbering)
{
    // Selects from the first line's start to one character into the last line. For Bullets(b, 1,
    // 2) on the bullets document, LineStart(1) is 6 and LineStart(2) is 17, giving length 17 + 1 -
    // 6 = 12.
    b.SetSelection(b.LineStart(firstLine), b.LineStart(firstLine + count - 1) + 1 - b.LineStart(firstLine));
    TParaAttributes p;
    p.numbering = numbering;
    p.firstIndent = -360;
    p.leftIndent = 720;
    // The mask names which fields of p are set on the selected paragraphs.
    b.SetParaAttributes(p,
                        TParaAttribute::Numbering | TParaAttribute::FirstIndent | TParaAttribute::LeftIndent);
}

// Documents the engine writes for the other reader, each aimed at one part of the writer:
// character formats, both kinds of list, characters of Windows-1252, characters outside it
// including one beyond the BMP, braces and backslashes that must be escaped, and tab stops.
const TDocument g_documents[] = {
    {"formatting",
     [](TRichTextBuffer &b) {
         b.SetPlainText(QStringLiteral("Bold italic and coloured words\rin two fonts and sizes"));
         Select(b, QStringLiteral("Bold"));
         b.SetSelStyle(fsBold);
         Select(b, QStringLiteral("italic"));
         b.SetSelStyle(fsItalic | fsUnderline);
         Select(b, QStringLiteral("coloured"));
         b.SetSelColor(QColor(200, 0, 0));
         b.SetSelBackground(QColor(255, 255, 0));
         Select(b, QStringLiteral("two fonts"));
         b.SetSelFontName(QStringLiteral("Courier New"));
         b.SetSelSize(18);
     }},
    {"bullets",
     [](TRichTextBuffer &b) {
         b.SetPlainText(QStringLiteral("Intro\rfirst item\rsecond item\rbetween\rone\rtwo\rafter"));
         Bullets(b, 1, 2, TParaNumbering::Bullet);
         Bullets(b, 4, 2, TParaNumbering::Decimal);
     }},
    {"windows1252",
     [](TRichTextBuffer &b) {
         b.SetPlainText(
             QStringLiteral("caf\u00e9 \u2013 \u201cquoted\u201d \u20ac 5 \u00df \u00c6\u00d8\u00c5 \u2122"));
     }},
    {"unicode",
     [](TRichTextBuffer &b) {
         b.SetPlainText(QStringLiteral("\u0416\u0443\u043a \u4e2d\u6587 \u03a9\u03bc\u03ad\u03b3\u03b1 "
                                       "\U0001F600 \u0950"));
         Select(b, QStringLiteral("\u4e2d\u6587"));
         b.SetSelStyle(fsBold);
     }},
    {"braces",
     [](TRichTextBuffer &b) {
         b.SetPlainText(QStringLiteral("see {linkID=12} and {popupID=7} in C:\\docs\\file"));
     }},
    {"tabs",
     [](TRichTextBuffer &b) {
         b.SetPlainText(QStringLiteral("name\tvalue\tnote\rx\t1\t"));
         TParaAttributes p;
         // Tab positions use the same numbers as RTF \tx.
         p.tabs = {1440, 2880};
         b.SelectAll();
         b.SetParaAttributes(p, TParaAttribute::Tabs);
     }},
};

// Drops a leading byte order mark so the first converted line compares equal to the buffer's.
QString StripBom(QString text)
{
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

// Converts the files into dir/out with one run of soffice.
bool Convert(const QString &soffice, const QTemporaryDir &dir, const QStringList &files,
             const QString &filter, QString &errors)
{
    QProcess process;
    // The profile is placed in the temporary directory, so the run neither uses nor changes the
    // user's own profile. Outputs land in dir/out under the input names with the filter's
    // extension.
    QStringList arguments{QStringLiteral("-env:UserInstallation=") +
                              QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString(),
                          QStringLiteral("--headless"),
                          QStringLiteral("--convert-to"),
                          filter,
                          QStringLiteral("--outdir"),
                          dir.filePath(QStringLiteral("out"))};
    // One start of soffice converts every file.
    arguments += files;
    process.start(soffice, arguments);
    // Waits up to three minutes; false means it did not finish in time or did not start. The exit
    // code is not checked, so a failed conversion shows later as a missing output file, reported
    // together with the errors.
    const bool finished = process.waitForFinished(180000);
    errors = QString::fromLocal8Bit(process.readAllStandardError());
    return finished;
}

class RtfWriterAgainstLibreOffice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skips every test of the fixture when no soffice is found on the path.
        soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
        if (soffice.isEmpty())
            GTEST_SKIP() << "soffice not installed (package libreoffice-writer-nogui)";
        ASSERT_TRUE(dir.isValid());
    }

    QString soffice;
    // Holds the input files, the profile and the out directory.
    QTemporaryDir dir;
};

TEST_F(RtfWriterAgainstLibreOffice, AnotherReaderFindsTheSameText)
{
    QStringList files;
    // Writes every document first, so soffice runs once for all of them.
    for (const TDocument &d : g_documents) {
        TRichTextBuffer b;
        d.build(b);
        const QString path = dir.filePath(QString::fromLatin1(d.name) + QStringLiteral(".rtf"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(b.Rtf());
        files.append(path);
    }
    QString errors;
    ASSERT_TRUE(Convert(soffice, dir, files, QStringLiteral("txt:Text (encoded):UTF8"), errors))
        << errors.toStdString();
    for (const TDocument &d : g_documents) {
        SCOPED_TRACE(d.name);
        TRichTextBuffer b;
        // The buffer is built again from the same function, to compare its lines with the
        // converted ones.
        d.build(b);
        QFile out(
            dir.filePath(QStringLiteral("out/") + QString::fromLatin1(d.name) + QStringLiteral(".txt")));
        ASSERT_TRUE(out.open(QIODevice::ReadOnly)) << errors.toStdString();
        QString converted = StripBom(QString::fromUtf8(out.readAll()));
        // After CRLF becomes \n the text is split on \n. A final line break leaves an empty last
        // element, which is dropped, so 'a\nb\n' gives two lines.
        converted.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QStringList theirs = converted.split(u'\n');
        if (!theirs.isEmpty() && theirs.last().isEmpty())
            theirs.removeLast();
        // The paragraph counts must agree before the lines are compared one by one.
        ASSERT_EQ(theirs.size(), b.LineCount()) << converted.toStdString();
        for (int line = 0; line < b.LineCount(); ++line) {
            // Putting the caret at the line's start makes ParaAttributes report that paragraph.
            b.SetSelection(b.LineStart(line), 0);
            const QString ours = b.Line(line);
            if (b.ParaAttributes().numbering != TParaNumbering::None) {
                // The other reader writes the bullet or number in front of the text.
                EXPECT_TRUE(theirs[line].endsWith(ours) && theirs[line].size() > ours.size())
                    << theirs[line].toStdString() << " / " << ours.toStdString();
            } else {
                EXPECT_EQ(theirs[line], ours);
            }
        }
    }
}

// The tables of an HTML page: each a list of rows, each row its cells' texts
// with white space made single; a table inside a cell comes after the table
// that holds it and shows as its text in that cell too.
using TTables = QList<QList<QStringList>>;

TTables TablesOf(const QString &html)
{
    // Matches opening and closing table, tr, td and th tags in any case; group 1 is the slash of a
    // closing tag, group 2 the tag name.
    static const QRegularExpression tag(QStringLiteral("<(/?)(table|tr|td|th)\\b[^>]*>"),
                                        QRegularExpression::CaseInsensitiveOption);
    // A table still open: its index in tables and the offset where the text of its open cell
    // starts, -1 while no cell is open.
    struct TOpen
    {
        int table; // index into tables
        qsizetype cellStart = -1;
    };
    TTables tables;
    // A stack of open tables with the innermost last. A nested table's rows and cells go to it
    // while the outer cell stays open.
    QList<TOpen> open;
    auto it = tag.globalMatch(html);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const bool closing = !m.captured(1).isEmpty();
        const QString name = m.captured(2).toLower();
        if (name == QLatin1String("table")) {
            if (!closing) {
                tables.append(QList<QStringList>());
                // A new table is appended at the end, after any table that holds it.
                open.append(TOpen{int(tables.size()) - 1});
            } else if (!open.isEmpty()) {
                // An unmatched closing table tag is ignored.
                open.removeLast();
            }
        } else if (open.isEmpty()) {
            // Rows and cells outside every table are ignored.
            continue;
        } else if (name == QLatin1String("tr") && !closing) {
            // Closing row tags need no handling, since each opening one starts a new row.
            tables[open.last().table].append(QStringList());
        } else if ((name == QLatin1String("td") || name == QLatin1String("th")) &&
                   !tables[open.last().table].isEmpty()) {
            if (!closing) {
                // The cell's text starts right after its opening tag.
                open.last().cellStart = m.capturedEnd();
            } else if (open.last().cellStart >= 0) {
                // The cell's HTML runs up to the closing tag and includes any nested table, so
                // that table's text appears in this cell as well.
                const QString inner =
                    html.mid(open.last().cellStart, m.capturedStart() - open.last().cellStart);
                tables[open.last().table].last().append(
                    QTextDocumentFragment::fromHtml(inner).toPlainText().simplified());
                // A later closing cell tag with no open cell is then skipped.
                open.last().cellStart = -1;
            }
        }
    }
    return tables;
}

QByteArray TableTopic(const QByteArray &body)
{
    // Arial is font 0 and Symbol font 1; in the colour table, colour 1 is blue and colour 2 a
    // light grey.
    return "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
           "{\\f1\\fnil\\fcharset2 Symbol;}}{\\colortbl "
           ";\\red0\\green0\\blue255;\\red230\\green230\\blue230;}"
           "\\viewkind4\\uc1\\pard\\f0\\fs20 " +
           body + "}";
}

// A row of three cells with right edges at 2400, 4400 and 9000 twips and bottom borders on each;
// the third is shaded with colour 2, and \pard\intbl starts the cells' text.
const QByteArray g_row3 =
    "\\trowd\\trgaph108\\trleft-108\\clbrdrb\\brdrs\\brdrw10\\cellx2400\\clbrdrb\\brdrs\\brdrw10"
    "\\cellx4400\\clcbpat2\\clbrdrb\\brdrs\\brdrw10\\cellx9000\\pard\\intbl ";

// The topics hold a plain table with a bold header row, escaped braces, italics and a paragraph
// break in a cell. Others hold horizontally and vertically merged cells, a table that ends the
// topic with no paragraph after it, and a bullet list before a table.
const std::pair<const char *, QByteArray> g_tableTopics[] = {
    {"simple", "Properties of TButton:\\par " + g_row3 +
                   "\\b Property\\cell Type\\cell Description\\b0\\cell\\row " + g_row3 +
                   "Caption\\cell string\\cell The text shown, see \\{linkID=12\\}.\\cell\\row " + g_row3 +
                   "Enabled\\cell Boolean\\cell Whether it \\i reacts\\i0 .\\par Second "
                   "line.\\cell\\row\\pard After.\\par "},
    {"merged",
     "Merged cells:\\par \\trowd\\trgaph108\\clmgf\\cellx3000\\clmrg\\cellx6000\\cellx9000\\pard\\intbl "
     "Wide\\cell\\cell "
     "Right\\cell\\row\\trowd\\trgaph108\\clvmgf\\cellx3000\\cellx6000\\cellx9000\\pard\\intbl "
     "Tall\\cell b\\cell "
     "c\\cell\\row\\trowd\\trgaph108\\clvmrg\\cellx3000\\cellx6000\\cellx9000\\pard\\intbl "
     "\\cell e\\cell f\\cell\\row\\pard After.\\par "},
    {"last", "The table ends the topic:\\par " + g_row3 + "a\\cell b\\cell c\\cell\\row " + g_row3 +
                 "d\\cell e\\cell f\\cell\\row "},
    {"bullets",
     "{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'b7}}\\fi-360\\li720 First\\par "
     "{\\pntext\\f1\\'b7\\tab}Second\\par\\pard " +
         g_row3 + "x\\cell y\\cell z\\cell\\row\\pard After.\\par "},
};

TEST_F(RtfWriterAgainstLibreOffice, TablesReadTheSameAsFromTheRtfThatWasRead)
{
    QStringList files;
    // Each topic goes to the other reader twice: as read, and as the engine writes it after
    // reading.
    for (const auto &[name, body] : g_tableTopics) {
        TRichTextBuffer buffer;
        const QByteArray original = TableTopic(body);
        // The read must report no messages.
        ASSERT_EQ(buffer.LoadRtf(QByteArrayView(original)), QStringList()) << name;
        for (const auto &[suffix, rtf] :
             {std::pair{"original", original}, std::pair{"written", buffer.Rtf()}}) {
            const QString path =
                dir.filePath(QStringLiteral("%1-%2.rtf").arg(QLatin1String(name), QLatin1String(suffix)));
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(rtf);
            files.append(path);
        }
    }
    QString errors;
    ASSERT_TRUE(Convert(soffice, dir, files, QStringLiteral("html"), errors)) << errors.toStdString();
    for (const auto &[name, body] : g_tableTopics) {
        SCOPED_TRACE(name);
        TTables tables[2];
        // Index 0 holds the original's tables, 1 the written ones.
        for (int i = 0; i < 2; ++i) {
            QFile html(
                dir.filePath(QStringLiteral("out/%1-%2.html")
                                 .arg(QLatin1String(name), QLatin1String(i == 0 ? "original" : "written"))));
            ASSERT_TRUE(html.open(QIODevice::ReadOnly)) << errors.toStdString();
            tables[i] = TablesOf(QString::fromUtf8(html.readAll()));
        }
        // An empty result would let the comparison pass without checking anything.
        ASSERT_FALSE(tables[0].isEmpty());
        EXPECT_EQ(tables[1], tables[0]);
    }
}

} // namespace
