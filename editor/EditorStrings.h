#pragma once

// The fixed texts of the editor: messages, file names and filters. The menu
// captions, keys and hints live with the actions in the window layer.

#include <QString>

namespace EditorStrings {

inline QString ApplicationTitle()
{
    return QStringLiteral("Quillmark Tandem");
}
inline QString ProductName()
{
    return QStringLiteral("Quillmark Tandem");
}
inline QString DesignedVersionText()
{
    return QStringLiteral("Version 2.0");
}
inline QString AboutTitle()
{
    return QStringLiteral("About Quillmark Tandem...");
}
inline QString Untitled()
{
    return QStringLiteral("Untitled");
}
inline QString CaptionSeparator()
{
    return QStringLiteral(" - ");
}

inline QString QuerySaveMessage()
{
    return QStringLiteral("Help File has changed.  Do you wish to save your work?");
}
inline QString UnknownParameter()
{
    return QStringLiteral("Unknown parameter: \"%1\"");
}
// The conversions of a NAME=VALUE parameter that the property's type refuses.
inline QString InvalidPropertyElement()
{
    return QStringLiteral("Invalid property element: %1");
}
inline QString InvalidPropertyType()
{
    return QStringLiteral("Invalid property type: %1");
}
inline QString UnreadableFileVersion()
{
    return QStringLiteral("File version %1 could not be read back; give a version from %2 to %3.");
}
inline QString HelpFileNotFound()
{
    return QStringLiteral("Help File (%1) could not be found.");
}
inline QString ToDoFileNotRead()
{
    return QStringLiteral("The to-do list %1 could not be read and is left as it is: %2");
}
inline QString CannotOpenUrl()
{
    return QStringLiteral("%1 could not be opened.");
}

// Find, replace and Find Link.
inline QString SearchNotFoundContinue()
{
    return QStringLiteral("\"%1\" not found.  Continue searching from beginning/end?");
}
inline QString SearchNotFound()
{
    return QStringLiteral("\"%1\" not found");
}
inline QString StringsReplaced()
{
    return QStringLiteral("%1 strings found and replaced");
}
inline QString FindReplaceTextsSame()
{
    return QStringLiteral("Find and Replace texts are same");
}
inline QString FindLinkPrompt()
{
    return QStringLiteral("Enter string");
}

// The help compiler a new installation compiles with: the program of this
// project that accepts the tool's command line (PROJECT /c /q), by the name
// it is installed under, so it is found on the search path.
inline QString DefaultHelpCompiler()
{
    return QStringLiteral("QuillmarkHelpCompiler");
}

inline QString PreferencesFileName()
{
    return QStringLiteral("QMTPreferences.txt");
}
inline QString HistoryFolder()
{
    return QStringLiteral("__history");
}
inline QString ProjectFilter()
{
    return QStringLiteral("Quillmark Files (*.qmp);;Text Files (*.txt);;Any Files (*)");
}
inline QString DefaultSuffix()
{
    return QStringLiteral("qmp");
}
inline QString OpenDialogTitle()
{
    return QStringLiteral("Open");
}
inline QString SaveDialogTitle()
{
    return QStringLiteral("Save As");
}

// The program's own help: the manual's contents page and its index page,
// in a "manual" folder found beside the executable or in the installed
// data folder.
inline QString ManualFolder()
{
    return QStringLiteral("manual");
}
inline QString ManualContentsPage()
{
    return QStringLiteral("index.html");
}
inline QString ManualIndexPage()
{
    return QStringLiteral("keywords.html");
}

inline QString CommandLineDescription()
{
    return QStringLiteral(
        "Companion editor for Quillmark help projects.\n\n"
        "QuillmarkTandem [PROJECT [NAME=VALUE | NAME]...]\n\n"
        "PROJECT is opened at start. The later parameters are applied to it in order:\n"
        "  HELPFILEKIND=KIND   the kind of help file (Regular, D1 to D7, CPPB1, CPPB3 to CPPB6)\n"
        "  NEWFILENAME=FILE    the project is saved under FILE from now on\n"
        "  CLOSE               save if anything changed, then end the program\n"
        "  OPTION=VALUE        any project or web export option by its name (Title=Manual)\n\n"
        "With CLOSE the program shows no window and asks no question: it ends with 0 when\n"
        "everything succeeded, and otherwise with 1 and the message on standard error.");
}

// Compile Help, View Help File and the watch on the project's folder.
inline QString NoHelpCompiler()
{
    return QStringLiteral("Please edit preferences to specify the location of the Quillmark executable");
}
inline QString CannotStartProgram()
{
    return QStringLiteral("%1 could not be started: %2");
}
inline QString CannotFindHelpFile()
{
    return QStringLiteral("Cannot find help file, %1");
}
inline QString CannotReplaceHelpFile()
{
    return QStringLiteral("%1 could not replace %2: %3");
}
inline QString CannotOpenHelpFile()
{
    return QStringLiteral("%1 could not be opened with the desktop's viewer.");
}
inline QString InvalidDirectory()
{
    return QStringLiteral("Invalid Directory: ");
}
inline QString ReloadQuestion()
{
    return QStringLiteral("Quillmark Tandem has detected that %1's date/time has changed.  Reload?");
}
inline QString TemporaryProjectSuffix()
{
    return QStringLiteral(".tmp.qmp");
}

} // namespace EditorStrings
