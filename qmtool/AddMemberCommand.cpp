// qmtool add-member FILE --class TOPICID --decl TEXT [--kind property|method|event]
//                       [--visibility published|public|protected] [--at-end]
//                       [--see-also] [--example] [--toc] -o OUT
// Creates a class member topic as the member dialog's OK does, with the
// default template. Without --at-end the member takes the first free number
// after the class topic, which a script has made its current topic.

#include "CommandLine.h"
#include "WizardArguments.h"

#include "foundation/Convert.h"
#include "foundation/TextEncoding.h"
#include "quillmarkdoc/QMClassTopics.h"
#include "quillmarkdoc/QMException.h"
#include "quillmarkdoc/QuillmarkDoc.h"
#include "wizards/ClassMemberTopic.h"

#include <QFile>

#include <optional>

namespace {

using qmtool::EncodingOfFile;
using qmtool::UsageError;

// A script has no one to ask; creating a member asks nothing anyway.
class TScriptView : public IWizardRunView
{
public:
    // Answers yes to every confirmation, so a run never stops to ask.
    bool Confirm(const QString &) override { return true; }
};

// Returns the value paired with the first name equal to value; with no match the error lists every
// name in the order given, e.g. unknown kind 'field' (property, method, event).
template<class T>
T Choice(const QString &option, const QString &value,
         std::initializer_list<std::pair<const char *, T>> choices)
{
    QStringList names;
    for (const auto &[name, choice] : choices) {
        if (value == QLatin1String(name))
            return choice;
        names.append(QLatin1String(name));
    }
    throw UsageError(
        QStringLiteral("unknown %1 '%2' (%3)").arg(option, value, names.join(QStringLiteral(", "))));
}

// Checks every option before the project is loaded, creates the member in memory, saves to OUT,
// and prints one tab-separated line for each topic the creation touched.
int RunAddMember(const QStringList &arguments)
{
    // Options are taken from a copy, so that what remains is the single FILE argument read later
    // as args.at(0).
    QStringList args = arguments;
    const QString classOption = qmtool::TakeOption(args, QStringLiteral("--class"));
    const QString declaration = qmtool::TakeOption(args, QStringLiteral("--decl"));
    const QString kind = qmtool::TakeOption(args, QStringLiteral("--kind"), QStringLiteral("property"));
    const QString visibility =
        qmtool::TakeOption(args, QStringLiteral("--visibility"), QStringLiteral("public"));
    const QString out = qmtool::TakeOption(args, QStringLiteral("-o"));
    TClassMemberSettings settings;
    settings.CreateAtEnd = qmtool::TakeFlag(args, QStringLiteral("--at-end"));
    settings.AddSeeAlso = qmtool::TakeFlag(args, QStringLiteral("--see-also"));
    settings.AddExample = qmtool::TakeFlag(args, QStringLiteral("--example"));
    settings.CreateTOC = qmtool::TakeFlag(args, QStringLiteral("--toc"));
    qmtool::ExpectArgumentCount(args, 1);
    if (classOption.isEmpty())
        throw UsageError(QStringLiteral("--class is required"));
    if (out.isEmpty())
        throw UsageError(QStringLiteral("-o is required"));
    // The class topic is looked up by its number, so --class must parse as an integer.
    const std::optional<int32_t> number = TryStrToInt(classOption);
    if (!number)
        throw UsageError(QStringLiteral("--class is not a topic number: %1").arg(classOption));
    settings.Kind = Choice<TMemberKind>(QStringLiteral("kind"), kind,
                                        {{"property", TMemberKind::Property},
                                         {"method", TMemberKind::Method},
                                         {"event", TMemberKind::Event}});
    settings.Visibility = Choice<TMemberVisibility>(QStringLiteral("visibility"), visibility,
                                                    {{"protected", TMemberVisibility::Protected},
                                                     {"public", TMemberVisibility::Public},
                                                     {"published", TMemberVisibility::Published}});
    settings.Declaration = declaration;
    // A declaration from which no member name can be read is rejected before the project file is
    // read.
    if (ClassMember::MemberName(declaration).trimmed().isEmpty())
        throw UsageError(QStringLiteral("--decl names no member: '%1'").arg(declaration));

    const QString fileName = args.at(0);
    TQuillmarkDoc doc;
    doc.LoadFromFile(fileName);
    // The output is saved in the encoding the input file was written in.
    const TEncoding *encoding = EncodingOfFile(fileName);
    TQMTopic *classTopic = doc.Topics()->FindTopic(*number);
    if (!classTopic)
        throw UsageError(QStringLiteral("no topic with number %1").arg(*number));
    // The number must name an existing topic whose title reads as a class topic.
    if (!IsClassTopicTitle(classTopic->Title()))
        throw UsageError(
            QStringLiteral("topic %1 is not a class topic: %2").arg(*number).arg(classTopic->Title()));
    settings.ClassTopic = classTopic;
    settings.ClassText = classTopic->GetDisplayName();
    // Creation works from the current topic, as in the dialog, so the class topic is made current
    // first.
    doc.SetTopicIndex(classTopic->Index());

    TScriptView view;
    const TCreateClassMemberResult result =
        CreateClassMemberTopic(doc, nullptr, settings, ClassMember::DefaultTemplate(), view);
    // Any outcome other than done ends the command with the run's error, and OUT is not written.
    if (result.Run.Outcome != TWizardRunResult::roDone)
        throw EQMException(result.Run.Error);
    doc.SaveToFile(out, encoding);

    // The listing is written only after the save; each line is number, created or changed, and
    // title, where %6.6d pads topic 42 to 000042.
    QByteArray lines;
    for (const ClassMember::TTouchedTopic &touched : result.Touched) {
        lines += QStringLiteral("%1\t%2\t%3\n")
                     .arg(QString::asprintf("%6.6d", touched.Topic->TopicID()),
                          touched.Created ? QStringLiteral("created") : QStringLiteral("changed"),
                          touched.Topic->Title())
                     .toUtf8();
    }
    qmtool::WriteOut(lines);
    return 0;
}

// Built at namespace scope, this object makes add-member known to the command line with its usage
// text.
const qmtool::CommandRegistration registration({
    QStringLiteral("add-member"),
    QStringLiteral(
        "add-member FILE --class TOPICID --decl TEXT [--kind property|method|event] "
        "[--visibility published|public|protected] [--at-end] [--see-also] [--example] [--toc] -o OUT"),
    false,
    RunAddMember,
});

} // namespace
