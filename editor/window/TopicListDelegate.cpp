#include "editor/window/TopicListDelegate.h"

#include "quillmarkdoc/QuillmarkDoc.h"

#include <QPainter>

TTopicListDelegate::TTopicListDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{}

TQMTopic *TTopicListDelegate::TopicOf(const QModelIndex &index)
{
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
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

TTopicListDelegate::TDrawFont TTopicListDelegate::FontFor(const TQuillmarkDoc &doc, const TQMTopic &topic,
                                                          const QColor &text) const
{
    const TQMStatuses &statuses = *doc.Statuses();
    const QString &status = topic.Status();
    if (status.compare(QLatin1String("Writing"), Qt::CaseInsensitive) == 0) {
        if (!m_writingFont) {
            const int index = statuses.IndexOfText(QStringLiteral("Writing"));
            const TFont &font = index >= 0 ? *statuses.Items(index)->Font() : *doc.Font();
            m_writingFont = TDrawFont{ToQFont(font), ToQColor(font.Color(), text)};
        }
        return *m_writingFont;
    }
    if (status.compare(QLatin1String("Done"), Qt::CaseInsensitive) != 0) {
        const int index = statuses.IndexOfText(status);
        if (index >= 0) {
            const TFont &font = *statuses.Items(index)->Font();
            return {ToQFont(font), ToQColor(font.Color(), text)};
        }
    }
    return {ToQFont(*doc.Font()), ToQColor(doc.Font()->Color(), text)};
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
    QStyleOptionViewItem plain = option;
    initStyleOption(&plain, index);
    const TDrawFont font = FontFor(*doc, *topic, option.palette.color(QPalette::Text));
    plain.text.clear();
    option.widget->style()->drawControl(QStyle::CE_ItemViewItem, &plain, painter, option.widget);
    painter->save();
    painter->setFont(font.Font);
    painter->setPen(font.Color);
    painter->drawText(option.rect.adjusted(2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                      index.data(Qt::DisplayRole).toString());
    painter->restore();
}
