#pragma once

// Draws a topic list entry in the font of its topic's status: "Done" and
// unknown statuses in the document's font, any other status in that
// status's font. Selected entries keep the list's highlight colours. The
// fonts are made once per status and kept until the statuses or the
// document's font change (the preferences dialog), not made per row.

#include <QFont>
#include <QHash>
#include <QStyledItemDelegate>

#include <functional>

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

    // The next drawing makes the status fonts again.
    void DiscardStatusFonts() { m_fonts.clear(); }

    static QFont ToQFont(const TFont &font);
    static QColor ToQColor(int color, const QColor &fallback);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    struct TDrawFont
    {
        QFont Font;
        // As the status font has it: negative for the list's own colour.
        int Color;
    };
    const TDrawFont &FontFor(const TQuillmarkDoc &doc, const TQMTopic &topic) const;

    // By status, case-folded as statuses are matched.
    mutable QHash<QString, TDrawFont> m_fonts;
};
