#pragma once

// The RTF reader's parser, shared by the files that each read one concern:
// RtfReader.cpp the groups, control words, characters and paragraphs;
// RtfReaderWords.cpp the control words it knows; RtfReaderKept.cpp the
// destinations it keeps without showing them (objects, fields, document
// groups); RtfReaderTables.cpp tables; RtfReaderLists.cpp numbered and
// bulleted paragraphs; RtfReaderPictures.cpp pictures. The parser is a
// template over its input (bytes, or a QString of a project file), and each
// file instantiates the members it defines for both.

#include "foundation/CodePage.h"
#include "richtext/RtfFormat.h"

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>
#include <QTextTable>
#include <QVariantList>

#include <algorithm>
#include <atomic>
#include <map>
#include <vector>

namespace RtfRead {

using namespace RtfFormat;

// Field numbers only need to tell adjacent fields apart, also between texts
// pasted into one document.
extern std::atomic<int> g_nextFieldId;

// The input as a sequence of units: values below 256 are bytes of the RTF;
// values from 0x10000 on are characters that a QString held and that have no
// Windows-1252 byte (value - 0x10000).
struct TByteSource
{
    QByteArrayView data;
    qsizetype Size() const { return data.size(); }
    int At(qsizetype i) const { return static_cast<unsigned char>(data[i]); }
    QByteArray Raw(qsizetype from, qsizetype to) const { return data.sliced(from, to - from).toByteArray(); }
};

struct TStringSource
{
    QStringView data;
    qsizetype Size() const { return data.size(); }
    int At(qsizetype i) const
    {
        const char16_t c = data[i].unicode();
        if (c < 0x80)
            return c;
        const int b = CodePage1252::EncodeChar(c);
        return b >= 0 ? b : 0x10000 + c;
    }
    QByteArray Raw(qsizetype from, qsizetype to) const
    {
        return CodePage1252::Encode(data.sliced(from, to - from));
    }
};

enum class TDest : uint8_t {
    Text,
    Skip,
    FontTable,
    ColorTable,
    Picture,
    Field,
    FieldInst,
    Verbatim,
    Pn,
    PnTextBefore,
    PnTextAfter,
    KeptDoc, // a group of the document kept as it is, written in the header
};

// Control words the reader acts on.
enum TWord : uint8_t {
    wUnknown,
    wRtf,
    wAnsi,
    wMac,
    wPc,
    wPca,
    wAnsicpg,
    wDeff,
    wUc,
    wU,
    wFonttbl,
    wColortbl,
    wPict,
    wField,
    wFldinst,
    wFldrslt,
    wVerbatimDest,
    wShppict,
    wPn,
    wPntxta,
    wPntxtb,
    wSkipDest,
    wKeptDest, // a group of the document's header the engine keeps without showing it
    wF,
    wFcharset,
    wCpg,
    wFamily,
    wRed,
    wGreen,
    wBlue,
    wPlain,
    wB,
    wI,
    wUl,
    wUlnone,
    wUld,
    wUldb,
    wUldash,
    wUldashd,
    wUldashdd,
    wUlwave,
    wStrike,
    wCf,
    wCb,
    wFs,
    wSuper,
    wSub,
    wNosupersub,
    wUp,
    wDn,
    wV,
    wProtect,
    wPard,
    wQl,
    wQr,
    wQc,
    wQj,
    wLi,
    wRi,
    wFi,
    wSb,
    wSa,
    wSl,
    wSlmult,
    wTx,
    wTqr,
    wTqc,
    wTqdec,
    wLs,
    wPnlvlblt,
    wPnlvlbody,
    wPnlvlcont,
    wPndec,
    wPnlcltr,
    wPnucltr,
    wPnlcrm,
    wPnucrm,
    wPar,
    wLine,
    wTab,
    wCell,
    wNestcell,
    wRow,
    wNestrow,
    wNesttableprops,
    wIntbl,
    wItap,
    wTrowd,
    wCellx,
    wChar, // a word that stands for one character
    wPngblip,
    wJpegblip,
    wPicw,
    wPich,
    wPicwgoal,
    wPichgoal,
    wPicscalex,
    wPicscaley,
    wBin,
    wViewkind,
};

struct TWordEntry
{
    const char *name;
    TWord word;
    char16_t ch; // for wChar
};

const TWordEntry *FindWord(const char *name);

inline bool IsTextDest(TDest d)
{
    return d == TDest::Text || d == TDest::Field;
}

inline int Clamp(int value, int low, int high)
{
    return std::min(std::max(value, low), high);
}

constexpr int MaxTwips = 31680; // 22 inches
constexpr int MaxTabs = 64;
constexpr int MaxFontName = 256;

struct TFontEntry
{
    QString name;
    QString kind;
    int charset = -1;
    int codePage = 0; // \cpg
};

struct TFrame
{
    TCharProps chars;
    TParaProps para;
    qsizetype start = 0;
    int field = -1; // index into the fields of this read
    uint8_t uc = 1;
    TDest dest = TDest::Text;
    bool ignorable = false;
    bool fresh = true;   // nothing read in the group yet: \* may mark it
    bool result = false; // the group is a field's \fldrslt
    qsizetype emittedAtStart = 0;
    qsizetype keptAtStart = 0; // header groups kept before the group
    uint8_t pendingTab = 0;
};

struct TField
{
    QByteArray instruction;
    int id = 0;
    int parent = -1; // a field inside this one's result
    bool hadResult = false;
};

// A table row's definition as the words before \row gave it.
struct TCellDef
{
    int right = 0;      // \cellx, twips
    QColor shade;       // \clcbpat
    uint8_t vAlign = 0; // 0 top, 1 centre, 2 bottom
    uint8_t hMerge = 0; // 1 \clmgf, 2 \clmrg
    uint8_t vMerge = 0; // 1 \clvmgf, 2 \clvmrg
};

struct TRowDef
{
    QByteArray words; // \trowd up to the last \cellx, colours as #rrggbb
    QList<TCellDef> cells;
    TCellDef cell; // the one whose \cellx has not come yet
    int gap = 0;   // \trgaph
    int left = 0;  // \trleft
    uint8_t align = 0;
    bool borders = false;
    bool border = false; // the border words that follow describe a cell's or row's border
};

// A table being read, at one depth.
struct TTableLevel
{
    QPointer<QTextTable> table;
    int row = 0;
    int cell = 0;  // the cell the next content goes to
    int cells = 0; // cells of this row ended so far
    bool rowOpen = false;
    bool positioned = false; // the cursor stands in the cell
    QVariantList defs, counts;
    QList<QList<TCellDef>> rowCells;
};

// The most fields around a text that it keeps the instructions of.
constexpr int MaxFieldDepth = 64;

// The most cells a row is read with; more go into its last one.
constexpr int MaxTableCells = 256;

struct TPicture
{
    QByteArray data;
    int nibble = -1;
    int kind = 0; // 1 PNG, 2 JPEG
    int goalWidth = 0;
    int goalHeight = 0;
    int scaleX = 100;
    int scaleY = 100;
};

// The bytes of a group that the text ended inside: without a truncated escape
// at the end, and with the closing braces it lacks, so that it stays one
// balanced group when written back.
QByteArray CompleteGroup(QByteArray raw);

template<class TSource> class TParser
{
public:
    TParser(const TSource &source, QTextCursor &cursor, bool wholeDocument)
        : m_src(source)
        , m_cursor(cursor)
        , m_whole(wholeDocument)
    {
        m_originalBlockFormat = cursor.blockFormat();
        m_frames.reserve(64);
        m_frames.emplace_back();
    }

    QStringList Run();

private:
    TFrame &Top() { return m_frames.back(); }

    void Report(const QString &message)
    {
        if (!m_messages.contains(message))
            m_messages.append(message);
    }

    void ParseRtf(qsizetype pos);
    void ReadPlainText();

    void OpenGroup(qsizetype pos);
    void CloseGroup(qsizetype pos);
    qsizetype ControlWord(qsizetype pos);
    void HandleWord(const char *name, TWord word, char16_t ch, bool hasParam, int param, qsizetype &pos);
    void HandleByte(int byte);
    void HandleChar(char16_t c);
    void HandleUnicode(int value);
    void TextChar(char16_t c);
    void EmitChar(char16_t c);

    int CurrentCodePage();
    void FlushBytes();
    void ResolveHighSurrogate();
    void FlushText();
    void EndParagraph();
    void BreakParagraph(const TParaProps &para, const TCharProps &chars);
    void MaterialisePar();
    void ApplyParagraph(const TParaProps &props);
    void InsertObject(const QTextCharFormat &format);
    // A nested field's result is also its outer field's; the text keeps the
    // innermost instruction.
    void MarkResult(int field)
    {
        for (; field >= 0 && !m_fields[field].hadResult; field = m_fields[field].parent)
            m_fields[field].hadResult = true;
    }
    void InsertRaw(const TCharProps &props, int field, const QByteArray &raw);
    QByteArray KeptRefs(const QByteArray &raw) const;
    QByteArray KeptGroup(const TFrame &frame, qsizetype end) const;
    QByteArray Reencode(const QByteArray &raw, const TFrame &frame) const;
    void FinishPicture(const TFrame &frame, qsizetype end);
    void PictureWord(TWord word, int param);
    void PictureChar(char16_t c);
    void ClosePn(TFrame &parent);
    void PnWord(const char *name, TWord word, bool hasParam);
    void CommitFont();
    void CommitColor();

    // Tables (RtfReaderTables.cpp). Content of a paragraph in a table goes
    // to the cell its depth calls for; tables, rows and cells open as the
    // content comes and close at \cell, \row or the first content outside.
    bool TableWord(const char *name, TWord word, bool hasParam, int param);
    void Place()
    {
        const int nest = std::clamp(Top().para.nest, 0, MaxTableDepth);
        if (nest != int(m_tables.size()) || (nest > 0 && !m_tables.back().positioned))
            EnterTable(nest);
    }
    void EnterTable(int nest);
    void NewTable();
    void NewRow(TTableLevel &level);
    void PositionCell(TTableLevel &level);
    void EndCell(int level);
    void EndRow(int level);
    void FinishRow(TTableLevel &level, const TRowDef &def);
    void LeaveTable();
    void CloseTables();
    void MarkNoParagraph();

    QTextCharFormat FormatFor(const TCharProps &props, int field);
    // A group kept whole holds what was read, not what was mended on the way:
    // written back as it came, it would need mending again on every read.
    QByteArray RawGroup(qsizetype from, qsizetype to) const
    {
        const qsizetype end = std::min(to, m_src.Size());
        auto repair = std::lower_bound(m_repairs.begin(), m_repairs.end(), from,
                                       [](const TRepair &r, qsizetype at) { return r.from < at; });
        QByteArray raw;
        qsizetype at = from;
        for (; repair != m_repairs.end() && repair->to <= end; ++repair) {
            raw.append(m_src.Raw(at, repair->from));
            if (repair->delimit)
                raw.append(' ');
            at = repair->to;
        }
        raw.append(m_src.Raw(at, end));
        return to > m_src.Size() ? CompleteGroup(std::move(raw)) : raw;
    }

    const TSource &m_src;
    QTextCursor &m_cursor;
    const bool m_whole;
    QTextBlockFormat m_originalBlockFormat;
    std::vector<TFrame> m_frames;
    QStringList m_messages;
    int m_overflow = 0;
    int m_extraClose = 0;
    int m_skip = 0;          // fallback characters still to skip after \u
    qsizetype m_emitted = 0; // characters and objects put into the document
    // Escapes that were dropped as unreadable, in the order of the text.
    struct TRepair
    {
        qsizetype from, to;
        bool delimit; // a control word ends right before it
    };
    std::vector<TRepair> m_repairs;
    qsizetype m_wordEnd = -1; // where the last control word ended without a space

    int m_ansiCodePage = 1252;
    int m_defaultFont = 0;
    std::map<int, TFontEntry> m_fonts;
    TFontEntry m_font;
    int m_fontId = -1;
    bool m_fontOpen = false;
    QByteArray m_fontNameBytes;

    QList<QColor> m_colors;
    bool m_sawFontTable = false;
    bool m_sawColorTable = false;
    int m_red = -1, m_green = -1, m_blue = -1;

    QByteArray m_bytes;
    int m_bytesCodePage = 1252;
    char16_t m_high = 0;

    QString m_text;
    TCharProps m_textProps;
    int m_textField = -1;

    TCharProps m_formatProps;
    int m_formatField = -2;
    QTextCharFormat m_format;

    std::vector<TField> m_fields;
    QVariantList m_keptGroups;
    TPicture m_picture;
    int m_pnLevel = 0; // 1 bullet, 2 body, 3 continuation
    TNumbering m_pnStyle = TNumbering::None;
    QString m_pnBefore, m_pnAfter;

    std::vector<TTableLevel> m_tables;
    std::vector<TRowDef> m_rowDefs = std::vector<TRowDef>(MaxTableDepth + 1);

    QPointer<QTextList> m_list;
    QTextBlock m_listBlock;
    TParaProps m_finalPara;
    bool m_haveFinalPara = false;
    // A \par of a whole document waits until something follows it: the last
    // one ends the last paragraph instead of starting an empty one.
    bool m_pendingPar = false;
    TParaProps m_pendingPara;
    TCharProps m_pendingChars;
    bool m_sawFirstWord = false;
    qsizetype m_documentStart = -1; // where the document's own group opens, when it starts with \rtf
    mutable TCodePageDecoder m_decoder;
};

} // namespace RtfRead
