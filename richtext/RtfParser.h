#pragma once

// The RTF reader's parser, shared by the files that hold its parts: groups
// and control words (RtfReader.cpp, RtfReaderWords.cpp), characters and
// paragraphs (RtfReaderText.cpp), groups kept whole (RtfReaderKept.cpp),
// pictures (RtfReaderPictures.cpp), numbering (RtfReaderLists.cpp) and the
// table of words (RtfWordTable.cpp). The parser is a template over the two
// kinds of input; each file instantiates the members it defines.

#include "foundation/CodePage.h"
#include "richtext/RtfFormat.h"
#include "richtext/RtfReader.h"

#include <QByteArrayView>
#include <QColor>
#include <QPointer>
#include <QStringList>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextList>
#include <QTextTable>
#include <QVariantList>

#include <algorithm>
#include <map>
#include <vector>

namespace RtfRead {

using namespace RtfFormat;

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
    wCellx,
    wIntbl,
    wRow,
    wTrowd,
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

// The entry of a control word the reader knows, or null.
const TWordEntry *FindWord(const char *name);

inline bool IsTextDest(TDest d)
{
    return d == TDest::Text || d == TDest::Field;
}

inline int Clamp(int value, int low, int high)
{
    return std::min(std::max(value, low), high);
}

inline constexpr int MaxTwips = 31680; // 22 inches
inline constexpr int MaxTabs = 64;
inline constexpr int MaxFontName = 256;
// Fields inside fields' results deeper than this are skipped: each is written
// back as two groups, and the writer's groups must stay within the depth the
// reader follows.
inline constexpr int MaxFieldDepth = 32;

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
    bool fresh = true; // nothing read in the group yet: \* may mark it
    qsizetype emittedAtStart = 0;
    // The document's own group, or one that a font table left open turned
    // into text: written back, its words land in another context, so it is
    // never kept whole as an object, picture or field.
    bool neverKept = false;
    int overflowsAtStart = 0;
    int documentWordsAtStart = 0;
    int deepestAtStart = 0; // the deepest nesting before the group

    // The group's own \field word made it a field, so its \fldrslt does not
    // depend on where the group stands.
    bool ownField = false;
    // A result group of the field around it: taken out of that field it
    // would mean something else, so nothing in it is kept whole.
    bool outerResult = false;
    uint8_t pendingTab = 0;
    // A destination the engine skips, kept when it closes: in the header
    // before any text, and some also where they stand in the text.
    enum class TKept : uint8_t { None, Header, HeaderOrText } kept = TKept::None;
};

struct TField
{
    QByteArray instruction;
    int id = 0;
    int parent = -1; // a field inside this one's result
    bool hadResult = false;
};

inline constexpr int MaxTableCells = 64;

// A cell as the row definition in force describes it.
struct TCellDef
{
    int right = -1; // \cellx, twips
    QByteArray words;
    QColor shade; // \clcbpat
    Qt::Alignment vertical = Qt::AlignTop;
    bool border = false;
};

// The row definition in force: \trowd starts a new one, and the row that a
// \row ends takes the one in force there.
struct TRowDef
{
    QByteArray words;
    int gap = 0;  // \trgaph
    int left = 0; // \trleft
    Qt::Alignment align = Qt::AlignLeft;
    QList<TCellDef> cells;
    TCellDef cell; // the cell being defined, until its \cellx
    // Which words the border words that follow belong to.
    enum class TBorderOwner : uint8_t { None, Row, Cell } borderOwner = TBorderOwner::None;
};

// The table being read: rows are added as their content comes.
struct TTableState
{
    QPointer<QTextTable> table;
    int row = -1;
    int column = 0;
    bool rowOpen = false;  // the row has content; its \row has not come
    bool cellOpen = false; // the cursor is inside cell (row, column)
    QVariantList rowWords;
    QVariantList rowCells;
};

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
        m_tablesAllowed = cursor.currentTable() == nullptr;
        m_frames.reserve(64);
        m_frames.emplace_back();
    }

    QStringList Run();

