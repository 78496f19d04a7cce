/*
 * Gathers the inputs for a new class member topic and runs its creation. The frame fills the class
 * box and a parallel list of class topics together, and re-renders the preview from the template
 * whenever an input changes, but only while a document is bound; Settings takes a snapshot of the
 * inputs. The dialog's Execute binds the document, fills the class list, runs modally, passes the
 * snapshot and the template to CreateClassMemberTopic, and unbinds again.
 * ConnectCreateClassMemberCommand keeps one dialog per window and hands it the model's document
 * and undo stack.
 */
#include "editor/window/NewMemberDialog.h"

#include "editor/AppMainModel.h"
#include "editor/window/MainWindowRunView.h"
#include "quillmarkdoc/QMClassTopicStrings.h"
#include "quillmarkdoc/QMClassTopics.h"
#include "quillmarkdoc/QMTopics.h"
#include "quillmarkdoc/QuillmarkDoc.h"
#include "richtext/RichTextView.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// A class the member list offers: a class topic's title whose name before the
// class word is one word, so "About the TFoo class" is not offered.
bool IsMemberClassTitle(const QString &title)
{
    // Example: if ClassWords holds "class", the title "TFoo class" ends with it, and dropping the
    // word and the character before it leaves "TFoo", which has no space, so it is offered; "About
    // the TFoo class" leaves "About the TFoo" and is not.
    if (!IsClassTopicTitle(title))
        return false;
    for (const QString &word : QMClassTopicStrings::ClassWords()) {
        // Every class word is tried; the title is offered when any of them ends it, in any letter
        // case, with a one-word rest before it.
        if (title.endsWith(word, Qt::CaseInsensitive) &&
            !title.left(title.size() - word.size() - 1).trimmed().contains(u' '))
            return true;
    }
    return false;
}

// Button ids are list positions, which Settings casts straight to the member kind and visibility
// enums; checked must be one of those positions.
QButtonGroup *RadioGroup(QWidget *parent, QLayout *into, const QString &caption, const QString &name,
                         const QStringList &items, int checked)
{
    auto *box = new QGroupBox(caption, parent);
    box->setObjectName(name);
    auto *layout = new QVBoxLayout(box);
    auto *group = new QButtonGroup(box);
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new QRadioButton(items.at(i), box);
        layout->addWidget(button);
        group->addButton(button, i);
    }
    group->button(checked)->setChecked(true);
    into->addWidget(box);
    return group;
}

QCheckBox *Check(QWidget *parent, QLayout *into, const QString &caption, const QString &name, bool checked)
{
    auto *box = new QCheckBox(caption, parent);
    box->setObjectName(name);
    box->setChecked(checked);
    into->addWidget(box);
    return box;
}

} // namespace

