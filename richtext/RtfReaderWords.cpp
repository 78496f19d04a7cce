#include "richtext/RtfParser.h"

#include "richtext/RichTextStrings.h"

#include <atomic>
#include <cstring>

namespace RtfRead {

namespace {

// Field numbers only need to tell adjacent fields apart, also between texts
// pasted into one document.
std::atomic<int> g_nextFieldId{1};

} // namespace

// name is the word's text without the backslash, ch is the character a wChar word stands for, and
// pos is the read position in the source, which only \bin moves on.
template<class TSource>
void TParser<TSource>::HandleWord(const char *name, TWord word, char16_t ch, bool hasParam, int param,
                                  qsizetype &pos)
{
    TFrame &f = Top();
    // The value of a toggle word: without a parameter it means on, so \b sets bold and \b0 clears
    // it.
    const int on = hasParam ? param : 1;
    // The input's first word is checked against \rtf, and the outermost frame is marked never
    // kept, so the top group is never taken as a destination to keep whole.
    if (!m_sawFirstWord) {
        m_sawFirstWord = true;
        f.neverKept = true;
        if (word != wRtf)
            Report(RichTextStrings::MissingRtfHeader());
    }

    // \bin is data in every destination.
    if (word == wBin) {
        // \bin N takes the next N bytes as they stand; a negative N counts as 0, and a count past
        // the end is cut to what is left, so \bin100 with 40 bytes remaining reads 40 and reports
        // truncation.
        const qsizetype n = m_src.Size();
        qsizetype count = std::max(0, param);
        if (count > n - pos) {
            Report(RichTextStrings::TruncatedBinary());
            count = n - pos;
        }
        // Only a picture keeps the bytes; in every other destination they are passed over.
        if (f.dest == TDest::Picture) {
            m_picture.data.reserve(m_picture.data.size() + count);
            for (qsizetype i = 0; i < count; ++i)
                m_picture.data.append(static_cast<char>(m_src.At(pos + i) & 0xFF));
        }
        // The caller resumes after the data, so the bytes are never read as RTF.
        pos += count;
        return;
    }

    // ignorable means the group began with \*; it and fresh are cleared after every word, so they
    // count only for the group's first word.
    const bool ignorable = f.ignorable;
    // Only a group's first word makes it a destination that is kept.
    const bool keepable = f.fresh && !f.neverKept && !f.outerResult;
    f.ignorable = false;
    f.fresh = false;
    // Inside what is skipped or kept as it stands, no word means anything.
    if (f.dest == TDest::Skip || f.dest == TDest::Verbatim || f.dest == TDest::FieldInst)
        return;
    // Tables, pictures and numbering hold no destinations of their own but
    // the numbering texts.
    const bool destination = word == wFonttbl || word == wColortbl || word == wPict || word == wField ||
                             word == wFldinst || word == wFldrslt || word == wVerbatimDest ||
                             word == wShppict || word == wPn || word == wPntxta || word == wPntxtb ||
                             word == wSkipDest;
    // A destination word inside a non-text destination makes the group skipped; \pntxta and
    // \pntxtb are the only ones allowed, and only inside \pn.
    if (destination && !IsTextDest(f.dest) &&
        !(f.dest == TDest::Pn && (word == wPntxta || word == wPntxtb))) {
        f.dest = TDest::Skip;
        return;
    }
    // A never-kept group leaves its destination unchanged for these words, so a picture, field or
    // verbatim word there is ignored.
    if (word == wPict || word == wField || word == wVerbatimDest) {
        if (f.neverKept)
            return;
        // A group kept whole must not have shown part of itself already.
        if (m_emitted != f.emittedAtStart || f.outerResult) {
            f.dest = TDest::Skip;
            return;
        }
    }

    // Destinations.
    switch (word) {
    // A document has one font table and one colour table; another one later
    // (pasted documents inside fields or objects) must not redefine them.
    case wFonttbl:
        // The first font table wins; m_fontOpen is cleared so no entry carries over into the new
        // table.
        f.dest = m_sawFontTable ? TDest::Skip : TDest::FontTable;
        m_sawFontTable = true;
        m_fontOpen = false;
        return;
    case wColortbl:
        f.dest = m_sawColorTable ? TDest::Skip : TDest::ColorTable;
        m_sawColorTable = true;
        return;
    case wPict:
        // A picture starts only from text and resets m_picture; \pict inside a picture leaves the
        // picture being read.
        if (IsTextDest(f.dest)) {
            f.dest = TDest::Picture;
            m_picture = TPicture();
        } else if (f.dest != TDest::Picture) {
            f.dest = TDest::Skip;
        }
        return;
    case wField:
        // A field opens only below MaxFieldDepth nesting. Its index in m_fields becomes the
        // frame's field, and ownField marks this frame as the one that opened it.
        if (IsTextDest(f.dest) && FieldDepth(f.field) < MaxFieldDepth) {
            f.dest = TDest::Field;
            TField field;
            // Relaxed order is enough, because the ids only need to differ from each other.
            field.id = g_nextFieldId.fetch_add(1, std::memory_order_relaxed);
            field.parent = f.field;
            m_fields.push_back(field);
            f.field = int(m_fields.size()) - 1;
            f.ownField = true;
        } else {
            f.dest = TDest::Skip;
        }
        return;
    case wFldinst:
        // One instruction per field, before its result.
        if (f.dest == TDest::Field && f.field >= 0 && m_fields[f.field].instruction.isEmpty() &&
            !m_fields[f.field].hadResult)
            f.dest = TDest::FieldInst;
        else
            f.dest = TDest::Skip;
        return;
    case wFldrslt:
        // The result group reads as text. outerResult is set when this frame did not open the
        // field itself, and keepable and the kept-whole check above then refuse to keep groups
        // inside it.
        if (f.dest == TDest::Field) {
            f.dest = TDest::Text;
            f.outerResult = !f.ownField;
        } else {
            f.dest = TDest::Skip;
        }
        return;
    case wVerbatimDest:
        f.dest = IsTextDest(f.dest) ? TDest::Verbatim : TDest::Skip;
        return;
    case wShppict:
        // In text the destination stays as it is, so the \pict inside \shppict is read.
        if (!IsTextDest(f.dest))
            f.dest = TDest::Skip;
        return;
    case wPn:
        // The numbering state reset here is filled by NumberingWord and the two numbering texts.
        if (IsTextDest(f.dest)) {
            f.dest = TDest::Pn;
            m_pnLevel = 0;
            m_pnStyle = TNumbering::None;
            m_pnBefore.clear();
            m_pnAfter.clear();
        } else {
            f.dest = TDest::Skip;
        }
        return;
    case wPntxta:
    case wPntxtb:
        if (f.dest == TDest::Pn)
            f.dest = word == wPntxta ? TDest::PnTextAfter : TDest::PnTextBefore;
        else
            f.dest = TDest::Skip;
        return;
    case wSkipDest:
        // When this is the group's first word, KeptKind(name) says how the skipped group is kept.
        f.dest = TDest::Skip;
        f.kept = keepable ? KeptKind(name) : TFrame::TKept::None;
        return;
    default:
        break;
    }
    // An unknown word after \* skips the group; if it was the group's first word, the group is
    // kept as a Header.
    if (ignorable && word == wUnknown) {
        f.dest = TDest::Skip;
        f.kept = keepable ? TFrame::TKept::Header : TFrame::TKept::None;
        return;
    }
    switch (f.dest) {
    case TDest::Skip:
    case TDest::Verbatim:
    case TDest::FieldInst:
        return;
    case TDest::FontTable:
        switch (word) {
        case wF:
            // Each \fN starts a new entry and commits the one before it, so an entry is stored
            // only when the next one starts or CommitFont is reached.
            if (m_fontOpen)
                CommitFont();
            m_font = TFontEntry();
            m_fontId = param;
            m_fontOpen = true;
            m_fontNameBytes.clear();
            return;
        case wFcharset:
            m_font.charset = Clamp(param, 0, 255);
            return;
        case wCpg:
            m_font.codePage = param;
            return;
        case wFamily:
            // \fnil is what a font without a family word is; only others are kept.
            if (std::strcmp(name, "fnil") != 0)
                m_font.kind = QString::fromLatin1(name + 1);
            return;
        case wU:
            HandleUnicode(param);
            m_skip = f.uc;
            return;
        case wPard:
        case wPar:
        case wPlain:
        case wViewkind:
            // A font table that never closed: the body follows inside it.
            CommitFont();
            // Every frame still in the font table becomes text and is marked never kept, so the
            // body's groups are not taken as kept destinations.
            for (TFrame &frame : m_frames) {
                if (frame.dest == TDest::FontTable) {
                    frame.dest = TDest::Text;
                    frame.neverKept = true;
                }
            }
            // The table that never closed is reported as one missing brace.
            Report(RichTextStrings::MissingCloseBraces().arg(1));
            break; // handled as a body word below
        default:
            if (word == wAnsicpg || word == wDeff || word == wUc)
                break;
            return;
        }
        break;
    case TDest::ColorTable:
        switch (word) {
        case wRed:
            // The components are only collected here, each clamped to 0..255.
            m_red = Clamp(param, 0, 255);
            return;
        case wGreen:
            m_green = Clamp(param, 0, 255);
            return;
        case wBlue:
            m_blue = Clamp(param, 0, 255);
            return;
        default:
            return;
        }
    case TDest::Picture:
        PictureWord(word, param);
        return;
    case TDest::Pn:
        NumberingWord(name, word, hasParam);
        return;
    case TDest::PnTextBefore:
    case TDest::PnTextAfter:
        if (word == wU) {
            HandleUnicode(param);
            m_skip = f.uc;
        } else if (word == wChar) {
            HandleChar(ch);
        } else if (word == wTab || word == wLine) {
            // What the text itself may hold, so also what it is written as.
            HandleChar(word == wTab ? u'\t' : u'\u2028');
        }
        return;
    default:
        break;
    }

    // Text destinations: document-wide, character and paragraph words.
    if (TableWord(name, word, hasParam, param))
        return;
    // cp and pp belong to the current group's frame.
    TCharProps &cp = Top().chars;
    TParaProps &pp = Top().para;
    // m_documentWords counts the words that set document-wide state.
    if (word == wAnsi || word == wMac || word == wPc || word == wPca || word == wAnsicpg || word == wDeff)
        ++m_documentWords;
    switch (word) {
    case wAnsi:
        m_ansiCodePage = 1252;
        break;
    case wMac:
        m_ansiCodePage = 10000;
        break;
    case wPc:
        m_ansiCodePage = 437;
        break;
    case wPca:
        m_ansiCodePage = 850;
        break;
    case wAnsicpg:
        // An unknown code page falls back to 1252.
        m_ansiCodePage = TCodePageDecoder::IsKnown(param) ? param : 1252;
        break;
    case wDeff:
        m_defaultFont = param;
        break;
    case wUc:
        Top().uc = static_cast<uint8_t>(Clamp(param, 0, 255));
        break;
    case wU:
        HandleUnicode(param);
        m_skip = Top().uc;
        break;
    case wF:
        cp.font = param;
        break;
    case wPlain:
        cp = TCharProps();
        break;
    case wB:
        cp.bold = on != 0;
        break;
    case wI:
        cp.italic = on != 0;
        break;
    case wUl:
        cp.underline = on != 0 ? QTextCharFormat::SingleUnderline : QTextCharFormat::NoUnderline;
        cp.doubleUnderline = false;
        break;
    case wUlnone:
        cp.underline = QTextCharFormat::NoUnderline;
        cp.doubleUnderline = false;
        break;
    case wUld:
    case wUldash:
    case wUldashd:
    case wUldashdd:
    case wUlwave:
    case wUldb: {
        QTextCharFormat::UnderlineStyle style = QTextCharFormat::SingleUnderline;
        if (word == wUld)
            style = QTextCharFormat::DotLine;
        else if (word == wUldash)
            style = QTextCharFormat::DashUnderline;
        else if (word == wUldashd)
            style = QTextCharFormat::DashDotLine;
        else if (word == wUldashdd)
            style = QTextCharFormat::DashDotDotLine;
        else if (word == wUlwave)
            style = QTextCharFormat::WaveUnderline;
        cp.underline = on != 0 ? style : QTextCharFormat::NoUnderline;
        cp.doubleUnderline = on != 0 && word == wUldb;
        break;
    }
    case wStrike:
        cp.strike = on != 0;
        break;
    case wCf:
        // A negative colour index becomes 0.
        cp.color = std::max(0, param);
        break;
    case wCb:
        cp.background = std::max(0, param);
        break;
    case wFs:
        // \fs without a parameter resets to 24 half-points; \fs0 or a negative value keeps the
        // current size; others are clamped to 2..3276.
        if (!hasParam)
            cp.halfPoints = 24;
        else if (param > 0)
            cp.halfPoints = Clamp(param, 2, 3276);
        break;
    case wSuper:
        cp.vertical = on != 0 ? TVertical::Super : TVertical::Normal;
        break;
    case wSub:
        cp.vertical = on != 0 ? TVertical::Sub : TVertical::Normal;
        break;
    case wNosupersub:
        cp.vertical = TVertical::Normal;
        break;
    case wUp:
        cp.vertical = (!hasParam || param > 0) ? TVertical::Super : TVertical::Normal;
        break;
    case wDn:
        cp.vertical = (!hasParam || param > 0) ? TVertical::Sub : TVertical::Normal;
        break;
    case wV:
        cp.hidden = on != 0;
        break;
    case wProtect:
        cp.protect = on != 0;
        break;
    case wPard:
        // \pard also drops a tab kind not yet used by a \tx.
        pp = TParaProps();
        Top().pendingTab = 0;
        break;
    case wQl:
        pp.align = TAlign::Left;
        break;
    case wQr:
        pp.align = TAlign::Right;
        break;
    case wQc:
        pp.align = TAlign::Center;
        break;
    case wQj:
        pp.align = TAlign::Justify;
        break;
    case wLi:
        // Indents may be negative within ±MaxTwips; the spacing before and after may not.
        pp.left = Clamp(param, -MaxTwips, MaxTwips);
        break;
    case wRi:
        pp.right = Clamp(param, -MaxTwips, MaxTwips);
        break;
    case wFi:
        pp.first = Clamp(param, -MaxTwips, MaxTwips);
        break;
    case wSb:
        pp.before = Clamp(param, 0, MaxTwips);
        break;
    case wSa:
        pp.after = Clamp(param, 0, MaxTwips);
        break;
    case wSl:
        pp.lineSpacing = Clamp(param, -MaxTwips, MaxTwips);
        break;
    case wSlmult:
        pp.lineMultiple = param != 0 ? 1 : 0;
        break;
    case wTqr:
        // pendingTab is the kind for the next \tx: 1 centre, 2 right, 3 decimal, 0 left.
        Top().pendingTab = 2;
        break;
    case wTqc:
        Top().pendingTab = 1;
        break;
    case wTqdec:
        Top().pendingTab = 3;
        break;
    case wTx:
        // A \tx adds a tab only with a parameter and below MaxTabs, but it always resets the
        // pending kind.
        if (pp.tabs.size() < MaxTabs && hasParam) {
            TTab tab;
            tab.position = Clamp(param, 0, MaxTwips);
            tab.kind = Top().pendingTab;
            pp.tabs.append(tab);
        }
        Top().pendingTab = 0;
        break;
    case wLs:
        // Word's lists are shown as bullets.
        pp.numbering = TNumbering::Bullet;
        pp.numberPrefix.clear();
        pp.numberSuffix.clear();
        break;
    case wPar:
        EndParagraph();
        break;
    case wLine:
        // A line break becomes U+2028, the line separator.
        HandleChar(u'\u2028');
        break;
    case wTab:
        HandleChar(u'\t');
        break;
    case wCell:
        // A cell mark outside a table, as the control shows it.
        if (WantsCell())
            EndCell();
        else
            HandleChar(u'\t');
        break;
    case wRow:
        EndRow();
        break;
    case wChar:
        HandleChar(ch);
        break;
    default:
        break;
    }
}

// The template body lives in this file, so both source types are instantiated here for the parser
// to use.
template void TParser<TByteSource>::HandleWord(const char *, TWord, char16_t, bool, int, qsizetype &);
template void TParser<TStringSource>::HandleWord(const char *, TWord, char16_t, bool, int, qsizetype &);

} // namespace RtfRead
