#include "richtext/RtfReader.h"

#include "richtext/RichTextStrings.h"
#include "richtext/RtfParser.h"

#include <QStringDecoder>
#include <QTextDocument>

#include <cstring>

namespace RtfRead {

std::atomic<int> g_nextFieldId{1};

template<class TSource> QStringList TParser<TSource>::Run()
{
    const qsizetype n = m_src.Size();
    qsizetype pos = 0;
    while (pos < n && (m_src.At(pos) == ' ' || m_src.At(pos) == '\t' || m_src.At(pos) == '\r' ||
                       m_src.At(pos) == '\n' || m_src.At(pos) == 0))
        ++pos;
    if (pos < n && m_src.At(pos) == '{') {
        ParseRtf(pos);
        return m_messages;
    }
    // Junk before the RTF: look for its start a little further on.
    for (qsizetype i = pos; i + 4 < n && i < pos + 4096; ++i) {
        if (m_src.At(i) == '{' && m_src.At(i + 1) == '\\' && m_src.At(i + 2) == 'r' &&
            m_src.At(i + 3) == 't' && m_src.At(i + 4) == 'f') {
            Report(RichTextStrings::TextBeforeRtf());
            ParseRtf(i);
            return m_messages;
        }
    }
    if (n > 0)
        Report(RichTextStrings::NotRtf());
    ReadPlainText();
    return m_messages;
}

template<class TSource> void TParser<TSource>::ReadPlainText()
{
    const qsizetype n = m_src.Size();
    QByteArray bytes;
    bytes.reserve(n);
    bool literal = false;
    for (qsizetype i = 0; i < n; ++i) {
        const int u = m_src.At(i);
        if (u >= 0x10000)
            literal = true;
        bytes.append(static_cast<char>(u & 0xFF));
    }
    QString text;
    if (literal) {
        // Only a QString source has literal characters; take it as it is.
        for (qsizetype i = 0; i < n; ++i) {
            const int u = m_src.At(i);
            text.append(u >= 0x10000 ? QChar(char16_t(u - 0x10000)) : QChar(CodePage1252::DecodeByte(u)));
        }
    } else {
        QStringDecoder utf8(QStringDecoder::Utf8);
        text = utf8.decode(bytes);
        if (utf8.hasError())
            text = CodePage1252::Decode(bytes);
    }
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    QString clean;
    clean.reserve(text.size());
    for (QChar c : std::as_const(text)) {
        const char16_t u = c.unicode();
        if ((u < 0x20 && u != u'\n' && u != u'\t') || u == 0xFDD0 || u == 0xFDD1 || u == 0x2029)
            continue;
        clean.append(c);
    }
    m_cursor.insertText(clean);
}

template<class TSource> void TParser<TSource>::ParseRtf(qsizetype pos)
{
    const qsizetype n = m_src.Size();
    m_cursor.beginEditBlock();
    while (pos < n) {
        const int c = m_src.At(pos);
        if (c == '{') {
            FlushBytes();
            OpenGroup(pos);
            ++pos;
            continue;
        }
        if (c == '}') {
            FlushBytes();
            CloseGroup(pos);
            ++pos;
            continue;
        }
        if (m_overflow > 0) {
            // Inside groups deeper than we follow: only braces count, and a
            // backslash escapes the next unit so an escaped brace is not one.
            pos += (c == '\\') ? 2 : 1;
            continue;
        }
        if (c == '\\') {
            pos = ControlWord(pos);
            continue;
        }
        ++pos;
        if (c == '\r' || c == '\n' || c == 0)
            continue;
        if (c >= 0x10000) {
            FlushBytes();
            HandleChar(char16_t(c - 0x10000));
        } else if (c >= 0x80) {
            HandleByte(c);
        } else {
            FlushBytes();
            if (c == '\t')
                HandleChar(u'\t');
            else if (c >= 0x20)
                HandleChar(char16_t(c));
        }
    }
    FlushBytes();
    if (m_overflow > 0 || m_frames.size() > 1)
        Report(RichTextStrings::MissingCloseBraces().arg(m_overflow + int(m_frames.size()) - 1));
    if (m_extraClose > 0)
        Report(RichTextStrings::ExtraCloseBraces().arg(m_extraClose));
    // Groups left open still end where the text ends, so that what they were
    // collecting (a picture, a kept group) is not lost.
    while (m_frames.size() > 1)
        CloseGroup(n);
    ResolveHighSurrogate();
    FlushText();
    if (!m_tables.empty()) {
        CloseTables();
    } else if (m_whole) {
        if (m_pendingPar)
            ApplyParagraph(m_pendingPara);
        else
            ApplyParagraph(m_haveFinalPara ? m_finalPara : Top().para);
    }
    if (m_whole && !m_keptGroups.isEmpty()) {
        QTextFrame *root = m_cursor.document()->rootFrame();
        QTextFrameFormat format = root->frameFormat();
        format.setProperty(PropKeptGroups, m_keptGroups);
        root->setFrameFormat(format);
    }
    m_cursor.endEditBlock();
}

template<class TSource> void TParser<TSource>::OpenGroup(qsizetype pos)
{
    m_skip = 0;
    if (m_overflow > 0 || int(m_frames.size()) > TRtfReader::MaxDepth) {
        if (m_overflow == 0)
            Report(RichTextStrings::NestedTooDeep().arg(TRtfReader::MaxDepth));
        ++m_overflow;
        return;
    }
    TFrame frame = Top();
    // A group inside is something read: a destination word after it no
    // longer makes its group a destination.
    Top().fresh = false;
    frame.start = pos;
    frame.ignorable = false;
    frame.fresh = true;
    frame.result = false;
    frame.emittedAtStart = m_emitted;
    frame.keptAtStart = m_keptGroups.size();
    m_frames.push_back(std::move(frame));
}

template<class TSource> void TParser<TSource>::CloseGroup(qsizetype pos)
{
    m_skip = 0;
    if (m_overflow > 0) {
        --m_overflow;
        return;
    }
    if (m_frames.size() <= 1) {
        ++m_extraClose;
        return;
    }
    TFrame frame = std::move(m_frames.back());
    m_frames.pop_back();
    // Past the text's end when the text ended inside the group.
    const qsizetype end = pos + 1;
    TFrame &parent = Top();
    switch (frame.dest) {
    case TDest::FontTable:
        if (parent.dest != TDest::FontTable || m_fontOpen)
            CommitFont();
        break;
    case TDest::ColorTable:
        if (parent.dest != TDest::ColorTable && (m_red >= 0 || m_green >= 0 || m_blue >= 0))
            CommitColor();
        break;
    case TDest::Picture:
        if (parent.dest != TDest::Picture)
            FinishPicture(frame, end);
        break;
    case TDest::FieldInst:
        if (parent.dest != TDest::FieldInst && frame.field >= 0)
            m_fields[frame.field].instruction = KeptGroup(frame, end);
        break;
    case TDest::Field:
        if (parent.dest == TDest::Field && parent.field == frame.field)
            break;
        if (frame.field >= 0 && !m_fields[frame.field].hadResult)
            InsertRaw(parent.chars, parent.field, KeptGroup(frame, end));
        break;
    case TDest::Verbatim:
        if (parent.dest != TDest::Verbatim)
            InsertRaw(parent.chars, parent.field, KeptGroup(frame, end));
        break;
    case TDest::KeptDoc:
        if (parent.dest != TDest::KeptDoc)
            m_keptGroups.append(KeptRefs(KeptGroup(frame, end)));
        break;
    case TDest::Pn:
        if (parent.dest != TDest::Pn)
            ClosePn(parent);
        break;
    default:
        break;
    }
    if (m_frames.size() == 1) {
        m_finalPara = frame.para;
        m_haveFinalPara = true;
    }
}

template<class TSource> qsizetype TParser<TSource>::ControlWord(qsizetype pos)
{
    const qsizetype n = m_src.Size();
    const qsizetype at = pos;
    ++pos; // the backslash
    if (pos >= n) {
        Report(RichTextStrings::TruncatedEscape().arg(at));
        return pos;
    }
    const int c = m_src.At(pos);
    const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter) {
        ++pos;
        if (c == '\'') {
            if (pos + 2 > n) {
                Report(RichTextStrings::TruncatedEscape().arg(at));
                return n;
            }
            int value = 0;
            for (int k = 0; k < 2; ++k) {
                const int h = m_src.At(pos);
                int digit = -1;
                if (h >= '0' && h <= '9')
                    digit = h - '0';
                else if (h >= 'a' && h <= 'f')
                    digit = h - 'a' + 10;
                else if (h >= 'A' && h <= 'F')
                    digit = h - 'A' + 10;
                if (digit < 0) {
                    // Inside a group that is skipped or kept as it stands the
                    // escape is not read, so nothing was repaired.
                    const TDest d = Top().dest;
                    if (d != TDest::Skip && d != TDest::Verbatim && d != TDest::FieldInst &&
                        d != TDest::KeptDoc && d != TDest::Picture) {
                        Report(RichTextStrings::InvalidHexEscape().arg(at));
                        m_repairs.push_back({at, pos, m_wordEnd == at});
                    }
                    return pos;
                }
                value = value * 16 + digit;
                ++pos;
            }
            if (m_skip > 0) {
                --m_skip;
                return pos;
            }
            HandleByte(value);
            return pos;
        }
        FlushBytes();
        if (m_skip > 0 && c != '{' && c != '}' && c != '\\') {
            --m_skip;
            return pos;
        }
        switch (c) {
        case '\\':
        case '{':
        case '}':
            HandleChar(char16_t(c));
            break;
        case '~':
            HandleChar(u'\u00A0');
            break;
        case '-':
            HandleChar(u'\u00AD');
            break;
        case '_':
            HandleChar(u'\u2011');
            break;
        case '*':
            // Only a group's first word can be an ignorable destination.
            if (Top().fresh)
                Top().ignorable = true;
            break;
        case '\r':
        case '\n':
            HandleWord("par", wPar, 0, false, 0, pos);
            break;
        case '\t':
            HandleChar(u'\t');
            break;
        default:
            break; // \: \| and others have no meaning here
        }
        return pos;
    }
    FlushBytes();
    char name[33];
    int length = 0;
    while (pos < n) {
        const int l = m_src.At(pos);
        if (!((l >= 'a' && l <= 'z') || (l >= 'A' && l <= 'Z')))
            break;
        if (length < 32)
            name[length] = static_cast<char>(l);
        ++length;
        ++pos;
    }
    const bool tooLong = length > 32;
    name[std::min(length, 32)] = 0;
    bool hasParam = false;
    bool negative = false;
    long long value = 0;
    if (pos < n && m_src.At(pos) == '-' && pos + 1 < n && m_src.At(pos + 1) >= '0' &&
        m_src.At(pos + 1) <= '9') {
        negative = true;
        ++pos;
    }
    while (pos < n && m_src.At(pos) >= '0' && m_src.At(pos) <= '9') {
        hasParam = true;
        if (value < 100000000000LL)
            value = value * 10 + (m_src.At(pos) - '0');
        ++pos;
    }
    if (negative)
        value = -value;
    value = std::clamp<long long>(value, INT32_MIN, INT32_MAX);
    m_wordEnd = pos;
    if (pos < n && m_src.At(pos) == ' ')
        ++pos;
    const TWordEntry *entry = tooLong ? nullptr : FindWord(name);
    const TWord word = entry ? entry->word : wUnknown;
    if (m_skip > 0) {
        --m_skip;
        if (word == wBin && hasParam && value > 0)
            pos += std::min<qsizetype>(value, n - pos);
        return pos;
    }
    HandleWord(name, word, entry ? entry->ch : 0, hasParam, static_cast<int>(value), pos);
    return pos;
}