private:
    TFrame &Top() { return m_frames.back(); }
    const TFrame &Top() const { return m_frames.back(); }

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
    // A run of hidden text ends at a group's border, as the writer writes
    // each hidden object as a group of its own.
    void EndHiddenRun()
    {
        if (!m_text.isEmpty() && m_textProps.hidden)
            FlushText();
    }
    void EndParagraph();
    void BreakParagraph(const TParaProps &para, const TCharProps &chars);
    void MaterialisePar();
    void ApplyParagraph(const TParaProps &props);
    void InsertObject(const QTextCharFormat &format);
    // A nested field's result is also its outer field's; the text keeps the
    // instructions of all of them.
    void MarkResult(int field)
    {
        for (; field >= 0 && !m_fields[field].hadResult; field = m_fields[field].parent)
            m_fields[field].hadResult = true;
    }
    int FieldDepth(int field) const
    {
        int depth = 0;
        for (; field >= 0; field = m_fields[field].parent)
            ++depth;
        return depth;
    }
    // A group kept whole as an object; text tells that its bytes are text
    // (not a picture's data).
    void InsertRaw(const TCharProps &props, int field, qsizetype from, qsizetype to, bool text = true);
    QByteArray KeptText(int font, qsizetype from, qsizetype to, bool header = false);
    // The code page of a font's bytes as read, or as the writer's document
    // will have it.
    int FontCodePage(int font, bool asWritten) const;
    static TFrame::TKept KeptKind(const char *name);
    void KeepSkipped(const TFrame &frame, qsizetype end);
    void FinishPicture(const TFrame &frame, qsizetype end);
    void PictureWord(TWord word, int param);
    void PictureDigit(char16_t c);
    void NumberingWord(const char *name, TWord word, bool hasParam);
    void FinishNumbering(TFrame &parent);
    void ApplyNumbering(const TParaProps &props);

    // Tables: text of paragraphs marked \intbl goes into the cell that the
    // \cell words so far point at; other text leaves the table.
    bool TableWord(const char *name, TWord word, bool hasParam, int param);
    bool WantsCell() const { return m_tablesAllowed && Top().para.inTable; }
    bool Placed() const { return WantsCell() ? m_table.cellOpen : m_table.table.isNull(); }
    void PlaceContent();
    void StartTable();
    void EndCell();
    void EndRow();
    void FinishRow(int cells);
    void LeaveTable();
    void AbsorbPendingPar();
    void MarkNoParagraph();
    void CommitFont();
    void CommitColor();

    QTextCharFormat FormatFor(const TCharProps &props, int field);
    // A group kept whole holds what was read, not what was mended on the way:
    // written back as it came, it would need mending again on every read.
    QByteArray RawGroup(qsizetype from, qsizetype to) const;

    const TSource &m_src;
    QTextCursor &m_cursor;
    const bool m_whole;
    QTextBlockFormat m_originalBlockFormat;
    std::vector<TFrame> m_frames;
    QStringList m_messages;
    int m_overflow = 0;
    int m_overflows = 0; // times the nesting went past the limit
    // The deepest nesting (frames) inside the innermost open group so far.
    int m_deepest = 1;
    // Whether a group that nested as deep as m_deepest, closed to leave the
    // parser at the current depth, stays within the depth the reader follows
    // when the writer puts it inside its fields (two groups each) in the
    // document's group.
    bool FitsWhenWritten(int field) const
    {
        const int levels = m_deepest - int(m_frames.size());
        return 2 + 2 * FieldDepth(field) + levels <= TRtfReader::MaxDepth + 1;
    }
    // Words that change how the rest of the document reads (its code page,
    // its default font, the row definition) read so far.
    int m_documentWords = 0;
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
    TPicture m_picture;
    int m_pnLevel = 0; // 1 bullet, 2 body, 3 continuation
    TNumbering m_pnStyle = TNumbering::None;
    QString m_pnBefore, m_pnAfter;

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
    QByteArray m_headerGroups;

    // Tables are not read into a table the text is pasted into.
    bool m_tablesAllowed = true;
    TRowDef m_rowDef;
    TTableState m_table;
    TCodePageDecoder m_decoder;
};

} // namespace RtfRead
