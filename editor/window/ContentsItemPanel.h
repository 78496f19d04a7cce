#pragma once

// The contents page's side panel: the title, the topic (in ID or title
// order) and the window of the selected entries. It shows what the page
// tells it and reports what the user chose; a box set from code reports
// nothing.

#include <QStringList>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLineEdit;
class TQMTopic;
class TQuillmarkDoc;

class TContentsItemPanel : public QWidget
{
    Q_OBJECT

public:
    explicit TContentsItemPanel(QWidget *parent = nullptr);

    QLineEdit *edTitle() const { return m_edTitle; }
    QComboBox *cbTopic() const { return m_cbTopic; }
    QCheckBox *cbID() const { return m_cbID; }
    QComboBox *cbWindow() const { return m_cbWindow; }
    // An empty entry, then the document's window definitions.
    const QStringList &WindowList() const { return m_windowList; }

    void SetWindowDefinitions(const QStringList &definitions);
    // Every topic of the document in the order the "ID" box asks for ("%s
    // (%d)", title and number); without a document the list is empty.
    void FillTopics(const TQuillmarkDoc *doc);
    // The title; the topic's entry, or none; the window line of that name,
    // or the empty first one.
    void Show(const QString &title, const TQMTopic *topic, const QString &windowName);
    void ShowTitle(const QString &title);

signals:
    void TitleEdited(const QString &text);
    // Null when no entry is chosen.
    void TopicChosen(TQMTopic *topic);
    // The chosen line's name (before "="); empty for the first entry.
    void WindowChosen(const QString &name);
    // The "ID" box changed: the list is to be filled again.
    void TopicOrderChanged();

private:
    QStringList m_windowList;
    QLineEdit *m_edTitle;
    QComboBox *m_cbTopic;
    QCheckBox *m_cbID;
    QComboBox *m_cbWindow;
};
