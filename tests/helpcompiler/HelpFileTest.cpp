// The compiled help file: the .chm that qmtool build --chm and the help
// compiler's program leave beside the project, read back with a CHM library
// tool, and the program's command line.

#include "QmtoolProcess.h"
#include "QtPrinters.h"
#include "SiteTestSupport.h"

#include "quillmarkdoc/QMOptions.h"
#include "quillmarkdoc/QuillmarkDoc.h"

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// QM_EXAMPLES_DIR must expand to a string literal so that it joins the path at compile time.
const QString Example = QStringLiteral(QM_EXAMPLES_DIR "/ClassLibrary.qmp");

// A default TRun, with exit code -1 and empty output, is what RunProgram returns on a timeout.
struct TRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// An empty workingDirectory makes QProcess inherit the current directory of the test.
TRun RunProgram(const QString &program, const QStringList &arguments, const QString &workingDirectory = {})
{
    QProcess process;
    process.setWorkingDirectory(workingDirectory);
    process.start(program, arguments);
    // Waits up to 120 seconds; on a timeout it records a failure, kills the process and waits so
    // that it does not outlive the test.
    if (!process.waitForFinished(120000)) {
        ADD_FAILURE() << program.toStdString() << " did not finish";
        process.kill();
        process.waitForFinished();
        return {};
    }
    // Both output streams are decoded as UTF-8 once the process has finished.
    return {process.exitCode(), QString::fromUtf8(process.readAllStandardOutput()),
            QString::fromUtf8(process.readAllStandardError())};
}

TRun RunCompiler(const QStringList &arguments)
{
    return RunProgram(QStringLiteral(HELPC_PATH), arguments);
}

// The example project, saved into folder as NAME.qmp after change has had
// its say on it.
template<typename Change> QString ExampleCopy(const QString &folder, const QString &name, Change change)
{
    // Loads the example, lets change edit it, and saves it as folder/NAME.qmp; a dotted name such
    // as "Gauges.tmp" gives "Gauges.tmp.qmp".
    TQuillmarkDoc doc;
    doc.LoadFromFile(Example);
    change(doc);
    const QString path = QDir(folder).filePath(name + QStringLiteral(".qmp"));
    doc.SaveToFile(path);
    return path;
}

bool HaveChmTools(bool extract)
{
    // chmcmd is always required; extract_chmLib is required only when extract is true.
    return !QStandardPaths::findExecutable(QStringLiteral("chmcmd")).isEmpty() &&
           (!extract || !QStandardPaths::findExecutable(QStringLiteral("extract_chmLib")).isEmpty());
}

// Expands to a bare if statement ending in GTEST_SKIP, so it must stand as a statement of its own
// at the top of a test body.
#define SKIP_WITHOUT_CHM_TOOLS(extract)                                                                      \
    if (!HaveChmTools(extract))                                                                              \
    GTEST_SKIP() << "chmcmd (Debian package fp-utils) or extract_chmLib (libchm-bin) is not installed"

TEST(ChmFile, HoldsEveryPageTheContentsAndTheIndex)
{
    SKIP_WITHOUT_CHM_TOOLS(true);
    QTemporaryDir dir;
    const QString project = ExampleCopy(dir.path(), QStringLiteral("Gauges"), [](TQuillmarkDoc &) {});
    const QmtoolResult outcome = RunQmtool({QStringLiteral("build"), project, QStringLiteral("--chm")});
    ASSERT_EQ(0, outcome.exitCode) << outcome.err.constData();
    const QString chm = dir.filePath(QStringLiteral("Gauges.chm"));
    ASSERT_TRUE(QFileInfo(chm).isFile());

    const QString extracted = dir.filePath(QStringLiteral("extracted"));
    const TRun extract = RunProgram(QStringLiteral("extract_chmLib"), {chm, extracted});
    ASSERT_EQ(0, extract.exitCode) << extract.err.toStdString();
    const QStringList inside = FilesBelow(extracted);
    const QString site = dir.filePath(QStringLiteral("Gauges_html"));
    // The files of the HTML site built beside the project are what the .chm must contain.
    QStringList expected = FilesBelow(site);
    // The start page frames the pages for a browser; the help viewer has a
    // contents pane and its own start topic.
    expected.removeAll(QStringLiteral("index.html"));
    expected.removeAll(QStringLiteral("Gauges.hhp"));
    // The message lists the files when their count differs from the one expected.
    ASSERT_EQ(20 + 2 + 1 + 2, expected.size()) << expected.join(u' ').toStdString();
    for (const QString &file : expected) {
        ASSERT_TRUE(inside.contains(file)) << file.toStdString();
        // Each site file must match its extracted copy exactly when both are read as UTF-8.
        EXPECT_EQ(ReadUtf8(QDir(site).filePath(file)), ReadUtf8(QDir(extracted).filePath(file)))
            << file.toStdString();
    }
    const QString contents = ReadUtf8(QDir(extracted).filePath(QStringLiteral("Gauges.hhc")));
    // The contents file must link the class entry to its page in this exact two-line parameter
    // block.
    EXPECT_TRUE(contents.contains(QStringLiteral("<param name=\"Name\" value=\"TGaugeScale class\">\n"
                                                 "<param name=\"Local\" value=\"Quill200.html\">")));
    const QString index = ReadUtf8(QDir(extracted).filePath(QStringLiteral("Gauges.hhk")));
    EXPECT_TRUE(index.contains(QStringLiteral("<param name=\"Name\" value=\"tutorial\">\n"
                                              "<param name=\"Local\" value=\"Quill20.html\">")));
}

