/*
 * Builds the side panel's title edit, an editable topic box with an ID-order check box, and a
 * window box, and turns the user's edits into signals. Each topic item carries its TQMTopic
 * pointer as a quintptr, so topics are chosen and found by identity rather than by text. The
 * window box shows m_windowList, whose first line is empty, and a window's name is the part of its
 * definition before "=". FillTopics, SetWindowDefinitions and Show block the boxes' signals, so
 * only choices the user makes get reported.
 */
#include "editor/window/ContentsItemPanel.h"

#include "editor/TopicList.h"
#include "quillmarkdoc/QuillmarkDoc.h"
#include "quillmarkdoc/QuillmarkDocStrings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

namespace {

QVariant TopicData(const TQMTopic *topic)
{
    // The pointer is stored as an integer value; findData compares these values, so Show and
    // FillTopics find a topic's item by its address.
    return QVariant::fromValue(reinterpret_cast<quintptr>(topic));
}

} // namespace

TContentsItemPanel::TContentsItemPanel(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlContentsItem"));
    m_edTitle = new QLineEdit(this);
    m_edTitle->setObjectName(QStringLiteral("edTitle"));
    m_edTitle->setAccessibleName(QStringLiteral("Title"));
    m_cbTopic = new QComboBox(this);
    m_cbTopic->setObjectName(QStringLiteral("cbTopic"));
    m_cbTopic->setAccessibleName(QStringLiteral("Topic"));
    // Typing drops the list down with the topics containing the text.
    m_cbTopic->setEditable(true);
    m_cbTopic->setInsertPolicy(QComboBox::NoInsert);
    m_cbTopic->setMaxVisibleItems(12);
    m_cbTopic->completer()->setCompletionMode(QCompleter::PopupCompletion);
    // MatchContains lets the popup list every line containing the typed text, not only lines
    // starting with it.
    m_cbTopic->completer()->setFilterMode(Qt::MatchContains);
    m_cbTopic->completer()->setMaxVisibleItems(12);
    m_cbTopic->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_cbTopic->setMinimumContentsLength(16);
    m_cbID = new QCheckBox(QStringLiteral("ID"), this);
    m_cbID->setObjectName(QStringLiteral("cbID"));
    m_cbID->setAccessibleName(QStringLiteral("Topics in ID order"));
    m_cbID->setChecked(true);
    m_cbWindow = new QComboBox(this);
    m_cbWindow->setObjectName(QStringLiteral("cbWindow"));
    m_cbWindow->setAccessibleName(QStringLiteral("Window"));

    auto *form = new QFormLayout(this);
    form->setContentsMargins(0, 0, 0, 0);
    auto *titleLabel = new QLabel(QStringLiteral("Tit&le:"), this);
    titleLabel->setBuddy(m_edTitle);
    auto *topicLabel = new QLabel(QStringLiteral("&Topic:"), this);
    topicLabel->setBuddy(m_cbTopic);
    auto *windowLabel = new QLabel(QStringLiteral("&Window:"), this);
    windowLabel->setBuddy(m_cbWindow);
    auto *topicRow = new QHBoxLayout;
    topicRow->addWidget(m_cbTopic, 1);
    topicRow->addWidget(m_cbID);
    form->addRow(titleLabel, m_edTitle);
    form->addRow(topicLabel, topicRow);
    form->addRow(windowLabel, m_cbWindow);

    // textEdited and activated come from the user only.
    connect(m_edTitle, &QLineEdit::textEdited, this, &TContentsItemPanel::TitleEdited);
    connect(m_cbTopic, &QComboBox::activated, this, [this](int index) {
        // An index whose item data is missing converts to 0, so the signal then carries a null
        // topic.
        emit TopicChosen(reinterpret_cast<TQMTopic *>(m_cbTopic->itemData(index).value<quintptr>()));
    });
    connect(m_cbWindow, &QComboBox::activated, this, [this](int index) {
        // Index 0 is the empty line and -1 means no line; both report an empty name. A line
        // "Main=x" reports "Main".
        emit WindowChosen(index <= 0 ? QString() : m_windowList.value(index).section(QLatin1Char('='), 0, 0));
    });
    connect(m_cbID, &QCheckBox::toggled, this, &TContentsItemPanel::TopicOrderChanged);
    // The window box starts with only the empty line.
    SetWindowDefinitions({});
}

void TContentsItemPanel::SetWindowDefinitions(const QStringList &definitions)
{
    // m_windowList is one longer than the definitions, so box index i always matches
    // m_windowList.at(i).
    m_windowList = QStringList{QString()} + definitions;
    const QSignalBlocker block(m_cbWindow);
    m_cbWindow->clear();
    m_cbWindow->addItems(m_windowList);
}

void TContentsItemPanel::FillTopics(const TQuillmarkDoc *doc)
{
    const QSignalBlocker block(m_cbTopic);
    // The chosen topic is remembered by its data, so it survives a change of order. When it is
    // missing from the new list, or nothing was chosen, no item is current.
    const QVariant chosen = m_cbTopic->currentData();
    m_cbTopic->clear();
    // Without a document the box stays empty, with nothing chosen.
    if (!doc)
        return;
    const TTopicSortMode order = m_cbID->isChecked() ? TTopicSortMode::ByID : TTopicSortMode::ByTitle;
    for (const TQMTopic *topic : SortedTopicList(*doc->Topics(), order))
        m_cbTopic->addItem(QuillmarkDocStrings::TopicListLine().arg(topic->Title()).arg(topic->TopicID()),
                           TopicData(topic));
    m_cbTopic->setCurrentIndex(chosen.isValid() ? m_cbTopic->findData(chosen) : -1);
}

void TContentsItemPanel::Show(const QString &title, const TQMTopic *topic, const QString &windowName)
{
    const QSignalBlocker windowBlock(m_cbWindow);
    const QSignalBlocker topicBlock(m_cbTopic);
    int window = 0;
    for (int i = 1; i < m_windowList.size() && !windowName.isEmpty(); ++i) {
        if (m_windowList.at(i).section(QLatin1Char('='), 0, 0) == windowName) {
            window = i;
            break;
        }
    }
    m_cbWindow->setCurrentIndex(window);
    ShowTitle(title);
    const int entry = topic ? m_cbTopic->findData(TopicData(topic)) : -1;
    m_cbTopic->setCurrentIndex(entry);
    // When the topic has no entry, the editable text is cleared too, so the box shows no text left
    // over from an earlier topic.
    if (entry < 0)
        m_cbTopic->setEditText(QString());
}

void TContentsItemPanel::ShowTitle(const QString &title)
{
    m_edTitle->setText(title);
}
