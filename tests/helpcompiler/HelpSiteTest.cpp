// The help site of whole projects, built by qmtool build: every reference
// resolves, every page shows its topic's text, navigation follows the
// contents and browse sequences, and a project full of bad input still
// builds without writing anything outside its output folder.

#include "QmtoolProcess.h"
#include "QtPrinters.h"
#include "SiteTestSupport.h"

#include "helpcompiler/HelpSite.h"
#include "quillmarkdoc/QMContents.h"
#include "quillmarkdoc/QMOptions.h"
#include "quillmarkdoc/QMTopics.h"
#include "quillmarkdoc/QuillmarkDoc.h"

#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Path of the example project, fixed at compile time by QM_EXAMPLES_DIR; the suite's build and
// each per-topic text run read this same file.
const QString Example = QStringLiteral(QM_EXAMPLES_DIR "/ClassLibrary.qmp");

// The example is built once for the whole suite, and every test reads that one site, so no test
// may change files in it.
class ExampleSite : public testing::Test
{
protected:
    // Runs once before the first test; the site goes to a "site" subfolder that does not exist
    // yet, so the build has to create it.
    static void SetUpTestSuite()
    {
        // Allocated here and deleted in TearDownTestSuite, so the temporary folder and the built
        // site last until every test of the suite has run.
        s_dir = new QTemporaryDir;
        s_site = s_dir->filePath(QStringLiteral("site"));
        s_outcome =
            new QmtoolResult(RunQmtool({QStringLiteral("build"), Example, QStringLiteral("--out"), s_site}));
    }
    // The outcome is deleted before the directory; deleting the QTemporaryDir removes the site
    // with it.
    static void TearDownTestSuite()
    {
        delete s_outcome;
        delete s_dir;
    }

    static QTemporaryDir *s_dir;
    static QString s_site;
    static QmtoolResult *s_outcome;
};

// Null until SetUpTestSuite runs; tests outside this fixture must not use them.
QTemporaryDir *ExampleSite::s_dir = nullptr;
QString ExampleSite::s_site;
QmtoolResult *ExampleSite::s_outcome = nullptr;

TEST_F(ExampleSite, BuildsCleanly)
{
    EXPECT_EQ(0, s_outcome->exitCode) << s_outcome->err.constData();
    // The whole stdout is compared; 20 is the topic count that
    // EachPageShowsItsTopicsTextWithLinksForMarkup asserts for the same project.
    EXPECT_EQ(QByteArray("20 pages, 0 problems\n"), s_outcome->out);
    EXPECT_TRUE(s_outcome->err.isEmpty()) << s_outcome->err.constData();
}

// Only references without a scheme are counted; the lower bound on checked makes the test fail if
// the attribute search finds almost nothing.
TEST_F(ExampleSite, EveryHrefAndSrcResolvesToAFileOfTheSite)
{
    int checked = 0;
    EXPECT_EQ(QStringList(), UnresolvedReferences(s_site, &checked));
    // Pages, navigation, contents, index and style sheet all take part.
    EXPECT_GT(checked, 150);
}

// The expected topics come from loading the project directly, and each page is compared with
// "qmtool text" output for the same topic ID, with link, keepn and picture markup removed.
TEST_F(ExampleSite, EachPageShowsItsTopicsTextWithLinksForMarkup)
{
    TQuillmarkDoc doc;
    doc.LoadFromFile(Example);
    const TQMTopics &topics = *doc.Topics();
    ASSERT_EQ(20, topics.Count());
    for (int i = 0; i < topics.Count(); ++i) {
        const TQMTopic *topic = topics.Items(i);
        const QmtoolResult text =
            RunQmtool({QStringLiteral("text"), Example, QString::number(topic->TopicID())});
        // A failed text run would make the comparison meaningless, so the test stops here.
        ASSERT_EQ(0, text.exitCode);
        const QString page =
            ReadUtf8(QDir(s_site).filePath(topic->ContextString() + QStringLiteral(".html")));
        // ReadUtf8 returns an empty string when the file cannot be opened, so this catches a page
        // that is not named ContextString + ".html".
        ASSERT_FALSE(page.isEmpty()) << topic->ContextString().toStdString();
        EXPECT_EQ(TextWithoutMarkup(QString::fromUtf8(text.out)), VisibleText(page))
            << "topic " << topic->TopicID();
        // The title is compared unescaped, so this only holds for example titles that have no
        // characters HTML escapes.
        EXPECT_TRUE(page.contains(QStringLiteral("<title>") + topic->Title() + QStringLiteral("</title>")));
    }
}

