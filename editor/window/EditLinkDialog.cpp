/*
 * Builds the fields for one link and a dialog around them. TFrameLink offers one radio button per
 * entry of the LinkKinds table. The checked kind decides which of three topic fields shows,
 * whether the member, file and window rows show, and what their labels say. Every edit emits
 * ValuesChanged, which TfrmEditLink answers by enabling OK only when CanMakeLink accepts the
 * frame's Values. Values reads every field, shown or hidden, so callers judge them by Type.
 */
#include "editor/window/EditLinkDialog.h"

#include "quillmarkdoc/QMTopics.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

// Sets the object name and, when one is given, the accessible name, then returns the widget so it
// can be made and named in one expression.
template<typename Widget> Widget *Named(Widget *widget, const char16_t *name, const char16_t *accessibleName)
{
    widget->setObjectName(QString::fromUtf16(name));
    if (accessibleName)
        widget->setAccessibleName(QString::fromUtf16(accessibleName));
    return widget;
}

} // namespace

TFrameLink::TFrameLink(QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);

    auto *kinds = Named(new QGroupBox(QStringLiteral("Link"), this), u"rgLink", nullptr);
    auto *kindsLayout = new QVBoxLayout(kinds);
    rgLink = new QButtonGroup(this);
    for (int i = 0; i < LinkKindCount; ++i) {
        auto *button = new QRadioButton(LinkKinds()[size_t(i)].Caption, kinds);
        // The button id is the kind's index in LinkKinds, which Kind turns back into a type.
        rgLink->addButton(button, i);
        kindsLayout->addWidget(button);
    }
    layout->addWidget(kinds);

    auto *right = new QVBoxLayout;
    auto *styles = Named(new QGroupBox(QStringLiteral("L&inked Text"), this), u"rgLinkedText", nullptr);
    auto *stylesLayout = new QVBoxLayout(styles);
    rgLinkedText = new QButtonGroup(this);
    const std::pair<const char16_t *, TLinkedTextStyle> styleItems[] = {
        {u"Green + Underline", ltsGreenUnderline},
        {u"No Green or Underline", ltsNone},
        {u"Underline Only", ltsUnderline}};
    for (const auto &[caption, style] : styleItems) {
        auto *button = new QRadioButton(QString::fromUtf16(caption), styles);
        // Ids are the style values themselves, so Values casts the checked id straight back.
        rgLinkedText->addButton(button, int(style));
        stylesLayout->addWidget(button);
    }
    rgLinkedText->button(int(ltsGreenUnderline))->setChecked(true);
    right->addWidget(styles);
    cbPopupLink = Named(new QCheckBox(QStringLiteral("&Popup Link"), this), u"cbPopupLink", nullptr);
    right->addWidget(cbPopupLink);

    auto *fields = new QGridLayout;
    lblTopic = new QLabel(this);
    auto *topicRow = new QHBoxLayout;
    cbTopic = Named(new QComboBox(this), u"cbTopic", u"Topic");
    cbTopic->setEditable(true);
    // Typed text stays in the edit box and is never added as a list item.
    cbTopic->setInsertPolicy(QComboBox::NoInsert);
    cbTopic->setMinimumContentsLength(28);
    btnIDorTopic = Named(new QToolButton(this), u"btnIDorTopic", u"List topics by number");
    btnIDorTopic->setText(QStringLiteral("ID"));
    btnIDorTopic->setCheckable(true);
    btnIDorTopic->setToolTip(QStringLiteral("List the topics in number order"));
    seTopicID = Named(new QSpinBox(this), u"seTopicID", u"Topic ID");
    // Topic numbers range from zero to the largest 32-bit signed value.
    seTopicID->setRange(0, std::numeric_limits<int32_t>::max());
    eTopicTitle = Named(new QLineEdit(this), u"eTopicTitle", nullptr);
    topicRow->addWidget(cbTopic, 1);
    topicRow->addWidget(btnIDorTopic);
    topicRow->addWidget(seTopicID, 1);
    topicRow->addWidget(eTopicTitle, 1);
    fields->addWidget(lblTopic, 0, 0);
    fields->addLayout(topicRow, 0, 1);

    lblMember = new QLabel(this);
    eDelphiPME = Named(new QLineEdit(this), u"eDelphiPME", nullptr);
    eDelphiPME->setToolTip(QStringLiteral("Property, Method, or Event Name"));
    lblMember->setBuddy(eDelphiPME);
    fields->addWidget(lblMember, 1, 0);
    fields->addWidget(eDelphiPME, 1, 1);

    lblFile = new QLabel(this);
    auto *fileRow = new QHBoxLayout;
    eFilename = Named(new QLineEdit(this), u"eFilename", nullptr);
    btnBrowse = Named(new QToolButton(this), u"btnBrowse", u"Browse for the help file");
    btnBrowse->setText(QStringLiteral("..."));
    fileRow->addWidget(eFilename, 1);
    fileRow->addWidget(btnBrowse);
    lblFile->setBuddy(eFilename);
    fields->addWidget(lblFile, 2, 0);
    fields->addLayout(fileRow, 2, 1);

    lblWindow = new QLabel(QStringLiteral("&Window:"), this);
    cbWindow = Named(new QComboBox(this), u"cbWindow", u"Window");
    cbWindow->setToolTip(QStringLiteral("Window where the topic will be displayed"));
    // The blank first entry means no window; SetWindows keeps it first.
    cbWindow->addItem(QString());
    lblWindow->setBuddy(cbWindow);
    fields->addWidget(lblWindow, 3, 0);
    fields->addWidget(cbWindow, 3, 1);
    right->addLayout(fields);
    right->addStretch(1);
    layout->addLayout(right, 1);

    const auto changed = [this] { emit ValuesChanged(); };
    // idToggled fires for the button going off as well as the one coming on; acting only on the
    // latter applies each change of kind once.
    connect(rgLink, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked)
            ApplyKind();
    });
    connect(rgLinkedText, &QButtonGroup::idToggled, this, changed);
    connect(cbPopupLink, &QCheckBox::toggled, this, changed);
    connect(cbTopic, &QComboBox::currentTextChanged, this, changed);
    connect(seTopicID, &QSpinBox::valueChanged, this, changed);
    for (QLineEdit *edit : {eTopicTitle, eDelphiPME, eFilename})
        connect(edit, &QLineEdit::textChanged, this, changed);
    connect(cbWindow, &QComboBox::currentIndexChanged, this, changed);
    connect(btnIDorTopic, &QToolButton::toggled, this, [this] { FillTopicList(); });
    connect(btnBrowse, &QToolButton::clicked, this, &TFrameLink::BrowseHelpFile);

    // No button is checked yet, so this checks the normal kind's button and its toggle lays out
    // the rows.
    SetKind(ltNormal);
}

