#pragma once
// Class member topics: one line of source declaration becomes a titled,
// keyworded member topic built from a rich-text template, with its See Also
// and Example sub-topics, its line in the class's Properties, Methods or
// Events section topic and its contents entry, as one undoable step. The
// member dialog and the command line share everything here.

#include "wizards/WizardRunFrame.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>

class TQMTopic;
class TQuillmarkDoc;
class TQuillmarkDocStack;
class TRichTextBuffer;

enum class TMemberKind { Property = 0, Method = 1, Event = 2 };
enum class TMemberVisibility { Protected = 0, Public = 1, Published = 2 };

// What the member dialog holds.
struct TClassMemberSettings
{
    // The text of the class list, "TMyClass class".
    QString ClassText;
    // The class topic picked from the list; none when the text was typed.
    TQMTopic *ClassTopic = nullptr;
    QString Declaration = QStringLiteral("property MyProperty: TMyType;");
    TMemberKind Kind = TMemberKind::Property;
    TMemberVisibility Visibility = TMemberVisibility::Public;
    bool CreateAtEnd = false;
    bool CreateTOC = true;
    bool AddSeeAlso = true;
    bool AddExample = true;
};

namespace ClassMember {

QString MemberClass(const QString &classText);
QString ClassKindWord(const QString &classText);
QString MemberName(const QString &declaration);
QString KindWord(TMemberKind kind);
QString KindPlural(TMemberKind kind);
// "MyProperty property".
QString MemberTitle(const TClassMemberSettings &settings);
// "TMyClass_MyProperty;MyProperty_Property;MyProperty".
QString AKeywords(const TClassMemberSettings &settings);
// "MyProperty,TMyClass;TMyClass,MyProperty".
QString Keywords(const TClassMemberSettings &settings);
// "interface" for an interface, "class" for everything else.
QString ClassTypeWord(const QString &classText);

// The section headings of a class topic, in the order their links stand in
// its header; the last one is empty.
const std::array<QString, 8> &SectionLabels();
// The index of the label (any letter case), 7 for one not in the table.
int SectionIndex(const QString &label);

// The template a new member dialog starts with.
QString DefaultTemplate();

// The member topic's text: the template with every placeholder replaced, the
// replacements taking the formatting of what they replace. The See Also and
// Example markers of options that are off are removed; those of options that
// are on stay for the creation to turn into links, or show as their labels
// when forPreview is set. A declaration the "*SourceCode" macro cannot format
// gets the macro's font, size and colour directly.
QStringList BuildMemberText(const TQuillmarkDoc &doc, const QString &templateRtf,
                            const TClassMemberSettings &settings, bool forPreview);

// The title up to its first blank.
QString TitleFirstWord(const TQMTopic &topic);

// Where a link labelled label goes in the text of a class or member topic:
// before the first link of a section that comes later, else before the
// "{keepn}" marker, else before "unit", else at the start of the second line.
int SectionLinkPosition(const TRichTextBuffer &buffer, const QString &label);

// Topics a creation touched, in the order it first touched them.
struct TTouchedTopic
{
    TQMTopic *Topic;
    bool Created;
};

// The sub-topic the parent's link labelled label leads to; a missing one is
// created, titled "<first word of the parent> - <label>", and linked from the
// parent. With marker, a marker word in the parent's text is where that link
// goes (the marker is removed either way).
TQMTopic *FindOrCreateSectionTopic(TQuillmarkDoc &doc, TQMTopic *parent, const QString &label, bool rewrite,
                                   bool keepNumber, const QString &heading,
                                   QList<TTouchedTopic> *touched = nullptr,
                                   const QString &marker = QString());

// Files the member under the section heading of its class's contents entry,
// newest first; a class without an entry leaves the contents unchanged.
void AddMemberToContents(TQuillmarkDoc &doc, TQMTopic *classTopic, TQMTopic *memberTopic,
                         const QString &memberName, int sectionIndex);

// The creation's work on the project as it stands, without the undo step
// and the numbering rule the run frame sets up around it: the member topic,
// its sub-topics, its line in the class's section topic and its contents
// entry. Returns the member topic.
TQMTopic *AddClassMember(TQuillmarkDoc &doc, const TClassMemberSettings &settings, const QString &templateRtf,
                         QList<TTouchedTopic> *touched = nullptr);

} // namespace ClassMember

// One creation inside the run frame.
class TCreateClassMemberWizard : public TWizard
{
public:
    TCreateClassMemberWizard(const TClassMemberSettings &settings, const QString &templateRtf);
    QString SummaryText() const override;
    bool Prepare(TWizardRun &run) override;
    void SetNumbering(TQuillmarkDoc &doc) override;
    void Execute(TWizardRun &run) override;

    TQMTopic *MemberTopic() const { return m_member; }
    const QList<ClassMember::TTouchedTopic> &Touched() const { return m_touched; }

private:
    TClassMemberSettings m_settings;
    QString m_template;
    TQMTopic *m_member = nullptr;
    QList<ClassMember::TTouchedTopic> m_touched;
};

struct TCreateClassMemberResult
{
    TWizardRunResult Run;
    TQMTopic *MemberTopic = nullptr;
    QList<ClassMember::TTouchedTopic> Touched;
};

// Creates the member topic as one undo step (when the project keeps undo
// steps); a creation that fails leaves the project, its numbering settings
// included, as it was.
TCreateClassMemberResult CreateClassMemberTopic(TQuillmarkDoc &doc, TQuillmarkDocStack *undoStack,
                                                const TClassMemberSettings &settings,
                                                const QString &templateRtf, IWizardRunView &view);