TEST_F(ExampleSite, NavigationFollowsContentsBrowseSequenceAndKeywords)
{
    const QString start = ReadUtf8(QDir(s_site).filePath(QStringLiteral("index.html")));
    EXPECT_TRUE(start.contains(QStringLiteral("<title>Gauges Library Help</title>")));
    // The start page loads the first topic through a src attribute and lists topics as links
    // targeting the window named "topic".
    EXPECT_TRUE(start.contains(QStringLiteral("src=\"Quill10.html\"")));
    EXPECT_TRUE(start.contains(
        QStringLiteral("<li><a href=\"Quill110.html\" target=\"topic\">Value property</a></li>")));

    const QString contents = ReadUtf8(QDir(s_site).filePath(QStringLiteral("contents.html")));
    EXPECT_TRUE(contents.contains(QStringLiteral("<h1>Gauges Library Help Contents</h1>")));
    // A contents heading must appear before the entry listed under it.
    EXPECT_TRUE(contents.indexOf(QStringLiteral("Reference")) <
                contents.indexOf(QStringLiteral("TGaugeScale class")));

    const QString index = ReadUtf8(QDir(s_site).filePath(QStringLiteral("keywords.html")));
    EXPECT_TRUE(index.contains(QStringLiteral("<h1>Gauges Library Help Index</h1>")));
    EXPECT_TRUE(index.contains(QStringLiteral("<li><a href=\"Quill20.html\">tutorial</a></li>")));
    // ">gauges<" must come before ">TGauge<", although 'T' sorts before 'g' by code point, so the
    // index order is not plain code-point order.
    EXPECT_LT(index.indexOf(QStringLiteral(">gauges<")), index.indexOf(QStringLiteral(">TGauge<")));

    // Topics 10, 20, 100 and 200 form the browse sequence "main".
    const QString gauge = ReadUtf8(QDir(s_site).filePath(QStringLiteral("Quill100.html")));
    // Quill100 is third in the sequence 10, 20, 100, 200, so Previous leads to 20 and Next leads
    // to 200.
    EXPECT_TRUE(gauge.contains(QStringLiteral("<a href=\"Quill20.html\" rel=\"prev\">Previous</a>")));
    EXPECT_TRUE(gauge.contains(QStringLiteral("<a href=\"Quill200.html\" rel=\"next\">Next</a>")));
    const QString intro = ReadUtf8(QDir(s_site).filePath(QStringLiteral("Quill10.html")));
    // Topic 10 starts the sequence, so its Previous is an inactive span and not a link.
    EXPECT_TRUE(intro.contains(QStringLiteral("<span class=\"off\">Previous</span>")));
}

// A project made of what authors and damaged files bring: HTML and file-name
// characters in titles, context strings and captions, links that lead
// nowhere, a missing picture, unresolved contents, RTF the engine repairs.
QString WriteBadProject(const QString &folder)
{
    TQuillmarkDoc doc;
    TQMProjectOptions &options = *doc.Options();
    // The raw <, & and " in this title must show up escaped on the start page and in the contents
    // heading.
    options.SetTitle(QStringLiteral("Help <&> \"Q\""));
    // The web options are edited on a local object, web, which is then passed to
    // SetWebExportOptions.
    TQMWebExportOptions web;
    web.Assign(options.WebExportOptions());
    web.SetContents(QStringLiteral("Inhalt & mehr"));
    // "%s" takes the project title: the contents heading becomes "Help <&> \"Q\": <Inhalt>",
    // escaped.
    web.SetContentsTitle(QStringLiteral("%s: <Inhalt>"));
    web.SetPrevious(QStringLiteral("<Zur\u00fcck>"));
    web.SetNext(QStringLiteral("Weiter\"'"));
    options.SetWebExportOptions(&web);

    // Each topic uses its title as its keyword and sits in browse sequence "seq" at a position
    // equal to its number. The body supplies the closing brace of the \rtf1 group, except for
    // topic 20.
    const auto add = [&](int number, const QString &context, const QString &title, const QString &body) {
        TQMTopic *topic = doc.Topics()->Add();
        topic->SetTopicID(number);
        topic->SetContextString(context);
        topic->SetTitle(title);
        topic->SetKeywords(title);
        topic->SetBrowseSequence(QStringLiteral("seq"));
        topic->SetBrowseSequenceNum(number);
        topic->Text()->AssignStrings(
            {QStringLiteral("{\\rtf1\\ansi{\\fonttbl{\\f0\\fnil Arial;}}\\pard\\fs20 ") + body});
    };
    // The context "../../x" points outside the folder. The body links twice to the missing topic
    // 99, which must be reported once, names a missing picture, and links to topic 20.
    add(10, QStringLiteral("../../x"), QStringLiteral("A <b>&\"'"),
        QStringLiteral("\\strike gone\\strike0\\{linkID=99\\} \\{bmc nothere.bmp\\} \\strike again\\strike0"
                       "\\{linkID=99\\} \\strike next\\strike0\\{linkID=20\\}\\par}"));
    // The title tries to close <title>. The body leaves both "{\b" and the outer \rtf1 group open,
    // which gives "2 group(s) not closed".
    add(20, QStringLiteral("..\\..\\evil"), QStringLiteral("</title><script>x</script>"),
        QStringLiteral("unclosed {\\b group\\par"));
    // A picture of the project (named in another letter case) and one that
    // lies outside the project's folders.
    add(30, QStringLiteral("CON"), QStringLiteral("Device"),
        QStringLiteral("x \\{bmc PIC.BMP\\} \\{bml ..\\\\outside.png\\}\\par}"));
    // This context differs from topic 10's only in letter case, so the two pages need distinct
    // names.
    add(40, QStringLiteral("../../X"), QStringLiteral("Same name"),
        QStringLiteral("\\strike a\\strike0\\{linkID=10\\}\\par}"));
    // The context "index" collides with the start page's file name.
    add(50, QStringLiteral("index"), QStringLiteral("Start page's name"), QStringLiteral("y\\par}"));

    const auto entry = [&](int level, const QString &title, const QString &link) {
        TQMContentsItem *item = doc.Contents()->Add();
        item->SetLevel(level);
        item->SetTitle(title);
        item->SetLink(link);
    };
    entry(1, QStringLiteral("<Top & \"first\">"), QStringLiteral("../../x"));
    // No topic has the context Quill77; it is the second entry, so it is reported as "contents
    // entry 2".
    entry(2, QStringLiteral("Nowhere"), QStringLiteral("Quill77"));
    // An entry with an empty link is a heading with no page, and the expected output reports no
    // problem for it.
    entry(2, QStringLiteral("Heading"), QString());

    // The project is saved beside proj/pic.bmp, so picture names are looked up relative to that
    // folder.
    const QString path = QDir(folder).filePath(QStringLiteral("bad.qmp"));
    doc.SaveToFile(path);
    return path;
}

