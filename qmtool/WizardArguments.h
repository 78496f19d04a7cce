#pragma once

// The arguments of the commands that run a wizard over some topics of a
// project: which topics a list names, and which encoding to write back in.

#include "CommandLine.h"

#include "foundation/Convert.h"
#include "foundation/TextEncoding.h"
#include "quillmarkdoc/QMTopics.h"
#include "quillmarkdoc/QuillmarkDoc.h"

#include <QFile>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QString>

#include <optional>

namespace qmtool {

// "100,105,200-260": single numbers must name a topic; a range takes every
// topic whose number lies in it and must take at least one.
inline QList<TQMTopic *> TopicsOfList(const TQuillmarkDoc &doc, const QString &list)
{
    static const QRegularExpression item(QStringLiteral("^\\s*(-?\\d+)\\s*(?:-\\s*(-?\\d+)\\s*)?$"));
    const TQMTopics &topics = *doc.Topics();
    QList<TQMTopic *> chosen;
    QSet<const TQMTopic *> seen;
    auto take = [&](TQMTopic *topic) {
        if (!seen.contains(topic)) {
            seen.insert(topic);
            chosen.append(topic);
        }
    };
    for (const QString &part : list.split(u',')) {
        const QRegularExpressionMatch match = item.match(part);
        const std::optional<int32_t> first = match.hasMatch() ? TryStrToInt(match.captured(1)) : std::nullopt;
        const std::optional<int32_t> last =
            match.hasMatch() && match.hasCaptured(2) ? TryStrToInt(match.captured(2)) : first;
        if (!first || !last)
            throw UsageError(QStringLiteral("'%1' is not a topic number or a range of them").arg(part));
        if (!match.hasCaptured(2)) {
            TQMTopic *topic = topics.FindTopic(*first);
            if (!topic)
                throw UsageError(QStringLiteral("no topic with number %1").arg(*first));
            take(topic);
            continue;
        }
        bool any = false;
        for (int i = 0; i < topics.Count(); ++i) {
            TQMTopic *topic = topics.Items(i);
            if (topic->TopicID() >= *first && topic->TopicID() <= *last) {
                take(topic);
                any = true;
            }
        }
        if (!any)
            throw UsageError(QStringLiteral("no topic with a number in %1").arg(part.trimmed()));
    }
    return chosen;
}

// The encoding the project was read in, so the result is written in it too.
inline const TEncoding *EncodingOfFile(const QString &fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray head = file.read(4);
    for (const TEncoding *encoding : {TEncoding::Utf8(), TEncoding::Utf16LE(), TEncoding::Utf16BE()}) {
        if (encoding->StartsWithPreamble(head))
            return encoding;
    }
    return nullptr;
}

} // namespace qmtool
