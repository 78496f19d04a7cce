// qmtool sort-text FILE --topics LIST [--descending] -o OUT
// Runs Sort Topic Text as the wizard page does and writes the result to OUT.

#include "CommandLine.h"
#include "WizardArguments.h"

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

using qmtool::EncodingOfFile;
using qmtool::TopicsOfList;
using qmtool::UsageError;

// Sorting asks nothing and a script cannot cancel.
class TScriptView : public IWizardRunView
{
public:
    // Every confirmation is answered yes, so the run never stops at a warning.
    bool Confirm(const QString &) override { return true; }
};

// Sorts the text of the listed topics, ascending unless --descending is given, writes the project
// to OUT and prints the wizard's summary.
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
    // The encoding is taken from the input's preamble so that OUT keeps the same one.
    const TEncoding *encoding = EncodingOfFile(fileName);
    const QList<TQMTopic *> topics = TopicsOfList(doc, list);

    TSortTopicTextSettings settings;
    settings.Ascending = !descending;
    TSortTopicTextWizard wizard(settings);
    TScriptView view;
    // The frame gets no to-do list, so no to-do file is read or written.
    TWizardRunFrame frame(doc);
    const TWizardRunResult result = frame.Run(wizard, topics, view);
    // Only cancelled and failed runs raise; every other outcome goes on, prints its warnings on
    // the error stream and saves OUT.
    if (result.Outcome == TWizardRunResult::roCancelled || result.Outcome == TWizardRunResult::roFailed)
        throw EQMException(result.Error);
    for (const QString &warning : result.Warnings)
        qmtool::WriteError(warning);

    doc.SaveToFile(out, encoding);
    // The summary comes from the wizard run, after the file has been saved.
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
