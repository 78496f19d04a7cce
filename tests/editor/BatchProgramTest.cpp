// The built program as a script uses it: FILE NAME=VALUE... CLOSE writes
// the same bytes qmtool save writes and ends with 0; a failure ends with 1
// and the message on standard error.

#include "EditorTestSupport.h"

#include "QtPrinters.h"
#include "quillmarkdoc/QuillmarkDoc.h"

#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Result of one run. exitCode stays -1 when the program does not finish in time or does not exit
// normally. out and err hold standard output and standard error, decoded with the local 8-bit
// codec.
struct TRun
{
    int exitCode = -1;
    QString out;
    QString err;
};

// Runs a program to its end under the test's environment minus the display variables, and returns
// its exit code and both outputs.
TRun RunProgram(const QString &program, const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // As on a machine without a display: the program must find its way alone.
    environment.remove(u"QT_QPA_PLATFORM"_s);
    environment.remove(u"DISPLAY"_s);
    environment.remove(u"WAYLAND_DISPLAY"_s);
    process.setProcessEnvironment(environment);
    process.start(program, arguments);
    TRun run;
    // Returns the untouched -1 result on a timeout or a failed start; QProcess's destructor then
    // kills the program if it is still running.
    if (!process.waitForFinished(60000))
        return run;
    // A crash reads as -1, so it can never pass for the 0 or 1 the tests expect.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = QString::fromLocal8Bit(process.readAllStandardOutput());
    run.err = QString::fromLocal8Bit(process.readAllStandardError());
    return run;
}

// Both paths come from macros set at build time: Editor is the program under test, and Qmtool
// produces the reference output.
const QString Editor = QStringLiteral(QUILLMARKTANDEM_PATH);
const QString Qmtool = QStringLiteral(QMTOOL_PATH);

} // namespace

TEST(BatchProgram, NewFileNameAndCloseWriteWhatQmtoolSaveWrites)
{
    QTemporaryDir dir;
    const QString input = CopyProject(dir, u"in.qmp"_s);
    // Kept so the test can show that writing elsewhere leaves the input's bytes unchanged.
    const QByteArray inputBytes = ReadBytes(input);
    const QString expected = dir.filePath(u"expected.qmp"_s);
    // The bytes qmtool save writes are the reference; without them the comparison below means
    // nothing, so the test stops here.
    ASSERT_EQ(RunProgram(Qmtool, {u"save"_s, input, expected}).exitCode, 0);

    const QString output = dir.filePath(u"out.qmp"_s);
    // The preferences go to the temporary folder, and the project is written to a new name before
    // CLOSE.
    const TRun run = RunProgram(Editor, {u"--preferences="_s + dir.filePath(u"prefs.txt"_s), input,
                                         u"NEWFILENAME="_s + output, u"CLOSE"_s});
    EXPECT_EQ(run.exitCode, 0) << run.err.toStdString();
    EXPECT_TRUE(run.err.isEmpty()) << run.err.toStdString();
    // The comparison is byte for byte, not on the loaded content.
    EXPECT_EQ(ReadBytes(output), ReadBytes(expected));
    EXPECT_EQ(ReadBytes(input), inputBytes);
    // The window was destroyed as always, so the preferences were written.
    EXPECT_TRUE(QFileInfo::exists(dir.filePath(u"prefs.txt"_s)));
}

TEST(BatchProgram, AFailureEndsWithOneAndTheMessage)
{
    QTemporaryDir dir;
    const QString input = CopyProject(dir, u"in.qmp"_s);
    struct Case
    {
        QStringList arguments;
        QString message;
    };
    // The cases cover an unknown name, reported upper-cased; a project that does not exist; and an
    // output folder that does not exist. The last two only need the file name to appear in the
    // message.
    const Case cases[] = {
        {{input, u"Bogus=1"_s, u"CLOSE"_s}, u"Unknown parameter: \"BOGUS\""_s},
        {{dir.filePath(u"missing.qmp"_s), u"CLOSE"_s}, u"missing.qmp"_s},
        {{input, u"NEWFILENAME="_s + dir.filePath(u"no/folder/out.qmp"_s), u"CLOSE"_s}, u"out.qmp"_s},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message.toStdString());
        // --preferences comes first, ahead of each case's own arguments.
        const TRun run =
            RunProgram(Editor, QStringList{u"--preferences="_s + dir.filePath(u"prefs.txt"_s)} + c.arguments);
        EXPECT_EQ(run.exitCode, 1);
        // Every message starts with the program name and a colon.
        EXPECT_TRUE(run.err.startsWith(u"QuillmarkTandem: "_s)) << run.err.toStdString();
        EXPECT_TRUE(run.err.contains(c.message)) << run.err.toStdString();
    }
}

TEST(BatchProgram, HelpAndVersionPrintAndEnd)
{
    // Needs neither a project nor a preferences file; the text goes to standard output and the
    // exit code is 0.
    const TRun help = RunProgram(Editor, {u"--help"_s});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains(u"NEWFILENAME"_s));
    const TRun version = RunProgram(Editor, {u"--version"_s});
    EXPECT_EQ(version.exitCode, 0);
    EXPECT_TRUE(version.out.startsWith(u"Quillmark Tandem v"_s)) << version.out.toStdString();
}

TEST(BatchProgram, APreferencesProblemIsALineNotAFailure)
{
    QTemporaryDir dir;
    const QString input = CopyProject(dir, u"in.qmp"_s);
    const QString output = dir.filePath(u"out.qmp"_s);
    const QString preferences = dir.filePath(u"prefs.txt"_s);
    // Three CRLF lines whose third is not a number, so reading the preferences reports an error.
    WriteBytes(preferences, "1\r\n2\r\nwide\r\n");
    const TRun run = RunProgram(Editor, {u"--preferences="_s + preferences, input, u"NEWFILENAME="_s + output,
                                         u"Title=Batch"_s, u"CLOSE"_s});
    // The bad line is only reported on standard error; the exit code is still 0 and the Title
    // parameter reaches the written file.
    EXPECT_EQ(run.exitCode, 0);
    EXPECT_TRUE(run.err.contains(u"'wide' is not a valid integer value"_s)) << run.err.toStdString();
    TQuillmarkDoc written;
    written.LoadFromFile(output);
    EXPECT_EQ(written.Options()->Title(), u"Batch"_s);

    // Nowhere to write the preferences: the project is saved all the same.
    const TRun unwritable = RunProgram(Editor, {u"--preferences="_s + dir.filePath(u"no/folder/prefs.txt"_s),
                                                input, u"Title=Again"_s, u"CLOSE"_s});
    // There is no NEWFILENAME here, so the project is written in place. The preferences error
    // names prefs.txt, yet the exit code stays 0.
    EXPECT_EQ(unwritable.exitCode, 0);
    EXPECT_TRUE(unwritable.err.contains(u"prefs.txt"_s)) << unwritable.err.toStdString();
}
