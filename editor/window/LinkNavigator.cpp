/*
 * Watches the topic editor's viewport for mouse moves, clicks and leaving, and watches the editor
 * for focus and Ctrl release. A move with Ctrl held looks up the topic-number link under the
 * mouse, and only a change of link swaps the highlight. A Ctrl+left click on a link removes the
 * highlight and calls OnFollow. Focus, Ctrl release, leaving the viewport and any change to the
 * text all clear the highlight.
 */
#include "editor/window/LinkNavigator.h"

#include "richtext/RichTextView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QTextDocument>

namespace {

// Marks the extra selection that is ours, so other extra selections of the
// editor stay when the highlight goes.
constexpr int LinkHighlightProperty = QTextFormat::UserProperty + 0x4C4B;

} // namespace

TLinkNavigator::TLinkNavigator(TRichTextView &editor, QObject *parent)
    : QObject(parent)
    , m_editor(editor)
    , m_viewport(editor.viewport())
{
    // Mouse tracking lets moves arrive without a button held, which hovering with Ctrl needs.
    m_viewport->setMouseTracking(true);
    m_viewport->installEventFilter(this);
    m_editor.installEventFilter(this);
    // New text (another topic shown, a keystroke) moves what the highlight
    // stood over.
    connect(m_editor.document(), &QTextDocument::contentsChanged, this, &TLinkNavigator::RemoveHighlight);
}

TTopicNumberLink TLinkNavigator::LinkAt(const QPoint &point) const
{
    const TQMTopics *topics = Topics ? Topics() : nullptr;
    if (!topics)
        return {};
    const QTextCursor cursor = m_editor.cursorForPosition(point);
    const QRect caret = m_editor.cursorRect(cursor);
    // Past the end of a line, or below the last one, there is no character.
    if (point.y() < caret.top() || point.y() > caret.bottom())
        return {};
    // cursorForPosition picks the nearest boundary between characters. A point in the right half
    // of character 4 yields position 5, with the caret to the right of the point, so offset 4 is
    // used. A point in the left half yields 4, and 4 is kept.
    const int offset = point.x() < caret.x() ? cursor.position() - 1 : cursor.position();
    return TopicNumberLinkAt(m_editor.Buffer().Text(), offset, *topics);
}

void TLinkNavigator::MouseMoved(const QPoint &point, bool ctrl)
{
    const TTopicNumberLink link = ctrl ? LinkAt(point) : TTopicNumberLink{};
    // An unchanged link, including no link at all, returns early, so the extra selections are not
    // rebuilt on every move.
    if (link == m_highlight)
        return;
    RemoveHighlight();
    if (link.IsLink())
        ShowHighlight(link);
}

void TLinkNavigator::ShowHighlight(const TTopicNumberLink &link)
{
    QTextEdit::ExtraSelection selection;
    selection.cursor = QTextCursor(m_editor.document());
    selection.cursor.setPosition(link.Start);
    selection.cursor.setPosition(link.Start + link.Length, QTextCursor::KeepAnchor);
    selection.format.setFontUnderline(true);
    selection.format.setProperty(LinkHighlightProperty, true);
    // The underline is appended to the editor's existing extra selections, not put in their place.
    QList<QTextEdit::ExtraSelection> selections = m_editor.extraSelections();
    selections << selection;
    m_editor.setExtraSelections(selections);
    m_viewport->setCursor(Qt::PointingHandCursor);
    m_highlight = link;
}

void TLinkNavigator::RemoveHighlight()
{
    // Returns at once when nothing is shown, so the many callers, including every text change,
    // cost nothing and leave other selections alone.
    if (!m_highlight.IsLink())
        return;
    m_highlight = {};
    QList<QTextEdit::ExtraSelection> selections = m_editor.extraSelections();
    // Only selections carrying our property are removed, so other extra selections stay.
    selections.removeIf([](const QTextEdit::ExtraSelection &selection) {
        return selection.format.hasProperty(LinkHighlightProperty);
    });
    m_editor.setExtraSelections(selections);
    m_viewport->setCursor(Qt::IBeamCursor);
}

bool TLinkNavigator::eventFilter(QObject *watched, QEvent *event)
{
    // The editor sends events while it is torn down, when it is no text
    // edit any more: only pointers are compared until an event concerns us.
    if (watched == m_viewport) {
        switch (event->type()) {
        case QEvent::MouseMove: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            MouseMoved(mouse->position().toPoint(), mouse->modifiers().testFlag(Qt::ControlModifier));
            break;
        }
        case QEvent::MouseButtonPress: {
            const auto *mouse = static_cast<QMouseEvent *>(event);
            // Other clicks, and Ctrl+clicks off a link, go on to the editor unchanged.
            if (mouse->button() != Qt::LeftButton || !mouse->modifiers().testFlag(Qt::ControlModifier))
                break;
            const TTopicNumberLink link = LinkAt(mouse->position().toPoint());
            if (!link.IsLink())
                break;
            RemoveHighlight();
            if (OnFollow)
                OnFollow(link.TopicID);
            // The click is consumed, so the editor neither moves the caret nor starts a selection
            // for it.
            return true;
        }
        case QEvent::Leave:
            RemoveHighlight();
            break;
        default:
            break;
        }
    } else if (watched == static_cast<QObject *>(&m_editor)) {
        if (event->type() == QEvent::FocusIn)
            RemoveHighlight();
        else if (event->type() == QEvent::KeyRelease &&
                 static_cast<QKeyEvent *>(event)->key() == Qt::Key_Control)
            RemoveHighlight();
    }
    // Every event, handled or not, still reaches the editor unless a followed link consumed it
    // above.
    return QObject::eventFilter(watched, event);
}
