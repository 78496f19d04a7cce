// qmtool build FILE [--out DIR] [--chm]: the project as an HTML help site,
// and with --chm also as NAME.chm, as the help compiler builds them.

#include "CommandLine.h"

#include "helpcompiler/HelpCompilerStrings.h"
#include "helpcompiler/HelpConsole.h"
#include "helpcompiler/HelpSite.h"
#include "quillmarkdoc/QuillmarkDoc.h"

#include <QDir>

namespace {

// Topic problems do not abort the run: they are printed, and they only turn the exit code to 1.
// Failing to create the CHM folder raises instead.
int RunBuild(const QStringList &arguments)
{
    QStringList args = arguments;
    const QString out = qmtool::TakeOption(args, QStringLiteral("--out"));
    const bool chm = qmtool::TakeFlag(args, QStringLiteral("--chm"));
    qmtool::ExpectArgumentCount(args, 1);
    const QString fileName = args.at(0);

    TQuillmarkDoc doc;
    doc.LoadFromFile(fileName);
    // Without --out the site goes to the folder THelpSite derives from the project file's name.
    const QString folder = out.isEmpty() ? THelpSite::DefaultSiteFolder(fileName) : out;

    THelpSite site(doc, fileName);
    const TProgressLine progress = TerminalProgressLine();
    // The progress line is fed while Write runs and closed before the report is written.
    site.OnProgress = progress.update;
    const THelpSiteResult result = site.Write(folder);
    progress.finish();

    QByteArray report;
    for (const THelpProblem &problem : result.problems)
        report += FormatProblem(fileName, problem).toUtf8() + '\n';
    // The summary's first placeholder takes the page count and its second takes the number of
    // problems.
    report += HelpCompilerStrings::Summary().arg(result.pages).arg(result.problems.size()).toUtf8() + '\n';
    qmtool::WriteOut(report);

    // The CHM is compiled from the site folder just written and saved as NAME.chm in the project's
    // output folder, which is created first when missing.
    if (chm) {
        const QString output = THelpSite::OutputFolder(doc, fileName);
        if (!QDir().mkpath(output))
            throw Exception(HelpCompilerStrings::CannotCreateFolder().arg(QDir::toNativeSeparators(output)));
        site.CompileChm(folder, result,
                        QDir(output).filePath(THelpSite::BaseName(fileName) + QStringLiteral(".chm")));
    }
    return result.problems.isEmpty() ? 0 : 1;
}

const qmtool::CommandRegistration registration({
    QStringLiteral("build"),
    QStringLiteral("build FILE [--out DIR] [--chm]"),
    true,
    RunBuild,
});

} // namespace
