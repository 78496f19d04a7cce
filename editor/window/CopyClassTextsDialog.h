#pragma once

// "Copy Class/Interface Topic Texts Wizard": the From and To classes, the
// pairing of the To class's members with the From class's, the options and
// the two previews. Classes may come from other project files opened for
// reading; the copy itself runs in the wizards library.

#include "quillmarkdoc/QMClassTopics.h"
#include "wizards/CopyClassTexts.h"

#include <QDialog>
#include <QList>

#include <functional>
#include <memory>
#include <vector>

class QAction;
class TAppMainModel;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QTreeWidget;
class TQuillmarkDoc;
class TQuillmarkDocStack;
class TRichTextView;

class TCopyClassTopicTextsForm : public QDialog
{
    Q_OBJECT

public:
    explicit TCopyClassTopicTextsForm(QWidget *parent = nullptr);
    ~TCopyClassTopicTextsForm() override;

    // Binds the dialog to the project, fills the class lists and shows the
    // dialog modally; on OK copies the texts as one undo step. A copy that
    // fails is reported and changes nothing.
    TWizardRunResult Execute(TQuillmarkDoc &doc, TQuillmarkDocStack *undoStack, IWizardRunView &view);

    void SetDocument(TQuillmarkDoc *doc);
    void FillClassLists();
    // Reads another project file for its classes; false (and a message) when
    // it cannot be read.
    bool OpenOtherFile(const QString &fileName);
    void ClearOtherFiles();
    // Every row back to its best choice, or every editable row to "No Copy".
    void ResetAll();
    void SetAllNoCopy();

    // The pairs as the grid shows them now.
    QList<CopyClassTexts::TMemberPair> Pairs() const;
    CopyClassTexts::TCopySettings Settings() const;

    // Asked for the file "&Open..." reads; the default shows a file dialog.
    std::function<QString()> OnAskFileName;
    // Told what went wrong; the default shows a message box.
    std::function<void(const QString &)> OnShowError;

    QComboBox *cbFromClass = nullptr;
    QComboBox *cbToClass = nullptr;
    QTreeWidget *KvItemListEditor1 = nullptr;
    QCheckBox *cbAppend = nullptr;
    QCheckBox *cbFixLinks = nullptr;
    QCheckBox *cbCopySeeAlso = nullptr;
    QCheckBox *cbCopyExample = nullptr;
    TRichTextView *reCurrent = nullptr;
    TRichTextView *rePreview = nullptr;
    QDialogButtonBox *Buttons = nullptr;
    QAction *actOpen = nullptr;
    QAction *actClearOther = nullptr;
    QAction *actResetAll = nullptr;
    QAction *actSetAllNoCopy = nullptr;

private:
    struct Row;
    void ClassChosen(QComboBox *list, TQMClassTopic &cls, bool &chosen);
    void FillGrid();
    void UpdatePreviews();
    void UpdateOk();
    void AddClasses(QComboBox *list, const TQuillmarkDoc &doc, const QString &fileName);

    TQuillmarkDoc *m_doc = nullptr;
    struct OtherFile
    {
        std::unique_ptr<TQuillmarkDoc> doc;
        QString name;
    };
    std::vector<OtherFile> m_others;
    TQMClassTopic m_from;
    TQMClassTopic m_to;
    bool m_fromChosen = false;
    bool m_toChosen = false;
    std::vector<std::unique_ptr<Row>> m_rows;
};

// Wires the main window's "Copy Class/Interface Topic Texts" command: the
// dialog is made on first use and keeps its other files and options for the
// rest of the run.
void ConnectCopyClassTopicTextsCommand(QAction *action, QWidget *window, TAppMainModel &model);
