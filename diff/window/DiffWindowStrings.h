/*
 * Holds every fixed user-visible text of the comparison window, each returned by its own inline
 * function so that callers build the string where they use it. The window code takes captions,
 * tooltips, dialog titles, file filters and accessible names from here. Several entries are format
 * strings whose %1 and %2 are filled by the caller with QString::arg. In a few places the order of
 * entries matters, because the window turns a position into an enum value or a panel index.
 */
#pragma once

// The fixed texts of the comparison window.

#include <QString>

namespace DiffWindowStrings {

inline QString ApplicationTitle()
{
    return QStringLiteral("Quillmark Tandem Difference Editor");
}
inline QString ProductName()
{
    return QStringLiteral("Quillmark Tandem Diff");
}
inline QString FileDescription()
{
    return QStringLiteral("Quillmark File Difference Utility");
}

// The window adds these three as combo items in this order, then casts the selected index to
// TTopicMatchBy; any reordering here must follow that enum.
inline QString MatchByID()
{
    return QStringLiteral("Match Topics By ID");
}
inline QString MatchByTitle()
{
    return QStringLiteral("Match Topics By Title");
}
inline QString MatchByIDOrTitle()
{
    return QStringLiteral("Match Topics By ID or Title");
}
// The check box starts checked, so topics classified as the same are hidden until the user clears
// it.
inline QString HideUnchanged()
{
    return QStringLiteral("Hide Unchanged Topics");
}

// These become the headers of grid columns 0, 1 and 2, in that order.
inline QString ColumnID()
{
    return QStringLiteral("ID");
}
inline QString ColumnTitle()
{
    return QStringLiteral("Title");
}
inline QString ColumnDiff()
{
    return QStringLiteral("Diff");
}

inline QString OpenButton()
{
    return QStringLiteral("Open...");
}
// The caption is short; the hint carries the full meaning as tooltip and status tip.
inline QString SaveButton()
{
    return QStringLiteral("Save As...");
}
inline QString SaveButtonHint()
{
    return QStringLiteral("Save Original to File...");
}

inline QString FileFrame()
{
    return QStringLiteral("File");
}
inline QString DifferenceFrame()
{
    return QStringLiteral("Difference View");
}

// The open title is shown for the first file and the history title for the second; the save title
// is shown only when saving the Original.
inline QString OpenOriginalTitle()
{
    return QStringLiteral("Open Latest Quillmark File");
}
inline QString OpenHistoryTitle()
{
    return QStringLiteral("Open Quillmark History File");
}
inline QString SaveTitle()
{
    return QStringLiteral("Save Latest File As...");
}
// The file filter and the suffix go together into every open and save request for project files.
inline QString FileFilter()
{
    return QStringLiteral("Quillmark File (*.qmp)");
}
inline QString DefaultExtension()
{
    return QStringLiteral("qmp");
}

// These become the actions' tooltips and status tips, and through the tooltips also the tool
// buttons' accessible names, so they must name the direction of the copy.
inline QString CopyToOrigHint()
{
    return QStringLiteral("Copy ENTIRE Topic from History to Original");
}
inline QString CopyTextToOrigHint()
{
    return QStringLiteral("Copy Topic TEXT ONLY from History to Original");
}
inline QString CopyToHistHint()
{
    return QStringLiteral("Copy ENTIRE Topic from Original To History");
}
inline QString CopyTextToHistHint()
{
    return QStringLiteral("Copy Topic TEXT ONLY from Original to History");
}

// Shown in the sixth status panel for the pair currently chosen.
inline QString PairIdentical()
{
    return QStringLiteral("Identical");
}
// Its width also sets the least width of every status panel.
inline QString PairDifferent()
{
    return QStringLiteral("Different");
}

// What the status panels show before the first fill.
inline QString DesignPanelText(int panel)
{
    // Entries 0 to 4 follow TTopicCompareStatus, because the window colours those panels by
    // StatusColor(TTopicCompareStatus(panel)); entry 5 is the pair panel.
    static const char16_t *const texts[] = {u"Different Topics:",      u"Identical Topics:",
                                            u"Identical Text Topics:", u"New Topics:",
                                            u"Deleted Topics:",        u"Different"};
    // Any index outside 0 to 5 gives an empty string.
    return panel >= 0 && panel < 6 ? QString::fromUtf16(texts[panel]) : QString();
}

// Says that the two file arguments are given together or not at all.
inline QString CommandLineDescription()
{
    return QStringLiteral(
        "Compares two versions of a Quillmark project.\n"
        "With ORIGINAL and HISTORY, both files are opened at once, so the program can serve as "
        "a difference tool; without them, Open... asks for the files.");
}
inline QString OriginalArgument()
{
    return QStringLiteral("The current version of the project (.qmp).");
}
inline QString HistoryArgument()
{
    return QStringLiteral("An older version of the same project (.qmp).");
}
// Matches the rule stated in CommandLineDescription.
inline QString ArgumentCountError()
{
    return QStringLiteral("Give both ORIGINAL and HISTORY, or neither.");
}

// Used as the action texts; the buttons themselves show only arrows.
inline QString NextDifference()
{
    return QStringLiteral("Next Difference");
}
inline QString PreviousDifference()
{
    return QStringLiteral("Previous Difference");
}
// "Difference 3 of 12"
inline QString DifferencePosition(int current, int count)
{
    // The caller passes a one-based current number, so the first difference reads "Difference 1 of
    // N".
    return QStringLiteral("Difference %1 of %2").arg(current).arg(count);
}
inline QString NoDifferences()
{
    return QStringLiteral("No differences");
}

inline QString SaveReportButton()
{
    return QStringLiteral("Save Report...");
}
inline QString SaveReportHint()
{
    return QStringLiteral("Save the comparison as an HTML report");
}
inline QString SaveReportTitle()
{
    return QStringLiteral("Save Comparison Report As...");
}
inline QString ReportFilter()
{
    return QStringLiteral("HTML File (*.html)");
}
inline QString ReportExtension()
{
    return QStringLiteral("html");
}
// %1 is the report file name and %2 is QSaveFile's error text.
inline QString CannotWriteReport()
{
    return QStringLiteral("Cannot write %1: %2");
}

// Accessible names of the widgets that have no caption to say.
inline QString OriginalPaneName()
{
    return QStringLiteral("Original");
}
inline QString HistoryPaneName()
{
    return QStringLiteral("History");
}
inline QString OriginalDifferencesName()
{
    return QStringLiteral("Original Differences");
}
inline QString HistoryDifferencesName()
{
    return QStringLiteral("History Differences");
}
inline QString TopicsName()
{
    return QStringLiteral("Topics");
}
inline QString MatchName()
{
    return QStringLiteral("Match topics");
}
inline QString ScrollDifferencesName()
{
    return QStringLiteral("Scroll both difference panes");
}

// A file that cannot be read: its name, then the reader's own message.
inline QString FileError()
{
    // The window fills %1 with the path and %2 with the reader's own message.
    return QStringLiteral("%1: %2");
}

inline QString SaveChangesTitle()
{
    return QStringLiteral("Save Changes");
}
inline QString SaveChangesQuestion()
{
    // Asked only about the Original; copies into the History are never saved.
    return QStringLiteral("Topics copied into the Original have not been saved.\nSave the Original first?");
}

} // namespace DiffWindowStrings
