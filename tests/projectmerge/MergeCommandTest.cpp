// qmtool merge from outside: its report and exit code, the file it writes
// (and the one it must not), and git running it as the merge driver of
// project files in a scratch repository.

#include "QmtoolProcess.h"
#include "QtPrinters.h"

#include "foundation/TextEncoding.h"
#include "quillmarkdoc/QuillmarkDoc.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Records a failure naming the path when the file cannot be opened; the result is then empty.
QByteArray ReadFile(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

// The ID is set explicitly, so call order decides topic order in the list, not ID order.
void AddTopic(TQuillmarkDoc &doc, int number, const QString &title, const QString &text)
{
    TQMTopic *topic = doc.Topics()->Add();
    topic->SetTopicID(number);
    topic->SetTitle(title);
    topic->Text()->AssignStrings({text});
}

// The three-topic base, with IDs 10, 20 and 30, that every saved version starts from.
void FillBase(TQuillmarkDoc &doc)
{
    AddTopic(doc, 10, u"Intro"_s, u"Intro to the library"_s);
    AddTopic(doc, 20, u"Setup"_s, u"How to install"_s);
    AddTopic(doc, 30, u"Usage"_s, u"How to call it"_s);
}

class MergeCommand : public testing::Test
{
protected:
    // Saves the base project changed by edit under name.
    template<class Edit> QString Save(const QString &name, Edit &&edit, const TEncoding *encoding = nullptr)
    {
        // A fresh document per call, so the versions differ only by what each edit did. The
        // encoding, when given, is passed on to SaveToFile.
        TQuillmarkDoc doc;
        FillBase(doc);
        edit(doc);
        const QString path = dir.filePath(name);
        doc.SaveToFile(path, encoding);
        return path;
    }

    QTemporaryDir dir;
};

// Ours adds topic 40 and theirs deletes topic 10, so the clean result is 20, 30, 40, with the
// addition last. Success means exit code 0, a single line on stdout and nothing on stderr.
TEST_F(MergeCommand, CleanMergeWritesTheResultAndSaysSo)
{
    const QString base = Save(u"base.qmp"_s, [](TQuillmarkDoc &) {});
    const QString ours =
        Save(u"ours.qmp"_s, [](TQuillmarkDoc &doc) { AddTopic(doc, 40, u"Ours"_s, u"o"_s); });
    const QString theirs = Save(u"theirs.qmp"_s, [](TQuillmarkDoc &doc) { doc.Topics()->Delete(0); });
    const QString out = dir.filePath(u"out.qmp"_s);

    const QmtoolResult result = RunQmtool({u"merge"_s, base, ours, theirs, u"-o"_s, out});
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, "merged cleanly\n");
    EXPECT_EQ(result.err, "");
    TQuillmarkDoc merged;
    merged.LoadFromFile(out);
    ASSERT_EQ(merged.Topics()->Count(), 3);
    EXPECT_EQ(merged.Topics()->Items(0)->TopicID(), 20);
    EXPECT_EQ(merged.Topics()->Items(2)->Title(), u"Ours"_s);
}

// Each conflict is one line on stdout giving its place and cause, separated by tabs, then a count
// line, and the exit code is 1. The result overwrites ours and must keep our values and our file's
// UTF-16LE byte-order mark.
TEST_F(MergeCommand, ConflictsAreListedAndTheFileHoldsOurSide)
{
    const QString base = Save(u"base.qmp"_s, [](TQuillmarkDoc &) {});
    // Written as UTF-16: the result keeps our file's encoding.
    const QString ours = Save(
        u"ours.qmp"_s,
        [](TQuillmarkDoc &doc) {
            doc.Topics()->Items(1)->SetKeywords(u"ours"_s);
            doc.Options()->SetTitle(u"Our guide"_s);
        },
        TEncoding::Utf16LE());
    const QString theirs = Save(u"theirs.qmp"_s, [](TQuillmarkDoc &doc) {
        doc.Topics()->Items(1)->SetKeywords(u"theirs"_s);
        doc.Options()->SetTitle(u"Their guide"_s);
    });

    const QmtoolResult result = RunQmtool({u"merge"_s, base, ours, theirs, u"-o"_s, ours});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "conflict\ttopic 000020 Setup\tKeywords\n"
                          "conflict\toption Title\tchanged on both sides\n"
                          "2 conflicts\n");
    EXPECT_TRUE(ReadFile(ours).startsWith("\xFF\xFE"));
    TQuillmarkDoc merged;
    merged.LoadFromFile(ours);
    EXPECT_EQ(merged.Topics()->Items(1)->Keywords(), u"ours"_s);
}