TEST(HelpCompilerProgram, CompilesAnHtmlHelpProjectIntoItsOutputFolder)
{
    SKIP_WITHOUT_CHM_TOOLS(false);
    QTemporaryDir dir;
    // The dotted name checks that the output names keep the whole project name, and SetOutput
    // sends the output into the compiled subfolder.
    const QString project = ExampleCopy(dir.path(), QStringLiteral("Gauges.tmp"), [](TQuillmarkDoc &doc) {
        doc.Options()->SetHelpFileType(ftHTML);
        doc.Options()->SetOutput(QStringLiteral("compiled"));
    });
    const TRun run = RunCompiler({project, QStringLiteral("/c"), QStringLiteral("/q")});
    EXPECT_EQ(0, run.exitCode) << run.err.toStdString();
    const QString chm = dir.filePath(QStringLiteral("compiled/Gauges.tmp.chm"));
    // Standard output is exactly a summary line followed by the path of the .chm, each ending in a
    // newline.
    EXPECT_EQ(QStringLiteral("20 pages, 0 problems\n") + chm + u'\n', run.out);
    EXPECT_TRUE(QFileInfo(chm).size() > 0);
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("compiled/Gauges.tmp_html/index.html"))).isFile());
    // After a successful run no partial .part file is left behind.
    EXPECT_FALSE(QFileInfo::exists(chm + QStringLiteral(".part")));
}

TEST(HelpCompilerProgram, WinHelpProjectGetsTheSiteAndAPlainMessage)
{
    QTemporaryDir dir;
    const QString project = ExampleCopy(dir.path(), QStringLiteral("Gauges"),
                                        [](TQuillmarkDoc &doc) { doc.Options()->SetHelpFileType(ft32Bit); });
    const TRun run = RunCompiler({project, QStringLiteral("/c"), QStringLiteral("/q")});
    // A WinHelp project fails with exit code 1, yet the HTML site is still built.
    EXPECT_EQ(1, run.exitCode);
    EXPECT_TRUE(run.err.contains(QStringLiteral("a WinHelp file (.hlp) cannot be produced on this system")))
        << run.err.toStdString();
    EXPECT_TRUE(run.err.contains(QStringLiteral("set Help File Type to HTML Help"))) << run.err.toStdString();
    EXPECT_TRUE(QFileInfo(dir.filePath(QStringLiteral("Gauges_html/Quill10.html"))).isFile());
    // Only the project and its site remain in the folder, so no help file or other file was
    // created.
    EXPECT_EQ(QStringList({QStringLiteral("Gauges.qmp"), QStringLiteral("Gauges_html")}),
              QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot));
}

TEST(HelpCompilerProgram, ProblemsAreCompilerMessagesAndBadCallsAreRefused)
{
    QTemporaryDir dir;
    const QString project = ExampleCopy(dir.path(), QStringLiteral("Broken"), [](TQuillmarkDoc &doc) {
        doc.Options()->SetHelpFileType(ft16Bit);
        // Points the first contents entry at a topic that does not exist.
        doc.Contents()->Items(0)->SetLink(QStringLiteral("Quill999"));
    });
    const TRun run = RunCompiler({project, QStringLiteral("/c")});
    EXPECT_EQ(1, run.exitCode);
    // Problems go to standard output, each beginning with the project path; the entry is numbered
    // from 1 although it is item 0.
    EXPECT_TRUE(
        run.out.startsWith(project + QStringLiteral(": contents entry 1: \"Quill999\" names no topic")))
        << run.out.toStdString();

    // No arguments at all, or an unknown switch, give exit code 2, which sets them apart from the
    // exit code 1 used for project problems.
    EXPECT_EQ(2, RunCompiler({}).exitCode);
    EXPECT_EQ(2, RunCompiler({project, QStringLiteral("/x")}).exitCode);
    const TRun missing =
        RunCompiler({dir.filePath(QStringLiteral("none.qmp")), QStringLiteral("/c"), QStringLiteral("/q")});
    // A missing project gives exit code 1, and standard error begins with its path and a colon.
    EXPECT_EQ(1, missing.exitCode);
    EXPECT_TRUE(missing.err.startsWith(dir.filePath(QStringLiteral("none.qmp")) + QStringLiteral(": ")));
}

} // namespace
