/*
 * Turns one source declaration and a rich-text template into a member topic, then links it into
 * the project. BuildMemberText fills the template's placeholders. AddClassMember adds the topic
 * with its title and keywords, and calls FindOrCreateSectionTopic for the See Also and Example
 * sub-topics and for the class's section topic. It then appends the member's line to that section
 * topic and files an entry in the contents. TCreateClassMemberWizard runs that work inside the run
 * frame. Every topic created or rewritten goes into the touched list once, in the order it was
 * first touched.
 */
#include "wizards/ClassMemberTopic.h"

#include "foundation/Convert.h"
#include "foundation/StringList.h"
#include "quillmarkdoc/QMContents.h"
#include "quillmarkdoc/QMException.h"
#include "quillmarkdoc/QMLinks.h"
#include "quillmarkdoc/QMTextMacros.h"
#include "quillmarkdoc/QMTopics.h"
#include "quillmarkdoc/QuillmarkDoc.h"
#include "richtext/RichTextBuffer.h"
#include "textutil/DeclarationHelpers.h"
#include "textutil/QMTextMacroApply.h"
#include "textutil/RichTextLinks.h"
#include "wizards/ClassMemberStrings.h"

#include <optional>

namespace S = ClassMemberStrings;

namespace {

const QColor LinkGreen(0, 128, 0);
const QColor MarkupRed(128, 0, 0);
const QColor HeadingBlue(0, 0, 255);

const QString TitlePlaceholder = QStringLiteral("__TITLE__");
const QString ClassPlaceholder = QStringLiteral("__CLASS__");
const QString ClassTypePlaceholder = QStringLiteral("__CLASSTYPE__");
const QString DeclarationPlaceholder = QStringLiteral("__DECLARATION__");
const QString SeeAlsoMarker = QStringLiteral("__SEEALSO__");
const QString ExampleMarker = QStringLiteral("__EXAMPLE__");

// Replaces every occurrence; the replacement takes the character format of
// the text it replaces. Returns the first occurrence's offset, -1 for none.
int ReplacePlaceholder(TRichTextBuffer &buffer, const QString &placeholder, const QString &value)
{
    // The offset of the first match stays valid to the end, because every later replacement lies
    // after it.
    int first = -1;
    int from = 0;
    for (;;) {
        const int at = buffer.Find(placeholder, from, -1, TFindOption::MatchCase);
        if (at < 0)
            break;
        if (first < 0)
            first = at;
        // The placeholder is selected first so that SelAttributes below reads the format of the
        // text being replaced.
        buffer.SetSelection(at, int(placeholder.size()));
        if (value.isEmpty()) {
            // Selecting the first character keeps its format for nothing;
            // deleting the range is all that is wanted.
            buffer.SetSelText(QString());
        } else {
            const TTextAttributes attributes = buffer.SelAttributes();
            buffer.SetSelText(value);
            buffer.SetSelection(at, int(value.size()));
            buffer.SetSelAttributes(attributes, TTextAttribute::All);
        }
        // Searching resumes after the inserted text, so a value that itself contains the
        // placeholder is not replaced again and the loop cannot run forever. For an empty value
        // this is the match's own offset.
        from = at + int(value.size());
    }
    return first;
}

// A colour of the project file (0x00BBGGRR; negative values are system
// colours, of which a member topic only ever wants the automatic one).
QColor FileColor(int color)
{
    if (color < 0)
        return QColor();
    // The low byte is red and the third byte is blue: 0x00FF8000 gives red 0x00, green 0x80, blue
    // 0xFF.
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

// Looks the macro up by name in any letter case; returns null when the project has no macro list
// or no macro of that name.
const TQMTextMacro *MacroNamed(const TQuillmarkDoc &doc, const QString &name)
{
    const TQMTextMacros *macros = doc.TextMacros();
    for (int i = 0; macros && i < macros->Count(); ++i) {
        if (macros->Items(i)->Name().compare(name, Qt::CaseInsensitive) == 0)
            return macros->Items(i);
    }
    return nullptr;
}

// The source-code macro is a syntax macro, which the engine refuses to
// apply; the declaration then still gets the macro's look, so the topic
// never stops half-built with placeholders left in it.
void FormatDeclaration(const TQuillmarkDoc &doc, TRichTextBuffer &buffer)
{
    if (const TQMTextMacro *macro = MacroNamed(doc, S::SourceCodeMacro())) {
        if (macro->IsSyntaxMacro()) {
            TTextAttributes attributes;
            attributes.color = FileColor(macro->Color());
            attributes.size = macro->Size();
            TTextAttributeSet which = TTextAttribute::Color;
            if (macro->Size() > 0)
                which |= TTextAttribute::Size;
            // The size is set only when the macro gives a positive one; otherwise only the colour
            // changes and the template's size stays.
            buffer.SetSelAttributes(attributes, which);
        } else {
            ApplyTextMacro(*macro, buffer);
        }
    }
    // The font is set in both branches and also when no such macro exists, so the declaration is
    // always shown in the Courier New face.
    buffer.SetSelFontName(S::CourierNew());
}

// RTF text of a plain string: escapes and non-ASCII characters as \u.
QString RtfEscaped(const QString &text)
{
    QString out;
    for (const QChar c : text) {
        if (c == u'\\' || c == u'{' || c == u'}') {
            out += u'\\';
            out += c;
        } else if (c.unicode() > 127) {
            out += QStringLiteral("\\u%1?").arg(int(int16_t(c.unicode())));
        } else {
            out += c;
        }
    }
    return out;
}

void StoreText(TQMTopic &topic, const TRichTextBuffer &buffer)
{
    CopyRichText(buffer, *topic.Text());
}

// A topic already in the list keeps its first entry, so a topic created and then rewritten stays
// marked as created.
void Touch(QList<ClassMember::TTouchedTopic> *touched, TQMTopic *topic, bool created)
{
    if (!touched)
        return;
    for (const ClassMember::TTouchedTopic &entry : *touched) {
        if (entry.Topic == topic)
            return;
    }
    touched->append({topic, created});
}

bool IsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == u'_';
}

// Case-insensitive search for a pattern that starts a word: nothing of a
// word may stand right before it, so a link's markup that follows its hot
// spot ("TMyClass{linkID=100}") is never taken for a free-standing section
// link, and a new link never lands between a hot spot and its markup. At
// the end only a pattern that ends in a word character needs a boundary:
// "Properties{linkid=" is followed by the link's digits, "unit" must not
// match inside "units".
int FindWholeWord(const QString &text, const QString &pattern)
{
    // Each new search starts one character after the last match rather than after its end. For
    // "units unit" with "unit", the match at 0 fails the end test because 's' follows, and the
    // match at 6 succeeds at the end of the text.
    for (int at = text.indexOf(pattern, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(pattern, at + 1, Qt::CaseInsensitive)) {
        const int end = at + int(pattern.size());
        const bool startOk = at == 0 || !IsWordChar(text.at(at - 1));
        const bool endOk = !IsWordChar(pattern.back()) || end >= text.size() || !IsWordChar(text.at(end));
        if (startOk && endOk)
            return at;
    }
    return -1;
}

std::optional<int32_t> LinkTopicNumber(const QString &target)
{
    // Only the text before the first '>' is read as the number, so "100>Main" gives 100. Text that
    // is not a number gives no value.
    const int window = target.indexOf(u'>');
    return TryStrToInt(QStringView(target).left(window < 0 ? target.size() : window).trimmed());
}

bool IsSectionHeading(const QString &title)
{
    const auto &labels = ClassMember::SectionLabels();
    // Only the first seven labels count, so the empty last label never makes an untitled entry a
    // heading.
    for (int i = 0; i < 7; ++i) {
        if (labels[i].compare(title, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

} // namespace

namespace ClassMember {

QString MemberClass(const QString &classText)
{
    return ExtractWord(classText, 0, QStringLiteral(" "));
}

QString ClassKindWord(const QString &classText)
{
    return ExtractWord(classText, 1, QStringLiteral(" "));
}

QString MemberName(const QString &declaration)
{
    // A declaration without a second word comes back whole from the word
    // splitter; it names no member then, rather than being taken for one.
    const QString word = ExtractWord(declaration, 1, QStringLiteral(" :;("));
    // "property MyProperty: TMyType;" gives "MyProperty", since blanks, colons, semicolons and
    // parentheses all split words.
    return word == declaration ? QString() : word;
}

QString KindWord(TMemberKind kind)
{
    switch (kind) {
    case TMemberKind::Method:
        return QStringLiteral("method");
    case TMemberKind::Event:
        return QStringLiteral("event");
    case TMemberKind::Property:
        // Property falls through to the final return, so a value outside the enum also gives
        // "property".
        break;
    }
    return QStringLiteral("property");
}

// Its results, once capitalized, are the Properties, Methods and Events labels of SectionLabels,
// which AddClassMember relies on to find the class's section topic.
QString KindPlural(TMemberKind kind)
{
    switch (kind) {
    case TMemberKind::Method:
        return QStringLiteral("methods");
    case TMemberKind::Event:
        return QStringLiteral("events");
    case TMemberKind::Property:
        break;
    }
    return QStringLiteral("properties");
}

QString MemberTitle(const TClassMemberSettings &settings)
{
    return MemberName(settings.Declaration) + u' ' + KindWord(settings.Kind);
}

QString AKeywords(const TClassMemberSettings &settings)
{
    const QString name = MemberName(settings.Declaration);
    const QString cls = MemberClass(settings.ClassText);
    return cls + u'_' + name + u';' + name + u'_' + CapitalizeWords(KindWord(settings.Kind)) + u';' + name;
}

QString Keywords(const TClassMemberSettings &settings)
{
    const QString name = MemberName(settings.Declaration);
    const QString cls = MemberClass(settings.ClassText);
    return name + u',' + cls + u';' + cls + u',' + name;
}

QString ClassTypeWord(const QString &classText)
{
    return ClassKindWord(classText).compare(u"interface", Qt::CaseInsensitive) == 0
               ? QStringLiteral("interface")
               : QStringLiteral("class");
}

const std::array<QString, 8> &SectionLabels()
{
    // SectionLinkPosition relies on this order: a new link goes before the first link of any label
    // listed after its own.
    static const std::array<QString, 8> labels = {
        QStringLiteral("Hierarchy"),  QStringLiteral("See Also"),
        QStringLiteral("Properties"), QStringLiteral("Methods"),
        QStringLiteral("Events"),     QStringLiteral("Example"),
        QStringLiteral("Tasks"),      QString(),
    };
    return labels;
}

int SectionIndex(const QString &label)
{
    const auto &labels = SectionLabels();
    for (int i = 0; i < 8; ++i) {
        if (labels[i].compare(label, Qt::CaseInsensitive) == 0)
            return i;
    }
    // An empty label matches the empty last entry and also gives 7.
    return 7;
}

QString DefaultTemplate()
{
    return QStringLiteral(
        "{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl{\\f0\\fnil Arial;}{\\f1\\fnil Courier "
        "New;}{\\f2\\fnil\\fcharset0 Arial;}}{\\colortbl "
        ";\\red0\\green0\\blue255;\\red0\\green128\\blue0;\\red128\\green0\\blue0;\\red0\\green0\\blue0;}"
        "\\viewkind4\\uc1\\pard\\cf1\\b\\f0\\fs32 __TITLE__\\par \\cf0\\b0\\fs16\\par "
        "\\pard\\tx1440\\tx2880\\tx4320\\tx5760\\tx7200\\tx8640\\{keepn\\}\\cf0\\b\\fs22\\par Applies "
        "to\\par "
        "\\cf2\\b0\\strike\\fs20 __CLASS__\\strike0\\cf4  __CLASSTYPE__\\par\\par \\cf0\\b\\fs22 "
        "Declaration\\par \\f1\\fs20 __DECLARATION__\\b0 \\par \\f0\\b\\fs22 Description\\par "
        "\\b0\\f2\\fs20 <<< Description >>>\\par }");
}

QStringList BuildMemberText(const TQuillmarkDoc &doc, const QString &templateRtf,
                            const TClassMemberSettings &settings, bool forPreview)
{
    TRichTextBuffer buffer;
    buffer.LoadRtf(templateRtf);

    // Markers of options that are off are removed before anything else. The preview replacement
    // below therefore only finds markers of options that are on.
    const std::pair<const QString &, bool> markers[] = {{SeeAlsoMarker, settings.AddSeeAlso},
                                                        {ExampleMarker, settings.AddExample}};
    for (const auto &[marker, on] : markers) {
        if (!on)
            ReplacePlaceholder(buffer, marker, QString());
    }

    const QString &declaration = settings.Declaration;
    int at = ReplacePlaceholder(buffer, DeclarationPlaceholder, declaration);
    // A missing placeholder or an empty declaration leaves nothing to select, so the formatting is
    // skipped.
    if (at >= 0 && !declaration.isEmpty()) {
        buffer.SetSelection(at, int(declaration.size()));
        FormatDeclaration(doc, buffer);
    }

    const QString memberClass = MemberClass(settings.ClassText);
    at = ReplacePlaceholder(buffer, ClassPlaceholder, memberClass);
    // The class name becomes a link to the class topic only when a topic was picked. Typed class
    // text stays plain, keeping the format of the placeholder.
    if (at >= 0 && settings.ClassTopic && !memberClass.isEmpty()) {
        buffer.SetSelection(at, int(memberClass.size()));
        MakeLink(buffer, QString::number(settings.ClassTopic->TopicID()), QString(), false, ltNormal,
                 ltsGreenUnderline, QString(), QString(), doc.UseDelphiLinks());
    }

    ReplacePlaceholder(buffer, ClassTypePlaceholder, ClassTypeWord(settings.ClassText));
    ReplacePlaceholder(buffer, TitlePlaceholder, MemberTitle(settings));

    if (forPreview) {
        ReplacePlaceholder(buffer, SeeAlsoMarker, S::SeeAlso());
        ReplacePlaceholder(buffer, ExampleMarker, S::Example());
    }

    // Every property that is not published, protected ones included, gets the run-time-only note
    // on a new paragraph at the very end of the text.
    if (settings.Visibility != TMemberVisibility::Published && settings.Kind == TMemberKind::Property) {
        buffer.SetSelection(buffer.Length(), 0);
        buffer.SetSelText(u'\r' + S::RunTimeOnly());
    }
    return buffer.RtfLines();
}

QString TitleFirstWord(const TQMTopic &topic)
{
    const QString &title = topic.Title();
    const int blank = title.indexOf(u' ');
    return blank < 0 ? title : title.left(blank);
}

int SectionLinkPosition(const TRichTextBuffer &buffer, const QString &label)
{
    const QString text = buffer.Text();
    const auto &labels = SectionLabels();
    // The search starts at the label's own index, so an existing link of the same label also
    // counts. For "Methods" it tries "Methods", then "Events", "Example", "Tasks" and finally the
    // bare link opening.
    for (int i = SectionIndex(label); i <= 7; ++i) {
        const int at = FindWholeWord(text, labels[i] + S::LinkIdOpening());
        if (at >= 0)
            return at;
    }
    for (const QString &word : {S::KeepN(), S::Unit()}) {
        const int at = FindWholeWord(text, word);
        if (at >= 0)
            return at;
    }
    // This is the last fallback: the start of the second line, or offset 0 for a one-line text.
    return buffer.LineCount() > 1 ? buffer.LineStart(1) : 0;
}

TQMTopic *FindOrCreateSectionTopic(TQuillmarkDoc &doc, TQMTopic *parent, const QString &label, bool rewrite,
                                   bool keepNumber, const QString &heading, QList<TTouchedTopic> *touched,
                                   const QString &marker)
{
    if (!parent)
        throw EQMException(S::NoParentTopic());
    TQMTopics &topics = *doc.Topics();

    int position = 0;
    // FindTopicLink sets position, but this function does not use it afterwards.
    const TLinkInfo link = FindTopicLink(*parent, label, position);
    TQMTopic *section = nullptr;
    std::optional<int32_t> linked;
    if (link.Found()) {
        // A link whose target is not a number stops the whole creation with a conversion error
        // before anything is changed.
        linked = LinkTopicNumber(link.target);
        if (linked)
            section = topics.FindTopic(*linked);
        else
            throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(link.target));
    }

    // A section is also created when the link names a number that no topic has.
    const bool created = section == nullptr;
    if (created) {
        section = topics.Add();
        // A link to a topic that is gone gets its topic back under the number
        // it names: any other number would leave the link leading nowhere,
        // and every later run would make yet another topic.
        if (linked && *linked > 0)
            section->SetTopicID(*linked);
        else if (!keepNumber)
            section->SetTopicID(doc.NextFreeTopicID(parent->Index(), section->TopicID()));
        section->SetTitle(TitleFirstWord(*parent) + S::TitleSeparator() + label);
        doc.SetTopicIndex(section->Index());
        Touch(touched, section, true);
    }

    // A section that already exists keeps its text unless rewrite is set. A new one always gets
    // the heading, bold, in the first colour of its table.
    if (rewrite || created) {
        const QString rtf =
            QStringLiteral("{\\rtf1\\ansi\\deff0{\\fonttbl{\\f0\\fnil Arial;}}{\\colortbl "
                           ";\\red0\\green0\\blue255;\\red0\\green0\\blue0;}\\pard\\cf1\\b\\f0\\fs20 "
                           "%1\\par \\cf2\\b0\\par }")
                .arg(RtfEscaped(heading));
        TRichTextBuffer buffer;
        buffer.LoadRtf(rtf);
        StoreText(*section, buffer);
        Touch(touched, section, false);
    }

    TRichTextBuffer buffer;
    buffer.LoadLines(parent->Text()->ToQStringList());
    // The marker is looked for only when one was given. Its offset, once the marker is removed,
    // becomes the link's place.
    int at = marker.isEmpty() ? -1 : buffer.Find(marker, 0, -1, TFindOption::MatchCase);
    if (at >= 0) {
        buffer.SetSelection(at, int(marker.size()));
        buffer.SetSelText(QString());
    }
    // A parent that already links to the label gets no second link. Its marker, if any, is still
    // removed.
    if (!link.Found()) {
        if (at < 0)
            at = SectionLinkPosition(buffer, label);
        buffer.SetSelection(at, 0);
        buffer.SetSelText(label);
        buffer.SetSelection(at, int(label.size()));
        buffer.SetSelColor(LinkGreen);
        // The label is set green and underlined, with any strikeout the surrounding text had
        // removed.
        buffer.SetSelStyle((buffer.SelAttributes().style | fsUnderline) & ~TFontStyles(fsStrikeOut));
        buffer.SetSelection(at + int(label.size()), 0);
        // The selection is an empty one after the label, so the link's markup lands right behind
        // its hot spot.
        MakeLink(buffer, QString::number(section->TopicID()), QString(), true, ltNormal, ltsNone, QString(),
                 QString(), doc.UseDelphiLinks());
        // The tab goes after whatever MakeLink left selected, which keeps the tab out of the
        // markup.
        buffer.SetSelection(buffer.SelStart() + buffer.SelLength(), 0);
        buffer.SetSelText(QStringLiteral("\t"));
    }
    // The parent is stored and touched only when its text changed: either a marker was removed or
    // a link was added.
    if (at >= 0 || !link.Found()) {
        StoreText(*parent, buffer);
        Touch(touched, parent, false);
    }
    return section;
}

void AddMemberToContents(TQuillmarkDoc &doc, TQMTopic *classTopic, TQMTopic *memberTopic,
                         const QString &memberName, int sectionIndex)
{
    TQMContentsItems &contents = *doc.Contents();
    int classIndex = -1;
    for (int i = 0; i < contents.Count(); ++i) {
        if (contents.Items(i)->Topic() == classTopic) {
            classIndex = i;
            break;
        }
    }
    // A class without a contents entry gets no heading and no member entry.
    if (classIndex < 0)
        return;
    // Section headings stand at the class's level, and members sit one level deeper.
    const int level = contents.Items(classIndex)->Level();
    const QString &label = SectionLabels()[sectionIndex];

    // The class's book is what lies deeper than its entry plus the section
    // headings beside it; the next entry at its level that is no section
    // heading belongs to another class, whose own headings must not be
    // taken for this one's.
    int headingIndex = -1;
    // For example, take a class at level 1 with "Methods" (level 1), a member (level 2), then
    // another class (level 1, with a topic). When looking for "Methods", the scan stops at the
    // heading. When looking for "Events", it stops at the other class and a new heading is
    // inserted.
    for (int i = classIndex + 1; i < contents.Count(); ++i) {
        const TQMContentsItem *item = contents.Items(i);
        if (item->Level() < level)
            break;
        if (item->Level() == level && (item->Topic() || !IsSectionHeading(item->Title())))
            break;
        if (item->Level() == level && item->Title().compare(label, Qt::CaseInsensitive) == 0) {
            headingIndex = i;
            break;
        }
    }
    if (headingIndex < 0) {
        // A new heading goes right after the class's entry, so it comes before any headings the
        // class already has.
        headingIndex = classIndex + 1;
        TQMContentsItem *heading = contents.Insert(headingIndex);
        heading->SetTitle(label);
        heading->SetLevel(level);
    }
    // The member goes right under its heading, before the members already filed there.
    TQMContentsItem *entry = contents.Insert(headingIndex + 1);
    entry->SetTitle(memberName);
    entry->SetLevel(level + 1);
    entry->SetTopic(memberTopic);
}

} // namespace ClassMember

// ---------------------------------------------------------------- the creation

TCreateClassMemberWizard::TCreateClassMemberWizard(const TClassMemberSettings &settings,
                                                   const QString &templateRtf)
    : m_settings(settings)
    , m_template(templateRtf)
{}

QString TCreateClassMemberWizard::SummaryText() const
{
    // This creation has no summary to show.
    return QString();
}

bool TCreateClassMemberWizard::Prepare(TWizardRun &)
{
    // A declaration with no second word, or only blanks, has no member name, and the run stops
    // before changing anything.
    if (ClassMember::MemberName(m_settings.Declaration).trimmed().isEmpty())
        throw EQMException(S::NoMemberName());
    return true;
}

void TCreateClassMemberWizard::SetNumbering(TQuillmarkDoc &doc)
{
    // Creating at the end switches the topic grid on. Otherwise new numbers step by one, which
    // AddClassMember's call to NextFreeTopicID then uses.
    if (m_settings.CreateAtEnd)
        doc.SetTopicGridEnabled(true);
    else
        doc.SetTopicIncrement(1);
}

TQMTopic *ClassMember::AddClassMember(TQuillmarkDoc &doc, const TClassMemberSettings &settings,
                                      const QString &templateRtf, QList<TTouchedTopic> *touched)
{
    using namespace ClassMember;
    TQMTopics &topics = *doc.Topics();
    QList<TTouchedTopic> ownTouched;
    // When the caller passes no list, a local one collects the entries, so the calls below always
    // have a list to fill.
    QList<TTouchedTopic> &touchedTopics = touched ? *touched : ownTouched;
    TQMTopic *classTopic = settings.ClassTopic;
    // A class topic that no longer belongs to this project's topics stops the creation before
    // anything changes.
    if (classTopic && (classTopic->Collection() != &topics))
        throw EQMException(S::ClassTopicGone());

    // The text is built before anything changes, from the settings as they
    // are now, so the class link names the class topic's present number.
    const QStringList text = BuildMemberText(doc, templateRtf, settings, false);

    const int current = doc.TopicIndex();
    TQMTopic *member = topics.Add();
    // With no current topic, or when creating at the end, the member keeps the number Add gave it.
    if (!settings.CreateAtEnd && current >= 0)
        member->SetTopicID(doc.NextFreeTopicID(current, member->TopicID()));
    touchedTopics.append({member, true});

    member->SetTitle(MemberTitle(settings));
    member->SetAKeywords(AKeywords(settings));
    member->SetKeywords(Keywords(settings));
    member->Text()->AssignStrings(text);
    doc.SetTopicIndex(member->Index());

    // The marker strings match the template's markers, so each sub-topic's link takes the marker's
    // place in the member's text.
    if (settings.AddSeeAlso)
        FindOrCreateSectionTopic(doc, member, S::SeeAlso(), false, false, S::SeeAlso(), &touchedTopics,
                                 QStringLiteral("__SEEALSO__"));
    if (settings.AddExample)
        FindOrCreateSectionTopic(doc, member, S::Example(), false, false, S::Example(), &touchedTopics,
                                 QStringLiteral("__EXAMPLE__"));

    if (classTopic) {
        // Gives "Properties", "Methods" or "Events", so the class gets one section topic per
        // member kind.
        const QString label = CapitalizeWords(KindPlural(settings.Kind));
        TQMTopic *section =
            FindOrCreateSectionTopic(doc, classTopic, label, false, false, label, &touchedTopics);

        QString line = QStringLiteral("\t") + S::KeyBitmap() + u'\t' + MemberName(settings.Declaration);
        // Only public properties get the run-time bitmap. Protected properties get the
        // run-time-only note in their text but no bitmap.
        if (settings.Kind == TMemberKind::Property && settings.Visibility == TMemberVisibility::Public)
            line.prepend(S::RuntimeBitmap());
        TRichTextBuffer buffer;
        buffer.LoadLines(section->Text()->ToQStringList());
        // The start is one past the old end, which skips the '\r' inserted before the line.
        const int start = buffer.Length() + 1;
        buffer.SetSelection(buffer.Length(), 0);
        buffer.SetSelText(u'\r' + line);
        buffer.SetSelection(start, int(line.size()));
        buffer.SetSelFontName(S::Arial());
        buffer.SetSelColor(MarkupRed);
        const QString name = MemberName(settings.Declaration);
        // The member's name ends the line, so its offset is the line's end less the name's length.
        // This selects the name alone as the link's hot spot.
        buffer.SetSelection(start + int(line.size() - name.size()), int(name.size()));
        MakeLink(buffer, QString::number(member->TopicID()), QString(), false, ltNormal, ltsGreenUnderline,
                 QString(), QString(), doc.UseDelphiLinks());
        StoreText(*section, buffer);
        Touch(&touchedTopics, section, false);

        if (settings.CreateTOC)
            AddMemberToContents(doc, classTopic, member, name, SectionIndex(label));
    }
    return member;
}

void TCreateClassMemberWizard::Execute(TWizardRun &run)
{
    // The list is cleared so a second execution does not keep the entries of the first.
    m_touched.clear();
    m_member = ClassMember::AddClassMember(run.Document(), m_settings, m_template, &m_touched);
    run.Reselect(m_member);
}

TCreateClassMemberResult CreateClassMemberTopic(TQuillmarkDoc &doc, TQuillmarkDocStack *undoStack,
                                                const TClassMemberSettings &settings,
                                                const QString &templateRtf, IWizardRunView &view)
{
    TCreateClassMemberWizard wizard(settings, templateRtf);
    TWizardRunFrame frame(doc, undoStack);
    // The frame runs over checked topics; this run is about one class topic,
    // or about none when the class was typed by hand.
    TQMTopic *subject = settings.ClassTopic;
    // Without a picked class, the run is about the current topic. With no current topic either,
    // the list holds a single null.
    if (!subject && doc.TopicIndex() >= 0)
        subject = doc.Topics()->Items(doc.TopicIndex());
    TCreateClassMemberResult result;
    result.Run = frame.Run(wizard, QList<TQMTopic *>{subject}, view);
    // The member topic and the touched list are read only when the run finished. For any other
    // outcome they stay empty.
    if (result.Run.Outcome == TWizardRunResult::roDone) {
        result.MemberTopic = wizard.MemberTopic();
        result.Touched = wizard.Touched();
    }
    return result;
}
