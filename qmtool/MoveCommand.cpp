// qmtool move FILE --topics LIST --to N [--option spacing|grid|increment]
//                 [--number N] [--yes] -o OUT
// Runs Move Topics as the wizard page does and writes the result to OUT (and
// the to-dos beside it when the move changed any).

#include "CommandLine.h"
#include "WizardArguments.h"

#include "foundation/Convert.h"
#include "foundation/Stream.h"
#include "foundation/TextEncoding.h"
#include "quillmarkdoc/QMException.h"
#include "quillmarkdoc/QuillmarkDoc.h"
#include "todo/QMTToDo.h"
#include "wizards/MoveTopics.h"
#include "wizards/WizardRunFrame.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <optional>

namespace {

using qmtool::EncodingOfFile;
using qmtool::TopicsOfList;
using qmtool::UsageError;

// A number option in 1 .. 2147483647.
int32_t PositiveNumber(const QString &option, const QString &value)
{
    // "0", "-3" and text that is not a number all give the same usage error, which names the
    // option.
    const std::optional<int32_t> number = TryStrToInt(value);
    if (!number || *number < 1)
        throw UsageError(
            QStringLiteral("%1 must be a number from 1 to 2147483647, not '%2'").arg(option, value));
    return *number;
}

// A script answers the warnings with --yes; without it the first warning
// refuses the move.
class TScriptView : public IWizardRunView
{
public:
    explicit TScriptView(bool yes)
        : m_yes(yes)
    {}

    // Returns the --yes choice. When it refuses, the warning is kept so RunMove can raise it as
    // the reason no output was written.
    bool Confirm(const QString &warning) override
    {
        if (!m_yes)
            m_refusal = warning;
        return m_yes;
    }

    const QString &Refusal() const { return m_refusal; }

private:
    bool m_yes;
    QString m_refusal;
};

// Options are taken out first, so exactly FILE must remain; the three required options are checked
// only after that count.
int RunMove(const QStringList &arguments)
{
    QStringList args = arguments;
    const QString list = qmtool::TakeOption(args, QStringLiteral("--topics"));
    const QString to = qmtool::TakeOption(args, QStringLiteral("--to"));
    const QString option = qmtool::TakeOption(args, QStringLiteral("--option"), QStringLiteral("spacing"));
    const QString number = qmtool::TakeOption(args, QStringLiteral("--number"));
    const QString out = qmtool::TakeOption(args, QStringLiteral("-o"));
    const bool yes = qmtool::TakeFlag(args, QStringLiteral("--yes"));
    qmtool::ExpectArgumentCount(args, 1);
    if (list.isEmpty())
        throw UsageError(QStringLiteral("--topics is required"));
    if (to.isEmpty())
        throw UsageError(QStringLiteral("--to is required"));
    if (out.isEmpty())
        throw UsageError(QStringLiteral("-o is required"));

    TMoveTopicsSettings settings;
    settings.Destination = PositiveNumber(QStringLiteral("--to"), to);
    // Spacing is the default; any other word than the three listed is a usage error before the
    // project is loaded.
    if (option == QLatin1String("spacing"))
        settings.Option = TMoveOption::PreserveSpacing;
    else if (option == QLatin1String("grid"))
        settings.Option = TMoveOption::TopicGrid;
    else if (option == QLatin1String("increment"))
        settings.Option = TMoveOption::Increment;
    else
        throw UsageError(QStringLiteral("unknown option '%1' (spacing, grid, increment)").arg(option));
    if (!number.isEmpty())
        settings.Number = PositiveNumber(QStringLiteral("--number"), number);

    const QString fileName = args.at(0);
    TQuillmarkDoc doc;
    doc.LoadFromFile(fileName);
    const TEncoding *encoding = EncodingOfFile(fileName);
    // Without --number the step is the project's topic grid, which can only be read once the
    // document is loaded.
    if (number.isEmpty())
        settings.Number = doc.TopicGrid();
    std::optional<TXMLToDoListType> toDos;
    // The to-do list is read only when the project's to-do file exists; without it the frame runs
    // with no to-do list and none is written.
    if (const QString toDoName = ToDoFileName(fileName); QFileInfo::exists(toDoName))
        toDos = ReadToDoFile(toDoName);

    const QList<TQMTopic *> topics = TopicsOfList(doc, list);

    TMoveTopicsWizard wizard(settings);
    TScriptView view(yes);
    TWizardRunFrame frame(doc, nullptr, toDos ? &*toDos : nullptr);
    const TWizardRunResult result = frame.Run(wizard, topics, view);
    // Done and nothing-to-do both go on to save. A refusal raises the warning the view kept, and
    // cancel or failure raise the frame's error, so in these cases OUT is not written.
    switch (result.Outcome) {
    case TWizardRunResult::roDone:
    case TWizardRunResult::roNothingToDo:
        break;
    case TWizardRunResult::roDeclined:
        throw EQMException(view.Refusal());
    case TWizardRunResult::roCancelled:
    case TWizardRunResult::roFailed:
        throw EQMException(result.Error);
    }
    for (const QString &warning : result.Warnings)
        qmtool::WriteError(warning);

    const TMoveTopicsReport &report = wizard.Report();
    // OUT is written in the encoding whose preamble the input starts with, even when no topic
    // moved.
    doc.SaveToFile(out, encoding);
    // The to-do file is written beside OUT only when one was read and the move changed at least
    // one to-do.
    if (toDos && report.ToDos > 0)
        WriteToDoFile(*toDos, ToDoFileName(out));

    QByteArray lines;
    // One line per renumbered topic, such as "120 -> 300", followed by the totals line.
    for (const TMoveTopicsReport::Renumbered &topic : report.Topics)
        lines += QByteArray::number(topic.OldNumber) + " -> " + QByteArray::number(topic.NewNumber) + '\n';
    lines += QStringLiteral("%1 topics moved, %2 links in %3 topics, %4 contents entries, %5 to-dos\n")
                 .arg(report.Topics.size())
                 .arg(report.Links)
                 .arg(report.TopicsWithLinks)
                 .arg(report.ContentsEntries)
                 .arg(report.ToDos)
                 .toUtf8();
    qmtool::WriteOut(lines);
    return 0;
}

const qmtool::CommandRegistration registration({
    QStringLiteral("move"),
    QStringLiteral(
        "move FILE --topics LIST --to N [--option spacing|grid|increment] [--number N] [--yes] -o OUT"),
    false,
    RunMove,
});

} // namespace
