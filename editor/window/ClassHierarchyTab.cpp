/*
 * Drives the three-step class hierarchy tab over the check list and document given to Attach;
 * until Attach runs, the steps do nothing. GenerateHierarchy hands the checked class topics to the
 * generate dialog, and closing that dialog with OK enables Define Links. DefineLinks builds link
 * definitions from the dialog's tree, and accepting them enables Run. CreateWizard then gives the
 * tree, the links and the "add at end" choice to the wizard. SetStep is the only method that moves
 * the step state, and Run can be enabled only while Define Links is enabled.
 */
#include "editor/window/ClassHierarchyTab.h"

#include "editor/WizardItemList.h"
#include "editor/window/GenerateHierarchyDialog.h"
#include "foundation/Exceptions.h"
#include "quillmarkdoc/QMException.h"
#include "wizards/ClassRegistry.h"
#include "wizards/HierarchyStrings.h"
#include "wizards/HierarchyTopic.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

TClassHierarchyTab::TClassHierarchyTab(const QString &defaultHierarchyFile, QWidget *parent)
    : TWizardTab(WizardTag, parent)
    , m_dialog(new TfrmGenHier(defaultHierarchyFile, BuiltInClassRegistry(), this))
{
    setObjectName(QStringLiteral("tsClassHierarchy"));
    // A problem with the default hierarchy file only goes to the log; the tab is built anyway.
    if (!m_dialog->DefaultHierarchyWarning().isEmpty())
        qWarning("%s", qUtf8Printable(m_dialog->DefaultHierarchyWarning()));

    auto *layout = new QVBoxLayout(this);
    auto *description = new QLabel(
        QStringLiteral(
            "Adds a Hierarchy topic to each checked class or interface topic, showing its chain of "
            "ancestors with a link to each. Check the classes, generate their hierarchy, say where "
            "each class is documented, then run."),
        this);
    description->setWordWrap(true);
    layout->addWidget(description);

    auto *steps = new QGridLayout;
    btnSelectClasses = new QPushButton(QStringLiteral("Select Classes"), this);
    btnSelectClasses->setObjectName(QStringLiteral("btnSelectClasses"));
    btnSelectClasses->setToolTip(QStringLiteral("Check every class and interface topic"));
    bbGenHier = new QPushButton(QStringLiteral("Generate Hierarchy"), this);
    bbGenHier->setObjectName(QStringLiteral("bbGenHier"));
    bbDefineLinks = new QPushButton(QStringLiteral("Define Links"), this);
    bbDefineLinks->setObjectName(QStringLiteral("bbDefineLinks"));
    bbRunHier = new QPushButton(QStringLiteral("Run"), this);
    bbRunHier->setObjectName(QStringLiteral("bbRunHier"));
    bbRunHier->setAccessibleName(QStringLiteral("Run the class hierarchy wizard"));
    steps->addWidget(btnSelectClasses, 0, 0);
    steps->addWidget(new QLabel(QStringLiteral("1."), this), 1, 0, Qt::AlignRight);
    steps->addWidget(bbGenHier, 1, 1);
    steps->addWidget(new QLabel(QStringLiteral("2."), this), 2, 0, Qt::AlignRight);
    steps->addWidget(bbDefineLinks, 2, 1);
    steps->addWidget(new QLabel(QStringLiteral("3."), this), 3, 0, Qt::AlignRight);
    steps->addWidget(bbRunHier, 3, 1);
    steps->setColumnStretch(2, 1);
    layout->addLayout(steps);

    cbCreateHierAtEnd = new QCheckBox(QStringLiteral("Add Topics to End"), this);
    cbCreateHierAtEnd->setObjectName(QStringLiteral("cbCreateHierAtEnd"));
    cbCreateHierAtEnd->setChecked(true);
    layout->addWidget(cbCreateHierAtEnd);
    layout->addStretch(1);

    connect(btnSelectClasses, &QPushButton::clicked, this, &TClassHierarchyTab::SelectClasses);
    connect(bbGenHier, &QPushButton::clicked, this, &TClassHierarchyTab::GenerateHierarchy);
    connect(bbDefineLinks, &QPushButton::clicked, this, &TClassHierarchyTab::DefineLinks);
    // When OnRun is unset, clicking Run does nothing.
    connect(bbRunHier, &QPushButton::clicked, this, [this] {
        if (OnRun)
            OnRun();
    });
    // Both later steps start disabled, because m_linksEnabled and m_runEnabled are false.
    UpdateButtons();
}

