// The help compiler's program, as Compile Help starts it:
//   QuillmarkHelpCompiler PROJECT [/c] [/q]
// builds NAME.chm (and the HTML site NAME_html) beside the project or in the
// project's Output folder, prints compiler-style messages and exits with 1
// when there were problems or nothing could be built.

#include "foundation/Exceptions.h"
#include "helpcompiler/HelpCompilerStrings.h"
#include "helpcompiler/HelpConsole.h"
#include "helpcompiler/HelpSite.h"
#include "quillmarkdoc/QMOptions.h"
#include "quillmarkdoc/QuillmarkDoc.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>

#include <cstdio>

namespace {

void Print(FILE *to, const QString &line)
{
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), to);
}

// Standard error carries the compiler's own messages; notes the platform
// layer prints about the session it runs in would only add noise.
void KeepOnlySevereMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

} // namespace

int main(int argc, char **argv)
{
    qInstallMessageHandler(KeepOnlySevereMessages);
    // Text layout needs a GUI application; it never shows a window.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("QuillmarkHelpCompiler"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QM_VERSION));

    QString project;
    bool usage = false;
    for (const QString &argument : QCoreApplication::arguments().mid(1)) {
        // /c (compile) and /q (quit when done) are what this program always
        // does; they are accepted because the editor passes them.
        if (argument.compare(QLatin1String("/c"), Qt::CaseInsensitive) == 0 ||
            argument.compare(QLatin1String("/q"), Qt::CaseInsensitive) == 0)
            continue;
        const bool option = argument.size() == 2 && argument.startsWith(u'/');
        if (project.isEmpty() && !option)
            project = argument;
        else
            usage = true;
    }
    if (usage || project.isEmpty()) {
        Print(stderr, HelpCompilerStrings::Usage().arg(QCoreApplication::applicationName()));
        return 2;
    }

    try {
        TQuillmarkDoc doc;
        doc.LoadFromFile(project);
        const bool chm = doc.Options()->HelpFileType() == ftHTML;
        const QString output = THelpSite::OutputFolder(doc, project);
        const QString siteFolder = THelpSite::CompiledSiteFolder(doc, project);

        THelpSite site(doc, project);
        const TProgressLine progress = TerminalProgressLine();
        site.OnProgress = progress.update;
        const THelpSiteResult result = site.Write(siteFolder);
        progress.finish();
        for (const THelpProblem &problem : result.problems)
            Print(stdout, FormatProblem(project, problem));
        Print(stdout, HelpCompilerStrings::Summary().arg(result.pages).arg(result.problems.size()));
        std::fflush(stdout);

        if (!chm) {
            Print(stderr, project + QStringLiteral(": ") +
                              HelpCompilerStrings::NoWinHelp().arg(QDir::toNativeSeparators(siteFolder)));
            return 1;
        }
        const QString chmFile = QDir(output).filePath(THelpSite::BaseName(project) + QStringLiteral(".chm"));
        site.CompileChm(siteFolder, result, chmFile);
        Print(stdout, QDir::toNativeSeparators(chmFile));
        return result.problems.isEmpty() ? 0 : 1;
    } catch (const Exception &error) {
        Print(stderr, project + QStringLiteral(": ") + error.Message());
        return 1;
    }
}
