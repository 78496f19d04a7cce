#include "editor/TopicNumberLink.h"

#include "quillmarkdoc/QMTopics.h"

namespace {

// Only ASCII digits: a number in another script is no topic number the
// help compiler would read.
bool IsDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

TTopicNumberLink TopicNumberLinkAt(QStringView text, int offset, const TQMTopics &topics)
{
    if (offset < 0 || offset >= text.size() || !IsDigit(text.at(offset)))
        return {};
    int start = offset;
    while (start > 0 && IsDigit(text.at(start - 1)))
        --start;
    int end = offset + 1;
    while (end < text.size() && IsDigit(text.at(end)))
        ++end;
    bool ok = false;
    const int number = text.mid(start, end - start).toInt(&ok);
    if (!ok || !topics.HasTopicID(number))
        return {};
    return {start, end - start, number};
}