TClassHierarchyTab::~TClassHierarchyTab() = default;

void TClassHierarchyTab::Attach(TWizardItemList &items, TQuillmarkDoc &doc)
{
    m_items = &items;
    m_doc = &doc;
}

void TClassHierarchyTab::SelectClasses()
{
    if (!m_items)
        return;
    // Everything is unchecked first. Then the entries ending in any of the five words are checked,
    // and after that the entries starting with "about" are unchecked again.
    m_items->CheckNone();
    m_items->CheckMatchingAny(TTitlePlacement::EndsWith,
                              {QStringLiteral("class"), QStringLiteral("object"), QStringLiteral("exception"),
                               QStringLiteral("component"), QStringLiteral("interface")},
                              false, false);
    m_items->CheckMatching(TTitlePlacement::StartsWith, QStringLiteral("about"), true, true);
    if (OnChecksChanged)
        OnChecksChanged();
}

void TClassHierarchyTab::GenerateHierarchy()
{
    if (!m_items)
        return;
    // The dialog's selected classes are rebuilt only when the checks changed since the last
    // rebuild; otherwise the earlier selection and its tree stay.
    if (m_items->SelectionChanged()) {
        m_dialog->SetSelectedClasses(ClassHierarchy::SelectedClassesOf(m_items->CheckedTopics()));
        m_items->ClearSelectionChanged();
    }
    // When no checked topic gives a class, the tab shows an error and leaves the step state as it
    // was.
    if (m_dialog->SelectedClasses().IsEmpty()) {
        ShowError(HierarchyStrings::NoSelection());
        return;
    }
    // OnShowGenerateDialog can replace the modal run. OK enables Define Links and disables Run;
    // Cancel disables both, so every new tree has to pass through Define Links again.
    const bool accepted =
        OnShowGenerateDialog ? OnShowGenerateDialog(*m_dialog) : m_dialog->exec() == QDialog::Accepted;
    SetStep(accepted, false);
}

void TClassHierarchyTab::DefineLinks()
{
    // The method returns without effect while its step is disabled or no links dialog is set, even
    // when it is called from code.
    if (!m_doc || !m_linksEnabled || !OnDefineLinks)
        return;
    try {
        // m_links is rebuilt on every call. If building throws, the error is shown and the step
        // state stays unchanged.
        ClassHierarchy::BuildLinkDefinitions(m_links, *m_doc, m_dialog->DefaultHierarchy(),
                                             m_dialog->SelectedClasses(), m_dialog->Tree());
    } catch (const Exception &error) {
        ShowError(error.Message());
        return;
    }
    // The dialog edits a copy; Cancel leaves the definitions as they were.
    TQMLinks edited;
    edited.Assign(&m_links);
    const bool accepted = OnDefineLinks(edited);
    if (accepted)
        m_links.Assign(&edited);
    // Define Links stays enabled either way, while Run is enabled only after OK; a Cancel disables
    // Run even when an earlier OK had enabled it.
    SetStep(true, accepted);
}

void TClassHierarchyTab::RestartSteps()
{
    SetStep(false, false);
}

void TClassHierarchyTab::SetStep(bool linksEnabled, bool runEnabled)
{
    m_linksEnabled = linksEnabled;
    // Run can only be enabled together with Define Links.
    m_runEnabled = linksEnabled && runEnabled;
    UpdateButtons();
    if (OnStepsChanged)
        OnStepsChanged();
}

void TClassHierarchyTab::UpdateButtons()
{
    // Define Links also needs OnDefineLinks, which can be set after construction; for that reason
    // showEvent checks the buttons again.
    bbDefineLinks->setEnabled(m_linksEnabled && OnDefineLinks != nullptr);
    bbRunHier->setEnabled(m_runEnabled);
}

void TClassHierarchyTab::showEvent(QShowEvent *event)
{
    TWizardTab::showEvent(event);
    UpdateButtons();
}

bool TClassHierarchyTab::CanRun() const
{
    return m_runEnabled;
}

std::unique_ptr<TWizard> TClassHierarchyTab::CreateWizard() const
{
    // The "Add Topics to End" box is read at the moment the wizard is made.
    return std::make_unique<TClassHierarchyWizard>(m_dialog->Tree(), m_links, cbCreateHierAtEnd->isChecked());
}

void TClassHierarchyTab::ShowError(const QString &message)
{
    // Without OnShowError, a critical message box opens over the tab.
    if (OnShowError)
        OnShowError(message);
    else
        QMessageBox::critical(this, QStringLiteral("Error"), message);
}
