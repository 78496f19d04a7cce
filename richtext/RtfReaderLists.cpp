/*
 * Reads old-style paragraph numbering and puts numbered paragraphs into Qt lists. While a {\pn}
 * group is open, NumberingWord records its level and style in the parser's m_pnLevel and
 * m_pnStyle, and the number's text before and after collects in m_pnBefore and m_pnAfter. When the
 * group closes, FinishNumbering turns that state into the parent frame's paragraph numbering. When
 * a paragraph's format is applied, ApplyNumbering puts its block into a list, tracking the list
 * and its last block in m_list and m_listBlock so that adjacent matching paragraphs share one
 * list.
 */
#include "richtext/RtfParser.h"

#include <cstring>

namespace RtfRead {

// Old-style numbering, {\pn ...}: the paragraph's words, and what the group
// makes of the paragraph when it closes.
template<class TSource> void TParser<TSource>::NumberingWord(const char *name, TWord word, bool hasParam)
{
    // Level 1 means a bullet, 2 means numbered body text and 3 means a continuation, which
    // FinishNumbering leaves unnumbered. The style words only choose how level 2 counts.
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
        // Any other \pnlvl word that has a parameter counts as numbered body text. For example,
        // \pnlvl4 gives level 2. Without a parameter the level stays as it was.
        if (std::strncmp(name, "pnlvl", 5) == 0 && hasParam)
            m_pnLevel = 2;
        return;
    }
}

template<class TSource> void TParser<TSource>::FinishNumbering(TFrame &parent)
{
    // Level 3, or no level word at all, leaves the paragraph unnumbered. Level 2 with no style
    // word counts in decimal.
    TNumbering numbering = TNumbering::None;
    if (m_pnLevel == 1)
        numbering = TNumbering::Bullet;
    else if (m_pnLevel == 2)
        numbering = m_pnStyle == TNumbering::None ? TNumbering::Decimal : m_pnStyle;
    parent.para.numbering = numbering;
    // Only counted styles keep the before and after text. Clearing them otherwise keeps text from
    // an earlier group out of a bullet or plain paragraph's props.
    if (numbering != TNumbering::None && numbering != TNumbering::Bullet) {
        parent.para.numberPrefix = m_pnBefore;
        parent.para.numberSuffix = m_pnAfter;
    } else {
        parent.para.numberPrefix.clear();
        parent.para.numberSuffix.clear();
    }
}

// Puts the paragraph the cursor is in into the list its numbering asks for:
// the list of the paragraph before when that has the same numbering.
template<class TSource> void TParser<TSource>::ApplyNumbering(const TParaProps &props)
{
    QTextBlock block = m_cursor.block();
    // An unnumbered paragraph ends the run, so the next numbered paragraph starts a new list and
    // counts from the start.
    if (props.numbering == TNumbering::None) {
        m_list = nullptr;
        m_listBlock = QTextBlock();
        return;
    }
    // Bullets, and any value not listed below, get a disc.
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
    // A paragraph joins the list only when it directly follows the block last added and the style,
    // prefix and suffix all match. For example, a decimal "(" ")" paragraph after a decimal "" "."
    // one starts a new list, so its count restarts.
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
        // createList turns the cursor's current block into the first item of a fresh list.
        m_list = m_cursor.createList(listFormat);
    }
    // Remembered so that the next paragraph can check that it directly follows this one.
    m_listBlock = block;
}

template void TParser<TByteSource>::FinishNumbering(TFrame &);
template void TParser<TByteSource>::NumberingWord(const char *, TWord, bool);
template void TParser<TByteSource>::ApplyNumbering(const TParaProps &);
template void TParser<TStringSource>::FinishNumbering(TFrame &);
template void TParser<TStringSource>::NumberingWord(const char *, TWord, bool);
template void TParser<TStringSource>::ApplyNumbering(const TParaProps &);

} // namespace RtfRead
