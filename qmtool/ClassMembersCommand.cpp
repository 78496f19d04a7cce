// qmtool class-members FILE TOPICID: the members of a class topic as the
// copy-texts wizard reads them, section by section in text order.

#include "CommandLine.h"

#include "foundation/Convert.h"
#include "quillmarkdoc/QMClassTopicStrings.h"
#include "quillmarkdoc/QMClassTopics.h"
#include "quillmarkdoc/QMException.h"
#include "quillmarkdoc/QuillmarkDoc.h"

namespace {

// Prints one tab-separated line per member: section heading, member topic number, declaration.
// Properties come first, then methods, then events.
int RunClassMembers(const QStringList &args)
{
    qmtool::ExpectArgumentCount(args, 2);
    // A TOPICID that does not parse as a number is a usage error; a number that names no topic
    // raises the document's exception instead.
    const std::optional<int32_t> number = TryStrToInt(args.at(1));
    if (!number)
        throw qmtool::UsageError(QStringLiteral("TOPICID is not a number: %1").arg(args.at(1)));

    TQuillmarkDoc doc;
    doc.LoadFromFile(args.at(0));
    TQMTopic *topic = doc.Topics()->FindTopic(*number);
    if (!topic)
        throw EQMException(QStringLiteral("no topic with number %1").arg(*number));
    TQMClassTopic classTopic;
    // ReadFromTopic raises when the topic's title does not end in a class word, so any other topic
    // stops the command here.
    classTopic.ReadFromTopic(topic);

    const std::pair<const TQMClassMemberTopics *, QString> sections[] = {
        {classTopic.Properties(), QMClassTopicStrings::Properties()},
        {classTopic.Methods(), QMClassTopicStrings::Methods()},
        {classTopic.Events(), QMClassTopicStrings::Events()},
    };
    QByteArray out;
    for (const auto &[members, section] : sections) {
        for (int i = 0; i < members->Count(); ++i) {
            const TQMClassMemberTopic *member = members->Items(i);
            // Numbers are zero-padded to six digits, so topic 42 prints as 000042; a member whose
            // topic has been cleared prints "-".
            const QString topicNumber = member->Topic()
                                            ? QString::asprintf("%6.6d", member->Topic()->TopicID())
                                            : QStringLiteral("-");
            // The heading repeats on every line, so each line can be read on its own without
            // tracking section changes.
            out.append((section + u'\t' + topicNumber + u'\t' + member->Declaration()).toUtf8());
            out.append('\n');
        }
    }
    qmtool::WriteOut(out);
    return 0;
}

const qmtool::CommandRegistration registration({
    QStringLiteral("class-members"),
    QStringLiteral("class-members FILE TOPICID"),
    false,
    RunClassMembers,
});

} // namespace