template<class TSource>
void TParser<TSource>::HandleWord(const char *name, TWord word, char16_t ch, bool hasParam, int param,
                                  qsizetype &pos)
{
    TFrame &f = Top();
    const int on = hasParam ? param : 1;
    if (!m_sawFirstWord) {
        m_sawFirstWord = true;
        if (word != wRtf)
            Report(RichTextStrings::MissingRtfHeader());
        else
            m_documentStart = f.start;
    }

    // \bin is data in every destination.
    if (word == wBin) {
        const qsizetype n = m_src.Size();
        qsizetype count = std::max(0, param);
        if (count > n - pos) {
            Report(RichTextStrings::TruncatedBinary());
            count = n - pos;
        }
        if (f.dest == TDest::Picture) {
            m_picture.data.reserve(m_picture.data.size() + count);
            for (qsizetype i = 0; i < count; ++i)
                m_picture.data.append(static_cast<char>(m_src.At(pos + i) & 0xFF));
        }
        pos += count;
        return;
    }

    const bool ignorable = f.ignorable;
    const bool first = f.fresh;
    f.ignorable = false;
    f.fresh = false;
    // Inside what is skipped or kept as it stands, no word means anything.
    if (f.dest == TDest::Skip || f.dest == TDest::Verbatim || f.dest == TDest::FieldInst ||
        f.dest == TDest::KeptDoc)
        return;
    // Tables, pictures and numbering hold no destinations of their own but
    // the numbering texts.
    const bool destination = word == wFonttbl || word == wColortbl || word == wPict || word == wField ||
                             word == wFldinst || word == wFldrslt || word == wVerbatimDest ||
                             word == wShppict || word == wPn || word == wPntxta || word == wPntxtb ||
                             word == wSkipDest || word == wKeptDest;
    if (destination && !IsTextDest(f.dest) &&
        !(f.dest == TDest::Pn && (word == wPntxta || word == wPntxtb))) {
        f.dest = TDest::Skip;
        return;
    }
    if (word == wPict || word == wField || word == wVerbatimDest || word == wKeptDest) {
        // The document's own group is none of these.
        if (f.start == m_documentStart)
            return;
        // A group kept whole must not have shown or kept part of itself already.
        if (m_emitted != f.emittedAtStart || m_keptGroups.size() != f.keptAtStart) {
            f.dest = TDest::Skip;
            return;
        }
    }

    // Destinations.
    switch (word) {
    // A document has one font table and one colour table; another one later
    // (pasted documents inside fields or objects) must not redefine them.
    case wFonttbl:
        f.dest = m_sawFontTable ? TDest::Skip : TDest::FontTable;
        m_sawFontTable = true;
        m_fontOpen = false;
        return;
    case wColortbl:
        f.dest = m_sawColorTable ? TDest::Skip : TDest::ColorTable;
        m_sawColorTable = true;
        return;
    case wPict:
        if (IsTextDest(f.dest)) {
            f.dest = TDest::Picture;
            m_picture = TPicture();
        } else if (f.dest != TDest::Picture) {
            f.dest = TDest::Skip;
        }
        return;
    case wField:
        if (IsTextDest(f.dest)) {
            f.dest = TDest::Field;
            TField field;
            field.id = g_nextFieldId.fetch_add(1, std::memory_order_relaxed);
            field.parent = f.field;
            m_fields.push_back(field);
            f.field = int(m_fields.size()) - 1;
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
        if (f.dest == TDest::Field) {
            f.dest = TDest::Text;
            f.result = true;
        } else {
            f.dest = TDest::Skip;
        }
        return;
    case wVerbatimDest:
        f.dest = IsTextDest(f.dest) ? TDest::Verbatim : TDest::Skip;
        return;
    case wShppict:
        if (!IsTextDest(f.dest))
            f.dest = TDest::Skip;
        return;
    case wPn:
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
        f.dest = TDest::Skip;
        return;
    case wKeptDest:
        // Only a whole document has a header to keep them in, and only a
        // group's first word makes it one of the header's groups; elsewhere
        // (the document's own group, say) the word is ignored.
        if (!first)
            return;
        f.dest = m_whole ? TDest::KeptDoc : TDest::Skip;
        return;
    default:
        break;
    }
    if (ignorable && word == wUnknown) {
        // Groups of the header that other programs add and this reader does
        // not know are kept with the header.
        f.dest = m_whole && m_emitted == 0 && m_frames.size() == 3 ? TDest::KeptDoc : TDest::Skip;
        return;
    }
    switch (f.dest) {
    case TDest::Skip:
    case TDest::Verbatim:
    case TDest::FieldInst:
    case TDest::KeptDoc:
        return;
    case TDest::FontTable:
        switch (word) {
        case wF:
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
            for (TFrame &frame : m_frames) {
                if (frame.dest == TDest::FontTable)
                    frame.dest = TDest::Text;
            }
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
        PnWord(name, word, hasParam);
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
    TCharProps &cp = Top().chars;
    TParaProps &pp = Top().para;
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
        cp.color = std::max(0, param);
        break;
    case wCb:
        cp.background = std::max(0, param);
        break;
    case wFs:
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
        Top().pendingTab = 2;
        break;
    case wTqc:
        Top().pendingTab = 1;
        break;
    case wTqdec:
        Top().pendingTab = 3;
        break;
    case wTx:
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
        HandleChar(u'\u2028');
        break;
    case wTab:
        HandleChar(u'\t');
        break;
    case wIntbl:
        pp.nest = std::max(pp.nest, 1);
        break;
    case wItap:
        pp.nest = Clamp(param, 0, MaxTableDepth);
        break;
    case wCell:
    case wNestcell:
        // Outside any table a cell mark only separates.
        if (pp.nest == 0 && m_tables.empty())
            HandleChar(u'\t');
        else
            EndCell(word == wCell ? 1 : std::max(pp.nest, 1));
        break;
    case wRow:
    case wNestrow:
        if (pp.nest == 0 && m_tables.empty())
            EndParagraph();
        else
            EndRow(word == wRow ? 1 : std::max(pp.nest, 1));
        break;
    case wChar:
        HandleChar(ch);
        break;
    default:
        TableWord(name, word, hasParam, param);
        break;
    }
}

template<class TSource> int TParser<TSource>::CurrentCodePage()
{
    const TFrame &f = Top();
    if (f.dest == TDest::FontTable) {
        if (m_font.codePage > 0)
            return m_font.codePage;
        return m_font.charset >= 0 ? CodePageForCharset(m_font.charset, m_ansiCodePage) : m_ansiCodePage;
    }
    const int id = f.chars.font >= 0 ? f.chars.font : m_defaultFont;
    const auto it = m_fonts.find(id);
    if (it == m_fonts.end())
        return m_ansiCodePage;
    if (it->second.codePage > 0)
        return it->second.codePage;
    return it->second.charset >= 0 ? CodePageForCharset(it->second.charset, m_ansiCodePage) : m_ansiCodePage;
}

template<class TSource> void TParser<TSource>::HandleByte(int byte)
{
    if (m_skip > 0) {
        --m_skip;
        return;
    }
    const TDest d = Top().dest;
    if (!IsTextDest(d) && d != TDest::FontTable && d != TDest::PnTextBefore && d != TDest::PnTextAfter)
        return;
    const int codePage = CurrentCodePage();
    if (codePage == 1252 && m_bytes.isEmpty()) {
        TextChar(CodePage1252::DecodeByte(static_cast<unsigned char>(byte)));
        return;
    }
    if (!m_bytes.isEmpty() && m_bytesCodePage != codePage)
        FlushBytes();
    m_bytesCodePage = codePage;
    m_bytes.append(static_cast<char>(byte));
}

template<class TSource> void TParser<TSource>::FlushBytes()
{
    if (m_bytes.isEmpty())
        return;
    const QString text = m_decoder.Decode(m_bytesCodePage, m_bytes);
    m_bytes.clear();
    for (QChar c : text)
        TextChar(c.unicode());
}

template<class TSource> void TParser<TSource>::HandleChar(char16_t c)
{
    if (m_skip > 0) {
        --m_skip;
        return;
    }
    TextChar(c);
}

template<class TSource> void TParser<TSource>::HandleUnicode(int value)
{
    if (value < 0)
        value += 65536;
    if (value < 0 || value > 0xFFFF)
        value = 0xFFFD;
    TextChar(char16_t(value));
}

template<class TSource> void TParser<TSource>::TextChar(char16_t c)
{
    TFrame &f = Top();
    f.fresh = false;
    switch (f.dest) {
    case TDest::Text:
    case TDest::Field:
        break;
    case TDest::FontTable:
        if (c == u';') {
            CommitFont();
        } else if (m_fontOpen && m_font.name.size() < MaxFontName) {
            m_font.name.append(QChar(c));
        }
        return;
    case TDest::ColorTable:
        if (c == u';')
            CommitColor();
        return;
    case TDest::Picture:
        PictureChar(c);
        return;
    case TDest::PnTextBefore:
        if (m_pnBefore.size() < 32)
            m_pnBefore.append(QChar(c));
        return;
    case TDest::PnTextAfter:
        if (m_pnAfter.size() < 32)
            m_pnAfter.append(QChar(c));
        return;
    default:
        return;
    }
    if (QChar::isHighSurrogate(c)) {
        if (m_high != 0)
            EmitChar(u'\uFFFD');
        m_high = c;
        return;
    }
    if (QChar::isLowSurrogate(c)) {
        if (m_high != 0) {
            const char16_t high = m_high;
            m_high = 0;
            EmitChar(high);
            EmitChar(c);
        } else {
            Report(RichTextStrings::InvalidSurrogate());
            EmitChar(u'\uFFFD');
        }
        return;
    }
    ResolveHighSurrogate();
    // Characters that would break a paragraph or a frame in the document.
    if ((c < 0x20 && c != u'\t') || c == 0x2029 || c == 0xFDD0 || c == 0xFDD1)
        return;
    EmitChar(c);
}

template<class TSource> void TParser<TSource>::ResolveHighSurrogate()
{
    if (m_high != 0) {
        m_high = 0;
        Report(RichTextStrings::InvalidSurrogate());
        EmitChar(u'\uFFFD');
    }
}

template<class TSource> void TParser<TSource>::EmitChar(char16_t c)
{
    Place();
    const TFrame &f = Top();
    if (m_pendingPar)
        MaterialisePar();
    if (!m_text.isEmpty() && (f.chars != m_textProps || f.field != m_textField))
        FlushText();
    if (m_text.isEmpty()) {
        m_textProps = f.chars;
        m_textField = f.field;
    }
    MarkResult(f.field);
    ++m_emitted;
    m_text.append(QChar(c));
}

template<class TSource> QTextCharFormat TParser<TSource>::FormatFor(const TCharProps &props, int field)
{
    if (props == m_formatProps && field == m_formatField)
        return m_format;
    QTextCharFormat format;
    const auto font = m_fonts.find(props.font >= 0 ? props.font : m_defaultFont);
    if (font != m_fonts.end()) {
        format.setFontFamilies(QStringList{font->second.name});
        if (font->second.charset >= 0)
            format.setProperty(PropFontCharset, font->second.charset);
        if (!font->second.kind.isEmpty())
            format.setProperty(PropFontKind, font->second.kind);
    }
    format.setFontPointSize(props.halfPoints / 2.0);
    format.setFontWeight(props.bold ? QFont::Bold : QFont::Normal);
    format.setFontItalic(props.italic);
    format.setUnderlineStyle(static_cast<QTextCharFormat::UnderlineStyle>(props.underline));
    format.setFontStrikeOut(props.strike);
    format.setVerticalAlignment(props.vertical == TVertical::Super ? QTextCharFormat::AlignSuperScript
                                : props.vertical == TVertical::Sub ? QTextCharFormat::AlignSubScript
                                                                   : QTextCharFormat::AlignNormal);
    const QColor color = m_colors.value(props.color);
    if (props.color > 0 && color.isValid())
        format.setForeground(color);
    const QColor background = m_colors.value(props.background);
    if (props.background > 0 && background.isValid())
        format.setBackground(background);
    if (props.hidden)
        format.setProperty(PropHidden, true);
    if (props.protect)
        format.setProperty(PropProtected, true);
    if (props.doubleUnderline)
        format.setProperty(PropDoubleUnderline, true);
    if (field >= 0) {
        format.setProperty(PropFieldInstruction, m_fields[field].instruction);
        format.setProperty(PropFieldId, m_fields[field].id);
        QVariantList outer;
        int depth = 0;
        for (int f = m_fields[field].parent; f >= 0 && depth < MaxFieldDepth; f = m_fields[f].parent, ++depth)
            outer = QVariantList{m_fields[f].id, m_fields[f].instruction} + outer;
        if (!outer.isEmpty())
            format.setProperty(PropFieldOuter, outer);
    }
    m_formatProps = props;
    m_formatField = field;
    m_format = format;
    return format;
}

template<class TSource> void TParser<TSource>::FlushText()
{
    if (m_text.isEmpty())
        return;
    m_cursor.insertText(m_text, FormatFor(m_textProps, m_textField));
    m_text.clear();
}

template<class TSource> void TParser<TSource>::BreakParagraph(const TParaProps &para, const TCharProps &chars)
{
    ApplyParagraph(para);
    // The new block carries what follows the insertion point, so it keeps the
    // paragraph format (and list) that the text had there.
    m_cursor.insertBlock(m_originalBlockFormat, FormatFor(chars, -1));
}

template<class TSource> void TParser<TSource>::MaterialisePar()
{
    if (!m_pendingPar)
        return;
    m_pendingPar = false;
    BreakParagraph(m_pendingPara, m_pendingChars);
}

template<class TSource> void TParser<TSource>::EndParagraph()
{
    ResolveHighSurrogate();
    Place();
    FlushText();
    MaterialisePar();
    // A paragraph break is content too: a field or group that made one is not
    // kept whole afterwards.
    MarkResult(Top().field);
    ++m_emitted;
    if (m_whole) {
        m_pendingPar = true;
        m_pendingPara = Top().para;
        m_pendingChars = Top().chars;
    } else {
        BreakParagraph(Top().para, Top().chars);
    }
}

template<class TSource> void TParser<TSource>::InsertObject(const QTextCharFormat &format)
{
    ResolveHighSurrogate();
    Place();
    FlushText();
    MaterialisePar();
    ++m_emitted;
    m_cursor.insertText(QString(QChar::ObjectReplacementCharacter), format);
}

template<class TSource> void TParser<TSource>::CommitFont()
{
    if (!m_fontOpen)
        return;
    // Control characters have no place in a font name (and would not survive
    // being written as control words).
    m_font.name.removeIf([](QChar c) { return c.unicode() < 0x20; });
    m_font.name = m_font.name.trimmed();
    m_fonts[m_fontId] = m_font;
    m_fontOpen = false;
}

template<class TSource> void TParser<TSource>::CommitColor()
{
    if (m_red < 0 && m_green < 0 && m_blue < 0)
        m_colors.append(QColor());
    else
        m_colors.append(QColor(std::max(0, m_red), std::max(0, m_green), std::max(0, m_blue)));
    m_red = m_green = m_blue = -1;
}

template<class TSource> QStringList ReadInto(const TSource &source, QTextCursor &cursor, bool whole)
{
    TParser<TSource> parser(source, cursor, whole);
    return parser.Run();
}

template<class TSource> QStringList ReadDocument(QTextDocument &document, const TSource &source)
{
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    document.clear();
    QTextCursor cursor(&document);
    const QStringList messages = ReadInto(source, cursor, true);
    document.setUndoRedoEnabled(undo);
    document.setModified(false);
    return messages;
}

template class TParser<TByteSource>;
template class TParser<TStringSource>;

} // namespace RtfRead

using namespace RtfRead;

QStringList TRtfReader::Read(QTextDocument &document, QByteArrayView rtf)
{
    return ReadDocument(document, TByteSource{rtf});
}

QStringList TRtfReader::Read(QTextDocument &document, QStringView rtf)
{
    return ReadDocument(document, TStringSource{rtf});
}

QStringList TRtfReader::Read(QTextDocument &document, const QStringList &lines)
{
    const QString rtf = lines.join(QStringLiteral("\r\n"));
    return Read(document, QStringView(rtf));
}

QStringList TRtfReader::Insert(QTextCursor &cursor, QByteArrayView rtf)
{
    cursor.removeSelectedText();
    return ReadInto(TByteSource{rtf}, cursor, false);
}

QStringList TRtfReader::Insert(QTextCursor &cursor, QStringView rtf)
{
    cursor.removeSelectedText();
    return ReadInto(TStringSource{rtf}, cursor, false);
}
