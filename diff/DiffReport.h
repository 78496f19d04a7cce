#pragma once

// The comparison of two projects as one self-contained HTML page (styles in
// the head, no script, nothing fetched): the counts, every listed topic with
// its status, and for each topic that is not the same its two plain texts
// with every differing character marked as the comparison window marks it.
// It opens in any browser and can be mailed or attached to a review.

#include "diff/TopicCompare.h"

#include <QByteArray>
#include <QString>

class TDiff;

namespace DiffReport {

// The page, UTF-8. The names are shown as given (escaped).
QByteArray Html(const TQuillmarkDoc &original, const TQuillmarkDoc &history, const QString &originalName,
                const QString &historyName, TTopicMatchBy matchBy);

struct TMarkedTexts
{
    QString Original;
    QString History;
};

// Both plain texts as HTML: every character the difference script does not
// report as the same is wrapped in a span of its kind's class; runs of one
// kind share a span. Markup characters are escaped; taking the tags away
// leaves the texts as they were.
TMarkedTexts MarkTexts(const QString &original, const QString &history, TDiff &diff);

// Text for the content of an element: markup escaped, and control
// characters other than the tab and the line feed written as references.
QString EscapeText(const QString &text);

} // namespace DiffReport
