// qmtool sort-text FILE --topics LIST [--descending] -o OUT
// Runs Sort Topic Text as the wizard page does and writes the result to OUT.

#include "CommandLine.h"

#include "foundation/Convert.h"
#include "foundation/TextEncoding.h"
#include "quillmarkdoc/QMException.h"
#include "quillmarkdoc/QuillmarkDoc.h"
#include "wizards/SortTopicText.h"
#include "wizards/WizardRunFrame.h"

#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <optional>

namespace {

using qmtool::UsageError;

// "100,105,200-260": single numbers must name a topic; a range takes every
// topic whose number lies in it and must take at least one. The topics are
// sorted in the order the list names them.
QList<TQMTopic *> TopicsOfList(const TQuillmarkDoc &doc, const QString &list)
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
const TEncoding *EncodingOfFile(const QString &fileName)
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

// Sorting asks nothing and a script cannot cancel.
class TScriptView : public IWizardRunView
{
public:
    bool Confirm(const QString &) override { return true; }
};

int RunSortText(const QStringList &arguments)
{
    QStringList args = arguments;
    const QString list = qmtool::TakeOption(args, QStringLiteral("--topics"));
    const QString out = qmtool::TakeOption(args, QStringLiteral("-o"));
    const bool descending = qmtool::TakeFlag(args, QStringLiteral("--descending"));
    qmtool::ExpectArgumentCount(args, 1);
    if (list.isEmpty())
        throw UsageError(QStringLiteral("--topics is required"));
    if (out.isEmpty())
        throw UsageError(QStringLiteral("-o is required"));

    const QString fileName = args.at(0);
    TQuillmarkDoc doc;
    doc.LoadFromFile(fileName);
    const TEncoding *encoding = EncodingOfFile(fileName);
    const QList<TQMTopic *> topics = TopicsOfList(doc, list);

    TSortTopicTextSettings settings;
    settings.Ascending = !descending;
    TSortTopicTextWizard wizard(settings);
    TScriptView view;
    TWizardRunFrame frame(doc);
    const TWizardRunResult result = frame.Run(wizard, topics, view);
    if (result.Outcome == TWizardRunResult::roCancelled || result.Outcome == TWizardRunResult::roFailed)
        throw EQMException(result.Error);
    for (const QString &warning : result.Warnings)
        qmtool::WriteError(warning);

    doc.SaveToFile(out, encoding);
    qmtool::WriteLine(result.Summary);
    return 0;
}

const qmtool::CommandRegistration registration({
    QStringLiteral("sort-text"),
    QStringLiteral("sort-text FILE --topics LIST [--descending] -o OUT"),
    true,
    RunSortText,
});

} // namespace
