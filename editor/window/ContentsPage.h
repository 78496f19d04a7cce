#pragma once

// The "Table of &Contents" page: the contents tree built from the document's
// entries by their levels. Editing the tree (promote, demote, moves, the
// side panel with the title, topic and window) joins it here, and with it
// the write-back of the tree before a save.

#include <QStringList>
#include <QWidget>

class QTreeWidget;
class TQuillmarkDoc;

class TContentsPage : public QWidget
{
    Q_OBJECT

public:
    explicit TContentsPage(QWidget *parent = nullptr);

    QTreeWidget *tvContents() const { return m_tvContents; }
    // The window names a contents entry may open in: an empty entry, then
    // the document's window definitions.
    const QStringList &WindowList() const { return m_windowList; }

    void ClearView();
    // Rebuilds the tree from the document's contents.
    void RefreshView(const TQuillmarkDoc &doc);
    void SetWindowDefinitions(const QStringList &definitions);
    // The tree is written back into the document before a save; while it
    // only shows the document, there is nothing to write.
    void CommitContents() {}

private:
    QTreeWidget *m_tvContents;
    QStringList m_windowList;
};
