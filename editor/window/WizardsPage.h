#pragma once

// The "Wi&zards" page: the check list of topics a wizard runs over, with its
// search, selection commands and filters, beside one tab per wizard with its
// settings and the Run command. A run goes through the wizards' run frame:
// one undo step, a progress bar with Cancel, a summary, and the processed
// topics highlighted in the refilled list.

#include "editor/WizardItemList.h"
#include "wizards/WizardRunFrame.h"

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

class IAppMainView;
class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QProgressBar;
class QPushButton;
class QTabWidget;
class TAppMainModel;
class TClassHierarchyTab;
class TFixDelphiLinksTab;
class TMoveTopicsTab;
class TQuillmarkDoc;
class TSortTopicTextTab;
class TWizardItemModel;

class TWizardsPage : public QWidget, private IWizardRunView
{
    Q_OBJECT

public:
    explicit TWizardsPage(QWidget *parent = nullptr);
    ~TWizardsPage() override;

    // The window's model and the view that reports errors; before this the
    // page has nothing to run on.
    void Attach(TAppMainModel &model, IAppMainView &view);

    void ClearView();
    // Refills the list from the document; every entry starts unchecked.
    void RefreshView(const TQuillmarkDoc &doc);

    // Shows the tab whose tag the Wizards menu item carries; false when that
    // wizard has no tab.
    bool ShowWizard(int tag);

    // Runs the wizard of the current tab over the checked topics.
    void RunWizard();
    // Asks a run in progress to stop at its next step.
    void CancelRun() { m_cancelRequested = true; }
    bool Running() const { return m_running; }

    const TWizardItemList &Items() const { return m_items; }
    const TWizardRunResult &LastResult() const { return m_lastResult; }

    QListView *cklbItems() const { return m_cklbItems; }
    QLineEdit *eIncrementalSearchWiz() const { return m_eIncrementalSearch; }
    QCheckBox *cbSortByWiz() const { return m_cbSortBy; }
    QComboBox *cbTitlePlacement() const { return m_cbTitlePlacement; }
    QLineEdit *eKeyword() const { return m_eKeyword; }
    QLabel *lblSelectionCount() const { return m_lblSelectionCount; }
    QTabWidget *pcWizards() const { return m_pcWizards; }
    QAction *actRunWizard() const { return m_actRunWizard; }
    QPushButton *btnCancel() const { return m_btnCancel; }
    QProgressBar *pgWiz() const { return m_pgWiz; }
    TSortTopicTextTab *SortTopicTextTab() const { return m_sortTab; }
    TMoveTopicsTab *MoveTopicsTab() const { return m_moveTab; }
    TClassHierarchyTab *ClassHierarchyTab() const { return m_hierarchyTab; }
    TFixDelphiLinksTab *FixDelphiLinksTab() const { return m_fixDelphiLinksTab; }

    // The answers tests give instead of the dialogs; empty handlers show
    // the dialogs.
    std::function<bool(const QString &warning)> OnConfirm;
    std::function<void(const QString &message)> OnInformation;
    // Called after each progress step of a run, before the cancel request
    // is read.
    std::function<void(int position)> OnProgress;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // ---- IWizardRunView
    void RunStarting() override;
    void RunFinished() override;
    void SetProgressMaximum(int maximum) override;
    bool Progress(int position) override;
    bool Confirm(const QString &warning) override;

    void LockWindow(bool locked);
    void Refill();
    void ChecksChanged();
    void UpdateControls();
    void IncrementalSearch(const QString &typed);
    void Highlight(const QList<TQMTopic *> &topics);
    void Inform(const QString &message);

    TAppMainModel *m_model = nullptr;
    IAppMainView *m_view = nullptr;
    TWizardItemList m_items;
    TWizardItemModel *m_itemModel;
    bool m_running = false;
    bool m_cancelRequested = false;
    bool m_runStarted = false;
    bool m_detachedForRun = false;
    bool m_filled = false;
    TWizardRunResult m_lastResult;
    QList<QPointer<QAction>> m_lockedActions;
    QList<QPointer<QWidget>> m_lockedWidgets;

    QWidget *m_selectionPanel;
    QLineEdit *m_eIncrementalSearch;
    QCheckBox *m_cbSortBy;
    QListView *m_cklbItems;
    QLabel *m_lblSelectionCount;
    QComboBox *m_cbTitlePlacement;
    QLineEdit *m_eKeyword;
    QTabWidget *m_pcWizards;
    TSortTopicTextTab *m_sortTab;
    TMoveTopicsTab *m_moveTab;
    TClassHierarchyTab *m_hierarchyTab;
    TFixDelphiLinksTab *m_fixDelphiLinksTab;
    QAction *m_actRunWizard;
    QPushButton *m_btnRun;
    QPushButton *m_btnCancel;
    QProgressBar *m_pgWiz;
};
