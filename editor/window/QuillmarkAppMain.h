#pragma once

// The editor's main window: menus, tool bar, format bar, the four pages and
// the status line, wired to the command logic of TAppMainModel. The window
// owns the model, and so the one document, for its whole life.

#include "editor/AppMainModel.h"

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QAction;
class QComboBox;
class QMenu;
class QMimeData;
class QTabWidget;
class QTimer;
class QToolBar;
class TContentsPage;
class TFormatBar;
class TLinkCommands;
class TLinkDialogs;
class TProjectWatch;
class TSearchCommands;
class TfrmPrefs;
class TToDoPage;
class TTopicsPage;
class TWizardsPage;

class TfrmQuillmarkAppMain : public QMainWindow, public IAppMainView
{
    Q_OBJECT

public:
    static constexpr int DesignedClientWidth = 792;
    static constexpr int DesignedClientHeight = 562;

    // Reads the preferences file while it is created; writes it when it is
    // destroyed. In batch use (a script's command line) questions are never
    // shown (they answer Cancel, so nothing is thrown away) and errors are
    // collected instead of shown, from the very start.
    explicit TfrmQuillmarkAppMain(const QString &preferencesFileName, bool batchMode = false,
                                  QWidget *parent = nullptr);
    ~TfrmQuillmarkAppMain() override;

    TAppMainModel &Model() { return *m_model; }
    TQuillmarkDoc *Doc() const { return m_model->Doc(); }
    const QString &PreferencesFileName() const { return m_preferencesFileName; }

    bool BatchMode() const { return m_batchMode; }
    const QStringList &BatchErrors() const { return m_batchErrors; }

    // Writes the preferences file now rather than when the window goes, so
    // a script hears of a failure; the window then does not write it again.
    bool WritePreferences();

    // The answers tests and scripts give instead of the dialogs; empty
    // handlers show the dialogs.
    std::function<TQuerySaveAnswer(const QString &message)> OnAskYesNoCancel;
    // save: a save dialog (asks before overwriting); otherwise an open dialog.
    std::function<QString(bool save, const QString &initialName)> OnAskFileName;
    std::function<void(const QString &message)> OnShowError;
    // Where Help sends the manual; the default opens the desktop's browser.
    std::function<bool(const QString &fileName)> OnOpenHelp;
    // The reload question (true for OK) and where View Help File sends the
    // help file; the defaults show the warning and open the desktop's viewer.
    std::function<bool(const QString &message)> OnAskReload;
    std::function<bool(const QString &fileName)> OnOpenHelpFile;
    TProjectWatch &ProjectWatch() { return *m_projectWatch; }
    // Shows the preferences dialog in place of its modal loop; the handler
    // closes it with accept() or reject().
    std::function<void(TfrmPrefs &dialog)> OnShowPreferences;

    // The command line, as the program runs it once the window is shown:
    // opens the project, applies the parameters, and closes the window when
    // CLOSE asked for it.
    TAppMainModel::TCommandLineResult ProcessCommandLine(const QStringList &parameters);

    // Evaluates every enable rule now instead of when the loop is idle.
    void UpdateActions();

    // Where Help looks for the manual, first to last: beside the program,
    // then in the data folder of its installation prefix.
    static QStringList ManualFolders();
    QStringList HelpFolders = ManualFolders();
    // The page's file in the first folder that has it; empty when none has.
    QString ManualPage(const QString &page) const;

    QAction *Action(const QString &name) const;
    QMenu *OpenRecentMenu() const { return m_recentMenu; }
    QTabWidget *PageControl() const { return m_pageControl; }
    TTopicsPage *TopicsPage() const { return m_topicsPage; }
    TContentsPage *ContentsPage() const { return m_contentsPage; }
    TWizardsPage *WizardsPage() const { return m_wizardsPage; }
    TToDoPage *ToDoPage() const { return m_toDoPage; }
    QComboBox *cbTextMacros() const { return m_cbTextMacros; }
    TSearchCommands *SearchCommands() const { return m_searchCommands; }
    TFormatBar *FormatControls() const { return m_formatControls; }
    // Link, Fix Delphi Links, Copy Links to See Also and Define Links, with
    // the dialogs they show.
    TLinkCommands &LinkCommands() { return *m_linkCommands; }
    TLinkDialogs &LinkDialogs() { return *m_linkDialogs; }

    // ---- IAppMainView
    TQuerySaveAnswer AskYesNoCancel(const QString &message) override;
    QString AskOpenFileName() override;
    QString AskSaveFileName(const QString &initialName) override;
    void ShowError(const QString &message) override;
    void SetBusy(bool busy) override;
    void SetCaption(const QString &caption) override;
    void ClearViews() override;
    void RefreshViews() override;
    void ShowNoTopic() override;
    bool TopicTextModified() const override;
    void CommitTopicText() override;
    void CommitContents() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void CreateActions();
    void CreateMenus();
    void CreateToolBars();
    void CreatePages();
    void CreateLinkCommands();
    void ConnectTopicActions();
    void ConnectContentsActions();
    void UpdateTopicActions();
    void AttachDocumentHandlers();
    void ScheduleUpdateActions();
    void RebuildRecentMenu();
    void RefillTextMacros();
    void ApplyDocumentFont();
    void ShowHelp(const QString &page);
    static QString DroppedProject(const QMimeData *data);

    void FileNewExecute();
    void FileOpenExecute();
    void FileSaveExecute();
    void FileSaveAsExecute();
    void FilePrintExecute();
    void FilePrintSetupExecute();
    void HelpAboutExecute();
    void CompileHelpExecute();
    void EditPreferencesExecute();
    void ViewHelpExecute();

    QString m_preferencesFileName;
    std::unique_ptr<TAppMainModel> m_model;
    std::unique_ptr<TProjectWatch> m_projectWatch;
    bool m_batchMode = false;
    QStringList m_batchErrors;
    int m_busyDepth = 0;
    bool m_preferencesWritten = false;

    QTimer *m_updateTimer = nullptr;
    QMenu *m_recentMenu = nullptr;
    QToolBar *m_toolBar = nullptr;
    QToolBar *m_formatBar = nullptr;
    QComboBox *m_cbTextMacros = nullptr;
    TFormatBar *m_formatControls = nullptr;
    QTabWidget *m_pageControl = nullptr;
    TTopicsPage *m_topicsPage = nullptr;
    TContentsPage *m_contentsPage = nullptr;
    TWizardsPage *m_wizardsPage = nullptr;
    TToDoPage *m_toDoPage = nullptr;
    TSearchCommands *m_searchCommands = nullptr;
    std::unique_ptr<TLinkDialogs> m_linkDialogs;
    std::unique_ptr<TLinkCommands> m_linkCommands;
};
