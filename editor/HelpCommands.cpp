/*
 * Runs the external help compiler on a project and opens its result. Starting the process and
 * opening the file are passed in as callbacks, so they can be replaced. CompileHelp finds the
 * compiler from the document's QMLocation, writes a temporary copy of unsaved work, and then
 * starts the program. ViewHelpFile finds the compiled file by the project's name and the help
 * kind's extension, moving a newer temporary build into place first. Both return an empty string
 * on success and the message to show otherwise.
 */
#include "editor/HelpCommands.h"

#include "editor/AppMainModel.h"
#include "editor/EditorStrings.h"
#include "foundation/Stream.h"
#include "foundation/TextEncoding.h"
#include "helpcompiler/HelpCompilerLocation.h"
#include "helpcompiler/HelpSite.h"
#include "quillmarkdoc/QMWriter.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <filesystem>
#include <system_error>

bool StartDetachedProgram(const QString &program, const QStringList &arguments, QString &error)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(arguments);
    // The started program keeps running after this QProcess goes out of scope; errorString
    // describes a launch that failed.
    if (process.startDetached())
        return true;
    error = process.errorString();
    return false;
}

QString ChangeFileExtension(const QString &fileName, const QString &extension)
{
    const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // A dot counts only inside the last path segment and not as its first character. "a/b.qmp"
    // gives the stem "a/b", while "a/.cfg" and "x.d/file" keep their whole name and get the
    // extension appended.
    const QString stem = dot > slash + 1 ? fileName.left(dot) : fileName;
    return stem + extension;
}

QString HelpCompilerProgram(const QString &location)
{
    if (location.isEmpty())
        return {};
    // A name with a slash is a path, and a relative one is resolved against the current folder. It
    // must name an existing file, or the result is empty.
    if (location.contains(QLatin1Char('/'))) {
        const QFileInfo info(location);
        return info.isFile() ? info.absoluteFilePath() : QString();
    }
    if (location == EditorStrings::DefaultHelpCompiler())
        return HelpCompilerExecutable();
    return QStandardPaths::findExecutable(location);
}

bool CanCompileHelp(const TAppMainModel &model)
{
    return !model.ProjectFileName().isEmpty() && QFileInfo(model.ProjectFileName()).isFile();
}

QString CompileHelp(TAppMainModel &model, const TStartProgram &start)
{
    const QString program = HelpCompilerProgram(model.Doc()->QMLocation());
    if (program.isEmpty())
        return EditorStrings::NoHelpCompiler();
    QString project = model.ProjectFileName();
    // For unsaved work the compiler gets "name.tmp.qmp", so the project file on disk is left
    // untouched.
    if (model.IsModified()) {
        project = ChangeFileExtension(project, EditorStrings::TemporaryProjectSuffix());
        TQuillmarkDoc &doc = *model.Doc();
        try {
            model.CommitPendingEdits();
            // A null encoding keeps the writer's default when FitsAnsi holds; otherwise the copy
            // is written as UTF-8.
            const TEncoding *encoding = TQMWriter::FitsAnsi(doc) ? nullptr : TEncoding::Utf8();
            TFileStream stream(project, fmCreate);
            doc.SaveToStream(stream, encoding);
        } catch (const Exception &error) {
            // The flag is forced back on whether the write failed or finished, so the unsaved
            // state never depends on how far the write got.
            doc.SetModified(true);
            return error.Message();
        }
        // Writing the copy is no save: the project keeps counting as unsaved.
        doc.SetModified(true);
    }
    QString error;
    if (!start(program, {project, QStringLiteral("/c"), QStringLiteral("/q")}, error))
        return EditorStrings::CannotStartProgram().arg(QDir::toNativeSeparators(program), error);
    return {};
}

QString HelpFileExtension(const TQuillmarkDoc &doc)
{
    return doc.Options()->HelpFileType() == ftHTML ? QStringLiteral(".chm") : QStringLiteral(".hlp");
}

QString ViewHelpFile(const TQuillmarkDoc &doc, const QString &projectFileName, const TOpenDocument &open)
{
    const QString extension = HelpFileExtension(doc);
    const QString helpFile = ChangeFileExtension(projectFileName, extension);
    const QString temporary = ChangeFileExtension(projectFileName, QStringLiteral(".tmp") + extension);
    const QFileInfo help(helpFile);
    const QFileInfo newer(temporary);
    // For example, for "p.qmp" with HTML help, when neither "p.chm" nor "p.tmp.chm" exists, only
    // the site's start page is tried.
    if (!help.exists() && !newer.exists()) {
        // The help compiler builds a browsable site beside every help file,
        // and the site alone where no help file can be built here.
        const QString site = THelpSite::CompiledStartPage(doc, projectFileName);
        if (QFileInfo(site).isFile())
            return open(site) ? QString()
                              : EditorStrings::CannotOpenHelpFile().arg(QDir::toNativeSeparators(site));
        return EditorStrings::CannotFindHelpFile().arg(QDir::toNativeSeparators(helpFile));
    }
    // The temporary build is moved into place when it is the only one or is strictly newer. An
    // older one is left where it is, and the existing help file is opened.
    if (newer.exists() && (!help.exists() || help.lastModified() < newer.lastModified())) {
        // One rename that replaces: there is never a moment without a help file.
        std::error_code code;
        std::filesystem::rename(std::filesystem::path(temporary.toStdU16String()),
                                std::filesystem::path(helpFile.toStdU16String()), code);
        if (code)
            return EditorStrings::CannotReplaceHelpFile().arg(QDir::toNativeSeparators(temporary),
                                                              QDir::toNativeSeparators(helpFile),
                                                              QString::fromStdString(code.message()));
    }
    if (!open(helpFile))
        return EditorStrings::CannotOpenHelpFile().arg(QDir::toNativeSeparators(helpFile));
    return {};
}
