#pragma once

// The program's own find and replace dialog, modeless: it stays open beside
// the main window while the user goes on editing. One class serves both
// commands; the replace kind adds the replacement text and the Replace and
// Replace All buttons. The buttons only signal; the search commands act.

#include "editor/TopicSearch.h"

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;
class QRadioButton;

class TFindReplaceDialog : public QDialog
{
    Q_OBJECT

public:
    enum class TKind { Find, Replace };

    TFindReplaceDialog(TKind kind, QWidget *parent = nullptr);

    TKind Kind() const { return m_kind; }
    TSearchRequest Request() const;
    QString FindText() const;
    void SetFindText(const QString &text);
    QString ReplaceText() const;

    // Brings the dialog up (or to the front) with the search text chosen, so
    // typing replaces it.
    void ShowModeless(const QString &title);

    QLineEdit *edFindText() const { return m_edFindText; }
    QLineEdit *edReplaceText() const { return m_edReplaceText; }
    QCheckBox *cbWholeWord() const { return m_cbWholeWord; }
    QCheckBox *cbMatchCase() const { return m_cbMatchCase; }
    QRadioButton *rbUp() const { return m_rbUp; }
    QRadioButton *rbDown() const { return m_rbDown; }
    QPushButton *btnFindNext() const { return m_btnFindNext; }
    QPushButton *btnReplace() const { return m_btnReplace; }
    QPushButton *btnReplaceAll() const { return m_btnReplaceAll; }

signals:
    void FindNextClicked();
    void ReplaceClicked();
    void ReplaceAllClicked();
    // The search text changed (Find Next follows whether it is empty).
    void FindTextChanged();

private:
    void UpdateButtons();

    TKind m_kind;
    QLineEdit *m_edFindText;
    QLineEdit *m_edReplaceText = nullptr;
    QCheckBox *m_cbWholeWord;
    QCheckBox *m_cbMatchCase;
    QRadioButton *m_rbUp;
    QRadioButton *m_rbDown;
    QPushButton *m_btnFindNext;
    QPushButton *m_btnReplace = nullptr;
    QPushButton *m_btnReplaceAll = nullptr;
};
