/*
 * Paints each topic list row in the font and colour of its topic's status. The owner supplies the
 * document through the Document callback, and each row's topic through a pointer stored under
 * Qt::UserRole. FontFor builds each status's font once and keeps it in a case-folded cache until
 * DiscardStatusFonts clears it. Rows that are selected, that have no topic, or that are painted
 * while there is no document fall back to the default painting.
 */
#include "editor/window/TopicListDelegate.h"

#include "quillmarkdoc/QuillmarkDoc.h"

#include <QPainter>

TTopicListDelegate::TTopicListDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{}

TQMTopic *TTopicListDelegate::TopicOf(const QModelIndex &index)
{
    // The row must hold the topic pointer as a quintptr under Qt::UserRole. A row without one
    // gives null, and nothing checks the pointer's type.
    return reinterpret_cast<TQMTopic *>(index.data(Qt::UserRole).value<quintptr>());
}

QFont TTopicListDelegate::ToQFont(const TFont &font)
{
    QFont qfont(font.Name());
    // Heights are pixels at 96 per inch, negative for the character height.
    if (font.Height() != 0)
        qfont.setPixelSize(std::abs(font.Height()));
    qfont.setBold(font.Style().testFlag(TFont::fsBold));
    qfont.setItalic(font.Style().testFlag(TFont::fsItalic));
    qfont.setUnderline(font.Style().testFlag(TFont::fsUnderline));
    qfont.setStrikeOut(font.Style().testFlag(TFont::fsStrikeOut));
    return qfont;
}

QColor TTopicListDelegate::ToQColor(int color, const QColor &fallback)
{
    // Negative values name system colours: the list's own text colour.
    if (color < 0)
        return fallback;
    // The low byte is red, the next green and the third blue. For example, 0x0000FF gives red 255,
    // and 0xFF0000 gives blue 255.
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

const TTopicListDelegate::TDrawFont &TTopicListDelegate::FontFor(const TQuillmarkDoc &doc,
                                                                 const TQMTopic &topic) const
{
    // The cache key is case-folded, so "Writing" and "WRITING" share one font.
    const QString key = topic.Status().toCaseFolded();
    if (const auto found = m_fonts.constFind(key); found != m_fonts.cend())
        return *found;
    const TFont *font = doc.Font();
    // "done" keeps the document's font even if the project's statuses list it. An unknown status
    // also falls back to the document's font.
    if (key != QLatin1String("done")) {
        const TQMStatuses &statuses = *doc.Statuses();
        if (const int index = statuses.IndexOfText(topic.Status()); index >= 0)
            font = statuses.Items(index)->Font();
    }
    // The colour is cached raw, so a negative value is resolved against the list palette at paint
    // time.
    return *m_fonts.insert(key, TDrawFont{ToQFont(*font), font->Color()});
}

void TTopicListDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    const TQuillmarkDoc *doc = Document ? Document() : nullptr;
    const TQMTopic *topic = TopicOf(index);
    if (!doc || !topic || option.state.testFlag(QStyle::State_Selected)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The style draws the background and focus with the text blanked, and the text is then drawn
    // on top in the status font.
    QStyleOptionViewItem plain = option;
    initStyleOption(&plain, index);
    const TDrawFont &font = FontFor(*doc, *topic);
    plain.text.clear();
    option.widget->style()->drawControl(QStyle::CE_ItemViewItem, &plain, painter, option.widget);
    painter->save();
    painter->setFont(font.Font);
    painter->setPen(ToQColor(font.Color, option.palette.color(QPalette::Text)));
    // The 2-pixel inset keeps the text clear of the row's left edge.
    painter->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      index.data(Qt::DisplayRole).toString());
    painter->restore();
}
