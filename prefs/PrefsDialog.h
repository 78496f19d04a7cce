#pragma once

// "Edit Preferences": the project options of a document and its editor
// settings (topic numbering, undo size, status fonts, the help compiler's
// location), edited on working copies. The document is touched only by
// WriteToDocument, and then only where a value differs, so OK without
// changes leaves the document unmodified.

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class TFont;
class TPvObjectInspector;
class TQMProjectOptions;
class TQMStatuses;
class TQuillmarkDoc;
class TColorButton;

class TfrmPrefs : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmPrefs(QWidget *parent = nullptr);
    ~TfrmPrefs() override;

    void ReadFromDocument(const TQuillmarkDoc &doc);
    void WriteToDocument(TQuillmarkDoc &doc);
    // The options are to become the defaults for new projects.
    bool IsDefault() const;
    TQMProjectOptions *WorkingOptions() const { return m_options.get(); }
    TQMStatuses *WorkingStatuses() const { return m_statuses.get(); }

    // The help file kinds of the kind box: name and stored value.
    struct THelpFileKindName
    {
        const char16_t *name;
        int value;
    };
    static const std::vector<THelpFileKindName> &HelpFileKinds();

    // The bitmap paths after choosing a folder: trailing blanks go, a ","
    // joins unless the text already ends with one.
    static QString AppendBitmapPath(const QString &paths, const QString &folder);
    // The build tags as the memo shows them (one per line) and as the
    // option keeps them: one line of the project file, tags joined by ";".
    static QStringList BuildTagLines(const QString &buildTag);
    static QString BuildTagFromLines(const QString &memoText);

    QString BrowseFolder;
    // Test hooks in place of the file dialogs; empty answers cancel.
    std::function<QString(const QString &startFolder)> OnBrowseFolder;
    std::function<QStringList()> OnBrowseBaggage;
    std::function<QString(const QString &current)> OnBrowseExecutable;
    // The Help button.
    std::function<void()> OnHelp;

    TPvObjectInspector *StatusFontGrid() const { return m_statusGrid; }
    TPvObjectInspector *RawInspector() const { return m_raw; }
    // Deletes the status shown in a value column of the status font grid
    // (1 is the first status), as the context menu's entry does.
    void DeleteStatusColumn(int column);
    // The context menu's entry for the column: its caption and whether it is
    // enabled.
    QString DeleteStatusCaption(int column, bool *enabled) const;

    void done(int result) override;

private:
    void CreateProgramPage(QTabWidget *pages);
    void CreateGeneralPage(QTabWidget *pages);
    void CreateWindowsHelpPage(QTabWidget *pages);
    void CreateHtmlHelpPage(QTabWidget *pages);
    void CreateRawPage(QTabWidget *pages);
    void ShowOptions();
    void SetStatuses();
    // Every control with an option into the options given.
    void ApplyControls(TQMProjectOptions &options) const;
    // On closing: only the options whose control the user changed, so a
    // change made on the "Raw" page survives.
    void TakeChangedControls();
    void StatusGridMenu(const QPoint &point);

    std::unique_ptr<TFont> m_baseFont;
    std::unique_ptr<TQMProjectOptions> m_options;
    // The options as ShowOptions put them into the controls.
    std::unique_ptr<TQMProjectOptions> m_shown;
    std::unique_ptr<TQMStatuses> m_statuses;
    bool m_statusesTouched = false;
    QString m_shownBuildTags;

    QTabWidget *m_pcMain = nullptr;
    QTabWidget *m_pcProject = nullptr;
    // Program
    QCheckBox *m_cbTopicGrid = nullptr;
    QSpinBox *m_seGridSize = nullptr;
    QSpinBox *m_seTopicInc = nullptr;
    QSpinBox *m_seUndoStackSize = nullptr;
    QLineEdit *m_leQMLocation = nullptr;
    TPvObjectInspector *m_statusGrid = nullptr;
    // General
    QLineEdit *m_leTitle = nullptr;
    QLineEdit *m_leCopyright = nullptr;
    QComboBox *m_cbLocale = nullptr;
    QLineEdit *m_leBitmapPaths = nullptr;
    QLineEdit *m_leOutputFolder = nullptr;
    QRadioButton *m_rbHelpFileType[3] = {};
    QPlainTextEdit *m_mmBuildTags = nullptr;
    // Windows Help
    QComboBox *m_cbHelpFileKind = nullptr;
    QPlainTextEdit *m_mmConfig = nullptr;
    QPlainTextEdit *m_mmBaggage = nullptr;
    QLineEdit *m_leCitation = nullptr;
    QCheckBox *m_cbCompress = nullptr;
    QCheckBox *m_cbExcludeImages = nullptr;
    QCheckBox *m_cbCFileInclude = nullptr;
    // HTML Help
    TColorButton *m_colors[5] = {};
    QRadioButton *m_rbPng = nullptr;
    QRadioButton *m_rbGif = nullptr;
    QCheckBox *m_cbAutoCollapseTOC = nullptr;
    QCheckBox *m_cbCompileSearch = nullptr;
    QCheckBox *m_cbEnableSearch = nullptr;
    QCheckBox *m_cbFavTabs = nullptr;
    QCheckBox *m_cbConvertPopupLinks = nullptr;
    QSpinBox *m_seHelpWindow[4] = {};
    QCheckBox *m_cbRememberHelpWindowPosition = nullptr;
    // Raw
    TPvObjectInspector *m_raw = nullptr;

    QCheckBox *m_cbDefault = nullptr;
};
