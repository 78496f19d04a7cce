/*
 * Message templates for the help compiler's reports and program output; callers fill the numbered
 * placeholders with QString::arg.
 */
#pragma once

// Fixed texts of the help compiler: the problems it reports about a project
// and the messages of its program.

#include <QString>

namespace HelpCompilerStrings {

inline QString BrokenLink()
{
    return QStringLiteral("link to topic %1, which does not exist; kept as text");
}
inline QString UnknownLinkTarget()
{
    return QStringLiteral("link to \"%1\", which names no topic; kept as text");
}
inline QString OtherHelpFileLink()
{
    return QStringLiteral("link to another help file (%1) kept as text");
}
inline QString MacroLink()
{
    return QStringLiteral("help macro link (%1) cannot run in HTML help; kept as text");
}
inline QString UnsafeWebLink()
{
    return QStringLiteral("web link to \"%1\" is not an http, https, ftp or mailto address; kept as text");
}
// %1 is the link text of a contents entry whose link did not resolve to a topic.
inline QString UnresolvedContents()
{
    return QStringLiteral("\"%1\" names no topic; kept as text");
}
inline QString MissingPicture()
{
    return QStringLiteral("picture \"%1\" not found");
}
inline QString UnusablePicture()
{
    return QStringLiteral("picture \"%1\" is in a format a browser cannot show");
}
// Used once for each repair the RTF reader reports for a topic; %1 is that repair's text.
inline QString RepairedRtf()
{
    return QStringLiteral("the rich-text engine had to repair the text: %1");
}
// %1 is the path or site-relative picture name, and %2 is the reason from the file or the C
// library.
inline QString CannotWrite()
{
    return QStringLiteral("cannot write %1: %2");
}
inline QString CannotCreateFolder()
{
    return QStringLiteral("cannot create the folder %1");
}
inline QString NoChmCompiler()
{
    return QStringLiteral("the CHM compiler chmcmd was not found; install the Debian package fp-utils");
}
// %1 is the last line the compiler printed, or the process error when it printed nothing.
inline QString ChmCompilerFailed()
{
    return QStringLiteral("the CHM compiler failed: %1");
}
inline QString NoWinHelp()
{
    return QStringLiteral("a WinHelp file (.hlp) cannot be produced on this system; the HTML help site was "
                          "built in %1. To build a .chm instead, set Help File Type to HTML Help in the "
                          "project's preferences");
}
inline QString Usage()
{
    return QStringLiteral("usage: %1 PROJECT [/c] [/q]");
}
inline QString Summary()
{
    return QStringLiteral("%1 pages, %2 problems");
}
// Filled by the terminal progress line with the pages done so far and the total.
inline QString Progress()
{
    return QStringLiteral("writing pages: %1 of %2");
}

} // namespace HelpCompilerStrings