TEST(BadProject, BuildsReportsEachProblemOnceAndStaysInItsFolder)
{
    QTemporaryDir dir;
    // pic.bmp is named "PIC.BMP" in the text and still reported as found. outside.png lies above
    // proj, so "..\outside.png" is reported as not found even though the file exists.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("proj")));
    QImage picture(4, 3, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(dir.filePath(QStringLiteral("proj/pic.bmp")), "BMP"));
    ASSERT_TRUE(picture.save(dir.filePath(QStringLiteral("outside.png")), "PNG"));
    const QString project = WriteBadProject(dir.filePath(QStringLiteral("proj")));
    const QString site = dir.filePath(QStringLiteral("proj/out/site"));
    // The site sits inside the project folder, which the file check below allows.
    const QmtoolResult outcome = RunQmtool({QStringLiteral("build"), project, QStringLiteral("--out"), site});
    // An exit code of 1 means the build finished but reported problems.
    EXPECT_EQ(1, outcome.exitCode) << outcome.err.constData();
    // There are 5 problems: two for topic 10 (the repeated link to 99 counted once), one for topic
    // 20, one for topic 30 and one for contents entry 2. They are printed in topic order, then
    // contents order.
    EXPECT_EQ(
        QString(
            project + QStringLiteral(": topic 10: link to topic 99, which does not exist; kept as text\n") +
            project + QStringLiteral(": topic 10: picture \"nothere.bmp\" not found\n") + project +
            QStringLiteral(": topic 20: the rich-text engine had to repair the text: Unbalanced braces: 2 "
                           "group(s) not closed\n") +
            project + QStringLiteral(": topic 30: picture \"..\\outside.png\" not found\n") + project +
            QStringLiteral(": contents entry 2: \"Quill77\" names no topic; kept as text\n") +
            QStringLiteral("5 pages, 5 problems\n")),
        QString::fromUtf8(outcome.out));

    // Nothing beside the project and the site; five distinct pages in it,
    // and the project's picture as PNG.
    for (const QString &file : FilesBelow(dir.path()))
        EXPECT_TRUE(file == QLatin1String("outside.png") || file == QLatin1String("proj/pic.bmp") ||
                    file == QLatin1String("proj/bad.qmp") || file.startsWith(QLatin1String("proj/out/site/")))
            << file.toStdString();
    // The BMP is written as images/pic.png and keeps its 4 by 3 pixels.
    EXPECT_EQ(QSize(4, 3), QImage(site + QStringLiteral("/images/pic.png")).size());
    const QStringList pages = QDir(site).entryList({QStringLiteral("*.html")}, QDir::Files);
    // Topics 10 and 40 differ only in case and topic 50 is named "index", yet all 8 file names
    // stay distinct.
    EXPECT_EQ(8, pages.size()) << pages.join(u' ').toStdString(); // 5 topics, start, contents, index
    // References that lead outside the site also count as unresolved, so this also checks the
    // "../../x" contexts.
    EXPECT_EQ(QStringList(), UnresolvedReferences(site));

    // The topic named like a device and the one named like the start page get
    // names of their own; the start page stays the site's.
    EXPECT_TRUE(pages.contains(QStringLiteral("CON_.html")));
    // The start page keeps the name index.html, although topic 50's context is "index".
    const QString start = ReadUtf8(QDir(site).filePath(QStringLiteral("index.html")));
    EXPECT_TRUE(start.contains(QStringLiteral("<title>Help &lt;&amp;&gt; &quot;Q&quot;</title>")));
    EXPECT_TRUE(start.contains(QStringLiteral("&lt;Top &amp; &quot;first&quot;&gt;</a>")));

    // Titles and captions reach every page escaped.
    bool sawScriptTitle = false;
    // Every page is scanned, because titles appear in navigation, contents and index as well as on
    // their own page.
    for (const QString &page : pages) {
        const QString html = ReadUtf8(QDir(site).filePath(page));
        EXPECT_FALSE(html.contains(QStringLiteral("<script>"))) << page.toStdString();
        EXPECT_FALSE(html.contains(QStringLiteral("<b>&\""))) << page.toStdString();
        sawScriptTitle =
            sawScriptTitle ||
            html.contains(QStringLiteral("<title>&lt;/title&gt;&lt;script&gt;x&lt;/script&gt;</title>"));
        // Topic 10's page is found by its escaped title; it is first in "seq", so Previous is the
        // inactive span.
        if (html.contains(QStringLiteral("<title>A &lt;b&gt;&amp;&quot;&#39;</title>"))) {
            EXPECT_TRUE(html.contains(QStringLiteral(">Inhalt &amp; mehr</a>")));
            EXPECT_TRUE(html.contains(QStringLiteral("<span class=\"off\">&lt;Zur\u00fcck&gt;</span>")));
            EXPECT_TRUE(html.contains(QStringLiteral(">Weiter&quot;&#39;</a>")));
            // The link to 99 leaves only its text, and the picture markup between two spaces
            // disappears: "gone" + " " + " " + "again" gives two spaces.
            EXPECT_TRUE(html.contains(QStringLiteral("<p>gone  again <a href="))) << html.toStdString();
        }
    }
    // Topic 20's own page must carry the script title in escaped form.
    EXPECT_TRUE(sawScriptTitle);
    const QString contents = ReadUtf8(QDir(site).filePath(QStringLiteral("contents.html")));
    EXPECT_TRUE(
        contents.contains(QStringLiteral("<h1>Help &lt;&amp;&gt; &quot;Q&quot;: &lt;Inhalt&gt;</h1>")));
}