TFrameClassMember::TFrameClassMember(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);

    cbClass = new QComboBox(this);
    cbClass->setObjectName(QStringLiteral("cbClass"));
    cbClass->setEditable(true);
    // NoInsert keeps typed text out of the entries, so entry i stays paired with m_classTopics at
    // index i.
    cbClass->setInsertPolicy(QComboBox::NoInsert);
    cbClass->setAccessibleName(QStringLiteral("Class/Interface"));
    auto *classLabel = new QLabel(QStringLiteral("C&lass/Interface:"), this);
    classLabel->setBuddy(cbClass);
    form->addRow(classLabel, cbClass);

    eDeclaration = new QLineEdit(QStringLiteral("property MyProperty: TMyType;"), this);
    eDeclaration->setObjectName(QStringLiteral("eDeclaration"));
    eDeclaration->setAccessibleName(QStringLiteral("Declaration"));
    auto *declarationLabel = new QLabel(QStringLiteral("&Declaration:"), this);
    declarationLabel->setBuddy(eDeclaration);
    form->addRow(declarationLabel, eDeclaration);

    auto *row = new QHBoxLayout;
    layout->addLayout(row);
    rgType =
        RadioGroup(this, row, QStringLiteral("Type"), QStringLiteral("rgType"),
                   {QStringLiteral("&Property"), QStringLiteral("&Method"), QStringLiteral("&Event")}, 0);
    rgVisibility = RadioGroup(
        this, row, QStringLiteral("Visibility"), QStringLiteral("rgVisibility"),
        {QStringLiteral("Prote&cted"), QStringLiteral("P&ublic"), QStringLiteral("Pu&blished")}, 1);
    auto *options = new QVBoxLayout;
    row->addLayout(options);
    cbCreateAtEnd =
        Check(this, options, QStringLiteral("Add Topics to E&nd"), QStringLiteral("cbCreateAtEnd"), false);
    cbCreateTOC = Check(this, options, QStringLiteral("Add to Table of &Contents"),
                        QStringLiteral("cbCreateTOC"), true);
    cbAddSeeAlso =
        Check(this, options, QStringLiteral("Add See Also Topic"), QStringLiteral("cbAddSeeAlso"), true);
    cbAddExample =
        Check(this, options, QStringLiteral("Add Example Topic"), QStringLiteral("cbAddExample"), true);

    pcPages = new QTabWidget(this);
    pcPages->setObjectName(QStringLiteral("pcPages"));
    reTemplate = new TRichTextView(pcPages);
    reTemplate->setObjectName(QStringLiteral("reTemplate"));
    reTemplate->setAccessibleName(QStringLiteral("Template"));
    // The template starts as the library's default RTF, encoded as UTF-8 bytes; edits to it last
    // as long as the frame does.
    reTemplate->LoadRtf(ClassMember::DefaultTemplate().toUtf8());
    rePreview = new TRichTextView(pcPages);
    rePreview->setObjectName(QStringLiteral("rePreview"));
    rePreview->setAccessibleName(QStringLiteral("Preview"));
    rePreview->SetReadOnly(true);
    rePreview->setReadOnly(true);
    pcPages->addTab(reTemplate, QStringLiteral("Templ&ate"));
    pcPages->addTab(rePreview, QStringLiteral("Pre&view"));
    layout->addWidget(pcPages, 1);

    // Besides refreshing the preview, the name change lets the dialog enable or disable OK.
    connect(eDeclaration, &QLineEdit::textChanged, this, [this] {
        UpdatePreview();
        emit MemberNameChanged();
    });
    connect(cbClass, &QComboBox::currentTextChanged, this, &TFrameClassMember::UpdatePreview);
    connect(rgType, &QButtonGroup::idClicked, this, &TFrameClassMember::UpdatePreview);
    connect(rgVisibility, &QButtonGroup::idClicked, this, &TFrameClassMember::UpdatePreview);
    connect(cbAddSeeAlso, &QCheckBox::clicked, this, &TFrameClassMember::UpdatePreview);
    connect(cbAddExample, &QCheckBox::clicked, this, &TFrameClassMember::UpdatePreview);
    // Template edits and the two placement boxes are not connected to any refresh, so opening the
    // preview tab is what brings it up to date with them.
    connect(pcPages, &QTabWidget::currentChanged, this, [this](int index) {
        if (pcPages->widget(index) == rePreview)
            UpdatePreview();
    });
}

void TFrameClassMember::SetDocument(TQuillmarkDoc *doc)
{
    m_doc = doc;
}

void TFrameClassMember::FillClassList(const TQMTopics *topics)
{
    const QString text = cbClass->currentText();
    // Blocking signals keeps clear and addItem from running UpdatePreview against a half-filled
    // list; the preview next updates on the next input change.
    const QSignalBlocker blocker(cbClass);
    cbClass->clear();
    m_classTopics.clear();
    if (topics) {
        for (int i = 0; i < topics->Count(); ++i) {
            TQMTopic *topic = topics->Items(i);
            if (IsMemberClassTitle(topic->Title())) {
                cbClass->addItem(topic->GetDisplayName());
                // The box entry and its topic are appended together, which keeps their indices
                // equal for Settings.
                m_classTopics.append(topic);
            }
        }
    }
    // The old text selects a matching entry in any letter case, or index -1 when none matches; the
    // edit text is then set back to what was typed, or emptied when no topics are given.
    cbClass->setCurrentIndex(cbClass->findText(text, Qt::MatchFixedString));
    cbClass->setEditText(topics ? text : QString());
}

TClassMemberSettings TFrameClassMember::Settings() const
{
    TClassMemberSettings settings;
    settings.ClassText = cbClass->currentText();
    const int entry = cbClass->findText(settings.ClassText, Qt::MatchFixedString);
    // The bounds check covers the -1 that findText gives for a class typed by hand.
    settings.ClassTopic = entry >= 0 && entry < m_classTopics.size() ? m_classTopics.at(entry) : nullptr;
    settings.Declaration = eDeclaration->text();
    settings.Kind = TMemberKind(rgType->checkedId());
    settings.Visibility = TMemberVisibility(rgVisibility->checkedId());
    settings.CreateAtEnd = cbCreateAtEnd->isChecked();
    settings.CreateTOC = cbCreateTOC->isChecked();
    settings.AddSeeAlso = cbAddSeeAlso->isChecked();
    settings.AddExample = cbAddExample->isChecked();
    return settings;
}

