#pragma once

// "Define Links": the link definitions of a class hierarchy, listed by what
// each one makes, with the property inspector to edit the selected ones
// together. The dialog works on its own copy; the caller takes it on OK.

#include "quillmarkdoc/QMLinks.h"

#include <QDialog>

class QDialogButtonBox;
class QListWidget;
class QListWidgetItem;
class TPvObjectInspector;

class TfrmDefLinks : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmDefLinks(QWidget *parent = nullptr);
    ~TfrmDefLinks() override;

    // Copies the definitions into the dialog and lists them.
    void SetDefinitions(const TQMLinks &links);
    // The dialog's copy, as edited.
    const TQMLinks &Definitions() const { return m_links; }

    QListWidget *lbLinks() const { return m_lbLinks; }
    TPvObjectInspector *piLinks() const { return m_piLinks; }
    QDialogButtonBox *Buttons() const { return m_buttons; }

    void done(int result) override;

private:
    TQMLink *LinkOf(const QListWidgetItem *item) const;
    void ShowEntry(QListWidgetItem *item);
    void SelectionChanged();
    void RefreshSelectedEntries();

    TQMLinks m_links;
    QListWidget *m_lbLinks;
    TPvObjectInspector *m_piLinks;
    QDialogButtonBox *m_buttons;
};
