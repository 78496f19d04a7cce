#pragma once

// A topic number in a topic's text read as a link: the run of decimal digits
// at a character, when some topic has that number. The editor underlines it
// while Ctrl is held over it and follows it on Ctrl+click.

#include <QStringView>

class TQMTopics;

struct TTopicNumberLink
{
    int Start = -1;
    int Length = 0;
    int TopicID = 0;

    bool IsLink() const { return Start >= 0; }
    bool operator==(const TTopicNumberLink &) const = default;
};

// The digits around the character at offset (the one under the mouse), in
// both directions, when their value is the number of one of the topics;
// otherwise no link. A run too long for a number is no link.
TTopicNumberLink TopicNumberLinkAt(QStringView text, int offset, const TQMTopics &topics);
