// Another RTF reader must find the same text in what the writer writes, and
// the same tables in what the writer writes of a topic holding tables as in
// the topic itself. The documents are converted by LibreOffice in one run
// each; the tests skip themselves when soffice is not installed.

#include "richtext/RichTextBuffer.h"

#include "QtPrinters.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct TDocument
{
    const char *name;
    std::function<void(TRichTextBuffer &)> build;
};

void Select(TRichTextBuffer &b, const QString &text)
{
    b.SetSelection(int(b.Text().indexOf(text)), int(text.size()));
}

void Bullets(TRichTextBuffer &b, int firstLine, int count, TParaNumbering numbering)
{
    b.SetSelection(b.LineStart(firstLine), b.LineStart(firstLine + count - 1) + 1 - b.LineStart(firstLine));
    TParaAttributes p;
    p.numbering = numbering;
    p.firstIndent = -360;
    p.leftIndent = 720;
    b.SetParaAttributes(p,
                        TParaAttribute::Numbering | TParaAttribute::FirstIndent | TParaAttribute::LeftIndent);
}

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
         p.tabs = {1440, 2880};
         b.SelectAll();
         b.SetParaAttributes(p, TParaAttribute::Tabs);
     }},
};

// Runs soffice once over the files, converting them into dir/out.
void Convert(const QTemporaryDir &dir, const QStringList &files, const QString &format, QProcess &process)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    QStringList arguments{QStringLiteral("-env:UserInstallation=") +
                              QUrl::fromLocalFile(dir.filePath(QStringLiteral("profile"))).toString(),
                          QStringLiteral("--headless"),
                          QStringLiteral("--convert-to"),
                          format,
                          QStringLiteral("--outdir"),
                          dir.filePath(QStringLiteral("out"))};
    arguments += files;
    process.start(soffice, arguments);
    process.waitForFinished(180000);
}

