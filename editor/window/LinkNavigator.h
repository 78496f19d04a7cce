#pragma once

// Topic numbers in the topic editor as links: while Ctrl is held, the number
// under the mouse is underlined, and Ctrl+click follows it. The underline is
// an extra selection of the editor, drawn over the text and never part of
// it, so a save, a copy or a keystroke while it shows sees the topic as it
// was, and the editor's modified flag never moves.

#include "editor/TopicNumberLink.h"

#include <QObject>

#include <functional>

class QPoint;
class QWidget;
class TQMTopics;
class TRichTextView;

class TLinkNavigator : public QObject
{
    Q_OBJECT

public:
    // The editor may go before the navigator: its event filters and its
    // document's signal go with it.
    TLinkNavigator(TRichTextView &editor, QObject *parent = nullptr);

    // The project's topics (null: none), asked at every mouse move.
    std::function<const TQMTopics *()> Topics;
    // Follows a link to the topic with that number.
    std::function<void(int topicID)> OnFollow;

    const TTopicNumberLink &Highlight() const { return m_highlight; }
    bool LinkHighlighted() const { return m_highlight.IsLink(); }
    // The link at a point of the editor's viewport; the character whose box
    // holds the point is the one under the mouse.
    TTopicNumberLink LinkAt(const QPoint &point) const;
    void RemoveHighlight();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void MouseMoved(const QPoint &point, bool ctrl);
    void ShowHighlight(const TTopicNumberLink &link);

    TRichTextView &m_editor;
    QWidget *m_viewport;
    TTopicNumberLink m_highlight;
};
