#pragma once

// The "Class Hierarchy" tab: three steps, each enabled by the one before.
// "Generate Hierarchy" opens the dialog that builds the class tree for the
// checked class topics; "Define Links" says where each class of the tree is
// documented; "Run" writes each checked class topic's Hierarchy sub-topic.

#include "editor/window/WizardTab.h"
#include "quillmarkdoc/QMLinks.h"

#include <functional>

class QCheckBox;
class QPushButton;
class TfrmGenHier;
class TQuillmarkDoc;
class TWizardItemList;

class TClassHierarchyTab : public TWizardTab
{
    Q_OBJECT

public:
    static constexpr int WizardTag = 1;

    // The dialog is made now, so the default hierarchy is read once, when
    // the program starts.
    TClassHierarchyTab(const QString &defaultHierarchyFile, QWidget *parent = nullptr);
    ~TClassHierarchyTab() override;

    // The wizard page's check list and the project; before this the steps
    // have nothing to work on.
    void Attach(TWizardItemList &items, TQuillmarkDoc &doc);

    // "Select Classes": checks the class topics, leaving the "About" ones.
    void SelectClasses();
    // The steps; each shows what goes wrong through OnShowError.
    void GenerateHierarchy();
    void DefineLinks();
    // Back to the first step, as after the project's views were rebuilt.
    void RestartSteps();

    bool CanRun() const override;
    std::unique_ptr<TWizard> CreateWizard() const override;

    TfrmGenHier *GenerateDialog() const { return m_dialog; }
    const TQMLinks &Links() const { return m_links; }

    // The link definitions dialog: edits the definitions it is given and
    // returns true on OK. While none is set, "Define Links" stays disabled.
    std::function<bool(TQMLinks &links)> OnDefineLinks;
    // Shows the generate dialog modally and returns whether it closed with
    // OK; the default runs it.
    std::function<bool(TfrmGenHier &dialog)> OnShowGenerateDialog;
    // The page's run over the checked topics.
    std::function<void()> OnRun;
    // After Select Classes changed the checks.
    std::function<void()> OnChecksChanged;
    // After a step was enabled or disabled.
    std::function<void()> OnStepsChanged;
    std::function<void(const QString &message)> OnShowError;

    QPushButton *btnSelectClasses = nullptr;
    QPushButton *bbGenHier = nullptr;
    QPushButton *bbDefineLinks = nullptr;
    QPushButton *bbRunHier = nullptr;
    QCheckBox *cbCreateHierAtEnd = nullptr;

protected:
    void showEvent(QShowEvent *event) override;

private:
    void SetStep(bool linksEnabled, bool runEnabled);
    void UpdateButtons();
    void ShowError(const QString &message);

    TfrmGenHier *m_dialog;
    TWizardItemList *m_items = nullptr;
    TQuillmarkDoc *m_doc = nullptr;
    TQMLinks m_links;
    bool m_linksEnabled = false;
    bool m_runEnabled = false;
};
