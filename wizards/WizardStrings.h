#pragma once

// The fixed texts of the wizards. Placeholders are filled with QString::arg
// in order.

#include <QString>

namespace WizardStrings {

// The questions Move Topics asks before it touches a project whose contents
// file sections it has never been tried on.
inline QString ContentsLinksWarning()
{
    return QStringLiteral("Warning, the Contents Links section of this help file is non-empty.  Since I have "
                          "never had a help file with something in this section, I don't know if it will be "
                          "affected by the move.  Continue?");
}
inline QString ContentsIndicesWarning()
{
    return QStringLiteral(
        "Warning, the Contents Indices section of this help file is non-empty.  Since I have "
        "never had a help file with something in this section, I don't know if it will be "
        "affected by the move.  Continue?");
}

// A topic the run was handed that the document does not hold.
inline QString TopicNotInDocument()
{
    return QStringLiteral("The topic \"%1\" is not part of this project");
}
// The number, the title, how many topics share the number.
inline QString SharedTopicNumber()
{
    return QStringLiteral("Topic #%1 \"%2\" cannot be moved: %3 topics have the number %1");
}
// The destination, the first number the move would need beyond the range.
inline QString NumbersExhausted()
{
    return QStringLiteral("Cannot move the topics to %1: they would need topic numbers beyond %2");
}
inline QString RunCancelled()
{
    return QStringLiteral("The wizard was cancelled; the project is as it was before the run");
}
// Where a problem that was skipped lies: the topic's number, or the to-do's
// position counted from 1; then the problem.
inline QString TopicProblem()
{
    return QStringLiteral("topic %1: %2");
}
inline QString ToDoProblem()
{
    return QStringLiteral("to-do %1: %2");
}

// The words after the count in Sort Topic Text's summary.
inline QString TopicsSorted()
{
    return QStringLiteral(" topics sorted");
}

// Why Sort Topic Text left a topic as it was; the first with what the
// rich-text engine had to repair.
inline QString TopicTextNotRead()
{
    return QStringLiteral("the text is left unsorted because it could not be read without repairs (%1)");
}
inline QString TopicTextNotSortable()
{
    return QStringLiteral(
        "the text is left unsorted because its lines could not be moved without changing them");
}

} // namespace WizardStrings
