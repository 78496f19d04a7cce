#pragma once

// A project as plain text for people who read changes in version control:
// one block per topic (its heading line, the properties a new topic would
// not have, its plain text), then the contents, the lists, the macros and
// the options. The same project always gives the same text, and a change in
// one topic's text changes only lines of that topic's block.

#include <QByteArray>
#include <QString>
#include <QStringList>

class TQMTopic;
class TQuillmarkDoc;
class TRichTextBuffer;

namespace ProjectText {

// The topic's text as the rich-text engine reads it: paragraphs separated by
// line feeds, no line feed after the last.
QString TopicPlainText(const TQMTopic &topic, TRichTextBuffer &scratch);

// Control characters other than the tab (and line feeds where they separate
// lines) as \xNN, so a title cannot move a terminal's cursor or colour it.
QString Escaped(const QString &text);

// The whole project, UTF-8, lines ended by line feeds.
QByteArray Textconv(const TQuillmarkDoc &doc);

} // namespace ProjectText
