/*
 * Builds the modeless find dialog, or the replace dialog when the kind is Replace, which adds a
 * replacement field and the Replace and Replace All buttons. Every button only emits a signal, and
 * whoever listens reads Request(), FindText() and ReplaceText() to do the search. Typing in the
 * search field first enables or disables the buttons, then emits FindTextChanged, so a listener
 * already sees the buttons in their new state. For the find kind the replace field and buttons
 * stay null; ReplaceText and UpdateButtons check for that.
 */
#include "editor/window/FindReplaceDialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TFindReplaceDialog::TFindReplaceDialog(TKind kind, QWidget *parent)
    : QDialog(parent)
    , m_kind(kind)
{
    // The kind decides the object name and whether the replace row and its two buttons are created
    // at all.
    const bool replace = kind == TKind::Replace;
    setObjectName(replace ? QStringLiteral("ReplaceDialog") : QStringLiteral("FindDialog"));
    // Not modal, so the main window stays usable while the dialog is open; ShowModeless uses
    // show() and not exec().
    setModal(false);

    auto *fields = new QFormLayout;
    m_edFindText = new QLineEdit(this);
    m_edFindText->setObjectName(QStringLiteral("edFindText"));
    m_edFindText->setAccessibleName(QStringLiteral("Find what"));
    fields->addRow(QStringLiteral("Fi&nd what:"), m_edFindText);
    // For the find kind m_edReplaceText stays nullptr, so ReplaceText() returns an empty string.
    if (replace) {
        m_edReplaceText = new QLineEdit(this);
        m_edReplaceText->setObjectName(QStringLiteral("edReplaceText"));
        m_edReplaceText->setAccessibleName(QStringLiteral("Replace with"));
        fields->addRow(QStringLiteral("Re&place with:"), m_edReplaceText);
    }

    m_cbWholeWord = new QCheckBox(QStringLiteral("Match &whole word only"), this);
    m_cbWholeWord->setObjectName(QStringLiteral("cbWholeWord"));
    m_cbMatchCase = new QCheckBox(QStringLiteral("Match &case"), this);
    m_cbMatchCase->setObjectName(QStringLiteral("cbMatchCase"));
    auto *direction = new QGroupBox(QStringLiteral("Direction"), this);
    direction->setObjectName(QStringLiteral("gbDirection"));
    m_rbUp = new QRadioButton(QStringLiteral("&Up"), direction);
    m_rbUp->setObjectName(QStringLiteral("rbUp"));
    m_rbDown = new QRadioButton(QStringLiteral("&Down"), direction);
    m_rbDown->setObjectName(QStringLiteral("rbDown"));
    // Down is the starting direction. The two buttons share the group box, so checking one
    // unchecks the other, and Request() only needs to read rbUp.
    m_rbDown->setChecked(true);
    auto *directionLayout = new QHBoxLayout(direction);
    directionLayout->addWidget(m_rbUp);
    directionLayout->addWidget(m_rbDown);
    auto *options = new QVBoxLayout;
    options->addWidget(m_cbWholeWord);
    options->addWidget(m_cbMatchCase);
    auto *optionRow = new QHBoxLayout;
    optionRow->addLayout(options);
    optionRow->addWidget(direction);

    auto *buttons = new QDialogButtonBox(Qt::Vertical, this);
    m_btnFindNext = buttons->addButton(QStringLiteral("&Find Next"), QDialogButtonBox::ActionRole);
    m_btnFindNext->setObjectName(QStringLiteral("btnFindNext"));
    // As the default button, Find Next is pressed by Enter in the search field.
    m_btnFindNext->setDefault(true);
    connect(m_btnFindNext, &QPushButton::clicked, this, &TFindReplaceDialog::FindNextClicked);
    if (replace) {
        m_btnReplace = buttons->addButton(QStringLiteral("&Replace"), QDialogButtonBox::ActionRole);
        m_btnReplace->setObjectName(QStringLiteral("btnReplace"));
        m_btnReplaceAll = buttons->addButton(QStringLiteral("Replace &All"), QDialogButtonBox::ActionRole);
        m_btnReplaceAll->setObjectName(QStringLiteral("btnReplaceAll"));
        connect(m_btnReplace, &QPushButton::clicked, this, &TFindReplaceDialog::ReplaceClicked);
        connect(m_btnReplaceAll, &QPushButton::clicked, this, &TFindReplaceDialog::ReplaceAllClicked);
    }
    // Cancel has the reject role. The box's rejected signal goes to QDialog::reject, which hides
    // the dialog rather than destroying it.
    QPushButton *cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto *left = new QVBoxLayout;
    left->addLayout(fields);
    left->addLayout(optionRow);
    left->addStretch(1);
    auto *layout = new QHBoxLayout(this);
    layout->addLayout(left, 1);
    layout->addWidget(buttons);

    connect(m_edFindText, &QLineEdit::textChanged, this, [this] {
        UpdateButtons();
        emit FindTextChanged();
    });
    // The search field starts empty, so Find Next and any replace buttons start disabled.
    UpdateButtons();
}

// Whole word and match case add their flags to Options. Up is true only while the Up button is
// checked.
TSearchRequest TFindReplaceDialog::Request() const
{
    TSearchRequest request;
    request.Text = FindText();
    if (m_cbWholeWord->isChecked())
        request.Options |= TFindOption::WholeWord;
    if (m_cbMatchCase->isChecked())
        request.Options |= TFindOption::MatchCase;
    request.Up = m_rbUp->isChecked();
    return request;
}

QString TFindReplaceDialog::FindText() const
{
    return m_edFindText->text();
}

void TFindReplaceDialog::SetFindText(const QString &text)
{
    m_edFindText->setText(text);
}

QString TFindReplaceDialog::ReplaceText() const
{
    return m_edReplaceText ? m_edReplaceText->text() : QString();
}

// Works for the first showing and for a dialog that is already open but behind the main window:
// raise and activateWindow bring it forward.
void TFindReplaceDialog::ShowModeless(const QString &title)
{
    setWindowTitle(title);
    show();
    raise();
    activateWindow();
    m_edFindText->setFocus();
    m_edFindText->selectAll();
}

void TFindReplaceDialog::UpdateButtons()
{
    // Any non-empty text enables the buttons; a single space counts.
    const bool any = !m_edFindText->text().isEmpty();
    m_btnFindNext->setEnabled(any);
    // Replace and Replace All are created together, so testing one pointer covers both.
    if (m_btnReplace) {
        m_btnReplace->setEnabled(any);
        m_btnReplaceAll->setEnabled(any);
    }
}