TLinkType TFrameLink::Kind() const
{
    const int id = rgLink->checkedId();
    // With no button checked the id is -1, which falls back to the first kind.
    return LinkKinds()[size_t(id < 0 ? 0 : id)].Type;
}

void TFrameLink::SetKind(TLinkType type)
{
    QAbstractButton *button = rgLink->button(LinkKindIndex(type));
    // Checking an already checked button emits nothing, so the layout is applied directly; either
    // way ApplyKind runs once.
    if (button->isChecked())
        ApplyKind();
    else
        button->setChecked(true);
}

void TFrameLink::ApplyKind()
{
    const TLinkKind &kind = LinkKinds()[size_t(LinkKindIndex(Kind()))];
    // The free-text title field is used unless the kind asks for the topic list or a topic number.
    QWidget *topicField = eTopicTitle;
    if (kind.TopicField == TLinkTopicField::TopicList)
        topicField = cbTopic;
    else if (kind.TopicField == TLinkTopicField::TopicNumber)
        topicField = seTopicID;
    cbTopic->setVisible(topicField == cbTopic);
    btnIDorTopic->setVisible(topicField == cbTopic);
    seTopicID->setVisible(topicField == seTopicID);
    eTopicTitle->setVisible(topicField == eTopicTitle);
    lblTopic->setText(kind.TopicLabel);
    lblTopic->setBuddy(topicField);
    // The accessible name drops the mnemonic ampersand and the label's last character: a label of
    // &Topic: would give Topic.
    eTopicTitle->setAccessibleName(QString(kind.TopicLabel).remove(u'&').chopped(1));

    lblMember->setVisible(kind.UsesMember);
    eDelphiPME->setVisible(kind.UsesMember);
    lblMember->setText(kind.MemberLabel);
    // The last character is chopped only when the member row is in use; a hidden row's label is
    // used whole.
    eDelphiPME->setAccessibleName(QString(kind.MemberLabel).remove(u'&').chopped(kind.UsesMember ? 1 : 0));

    lblFile->setVisible(kind.UsesFile);
    eFilename->setVisible(kind.UsesFile);
    btnBrowse->setVisible(kind.UsesFile);
    lblFile->setText(kind.FileLabel());
    eFilename->setAccessibleName(kind.DisplayName);

    lblWindow->setVisible(kind.UsesWindow);
    cbWindow->setVisible(kind.UsesWindow);

    if (kind.Type == ltNormal)
        FillTopicList();
    // Emitted even when only the layout changed, so OK is rechecked for the new kind.
    emit ValuesChanged();
}