// Both sides add topic 40 with different titles. The tab and escape characters in our title appear
// as \xHH in the report, so the conflict still fits on one tab-separated line.
TEST_F(MergeCommand, ATitleWithControlCharactersStaysOnItsLine)
{
    const QString base = Save(u"base.qmp"_s, [](TQuillmarkDoc &) {});
    const QString ours =
        Save(u"ours.qmp"_s, [](TQuillmarkDoc &doc) { AddTopic(doc, 40, u"A\tB\x1b[2J"_s, u"o"_s); });
    const QString theirs =
        Save(u"theirs.qmp"_s, [](TQuillmarkDoc &doc) { AddTopic(doc, 40, u"T"_s, u"t"_s); });

    const QmtoolResult result =
        RunQmtool({u"merge"_s, base, ours, theirs, u"-o"_s, dir.filePath(u"out.qmp"_s)});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_EQ(result.out, "conflict\ttopic 000040 A\\x09B\\x1B[2J\tadded on both sides\n1 conflict\n");
}

// A version that does not load gives exit code 1, a message on stderr starting "qmtool: " and
// nothing on stdout. The output file, here ours, keeps its bytes.
TEST_F(MergeCommand, AnUnreadableVersionLeavesTheOutputAlone)
{
    const QString base = Save(u"base.qmp"_s, [](TQuillmarkDoc &) {});
    const QString ours = Save(u"ours.qmp"_s, [](TQuillmarkDoc &) {});
    const QString theirs = WriteInput(dir, u"theirs.qmp"_s, "not a project\r\n");
    const QByteArray before = ReadFile(ours);

    const QmtoolResult result = RunQmtool({u"merge"_s, base, ours, theirs, u"-o"_s, ours});
    EXPECT_EQ(result.exitCode, 1);
    EXPECT_TRUE(result.err.startsWith("qmtool: ")) << result.err.toStdString();
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(ReadFile(ours), before);
}

// Exit code 2 marks a usage error: three inputs without -o, or only two inputs with -o. In the
// second case no output file is created.
TEST_F(MergeCommand, WithoutAnOutputItIsAUsageError)
{
    const QString base = Save(u"base.qmp"_s, [](TQuillmarkDoc &) {});
    EXPECT_EQ(RunQmtool({u"merge"_s, base, base, base}).exitCode, 2);
    EXPECT_EQ(RunQmtool({u"merge"_s, base, base, u"-o"_s, dir.filePath(u"x.qmp"_s)}).exitCode, 2);
    EXPECT_FALSE(QFile::exists(dir.filePath(u"x.qmp"_s)));
}

// ---------------------------------------------------------------- git

class GitMerge : public testing::Test
{
protected:
    // Skips when git is missing. Otherwise it sets an identity, registers qmtool as the qmp merge
    // driver and sends *.qmp files to it through .gitattributes. The driver gets git's ancestor,
    // current and other files and writes over the current one (%A), which git takes as the result.
    // The base project is then committed on main.
    void SetUp() override
    {
        if (QStandardPaths::findExecutable(u"git"_s).isEmpty())
            GTEST_SKIP() << "git is not installed";
        ASSERT_TRUE(dir.isValid());
        Git({u"init"_s, u"-q"_s, u"-b"_s, u"main"_s});
        Git({u"config"_s, u"user.name"_s, u"Author"_s});
        Git({u"config"_s, u"user.email"_s, u"author@example.org"_s});
        Git({u"config"_s, u"merge.qmp.name"_s, u"Quillmark project merge"_s});
        Git({u"config"_s, u"merge.qmp.driver"_s,
             u"'%1' merge %O %A %B -o %A"_s.arg(QStringLiteral(QMTOOL_PATH))});
        WriteInput(dir, u".gitattributes"_s, "*.qmp diff=qmp merge=qmp\n");
        Save([](TQuillmarkDoc &) {});
        Git({u"add"_s, u"."_s});
        Git({u"commit"_s, u"-q"_s, u"-m"_s, u"base"_s});
    }

    // Runs git in the repository; returns its exit code.
    int Git(const QStringList &arguments, QByteArray *output = nullptr)
    {
        // Git's output and errors come back in one stream, so callers see the driver's report
        // among git's messages.
        QProcess git;
        git.setWorkingDirectory(dir.path());
        git.setProcessChannelMode(QProcess::MergedChannels);
        // The user's own settings must not take part.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // System config is skipped, and HOME points at the scratch folder, so no global config
        // file is read.
        environment.insert(u"GIT_CONFIG_NOSYSTEM"_s, u"1"_s);
        environment.insert(u"HOME"_s, dir.path());
        git.setProcessEnvironment(environment);
        git.start(u"git"_s, arguments);
        // Waits up to one minute; a timeout records a failure.
        EXPECT_TRUE(git.waitForFinished(60000));
        if (output)
            *output = git.readAll();
        return git.exitCode();
    }

