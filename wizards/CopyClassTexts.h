#pragma once
// Copy Class/Interface Topic Texts: pairs each member of a target class with
// a member of a source class (of this project or of another project file
// opened for reading) and copies the description, See Also and Example texts
// of the source members into the paired target members' topics. Links in the
// copied part that reach the source class's own topics are carried over to
// the target class's; every topic that received text has the status
// "Merged", and the whole copy is one undo step.

#include "wizards/WizardRunFrame.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

class TQMClassMemberTopic;
class TQMClassMemberTopics;
class TQMClassTopic;
class TQMTopic;
class TQuillmarkDoc;
class TQuillmarkDocStack;

namespace CopyClassTexts {

// What a pairing choice shows for a member: its declaration, or its topic's
// title without one, with every ";" removed.
QString ChoiceText(const TQMClassMemberTopic &member);
// The index of the choice that shares the longest case-insensitive prefix
// with the name (the earlier one of equals), or -1 ("No Copy") when none
// shares even its first character.
int BestChoice(const QString &name, const QStringList &choices);

// One row of the pairing: a target member and the source member chosen for
// it, none for "No Copy".
struct TMemberPair
{
    TQMClassMemberTopic *To = nullptr;
    TQMClassMemberTopic *From = nullptr;
};
// Every target member in section order, each paired with its best choice
// among the source members of the same section.
QList<TMemberPair> DefaultPairs(const TQMClassTopic &from, const TQMClassTopic &to);

// Source topic number to target topic number: the class topics, their See
// Also topics, and per pair the member topics and their See Also and
// Example topics.
QHash<int, int> TopicMap(const TQMClassTopic &from, const TQMClassTopic &to, const QList<TMemberPair> &pairs);

struct TCopySettings
{
    bool Append = true;
    bool FixLinks = true;
    bool CopySeeAlso = true;
    bool CopyExample = true;
};

// The target's text as a copy would leave it, links not fixed: for the
// preview.
QStringList PreviewText(const TQMTopic &target, const TQMTopic &source, bool append);

} // namespace CopyClassTexts

class TCopyClassTextsWizard : public TWizard
{
public:
    // The source class may belong to another document; its links then name
    // topics of that document.
    TCopyClassTextsWizard(const TQMClassTopic &from, const TQMClassTopic &to,
                          const QList<CopyClassTexts::TMemberPair> &pairs,
                          const CopyClassTexts::TCopySettings &settings);
    QString SummaryText() const override;
    void Execute(TWizardRun &run) override;

    // The topics that received text, in the order they did.
    const QList<TQMTopic *> &Merged() const { return m_merged; }

private:
    void CopySection(TWizardRun &run, TQMTopic *target, TQMTopic *source, const QString &marker);

    const TQMClassTopic &m_from;
    const TQMClassTopic &m_to;
    QList<CopyClassTexts::TMemberPair> m_pairs;
    CopyClassTexts::TCopySettings m_settings;
    QHash<int, int> m_map;
    bool m_foreignSource = false;
    QList<TQMTopic *> m_merged;
};

// Runs the copy as one undo step (when the project keeps undo steps). A copy
// that fails leaves the project as it was.
TWizardRunResult CopyClassTopicTexts(TQuillmarkDoc &doc, TQuillmarkDocStack *undoStack,
                                     const TQMClassTopic &from, const TQMClassTopic &to,
                                     const QList<CopyClassTexts::TMemberPair> &pairs,
                                     const CopyClassTexts::TCopySettings &settings, IWizardRunView &view,
                                     QList<TQMTopic *> *merged = nullptr);
