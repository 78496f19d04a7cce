#pragma once

// "Create New Class Member Topic...": the class, the declaration, the member
// kind and visibility, the options, the template and its live preview. The
// frame only gathers what the user chose; the creation itself runs in the
// wizards library, on what the frame shows at the moment OK is pressed.

#include "wizards/ClassMemberTopic.h"

#include <QDialog>
#include <QList>
#include <QWidget>

class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLineEdit;
class QTabWidget;
class TAppMainModel;
class TQMTopics;
class TQuillmarkDoc;
class TQuillmarkDocStack;
class TRichTextView;

class TFrameClassMember : public QWidget
{
    Q_OBJECT

public:
    explicit TFrameClassMember(QWidget *parent = nullptr);

    // The document whose macros and link settings the preview follows.
    void SetDocument(TQuillmarkDoc *doc);
    // The class topics of the list, in document order; none empties it.
    void FillClassList(const TQMTopics *topics);
    void UpdatePreview();

    // What the inputs say now; the class topic is that of the entry whose
    // text the class box holds (any letter case), none for a typed class.
    TClassMemberSettings Settings() const;
    QString TemplateRtf() const;
    QString MemberName() const;

    QComboBox *cbClass = nullptr;
    QLineEdit *eDeclaration = nullptr;
    QButtonGroup *rgType = nullptr;
    QButtonGroup *rgVisibility = nullptr;
    QCheckBox *cbCreateAtEnd = nullptr;
    QCheckBox *cbCreateTOC = nullptr;
    QCheckBox *cbAddSeeAlso = nullptr;
    QCheckBox *cbAddExample = nullptr;
    QTabWidget *pcPages = nullptr;
    TRichTextView *reTemplate = nullptr;
    TRichTextView *rePreview = nullptr;

signals:
    // The declaration started or stopped naming a member.
    void MemberNameChanged();

private:
    TQuillmarkDoc *m_doc = nullptr;
    QList<TQMTopic *> m_classTopics;
};

class TfrmCreateNewClassMemberTopic : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmCreateNewClassMemberTopic(QWidget *parent = nullptr);

    TFrameClassMember *Frame() const { return m_frame; }
    QDialogButtonBox *Buttons() const { return m_buttons; }

    // Binds the frame, fills the class list and shows the dialog modally; on
    // OK creates the member as one undo step. A creation that fails is
    // reported and changes nothing. True when a member was created.
    bool Execute(TQuillmarkDoc &doc, TQuillmarkDocStack *undoStack, IWizardRunView &view);

private:
    void UpdateOk();

    TFrameClassMember *m_frame;
    QDialogButtonBox *m_buttons;
};

// Wires the main window's "Create New Class Member Topic" command: the dialog
// is made on first use and lives as long as the window, so its template and
// inputs last for the rest of the run. The command is always enabled.
void ConnectCreateClassMemberCommand(QAction *action, QWidget *window, TAppMainModel &model);
