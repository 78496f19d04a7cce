/*
 * Pairs the members of a source and a target class by the longest shared name prefix, maps source
 * topic numbers to target ones from those pairs, and runs the copy as a wizard. Execute builds the
 * number map, then for each full pair calls CopySection for the description and, when the settings
 * ask, for the See Also and Example topics. CopySection renumbers links in a copy of the source
 * text through that map before merging it into the target. The map, the foreign-source flag and
 * the merged list are rebuilt by each Execute and shared by its CopySection calls.
 */
#include "wizards/CopyClassTexts.h"

#include "foundation/StringList.h"
#include "quillmarkdoc/QMClassTopicStrings.h"
#include "quillmarkdoc/QMClassTopics.h"
#include "quillmarkdoc/QMTopics.h"
#include "quillmarkdoc/QuillmarkDoc.h"
#include "quillmarkdoc/QuillmarkDocStrings.h"
#include "richtext/RichTextBuffer.h"
#include "textutil/RichTextHelpers.h"
#include "wizards/MoveTopics.h"
#include "wizards/WizardStrings.h"

#include <optional>

namespace {

const QString DescriptionMarker = QStringLiteral("description");
const QString LineBreak = QStringLiteral("\r\n");

// Index 0 gives the properties, 1 the methods, and every other index the events; DefaultPairs
// walks 0 to 2, so each section is read once.
const TQMClassMemberTopics *Section(const TQMClassTopic &cls, int index)
{
    switch (index) {
    case 0:
        return cls.Properties();
    case 1:
        return cls.Methods();
    default:
        return cls.Events();
    }
}

// An entry is added only when both topics exist, so a See Also or Example topic missing on either
// side maps nothing.
void MapTopics(QHash<int, int> &map, const TQMTopic *from, const TQMTopic *to)
{
    if (from && to)
        map.insert(from->TopicID(), to->TopicID());
}

} // namespace

namespace CopyClassTexts {

QString ChoiceText(const TQMClassMemberTopic &member)
{
    QString text = member.Declaration();
    if (text.isEmpty() && member.Topic())
        text = member.Topic()->Title();
    return text.remove(u';');
}

// Counts matching leading characters after case folding each one. For the name "Add(x)" and the
// choices "Append" and "AddItem", the counts are 1 and 3, so 1 comes back. The strict comparison
// keeps the earlier of equal counts, and bestLength starting at 0 leaves -1 when every count is 0,
// as with an empty name or list.
int BestChoice(const QString &name, const QStringList &choices)
{
    int best = -1;
    int bestLength = 0;
    for (int i = 0; i < choices.size(); ++i) {
        const QString &choice = choices.at(i);
        int length = 0;
        const int most = int(qMin(choice.size(), name.size()));
        while (length < most && choice.at(length).toCaseFolded() == name.at(length).toCaseFolded())
            ++length;
        if (length > bestLength) {
            best = i;
            bestLength = length;
        }
    }
    return best;
}

QList<TMemberPair> DefaultPairs(const TQMClassTopic &from, const TQMClassTopic &to)
{
    QList<TMemberPair> pairs;
    // Targets are matched by their declaration as it stands, while the choices come from
    // ChoiceText; several targets may get the same source member.
    for (int section = 0; section < 3; ++section) {
        const TQMClassMemberTopics *targets = Section(to, section);
        const TQMClassMemberTopics *sources = Section(from, section);
        QStringList choices;
        for (int i = 0; i < sources->Count(); ++i)
            choices.append(ChoiceText(*sources->Items(i)));
        for (int i = 0; i < targets->Count(); ++i) {
            TQMClassMemberTopic *target = targets->Items(i);
            const int best = BestChoice(target->Declaration(), choices);
            pairs.append(TMemberPair{target, best < 0 ? nullptr : sources->Items(best)});
        }
    }
    return pairs;
}

// QHash::insert replaces an existing key, so when two pairs share a source topic, the later pair
// decides its target number. A "No Copy" pair adds nothing.
QHash<int, int> TopicMap(const TQMClassTopic &from, const TQMClassTopic &to, const QList<TMemberPair> &pairs)
{
    QHash<int, int> map;
    MapTopics(map, from.Topic(), to.Topic());
    MapTopics(map, from.SeeAlso(), to.SeeAlso());
    for (const TMemberPair &pair : pairs) {
        if (!pair.To || !pair.From)
            continue;
        MapTopics(map, pair.From->Topic(), pair.To->Topic());
        MapTopics(map, pair.From->SeeAlsoTopic(), pair.To->SeeAlsoTopic());
        MapTopics(map, pair.From->ExampleTopic(), pair.To->ExampleTopic());
    }
    return map;
}

// The merge works on a local string list, and nothing is written back to the target. The source
// text goes in unrenumbered. The last marker argument is empty when appending and is otherwise the
// description marker, as in CopySection.
QStringList PreviewText(const TQMTopic &target, const TQMTopic &source, bool append)
{
    TRichTextBuffer buffer;
    TStringList text;
    text.Assign(target.Text());
    MergeSectionText(buffer, text, *source.Text(), false, false, DescriptionMarker,
                     append ? QString() : DescriptionMarker);
    return text.ToQStringList();
}

} // namespace CopyClassTexts

