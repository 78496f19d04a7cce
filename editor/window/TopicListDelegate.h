#pragma once

// Draws a topic list entry in the font of its topic's status: "Writing" in
// the cached writing font, "Done" and unknown statuses in the document's
// font, any other status in that status's font. Selected entries keep the
// list's highlight colours.

#include <QFont>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>

class TFont;
class TQMTopic;
class TQuillmarkDoc;

class TTopicListDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit TTopicListDelegate(QObject *parent = nullptr);

    std::function<const TQuillmarkDoc *()> Document;
    // The entry's topic.
    static TQMTopic *TopicOf(const QModelIndex &index);

    // The next drawing copies the "Writing" font again.
    void DiscardWritingFont() { m_writingFont.reset(); }

    static QFont ToQFont(const TFont &font);
    static QColor ToQColor(int color, const QColor &fallback);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    struct TDrawFont
    {
        QFont Font;
        QColor Color;
    };
    TDrawFont FontFor(const TQuillmarkDoc &doc, const TQMTopic &topic, const QColor &text) const;

    mutable std::optional<TDrawFont> m_writingFont;
};