QString StripBom(QString text)
{
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

TEST(RtfWriterAgainstLibreOffice, AnotherReaderFindsTheSameText)
{
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    if (soffice.isEmpty())
        GTEST_SKIP() << "soffice not installed (package libreoffice-writer-nogui)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QStringList files;
    for (const TDocument &d : g_documents) {
        TRichTextBuffer b;
        d.build(b);
        const QString path = dir.filePath(QString::fromLatin1(d.name) + QStringLiteral(".rtf"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(b.Rtf());
        files.append(path);
    }
    QProcess process;
    Convert(dir, files, QStringLiteral("txt:Text (encoded):UTF8"), process);
    ASSERT_EQ(process.exitStatus(), QProcess::NormalExit) << "soffice did not finish";
    for (const TDocument &d : g_documents) {
        SCOPED_TRACE(d.name);
        TRichTextBuffer b;
        d.build(b);
        QFile out(
            dir.filePath(QStringLiteral("out/") + QString::fromLatin1(d.name) + QStringLiteral(".txt")));
        ASSERT_TRUE(out.open(QIODevice::ReadOnly)) << process.readAllStandardError().toStdString();
        QString converted = StripBom(QString::fromUtf8(out.readAll()));
        converted.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QStringList theirs = converted.split(u'\n');
        if (!theirs.isEmpty() && theirs.last().isEmpty())
            theirs.removeLast();
        ASSERT_EQ(theirs.size(), b.LineCount()) << converted.toStdString();
        for (int line = 0; line < b.LineCount(); ++line) {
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

// Topics holding tables, as word processors and the rich-edit control write them.
struct TTableTopic
{
    const char *name;
    QByteArray rtf;
};

const TTableTopic g_tableTopics[] = {
    {"simple", "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}{\\colortbl "
               ";\\red255\\green0\\blue0;\\red221\\green221\\blue221;}\r\n"
               "\\viewkind4\\uc1\\pard\\f0\\fs20 Properties of TWidget:\\par\r\n"
               "\\trowd\\trgaph108\\trleft-108\\trbrdrt\\brdrs\\brdrw10 \\trbrdrb\\brdrs\\brdrw10 "
               "\\clcbpat2\\clbrdrt\\brdrw15\\brdrs\\cellx2000\\clcbpat2\\cellx5000\\clcbpat2\\cellx9000"
               "\\pard\\intbl\\b Name\\cell Type\\cell Meaning\\cell\\row\r\n"
               "\\trowd\\trgaph108\\trleft-108\\cellx2000\\cellx5000\\cellx9000\\pard\\intbl\\b0 "
               "Caption\\cell string\\cell The text shown\\cell\\row\r\n"
               "\\trowd\\trgaph108\\trleft-108\\cellx2000\\cellx5000\\cellx9000\\pard\\intbl "
               "Color\\cell\\cf1 TColor\\cf0\\cell The background\\par colour\\cell\\row\r\n"
               "\\pard After the table.\\par\r\n}"},
    {"merged", "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\r\n"
               "\\viewkind4\\uc1\\pard\\f0\\fs20 Merged cells:\\par\r\n"
               "\\trowd\\trgaph108\\clmgf\\cellx3000\\clmrg\\cellx6000\\cellx9000\\pard\\intbl Wide "
               "heading\\cell\\cell Right\\cell\\row\r\n"
               "\\trowd\\trgaph108\\clvmgf\\cellx3000\\cellx6000\\cellx9000\\pard\\intbl "
               "Tall\\cell b1\\cell c1\\cell\\row\r\n"
               "\\trowd\\trgaph108\\clvmrg\\cellx3000\\cellx6000\\cellx9000\\pard\\intbl\\cell b2\\cell "
               "c2\\cell\\row\r\n"
               "\\pard After.\\par\r\n}"},
    {"last",
     "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\r\n"
     "\\viewkind4\\uc1\\pard\\f0\\fs20 Parameters:\\par\r\n"
     "\\trowd\\trgaph108\\cellx4000\\cellx8000\\pard\\intbl AValue\\cell The value to "
     "set\\cell\\row\r\n"
     "\\trowd\\trgaph108\\cellx4000\\cellx8000\\pard\\intbl AIndex\\cell Where it goes\\cell\\row\r\n}"},
    {"after-bullets",
     "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fnil\\fcharset2 "
     "Symbol;}}\r\n"
     "\\viewkind4\\uc1\\pard{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'b7}}"
     "\\fi-360\\li720\\f0\\fs20 first point\\par\r\n"
     "{\\pntext\\f1\\'b7\\tab}second point\\par\r\n"
     "\\pard\\trowd\\trgaph108\\cellx3000\\cellx6000\\pard\\intbl left\\cell right\\cell\\row\r\n"
     "\\pard end\\par\r\n}"},
    {"two-tables", "{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss Arial;}}\r\n"
                   "\\viewkind4\\uc1\\trowd\\cellx3000\\pard\\intbl\\f0\\fs20 first\\cell\\row\r\n"
                   "\\pard between\\par\r\n"
                   "\\trowd\\cellx2000\\cellx4000\\cellx6000\\pard\\intbl a\\cell b\\cell c\\cell\\row\r\n"
                   "\\trowd\\cellx3000\\cellx6000\\pard\\intbl wide\\cell short row\\cell\\row\r\n}"},
};

// The tables of an HTML page: for each table its rows, for each row the
// texts of its cells (whitespace simplified).
using TTables = QList<QList<QStringList>>;

TTables TablesOf(const QString &html)
{
    static const QRegularExpression tag(QStringLiteral("<(/?)(table|tr|td|th)\\b[^>]*>"),
                                        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression anyTag(QStringLiteral("<[^>]*>"));
    TTables tables;
    qsizetype cellStart = -1;
    auto it = tag.globalMatch(html);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const bool close = !m.captured(1).isEmpty();
        const QString name = m.captured(2).toLower();
        if (name == u"table" && !close) {
            tables.append(QList<QStringList>());
        } else if (name == u"tr" && !close && !tables.isEmpty()) {
            tables.last().append(QStringList());
        } else if ((name == u"td" || name == u"th") && !tables.isEmpty() && !tables.last().isEmpty()) {
            if (!close) {
                cellStart = m.capturedEnd();
            } else if (cellStart >= 0) {
                QString text = html.mid(cellStart, m.capturedStart() - cellStart);
                text.replace(anyTag, QStringLiteral(" "));
                text.replace(QStringLiteral("&nbsp;"), QStringLiteral(" "));
                text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
                text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
                text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
                tables.last().last().append(text.simplified());
                cellStart = -1;
            }
        }
    }
    return tables;
}

std::string Describe(const TTables &tables)
{
    QString text;
    for (const auto &table : tables) {
        text += QStringLiteral("table:\n");
        for (const QStringList &row : table)
            text += QStringLiteral("  | ") + row.join(QStringLiteral(" | ")) + QStringLiteral(" |\n");
    }
    return text.toStdString();
}

TEST(RtfWriterAgainstLibreOffice, AnotherReaderFindsTheSameTables)
{
    if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
        GTEST_SKIP() << "soffice not installed (package libreoffice-writer-nogui)";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    auto save = [&](const QString &name, const QByteArray &rtf) {
        const QString path = dir.filePath(name + QStringLiteral(".rtf"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(rtf);
        return path;
    };
    QStringList files;
    for (const TTableTopic &t : g_tableTopics) {
        TRichTextBuffer b;
        b.LoadRtf(QByteArrayView(t.rtf));
        files << save(QString::fromLatin1(t.name), t.rtf)
              << save(QStringLiteral("written-") + QString::fromLatin1(t.name), b.Rtf());
    }
    // One cell edited through the buffer changes that cell only.
    TRichTextBuffer edited;
    edited.LoadRtf(QByteArrayView(g_tableTopics[0].rtf));
    edited.SetSelection(int(edited.Text().indexOf(QStringLiteral("string"))), 6);
    edited.SetSelText(QStringLiteral("QString"));
    files << save(QStringLiteral("edited"), edited.Rtf());

    QProcess process;
    Convert(dir, files, QStringLiteral("html"), process);
    ASSERT_EQ(process.exitStatus(), QProcess::NormalExit) << "soffice did not finish";
    auto tablesOf = [&](const QString &name) {
        QFile file(dir.filePath(QStringLiteral("out/") + name + QStringLiteral(".html")));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        return TablesOf(QString::fromUtf8(file.readAll()));
    };
    for (const TTableTopic &t : g_tableTopics) {
        SCOPED_TRACE(t.name);
        const TTables original = tablesOf(QString::fromLatin1(t.name));
        ASSERT_FALSE(original.isEmpty());
        const TTables written = tablesOf(QStringLiteral("written-") + QString::fromLatin1(t.name));
        EXPECT_EQ(written, original) << "original:\n"
                                     << Describe(original) << "written:\n"
                                     << Describe(written);
    }
    TTables expected = tablesOf(QString::fromLatin1(g_tableTopics[0].name));
    ASSERT_EQ(expected.size(), 1);
    ASSERT_EQ(expected[0].size(), 3);
    ASSERT_EQ(expected[0][1].value(1), QStringLiteral("string"));
    expected[0][1][1] = QStringLiteral("QString");
    const TTables written = tablesOf(QStringLiteral("edited"));
    EXPECT_EQ(written, expected) << Describe(written);
}

} // namespace