// ---------------------------------------------------------------- the copy

TCopyClassTextsWizard::TCopyClassTextsWizard(const TQMClassTopic &from, const TQMClassTopic &to,
                                             const QList<CopyClassTexts::TMemberPair> &pairs,
                                             const CopyClassTexts::TCopySettings &settings)
    : m_from(from)
    , m_to(to)
    , m_pairs(pairs)
    , m_settings(settings)
{}

QString TCopyClassTextsWizard::SummaryText() const
{
    return WizardStrings::TopicsMerged();
}

void TCopyClassTextsWizard::Execute(TWizardRun &run)
{
    // Rebuilt on each run from the current pairs. The source counts as foreign when its class
    // topic belongs to a document other than the run's.
    m_map = CopyClassTexts::TopicMap(m_from, m_to, m_pairs);
    m_merged.clear();
    const TQMTopic *sourceClass = m_from.Topic();
    m_foreignSource = sourceClass && sourceClass->Document() != &run.Document();
    // There is one progress step per pair, unpaired ones included, so the steps reach exactly the
    // maximum.
    run.SetProgressMaximum(int(m_pairs.size()));
    for (const CopyClassTexts::TMemberPair &pair : std::as_const(m_pairs)) {
        if (pair.To && pair.From) {
            CopySection(run, pair.To->Topic(), pair.From->Topic(), DescriptionMarker);
            if (m_settings.CopySeeAlso)
                CopySection(run, pair.To->SeeAlsoTopic(), pair.From->SeeAlsoTopic(),
                            QMClassTopicStrings::SeeAlso());
            if (m_settings.CopyExample)
                CopySection(run, pair.To->ExampleTopic(), pair.From->ExampleTopic(),
                            QMClassTopicStrings::Example());
        }
        run.Step();
    }
}

void TCopyClassTextsWizard::CopySection(TWizardRun &run, TQMTopic *target, TQMTopic *source,
                                        const QString &marker)
{
    // A pair whose member lacks this topic on either side is skipped without a warning.
    if (!target || !source)
        return;
    // Links are carried over in the source's copy before the merge takes its
    // part: only what is copied changes, and the target's own text keeps its
    // links whatever numbers they hold.
    TStringList sourceText;
    sourceText.Assign(source->Text());
    if (m_settings.FixLinks) {
        QStringList problems;
        // The renumbering works on one string joined with CR LF. The copy is split back into lines
        // only when at least one link changed, and otherwise keeps its lines as they were.
        QString text = sourceText.ToQStringList().join(LineBreak);
        // A number the map holds becomes the target class's number, and any other number gets no
        // replacement. The lookup and the renumbering append to the same problems list, and each
        // entry becomes a warning naming the target topic.
        const TTopicNumberLookup lookup = [&](int32_t number) -> std::optional<int32_t> {
            const auto found = m_map.constFind(number);
            if (found != m_map.constEnd())
                return *found;
            // A number of another project names an unrelated topic here.
            if (m_foreignSource)
                problems.append(WizardStrings::LinkOutsideCopiedClass().arg(number));
            return std::nullopt;
        };
        if (RenumberTopicNumberLinks(text, lookup, &problems) > 0)
            sourceText.AssignStrings(text.split(LineBreak));
        for (const QString &problem : std::as_const(problems))
            run.Warn(WizardStrings::TopicProblem().arg(target->TopicID()).arg(problem));
    }

    TRichTextBuffer buffer;
    TStringList targetText;
    targetText.Assign(target->Text());
    // When the merge fails, the target's text and status stay as they were, and the warning names
    // the marker it looked for.
    if (!MergeSectionText(buffer, targetText, sourceText, false, false, marker,
                          m_settings.Append ? QString() : marker)) {
        run.Warn(WizardStrings::TopicProblem()
                     .arg(target->TopicID())
                     .arg(WizardStrings::NoSectionMarker().arg(marker)));
        return;
    }
    target->SetText(&targetText);
    target->SetStatus(QuillmarkDocStrings::StatusMerged());
    // A target that receives text from more than one call is counted and reselected once, so
    // Merged holds no duplicates.
    if (!m_merged.contains(target)) {
        m_merged.append(target);
        run.AddCount(1);
        run.Reselect(target);
    }
}

TWizardRunResult CopyClassTopicTexts(TQuillmarkDoc &doc, TQuillmarkDocStack *undoStack,
                                     const TQMClassTopic &from, const TQMClassTopic &to,
                                     const QList<CopyClassTexts::TMemberPair> &pairs,
                                     const CopyClassTexts::TCopySettings &settings, IWizardRunView &view,
                                     QList<TQMTopic *> *merged)
{
    TCopyClassTextsWizard wizard(from, to, pairs, settings);
    TWizardRunFrame frame(doc, undoStack);
    // The frame runs over checked topics; this run is about the target class.
    const TWizardRunResult result = frame.Run(wizard, QList<TQMTopic *>{to.Topic()}, view);
    // Merged is handed back only when the run is done; any other outcome leaves the caller's list
    // empty.
    if (merged)
        *merged = result.Outcome == TWizardRunResult::roDone ? wizard.Merged() : QList<TQMTopic *>();
    return result;
}
