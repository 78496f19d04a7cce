#pragma once

// "Edit Link": the link editor frame with its eleven kinds, its three styles,
// the popup choice and the fields each kind uses. The frame only gathers what
// the user chose; which link that makes is decided in the wizards library.

#include "wizards/LinkKinds.h"

#include <QDialog>
#include <QList>
#include <QWidget>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QSpinBox;
class QToolButton;
class TQMTopics;

class TFrameLink : public QWidget
{
    Q_OBJECT

public:
    explicit TFrameLink(QWidget *parent = nullptr);

    TLinkType Kind() const;
    // Shows the kind's fields and labels and hides the others; for a topic
    // of this project the topic list is filled again, keeping its text.
    void SetKind(TLinkType type);
    // The topics the list offers, as "Title (n)"; none empties it.
    void SetTopics(const TQMTopics *topics);
    // The window definition lines, after the empty first entry; the choice
    // made before stays when its line is still there.
    void SetWindows(const QStringList &lines);
    TLinkEditorValues Values() const;
    // Every field's content selected, so typing replaces it.
    void SelectFieldContents();

    QButtonGroup *rgLink = nullptr;
    QButtonGroup *rgLinkedText = nullptr;
    QCheckBox *cbPopupLink = nullptr;
    QLabel *lblTopic = nullptr;
    QComboBox *cbTopic = nullptr;
    QToolButton *btnIDorTopic = nullptr;
    QSpinBox *seTopicID = nullptr;
    QLineEdit *eTopicTitle = nullptr;
    QLabel *lblMember = nullptr;
    QLineEdit *eDelphiPME = nullptr;
    QLabel *lblFile = nullptr;
    QLineEdit *eFilename = nullptr;
    QToolButton *btnBrowse = nullptr;
    QLabel *lblWindow = nullptr;
    QComboBox *cbWindow = nullptr;

signals:
    void ValuesChanged();

private:
    void ApplyKind();
    void FillTopicList();
    void BrowseHelpFile();

    struct TTopicEntry
    {
        QString Text;
        int TopicID;
    };
    // In document (number) order.
    QList<TTopicEntry> m_topics;
};

class TfrmEditLink : public QDialog
{
    Q_OBJECT

public:
    explicit TfrmEditLink(QWidget *parent = nullptr);

    TFrameLink *Frame() const { return m_frame; }
    QDialogButtonBox *Buttons() const { return m_buttons; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    void UpdateOk();

    TFrameLink *m_frame;
    QDialogButtonBox *m_buttons;
};
