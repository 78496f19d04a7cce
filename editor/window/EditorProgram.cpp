#include "editor/window/EditorProgram.h"

#include "editor/CommandLineOptions.h"
#include "editor/EditorStrings.h"
#include "editor/Preferences.h"
#include "editor/window/AboutBox.h"
#include "editor/window/QuillmarkAppMain.h"

#include <QApplication>
#include <QMessageBox>
#include <QTimer>

#include <cstdio>
#include <memory>

#ifndef QM_VERSION
#define QM_VERSION ""
#endif

namespace {

struct TProgramArguments
{
    // The project, then NAME=VALUE parameters.
    QStringList Parameters;
    QString PreferencesFile;
    QString Screenshot;
    bool Help = false;
    bool Version = false;
    // CLOSE among the parameters: the program serves a script.
    bool Batch = false;
};

QString OptionValue(const QString &argument, const QString &option)
{
    return argument.mid(option.size() + 1);
}

// Options start with "--"; everything else is the command line of the
// window. Read before any window system is touched, so --help and --version
// answer on a machine without a display.
TProgramArguments ParseArguments(int argc, char *argv[])
{
    TProgramArguments result;
    const QString preferences = QStringLiteral("--preferences");
    const QString screenshot = QStringLiteral("--screenshot");
    for (int i = 1; i < argc; ++i) {
        const QString argument = QString::fromLocal8Bit(argv[i]);
        if (argument == QLatin1String("--help") || argument == QLatin1String("-h"))
            result.Help = true;
        else if (argument == QLatin1String("--version"))
            result.Version = true;
        else if (argument.startsWith(preferences + QLatin1Char('=')))
            result.PreferencesFile = OptionValue(argument, preferences);
        else if (argument.startsWith(screenshot + QLatin1Char('=')))
            result.Screenshot = OptionValue(argument, screenshot);
        else
            result.Parameters << argument;
    }
    for (qsizetype i = 1; i < result.Parameters.size(); ++i) {
        if (SplitParameter(result.Parameters.at(i)).Name == QLatin1String("CLOSE"))
            result.Batch = true;
    }
    return result;
}

void PrintError(const QString &message)
{
    std::fprintf(stderr, "QuillmarkTandem: %s\n", message.toLocal8Bit().constData());
}

// A script reads standard error for the editor's own messages; the platform
// layer's notes would only be noise there.
void KeepOnlySevereMessages(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", message.toLocal8Bit().constData());
}

bool HasDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

bool ShowsWindows()
{
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

int RunBatch(TfrmQuillmarkAppMain &window, const TProgramArguments &arguments)
{
    // Whatever the start-up reported (an unreadable preferences file) is
    // worth a line, not a failure of the script.
    for (const QString &warning : window.BatchErrors())
        PrintError(warning);
    const qsizetype startErrors = window.BatchErrors().size();
    const auto result = window.Model().ProcessCommandLine(arguments.Parameters);
    const QStringList errors = window.BatchErrors().mid(startErrors);
    const bool succeeded = result == TAppMainModel::TCommandLineResult::Close && errors.isEmpty();
    // The window is done; the preferences are written as it goes, and a
    // failure there is worth a line but does not undo the script's work.
    const qsizetype beforePreferences = window.BatchErrors().size();
    window.WritePreferences();
    for (const QString &warning : window.BatchErrors().mid(beforePreferences))
        PrintError(warning);
    if (succeeded)
        return 0;
    const QString message =
        errors.isEmpty() ? EditorStrings::QuerySaveMessage() : errors.join(QLatin1Char('\n'));
    if (ShowsWindows())
        QMessageBox::critical(nullptr, EditorStrings::ApplicationTitle(), message);
    PrintError(message);
    return 1;
}

} // namespace

int RunQuillmarkTandem(int argc, char *argv[])
{
    const TProgramArguments arguments = ParseArguments(argc, argv);
    if (arguments.Help) {
        std::printf("%s\n", EditorStrings::CommandLineDescription().toLocal8Bit().constData());
        return 0;
    }
    if (arguments.Version) {
        std::printf("%s\n", TAppMainModel::VersionCaption().toLocal8Bit().constData());
        return 0;
    }
    // A script may run the editor where no display is; it shows no window then.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && !HasDisplay())
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (arguments.Batch)
        qInstallMessageHandler(KeepOnlySevereMessages);

    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("QuillmarkTandem"));
    QCoreApplication::setApplicationVersion(QStringLiteral(QM_VERSION));
    // The desktop entry gives the program its title where running programs
    // are listed; Qt's display name would also be appended to the caption.
    QGuiApplication::setDesktopFileName(QStringLiteral("quillmark-tandem"));

    std::unique_ptr<TfrmAbout> splash;
    if (!arguments.Batch && arguments.Screenshot.isEmpty()) {
        splash = std::make_unique<TfrmAbout>(TfrmAbout::TMode::Splash);
        splash->show();
        QApplication::processEvents();
    }

    const QString preferences = arguments.PreferencesFile.isEmpty()
                                    ? PreferencesFilePath(QCoreApplication::applicationDirPath())
                                    : arguments.PreferencesFile;
    auto window = std::make_unique<TfrmQuillmarkAppMain>(preferences, arguments.Batch);
    splash.reset();

    if (arguments.Batch) {
        const int exitCode = RunBatch(*window, arguments);
        window.reset();
        return exitCode;
    }

    window->show();
    TfrmQuillmarkAppMain *shown = window.get();
    const QStringList parameters = arguments.Parameters;
    const QString screenshot = arguments.Screenshot;
    // The command line is processed once the window is up.
    QTimer::singleShot(0, shown, [shown, parameters, screenshot] {
        shown->ProcessCommandLine(parameters);
        if (!screenshot.isEmpty()) {
            QApplication::processEvents();
            const bool saved = shown->grab().save(screenshot, "PNG");
            QApplication::exit(saved ? 0 : 1);
        }
    });
    // The window ends the program when it closes.
    QObject::connect(&app, &QApplication::lastWindowClosed, &app, &QApplication::quit);
    const int exitCode = app.exec();
    window.reset();
    return exitCode;
}