void TFrameLink::SetTopics(const TQMTopics *topics)
{
    m_topics.clear();
    if (topics) {
        for (int i = 0; i < topics->Count(); ++i) {
            const TQMTopic *topic = topics->Items(i);
            // Each entry shows the title with its number, as Intro (12) for topic 12, and keeps
            // the number as item data.
            m_topics.append(
                {QStringLiteral("%1 (%2)").arg(topic->Title()).arg(topic->TopicID()), topic->TopicID()});
        }
    }
    // A null collection empties the list; either way the combo box is refilled.
    FillTopicList();
}

void TFrameLink::FillTopicList()
{
    const QString previous = cbTopic->currentText();
    QList<TTopicEntry> entries = m_topics;
    // With the ID button off, entries are sorted by text ignoring case, equal texts keeping their
    // order; with it on, they keep the collection's order.
    if (!btnIDorTopic->isChecked()) {
        std::stable_sort(entries.begin(), entries.end(), [](const TTopicEntry &a, const TTopicEntry &b) {
            return a.Text.compare(b.Text, Qt::CaseInsensitive) < 0;
        });
    }
    // Blocked so refilling does not emit ValuesChanged for text the user never changed.
    const QSignalBlocker blocker(cbTopic);
    cbTopic->clear();
    for (const TTopicEntry &entry : entries)
        cbTopic->addItem(entry.Text, entry.TopicID);
    const int again = cbTopic->findText(previous, Qt::MatchExactly);
    // A text not found gives index -1, no selection; setting the edit text afterwards keeps
    // hand-typed text through the rebuild.
    cbTopic->setCurrentIndex(again);
    cbTopic->setEditText(previous);
}

void TFrameLink::SetWindows(const QStringList &lines)
{
    const QString previous = cbWindow->currentText();
    const QSignalBlocker blocker(cbWindow);
    cbWindow->clear();
    cbWindow->addItem(QString());
    cbWindow->addItems(lines);
    // The earlier choice is selected again if still listed; otherwise the blank entry at index 0.
    cbWindow->setCurrentIndex(std::max(0, cbWindow->findText(previous, Qt::MatchExactly)));
}

TLinkEditorValues TFrameLink::Values() const
{
    TLinkEditorValues values;
    values.Type = Kind();
    // With no style checked the id is -1, read as the style whose value is 0.
    values.Style = TLinkedTextStyle(std::max(0, rgLinkedText->checkedId()));
    values.Popup = cbPopupLink->isChecked();
    values.TopicBox = cbTopic->currentText();
    values.TopicID = seTopicID->value();
    values.TopicText = eTopicTitle->text();
    values.Member = eDelphiPME->text();
    values.FileName = eFilename->text();
    values.WindowLine = cbWindow->currentText();
    return values;
}

void TFrameLink::SelectFieldContents()
{
    // Hidden fields are selected too, so whichever field the kind shows is ready to be
    // overwritten.
    for (QLineEdit *edit : {eTopicTitle, eDelphiPME, eFilename})
        edit->selectAll();
    seTopicID->selectAll();
    if (QLineEdit *edit = cbTopic->lineEdit())
        edit->selectAll();
}

void TFrameLink::BrowseHelpFile()
{
    const QString fileName =
        QFileDialog::getOpenFileName(this, QString(), eFilename->text(), QStringLiteral("Help File (*.hlp)"));
    // A cancelled file dialog returns an empty name and leaves the field as it was.
    if (!fileName.isEmpty())
        eFilename->setText(fileName);
}

// ---------------------------------------------------------------- dialog

TfrmEditLink::TfrmEditLink(QWidget *parent)
    : QDialog(parent)
    , m_frame(new TFrameLink(this))
    , m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setObjectName(QStringLiteral("frmEditLink"));
    setWindowTitle(QStringLiteral("Edit Link"));
    m_frame->setObjectName(QStringLiteral("FrameLink"));
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_frame, 1);
    layout->addWidget(m_buttons);
    m_buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    m_buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_frame, &TFrameLink::ValuesChanged, this, &TfrmEditLink::UpdateOk);
    // Sets OK for the frame's initial values before anything is edited.
    UpdateOk();
}

void TfrmEditLink::UpdateOk()
{
    // OK stays disabled while CanMakeLink finds the values cannot make a link.
    m_buttons->button(QDialogButtonBox::Ok)->setEnabled(CanMakeLink(m_frame->Values()));
}

void TfrmEditLink::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // SetKind applies the kind even when its button is already checked, so rows, labels and the
    // topic list are refreshed each time the dialog is shown.
    m_frame->SetKind(m_frame->Kind());
    m_frame->SelectFieldContents();
    UpdateOk();
}
