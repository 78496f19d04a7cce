#include "richtext/RtfParser.h"

#include <cstring>

namespace RtfRead {

template<class TSource> void TParser<TSource>::ApplyParagraph(const TParaProps &props)
{
    QTextBlock block = m_cursor.block();
    // Setting the block format drops the list membership, so the list comes after.
    if (QTextList *list = block.textList())
        list->remove(block);
    m_cursor.setBlockFormat(BlockFormatFromProps(props));
    if (props.numbering == TNumbering::None) {
        m_list = nullptr;
        m_listBlock = QTextBlock();
        return;
    }
    QTextListFormat::Style style = QTextListFormat::ListDisc;
    switch (props.numbering) {
    case TNumbering::Decimal:
        style = QTextListFormat::ListDecimal;
        break;
    case TNumbering::LowerAlpha:
        style = QTextListFormat::ListLowerAlpha;
        break;
    case TNumbering::UpperAlpha:
        style = QTextListFormat::ListUpperAlpha;
        break;
    case TNumbering::LowerRoman:
        style = QTextListFormat::ListLowerRoman;
        break;
    case TNumbering::UpperRoman:
        style = QTextListFormat::ListUpperRoman;
        break;
    default:
        break;
    }
    const bool continues = m_list && m_listBlock.isValid() && m_listBlock == block.previous() &&
                           m_list->format().style() == style &&
                           m_list->format().numberPrefix() == props.numberPrefix &&
                           m_list->format().numberSuffix() == props.numberSuffix;
    if (continues) {
        m_list->add(block);
    } else {
        QTextListFormat listFormat;
        listFormat.setStyle(style);
        listFormat.setIndent(1);
        if (style != QTextListFormat::ListDisc) {
            listFormat.setNumberPrefix(props.numberPrefix);
            listFormat.setNumberSuffix(props.numberSuffix);
        }
        m_list = m_cursor.createList(listFormat);
    }
    m_listBlock = block;
}

template void TParser<TByteSource>::ApplyParagraph(const TParaProps &);
template void TParser<TStringSource>::ApplyParagraph(const TParaProps &);

// The numbering a {\pn} group asked for goes to the paragraph that holds it.
template<class TSource> void TParser<TSource>::ClosePn(TFrame &parent)
{
    TNumbering numbering = TNumbering::None;
    if (m_pnLevel == 1)
        numbering = TNumbering::Bullet;
    else if (m_pnLevel == 2)
        numbering = m_pnStyle == TNumbering::None ? TNumbering::Decimal : m_pnStyle;
    parent.para.numbering = numbering;
    if (numbering != TNumbering::None && numbering != TNumbering::Bullet) {
        parent.para.numberPrefix = m_pnBefore;
        parent.para.numberSuffix = m_pnAfter;
    } else {
        parent.para.numberPrefix.clear();
        parent.para.numberSuffix.clear();
    }
}

template<class TSource> void TParser<TSource>::PnWord(const char *name, TWord word, bool hasParam)
{
    switch (word) {
    case wPnlvlblt:
        m_pnLevel = 1;
        return;
    case wPnlvlbody:
        m_pnLevel = 2;
        return;
    case wPnlvlcont:
        m_pnLevel = 3;
        return;
    case wPndec:
        m_pnStyle = TNumbering::Decimal;
        return;
    case wPnlcltr:
        m_pnStyle = TNumbering::LowerAlpha;
        return;
    case wPnucltr:
        m_pnStyle = TNumbering::UpperAlpha;
        return;
    case wPnlcrm:
        m_pnStyle = TNumbering::LowerRoman;
        return;
    case wPnucrm:
        m_pnStyle = TNumbering::UpperRoman;
        return;
    default:
        if (std::strncmp(name, "pnlvl", 5) == 0 && hasParam)
            m_pnLevel = 2;
        return;
    }
}

template void TParser<TByteSource>::ClosePn(TFrame &);
template void TParser<TStringSource>::ClosePn(TFrame &);
template void TParser<TByteSource>::PnWord(const char *, TWord, bool);
template void TParser<TStringSource>::PnWord(const char *, TWord, bool);

} // namespace RtfRead