    // checkout -B resets the branch onto main, so both branches fork from the base commit. The
    // project is loaded, edited, saved and committed with -a.
    void Commit(const QString &branch, const std::function<void(TQuillmarkDoc &)> &edit)
    {
        ASSERT_EQ(Git({u"checkout"_s, u"-q"_s, u"-B"_s, branch, u"main"_s}), 0);
        TQuillmarkDoc doc;
        doc.LoadFromFile(Project());
        edit(doc);
        doc.SaveToFile(Project());
        ASSERT_EQ(Git({u"commit"_s, u"-q"_s, u"-am"_s, branch}), 0);
    }

    QString Project() const { return dir.filePath(u"guide.qmp"_s); }

    // Writes the edited base project straight into the working tree; SetUp calls it before the
    // first commit.
    void Save(const std::function<void(TQuillmarkDoc &)> &edit)
    {
        TQuillmarkDoc doc;
        FillBase(doc);
        edit(doc);
        doc.SaveToFile(Project());
    }

    QTemporaryDir dir;
};

// The branches touch different topics, so git's merge through the driver must succeed. The result
// must hold all five topics in ID order, with both sides' edits.
TEST_F(GitMerge, BranchesThatAddAndChangeDifferentTopicsMergeCleanly)
{
    Commit(u"first"_s, [](TQuillmarkDoc &doc) {
        AddTopic(doc, 40, u"Extras"_s, u"More"_s);
        doc.Topics()->FindTopic(10)->Text()->AssignStrings({u"Welcome"_s});
    });
    Commit(u"second"_s, [](TQuillmarkDoc &doc) {
        AddTopic(doc, 50, u"Appendix"_s, u"Tables"_s);
        doc.Topics()->FindTopic(30)->SetKeywords(u"call"_s);
    });
    ASSERT_EQ(Git({u"checkout"_s, u"-q"_s, u"first"_s}), 0);

    QByteArray output;
    ASSERT_EQ(Git({u"merge"_s, u"--no-edit"_s, u"second"_s}, &output), 0) << output.toStdString();

    TQuillmarkDoc merged;
    merged.LoadFromFile(Project());
    QStringList topics;
    for (int i = 0; i < merged.Topics()->Count(); ++i) {
        const TQMTopic &topic = *merged.Topics()->Items(i);
        topics << u"%1 %2 [%3] %4"_s.arg(topic.TopicID())
                      .arg(topic.Title(), topic.Keywords(), topic.Text()->ToQStringList().join(u'/'));
    }
    EXPECT_EQ(topics, (QStringList{u"10 Intro [] Welcome"_s, u"20 Setup [] How to install"_s,
                                   u"30 Usage [call] How to call it"_s, u"40 Extras [] More"_s,
                                   u"50 Appendix [] Tables"_s}));
}

// The driver's nonzero exit makes git stop the merge and mark the file UU. Its conflict line
// appears in git's output, and the file holds the checked-out branch's side.
TEST_F(GitMerge, ARealConflictStopsTheMergeWithOurSideInTheFile)
{
    Commit(u"first"_s, [](TQuillmarkDoc &doc) { doc.Topics()->FindTopic(20)->SetKeywords(u"first"_s); });
    Commit(u"second"_s, [](TQuillmarkDoc &doc) { doc.Topics()->FindTopic(20)->SetKeywords(u"second"_s); });
    ASSERT_EQ(Git({u"checkout"_s, u"-q"_s, u"first"_s}), 0);

    QByteArray output;
    EXPECT_NE(Git({u"merge"_s, u"--no-edit"_s, u"second"_s}, &output), 0);
    EXPECT_TRUE(output.contains("conflict\ttopic 000020 Setup\tKeywords")) << output.toStdString();
    QByteArray status;
    Git({u"status"_s, u"--porcelain"_s}, &status);
    EXPECT_TRUE(status.contains("UU guide.qmp")) << status.toStdString();
    TQuillmarkDoc merged;
    merged.LoadFromFile(Project());
    EXPECT_EQ(merged.Topics()->FindTopic(20)->Keywords(), u"first"_s);
}

} // namespace