QString TFrameClassMember::TemplateRtf() const
{
    // Each byte of the stored RTF becomes one character.
    return QString::fromLatin1(reTemplate->Rtf());
}

QString TFrameClassMember::MemberName() const
{
    // Trimming makes a name of only spaces count as empty, which keeps OK disabled.
    return ClassMember::MemberName(eDeclaration->text()).trimmed();
}

void TFrameClassMember::UpdatePreview()
{
    // Without a bound document, that is before Execute and after it returns, input changes leave
    // the preview as it was.
    if (!m_doc)
        return;
    rePreview->LoadLines(ClassMember::BuildMemberText(*m_doc, TemplateRtf(), Settings(), true));
}

// ---------------------------------------------------------------- dialog

TfrmCreateNewClassMemberTopic::TfrmCreateNewClassMemberTopic(QWidget *parent)
    : QDialog(parent)
    , m_frame(new TFrameClassMember(this))
    , m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setObjectName(QStringLiteral("frmCreateNewClassMemberTopic"));
    setWindowTitle(QStringLiteral("Create New Class Member Topic..."));
    m_frame->setObjectName(QStringLiteral("FrameClassMember"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_frame, 1);
    layout->addWidget(m_buttons);
    m_buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    m_buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_frame, &TFrameClassMember::MemberNameChanged, this, &TfrmCreateNewClassMemberTopic::UpdateOk);
    // Sets OK from the starting declaration before the dialog is first shown.
    UpdateOk();
    resize(640, 560);
}

void TfrmCreateNewClassMemberTopic::UpdateOk()
{
    // A declaration that names no member would make a topic titled only by
    // its kind, which no one wants.
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(!m_frame->MemberName().isEmpty());
}

bool TfrmCreateNewClassMemberTopic::Execute(TQuillmarkDoc &doc, TQuillmarkDocStack *undoStack,
                                            IWizardRunView &view)
{
    // The document is bound before the list is filled and for the whole modal run, so every
    // preview update during it has one.
    m_frame->SetDocument(&doc);
    m_frame->FillClassList(doc.Topics());
    // The declaration kept from an earlier run decides whether OK starts enabled.
    UpdateOk();
    const bool ok = exec() == QDialog::Accepted;
    bool created = false;
    if (ok) {
        const TCreateClassMemberResult result =
            CreateClassMemberTopic(doc, undoStack, m_frame->Settings(), m_frame->TemplateRtf(), view);
        // Only roDone counts as created; any other outcome makes Execute return false.
        created = result.Run.Outcome == TWizardRunResult::roDone;
        // After a success the list and the class text are emptied, so the frame keeps no topic
        // pointers between runs and the next Execute refills it; other outcomes with an empty
        // error message show nothing.
        if (created)
            m_frame->FillClassList(nullptr);
        else if (!result.Run.Error.isEmpty())
            QMessageBox::critical(parentWidget(), windowTitle(), result.Run.Error);
    }
    // Unbinding happens on every path, Cancel included, so input changes between runs do not read
    // the document.
    m_frame->SetDocument(nullptr);
    return created;
}

void ConnectCreateClassMemberCommand(QAction *action, QWidget *window, TAppMainModel &model)
{
    // A window without this action gets no command; otherwise the command is enabled here and
    // stays so.
    if (!action)
        return;
    action->setEnabled(true);
    QObject::connect(action, &QAction::triggered, window, [window, &model] {
        // Only a direct child of the window is reused; the first trigger creates it with the
        // window as parent, so Qt deletes it with the window.
        auto *dialog =
            window->findChild<TfrmCreateNewClassMemberTopic *>(QString(), Qt::FindDirectChildrenOnly);
        if (!dialog)
            dialog = new TfrmCreateNewClassMemberTopic(window);
        TQuillmarkDoc *doc = model.Doc();
        // With no document the command does nothing, though a dialog made above stays for the next
        // try.
        if (!doc)
            return;
        // What the topic editor holds belongs in the undo step's snapshot.
        model.CommitPendingEdits();
        // The view holds only a reference to the model and lives on the stack for this one Execute
        // call.
        TMainWindowRunView view(model);
        dialog->Execute(*doc, &model.UndoStack(), view);
    });
}