// These helpers only work on path strings, so the project path need not exist.
TEST(BadProject, OutputFolderAndNamesComeFromTheProjectFile)
{
    TQuillmarkDoc doc;
    const QString project = QStringLiteral("/p/help/Name.tmp.qmp");
    // Only the last extension, ".qmp", is removed, so "Name.tmp" stays whole.
    EXPECT_EQ(QStringLiteral("Name.tmp"), THelpSite::BaseName(project));
    EXPECT_EQ(QStringLiteral("/p/help/Name.tmp_html"), THelpSite::DefaultSiteFolder(project));
    // With no output set, the output folder is the project's folder.
    EXPECT_EQ(QStringLiteral("/p/help"), THelpSite::OutputFolder(doc, project));
    doc.Options()->SetOutput(QStringLiteral("Gauges.hlp"));
    // An output that names a .hlp file leaves the project's folder as the output folder.
    EXPECT_EQ(QStringLiteral("/p/help"), THelpSite::OutputFolder(doc, project));
    doc.Options()->SetOutput(QStringLiteral("..\\build\\help"));
    // Backslashes are accepted, and the relative path is resolved against the project folder:
    // /p/help plus ..\build\help gives /p/build/help.
    EXPECT_EQ(QStringLiteral("/p/build/help"), THelpSite::OutputFolder(doc, project));
    // The compiled site folder is the output folder plus the base name plus "_html".
    EXPECT_EQ(QStringLiteral("/p/build/help/Name.tmp_html"), THelpSite::CompiledSiteFolder(doc, project));
    EXPECT_EQ(QStringLiteral("index.html"), THelpSite::StartPageName(doc));
    doc.Options()->WebExportOptions()->SetWebFilename(QStringLiteral("..\\Start Page.htm"));
    // The folder part is dropped, the space becomes '_' and ".htm" becomes ".html".
    EXPECT_EQ(QStringLiteral("Start_Page.html"), THelpSite::StartPageName(doc));
}

} // namespace
