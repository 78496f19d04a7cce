/*
 * Serialises a QTextDocument, or a character range of it, as RTF that declares Windows-1252.
 * TWriter makes two passes over the same blocks through ForEachBlock. The first collects fonts,
 * colours (table colours included) and cached TRun data in order of first use. The second writes
 * the font and colour tables, then each paragraph or whole table, emitting only the character
 * words that differ from m_state and opening or closing field groups as runs enter and leave them.
 * m_delimit records that a control word was written last, so plain text gets the space that ends
 * it.
 */
#include "richtext/RtfWriter.h"

#include "foundation/CodePage.h"
#include "richtext/RtfFormat.h"

#include <QBuffer>
#include <QImage>
#include <QSet>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>
#include <QTextList>
#include <QTextTable>
#include <QUrl>

#include <unordered_map>
#include <vector>

using namespace RtfFormat;

namespace {

// Fonts equal in name, kind and charset share one \fN; a charset of -1 writes no \fcharset.
struct TFontKey
{
    QString name;
    QString kind;
    int charset = -1;

    bool operator==(const TFontKey &) const = default;
};

// A field that a character stands in the result of.
struct TFieldRef
{
    // The id tells apart adjacent fields with the same instruction; EnterFields compares both.
    int id = 0;
    QByteArray instruction;

    bool operator==(const TFieldRef &) const = default;
};

// What the writer needs to know about one character format.
struct TRun
{
    TCharProps props;
    bool ansi = true;              // the font's bytes are Windows-1252
    std::vector<TFieldRef> fields; // outermost first
    // raw holds a kept group, written as it stands for each object character.
    bool object = false;
    bool hidden = false; // hiddenText stands for the character
    QString hiddenText;
    bool image = false;
    QByteArray raw;
    QString imageName;
    // Sizes from the image format in pixels; 0 means the image's own size is used.
    double width = 0;
    double height = 0;
};

struct TParaInfo
{
    TParaProps props;
    // The list's label for this item, filled only for numbered lists.
    QString itemText;
};

// Digits for \'hh escapes.
const char g_hex[] = "0123456789abcdef";

class TWriter
{
public:
    // whole means the range is the entire document, which adds the kept header groups and a final
    // \par.
    TWriter(const QTextDocument &document, int from, int to, bool whole)
        : m_doc(document)
        , m_from(from)
        , m_to(to)
        , m_whole(whole)
    {
        const QFont font = document.defaultFont();
        m_defaultFamily = font.family();
        // pointSizeF is -1 for a font sized in pixels, and 20 half-points are used then.
        m_defaultHalfPoints = font.pointSizeF() > 0 ? qRound(font.pointSizeF() * 2) : 20;
    }

    QByteArray Run();

private:
    template<class F> void ForEachBlock(F &&f);
    const TRun &RunFor(int formatIndex, const QTextCharFormat &format);
    int FontIndex(const TFontKey &key);
    int ColorIndex(const QColor &color);
    TParaInfo ParaFor(const QTextBlock &block);

    void Word(const char *word);
    void Word(const char *word, int param);
    void Text(char c);
    void Char(char16_t c, bool ansi);
    void ChangeTo(const TCharProps &props);
    void WriteObject(const TRun &run, int count);
    void WriteParaProps(const TParaProps &props);
    void WriteNumbering(const TParaProps &props);
    void StartParagraph(const QTextBlock &block, bool inTable);
    void WriteRuns(const QTextBlock &block);
    void EndParagraph(const QTextBlock &next);
    void EndLine(const char *word);

    const QTextTable *TableToWrite(const QTextBlock &block) const;
    bool IsInTable(const QTextBlock &block) const;
    bool IsTableEdge(const QTextBlock &block) const;
    void CollectTableColors(const QTextTable &table);
    QByteArray DefinitionWords(const QByteArray &kept);
    void WriteTable(const QTextTable &table);
    void WriteRowDefinition(const QTextTable &table, int row, int cells, const QByteArray &rowWords);
    void WriteHidden(const TRun &run, int count);
    void EnterFields(const TRun &run);
    void CloseFields(size_t keep);

    const QTextDocument &m_doc;
    const int m_from;
    const int m_to;
    const bool m_whole;
    QString m_defaultFamily;
    int m_defaultHalfPoints = 20;

    // Keyed by the format index, so the second pass reuses what the first one built.
    std::unordered_map<int, TRun> m_runs;
    std::vector<TFontKey> m_fonts;
    // Colour i is written as entry i + 1, after the empty first entry of \colortbl.
    std::vector<QRgb> m_colors;
    // -1 until a bullet list in the range needs the Symbol font.
    int m_symbolFont = -1;

    QByteArray m_out;
    bool m_delimit = false;
    TCharProps m_state;
    // The last paragraph properties written outside a table, so an unchanged paragraph needs no
    // \pard.
    bool m_havePara = false;
    TParaProps m_lastPara;
    // Used by both passes and cleared between them.
    QSet<const QTextTable *> m_tablesSeen;
    struct TOpenField
    {
        TFieldRef field;
        TCharProps saved; // the state before the field's groups
    };
    std::vector<TOpenField> m_openFields; // outermost first
};

// For a range, a block starting at m_to holds none of it and is left out unless it is the first;
// for a whole document it is kept.
template<class F> void TWriter::ForEachBlock(F &&f)
{
    const QTextBlock first = m_doc.findBlock(m_from);
    for (QTextBlock block = first; block.isValid(); block = block.next()) {
        if (block.position() > m_to)
            break;
        if (block.position() == m_to && block != first && !m_whole)
            break;
        f(block);
    }
}

// The index is the \fN number, in order of first use.
int TWriter::FontIndex(const TFontKey &key)
{
    for (size_t i = 0; i < m_fonts.size(); ++i) {
        if (m_fonts[i] == key)
            return int(i);
    }
    m_fonts.push_back(key);
    return int(m_fonts.size()) - 1;
}

// Alpha is dropped, and the result is 1-based: the first colour seen, say red, becomes \cf1.
int TWriter::ColorIndex(const QColor &color)
{
    const QRgb rgb = color.rgb() & 0xFFFFFF;
    for (size_t i = 0; i < m_colors.size(); ++i) {
        if (m_colors[i] == rgb)
            return int(i) + 1;
    }
    m_colors.push_back(rgb);
    return int(m_colors.size());
}

// Built once per format index; the first pass fills the cache and the second pass reuses it.
const TRun &TWriter::RunFor(int formatIndex, const QTextCharFormat &format)
{
    const auto it = m_runs.find(formatIndex);
    if (it != m_runs.end())
        return it->second;
    TRun run;
    TFontKey font;
    const QStringList families = format.fontFamilies().toStringList();
    font.name = families.value(0);
    if (font.name.isEmpty())
        font.name = m_defaultFamily;
    if (format.hasProperty(PropFontCharset))
        font.charset = format.intProperty(PropFontCharset);
    font.kind = format.stringProperty(PropFontKind);
    run.props.font = FontIndex(font);
    // Only an ANSI font may have its characters written as \'hh bytes.
    run.ansi = font.charset < 0 || CodePageForCharset(font.charset, 1252) == 1252;
    if (format.hasProperty(QTextFormat::FontPointSize))
        run.props.halfPoints = std::clamp(qRound(format.fontPointSize() * 2), 2, 3276);
    else
        run.props.halfPoints = m_defaultHalfPoints;
    // DemiBold and heavier are written as bold.
    run.props.bold = format.fontWeight() >= QFont::DemiBold;
    run.props.italic = format.fontItalic();
    run.props.strike = format.fontStrikeOut();
    QTextCharFormat::UnderlineStyle underline = format.underlineStyle();
    // The spell-check underline is written as a plain single line.
    if (underline == QTextCharFormat::SpellCheckUnderline)
        underline = QTextCharFormat::SingleUnderline;
    run.props.underline = static_cast<uint8_t>(underline);
    run.props.doubleUnderline =
        underline == QTextCharFormat::SingleUnderline && format.boolProperty(PropDoubleUnderline);
    switch (format.verticalAlignment()) {
    case QTextCharFormat::AlignSuperScript:
        run.props.vertical = TVertical::Super;
        break;
    case QTextCharFormat::AlignSubScript:
        run.props.vertical = TVertical::Sub;
        break;
    default:
        break;
    }
    // A colour is numbered only when a brush is set.
    if (format.foreground().style() != Qt::NoBrush)
        run.props.color = ColorIndex(format.foreground().color());
    if (format.background().style() != Qt::NoBrush)
        run.props.background = ColorIndex(format.background().color());
    // Hidden text is written as the group of a hidden object only: \v never
    // stays in force for what follows.
    run.props.protect = format.boolProperty(PropProtected);
    // The field chain is the outer fields followed by the run's own field, outermost first.
    if (format.hasProperty(PropFieldInstruction)) {
        const QList<QByteArray> instructions =
            format.property(PropOuterFieldInstructions).value<QList<QByteArray>>();
        const QList<int> ids = format.property(PropOuterFieldIds).value<QList<int>>();
        for (qsizetype i = 0; i < instructions.size() && i < ids.size(); ++i)
            run.fields.push_back(TFieldRef{ids[i], instructions[i]});
        run.fields.push_back(
            TFieldRef{format.intProperty(PropFieldId), format.property(PropFieldInstruction).toByteArray()});
        // A field without instruction is written as its result alone.
        std::erase_if(run.fields, [](const TFieldRef &f) { return f.instruction.isEmpty(); });
    }
    if (format.isImageFormat()) {
        run.image = true;
        const QTextImageFormat image = format.toImageFormat();
        run.imageName = image.name();
        run.width = image.width();
        run.height = image.height();
        run.raw = format.property(PropRawRtf).toByteArray();
    } else if (format.objectType() == RawObjectType) {
        run.object = true;
        run.raw = format.property(PropRawRtf).toByteArray();
    } else if (format.objectType() == HiddenObjectType) {
        run.hidden = true;
        run.hiddenText = format.stringProperty(PropHiddenText);
    }
    // emplace returns the new entry, so the reference stays valid inside the map.
    return m_runs.emplace(formatIndex, std::move(run)).first->second;
}

TParaInfo TWriter::ParaFor(const QTextBlock &block)
{
    TParaInfo info;
    info.props = PropsFromBlockFormat(block.blockFormat());
    if (QTextList *list = block.textList()) {
        const QTextListFormat format = list->format();
        // Every style without its own case (the bullet shapes) is written as a bullet.
        switch (format.style()) {
        case QTextListFormat::ListDecimal:
            info.props.numbering = TNumbering::Decimal;
            break;
        case QTextListFormat::ListLowerAlpha:
            info.props.numbering = TNumbering::LowerAlpha;
            break;
        case QTextListFormat::ListUpperAlpha:
            info.props.numbering = TNumbering::UpperAlpha;
            break;
        case QTextListFormat::ListLowerRoman:
            info.props.numbering = TNumbering::LowerRoman;
            break;
        case QTextListFormat::ListUpperRoman:
            info.props.numbering = TNumbering::UpperRoman;
            break;
        default:
            info.props.numbering = TNumbering::Bullet;
            break;
        }
        // Prefix, suffix and item text only matter for numbered lists.
        if (info.props.numbering != TNumbering::Bullet) {
            info.props.numberPrefix = format.numberPrefix();
            info.props.numberSuffix = format.numberSuffix();
            info.itemText = list->itemText(block);
        }
    }
    return info;
}

// m_delimit makes the next plain character add a space, so \b followed by x is written as "\b x".
void TWriter::Word(const char *word)
{
    m_out.append('\\');
    m_out.append(word);
    m_delimit = true;
}

void TWriter::Word(const char *word, int param)
{
    m_out.append('\\');
    m_out.append(word);
    m_out.append(QByteArray::number(param));
    m_delimit = true;
}

void TWriter::Text(char c)
{
    if (m_delimit) {
        m_out.append(' ');
        m_delimit = false;
    }
    m_out.append(c);
}

void TWriter::Char(char16_t c, bool ansi)
{
    switch (c) {
    case u'\\':
    case u'{':
    case u'}':
        m_out.append('\\');
        m_out.append(static_cast<char>(c));
        m_delimit = false;
        return;
    case u'\t':
        Word("tab");
        return;
    case 0x2028:
        Word("line");
        return;
    case 0x00A0:
        m_out.append("\\~");
        m_delimit = false;
        return;
    case 0x00AD:
        m_out.append("\\-");
        m_delimit = false;
        return;
    case 0x2011:
        m_out.append("\\_");
        m_delimit = false;
        return;
    default:
        break;
    }
    // Other control characters are dropped.
    if (c < 0x20)
        return;
    if (c < 0x80) {
        Text(static_cast<char>(c));
        return;
    }
    if (ansi) {
        const int b = CodePage1252::EncodeChar(c);
        if (b >= 0) {
            m_out.append("\\'");
            m_out.append(g_hex[b >> 4]);
            m_out.append(g_hex[b & 15]);
            m_delimit = false;
            return;
        }
    }
    Word("u", c > 0x7FFF ? int(c) - 0x10000 : int(c));
    m_out.append('?');
    m_delimit = false;
}

// Writes only the properties that differ from m_state, then adopts p.
void TWriter::ChangeTo(const TCharProps &p)
{
    TCharProps &s = m_state;
    if (p.color != s.color)
        Word("cf", p.color);
    if (p.background != s.background)
        Word("highlight", p.background);
    if (p.bold != s.bold)
        p.bold ? Word("b") : Word("b", 0);
    if (p.italic != s.italic)
        p.italic ? Word("i") : Word("i", 0);
    if (p.underline != s.underline || p.doubleUnderline != s.doubleUnderline) {
        switch (p.underline) {
        case QTextCharFormat::NoUnderline:
            Word("ulnone");
            break;
        case QTextCharFormat::DotLine:
            Word("uld");
            break;
        case QTextCharFormat::DashUnderline:
            Word("uldash");
            break;
        case QTextCharFormat::DashDotLine:
            Word("uldashd");
            break;
        case QTextCharFormat::DashDotDotLine:
            Word("uldashdd");
            break;
        case QTextCharFormat::WaveUnderline:
            Word("ulwave");
            break;
        default:
            Word(p.doubleUnderline ? "uldb" : "ul");
            break;
        }
    }
    if (p.strike != s.strike)
        p.strike ? Word("strike") : Word("strike", 0);
    if (p.vertical != s.vertical) {
        if (p.vertical == TVertical::Super)
            Word("super");
        else if (p.vertical == TVertical::Sub)
            Word("sub");
        else
            Word("nosupersub");
    }
    if (p.hidden != s.hidden)
        p.hidden ? Word("v") : Word("v", 0);
    if (p.protect != s.protect)
        p.protect ? Word("protect") : Word("protect", 0);
    // m_state starts with font and size at -1, so the first run always writes them.
    if (p.font != s.font)
        Word("f", p.font);
    if (p.halfPoints != s.halfPoints)
        Word("fs", p.halfPoints);
    s = p;
}

// The kept group is repeated once per object character. An image without one is stored as PNG,
// with picw and pich in pixels and the goal sizes in twips; an image that cannot be loaded writes
// nothing.
void TWriter::WriteObject(const TRun &run, int count)
{
    QByteArray group = run.raw;
    if (group.isEmpty() && run.image) {
        QImage image;
        const QVariant resource = m_doc.resource(QTextDocument::ImageResource, QUrl(run.imageName));
        if (resource.canConvert<QImage>())
            image = resource.value<QImage>();
        else if (resource.typeId() == QMetaType::QByteArray)
            image.loadFromData(resource.toByteArray());
        if (!image.isNull()) {
            QByteArray png;
            QBuffer buffer(&png);
            buffer.open(QIODevice::WriteOnly);
            image.save(&buffer, "PNG");
            const double width = run.width > 0 ? run.width : image.width();
            const double height = run.height > 0 ? run.height : image.height();
            group = "{\\pict\\pngblip\\picw" + QByteArray::number(image.width()) + "\\pich" +
                    QByteArray::number(image.height()) + "\\picwgoal" +
                    QByteArray::number(PixelsToTwips(width)) + "\\pichgoal" +
                    QByteArray::number(PixelsToTwips(height)) + "\r\n" + png.toHex() + "}";
        }
    }
    if (group.isEmpty())
        return;
    for (int i = 0; i < count; ++i)
        m_out.append(group);
    m_delimit = false;
}

// Only non-zero values are written, because \pard has reset them; left alignment is the \pard
// default.
void TWriter::WriteParaProps(const TParaProps &p)
{
    if (p.first != 0)
        Word("fi", p.first);
    if (p.left != 0)
        Word("li", p.left);
    if (p.right != 0)
        Word("ri", p.right);
    if (p.before != 0)
        Word("sb", p.before);
    if (p.after != 0)
        Word("sa", p.after);
    if (p.lineSpacing != 0)
        Word("sl", p.lineSpacing);
    if (p.lineMultiple != 0)
        Word("slmult", p.lineMultiple);
    switch (p.align) {
    case TAlign::Right:
        Word("qr");
        break;
    case TAlign::Center:
        Word("qc");
        break;
    case TAlign::Justify:
        Word("qj");
        break;
    default:
        break;
    }
    // Each tab's kind word comes before its \tx, as the reader keeps it pending for the next \tx.
    for (const TTab &tab : p.tabs) {
        if (tab.kind == 1)
            Word("tqc");
        else if (tab.kind == 2)
            Word("tqr");
        else if (tab.kind == 3)
            Word("tqdec");
        Word("tx", tab.position);
    }
}

void TWriter::WriteNumbering(const TParaProps &p)
{
    if (p.numbering == TNumbering::None)
        return;
    // m_symbolFont was set in the first pass for every bullet list in the range.
    if (p.numbering == TNumbering::Bullet) {
        m_out.append("{\\*\\pn\\pnlvlblt\\pnf");
        m_out.append(QByteArray::number(m_symbolFont));
        m_out.append("\\pnindent0{\\pntxtb\\'b7}}");
        m_delimit = false;
        return;
    }
    // Numbered lists restart at 1 with the style word that follows.
    m_out.append("{\\*\\pn\\pnlvlbody\\pnindent0\\pnstart1");
    switch (p.numbering) {
    case TNumbering::LowerAlpha:
        m_out.append("\\pnlcltr");
        break;
    case TNumbering::UpperAlpha:
        m_out.append("\\pnucltr");
        break;
    case TNumbering::LowerRoman:
        m_out.append("\\pnlcrm");
        break;
    case TNumbering::UpperRoman:
        m_out.append("\\pnucrm");
        break;
    default:
        m_out.append("\\pndec");
        break;
    }
    // The prefix is written as \pntxtb and the suffix as \pntxta.
    for (const auto &[word, text] :
         {std::pair{"pntxtb", &p.numberPrefix}, std::pair{"pntxta", &p.numberSuffix}}) {
        if (text->isEmpty())
            continue;
        m_out.append("{\\");
        m_out.append(word);
        m_delimit = true;
        // As Unicode: a reader takes bytes here in the code page of whatever
        // font is current, which need not be an ANSI one.
        for (QChar c : *text)
            Char(c.unicode(), false);
        m_out.append('}');
    }
    m_out.append('}');
    m_delimit = false;
}

void TWriter::WriteHidden(const TRun &run, int count)
{
    // One group each: the reader ends a run of hidden text at a group's
    // border, so adjacent hidden objects read back as they were.
    if (run.hiddenText.isEmpty())
        return;
    for (int i = 0; i < count; ++i) {
        m_out.append("{");
        Word("v");
        for (QChar c : run.hiddenText)
            Char(c.unicode(), run.ansi);
        m_out.append('}');
        m_delimit = false;
    }
}

// Closes the open fields that the run is not in and opens the ones it is in,
// the outermost first.
void TWriter::EnterFields(const TRun &run)
{
    // Counts the shared prefix of open and wanted fields: with A and B open and a run in A and C,
    // B is closed and C opened.
    size_t common = 0;
    while (common < m_openFields.size() && common < run.fields.size() &&
           m_openFields[common].field == run.fields[common])
        ++common;
    CloseFields(common);
    for (size_t i = common; i < run.fields.size(); ++i) {
        m_out.append("{\\field");
        m_out.append(run.fields[i].instruction);
        m_out.append("{\\fldrslt");
        m_delimit = true;
        // The state is saved because closing the groups returns the reader to it.
        m_openFields.push_back(TOpenField{run.fields[i], m_state});
    }
}

void TWriter::CloseFields(size_t keep)
{
    while (m_openFields.size() > keep) {
        // One brace closes \fldrslt, the other the \field group.
        m_out.append("}}");
        m_delimit = false;
        m_state = m_openFields.back().saved;
        m_openFields.pop_back();
    }
}

QByteArray TWriter::Run()
{
    // First pass: the fonts and colours in the order of first use.
    ForEachBlock([&](const QTextBlock &block) {
        if (const QTextTable *table = TableToWrite(block); table && !m_tablesSeen.contains(table)) {
            m_tablesSeen.insert(table);
            CollectTableColors(*table);
        }
        if (block.textList() && ParaFor(block).props.numbering == TNumbering::Bullet && m_symbolFont < 0)
            m_symbolFont = FontIndex(TFontKey{QStringLiteral("Symbol"), QString(), 2});
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const int position = fragment.position(); // a tree walk each time it is asked
            // Fragments wholly outside the range add nothing.
            if (position + fragment.length() <= m_from || position >= m_to)
                continue;
            RunFor(fragment.charFormatIndex(), fragment.charFormat());
        }
        // A separator in the range is written in the next block's format, so that format must be
        // cached here too.
        const QTextBlock next = block.next();
        const int separator = block.position() + block.length() - 1;
        if (next.isValid() && separator >= m_from && separator < m_to)
            RunFor(next.charFormatIndex(), next.charFormat());
    });
    // \deff0 needs a font 0 even when no text is written.
    if (m_fonts.empty())
        FontIndex(TFontKey{m_defaultFamily, QString(), -1});

    m_out.reserve(m_to - m_from + 512);
    // \deff0 names the first font used.
    m_out.append("{\\rtf1\\ansi\\ansicpg1252\\deff0\\deflang1033{\\fonttbl");
    for (size_t i = 0; i < m_fonts.size(); ++i) {
        const TFontKey &font = m_fonts[i];
        m_out.append("{\\f");
        m_out.append(QByteArray::number(qsizetype(i)));
        // A kind is written back with its f, so "roman" becomes \froman.
        m_out.append(font.kind.isEmpty() ? QByteArray("\\fnil") : "\\f" + font.kind.toLatin1());
        if (font.charset >= 0) {
            m_out.append("\\fcharset");
            m_out.append(QByteArray::number(font.charset));
        }
        m_delimit = true;
        // The name's bytes are read in the font's own code page.
        const bool ansi = font.charset < 0 || CodePageForCharset(font.charset, 1252) == 1252;
        for (QChar c : font.name) {
            // A semicolon ends a font entry, so it cannot stay in a name.
            if (c == u';')
                continue;
            Char(c.unicode(), ansi);
        }
        m_out.append(";}");
        m_delimit = false;
    }
    m_out.append("}\r\n");
    if (!m_colors.empty()) {
        // The lone semicolon is the empty entry 0.
        m_out.append("{\\colortbl ;");
        for (QRgb rgb : m_colors) {
            m_out.append("\\red" + QByteArray::number(qRed(rgb)) + "\\green" +
                         QByteArray::number(qGreen(rgb)) + "\\blue" + QByteArray::number(qBlue(rgb)) + ";");
        }
        m_out.append("}");
    }
    if (m_whole)
        m_out.append(m_doc.rootFrame()->frameFormat().property(PropHeaderGroups).toByteArray());
    m_out.append("\\viewkind4\\uc1");
    m_delimit = true;

    // The reader's state at the start, except that font and size are always
    // written once, as the control writes them.
    m_state = TCharProps();
    m_state.font = -1;
    m_state.halfPoints = -1;

    // The second pass writes each table once, at its first block.
    m_tablesSeen.clear();
    ForEachBlock([&](const QTextBlock &block) {
        if (const QTextTable *table = TableToWrite(block)) {
            if (!m_tablesSeen.contains(table)) {
                m_tablesSeen.insert(table);
                WriteTable(*table);
            }
            return;
        }
        if (IsTableEdge(block))
            return;
        StartParagraph(block, false);
        WriteRuns(block);
        const QTextBlock next = block.next();
        const int blockEnd = block.position() + block.length() - 1;
        if (next.isValid() && blockEnd >= m_from && blockEnd < m_to && IsInTable(next)) {
            // The reader starts the table after this paragraph, in no format of its own.
            EndLine("par");
        } else if (next.isValid() && blockEnd >= m_from && blockEnd < m_to) {
            EndParagraph(next);
        } else if (!next.isValid() && m_whole) {
            // The last paragraph mark, as the control writes it; the reader
            // takes a final \par as the end of the last paragraph.
            EndLine("par");
        }
    });
    m_out.append('}');
    return m_out;
}

void TWriter::StartParagraph(const QTextBlock &block, bool inTable)
{
    const TParaInfo para = ParaFor(block);
    // Every table paragraph gets \pard\intbl; outside tables \pard is written only when the
    // properties change.
    const bool changed = inTable || !m_havePara || para.props != m_lastPara;
    if (changed) {
        Word("pard");
        if (inTable)
            Word("intbl");
    }
    // Each numbered paragraph gets its own \pntext.
    if (para.props.numbering != TNumbering::None) {
        // The numbering text is for readers that do not number; ours skips it.
        m_out.append("{\\pntext");
        if (para.props.numbering == TNumbering::Bullet) {
            m_out.append("\\f");
            m_out.append(QByteArray::number(m_symbolFont));
            m_out.append("\\'b7");
        } else {
            // In the font in force (the default one before any): a byte
            // means what that font's code page makes of it.
            const TFontKey &font = m_fonts[std::max(m_state.font, 0)];
            const bool ansi = font.charset < 0 || CodePageForCharset(font.charset, 1252) == 1252;
            m_delimit = true;
            for (QChar c : para.itemText)
                Char(c.unicode(), ansi);
        }
        m_out.append("\\tab}");
        m_delimit = false;
    }
    if (changed) {
        WriteNumbering(para.props);
        WriteParaProps(para.props);
        // m_havePara stays false inside a table, so the paragraph after it always writes \pard.
        m_havePara = !inTable;
        m_lastPara = para.props;
    }
}

void TWriter::WriteRuns(const QTextBlock &block)
{
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        const QTextFragment fragment = it.fragment();
        const int position = fragment.position();
        const int start = std::max(position, m_from);
        // The fragment is clipped to the range: one at 10 of length 8 with m_from 13 writes its
        // characters 3 to 7.
        const int end = std::min(position + fragment.length(), m_to);
        if (start >= end)
            continue;
        const TRun &run = RunFor(fragment.charFormatIndex(), fragment.charFormat());
        // Fields are entered before ChangeTo, so the format words fall inside the field group.
        EnterFields(run);
        ChangeTo(run.props);
        const QString text = fragment.text();
        const int offset = start - position;
        if (run.image || run.object) {
            WriteObject(run, end - start);
            continue;
        }
        if (run.hidden) {
            WriteHidden(run, end - start);
            continue;
        }
        for (int i = offset; i < offset + (end - start); ++i)
            Char(text.at(i).unicode(), run.ansi);
    }
    // Fields close at each paragraph's end, so a field across paragraphs is written once per
    // paragraph.
    CloseFields(0);
}

// The paragraph mark, in the character format of the paragraph it starts.
void TWriter::EndParagraph(const QTextBlock &next)
{
    ChangeTo(RunFor(next.charFormatIndex(), next.charFormat()).props);
    EndLine("par");
}

// A word that ends a line of the RTF: a paragraph's or a row's.
void TWriter::EndLine(const char *word)
{
    Word(word);
    m_out.append("\r\n");
    m_delimit = false;
}

// Tables are written whole, row by row, when the range holds all of them; the
// paragraphs of one the range cuts are written as paragraphs.
const QTextTable *TWriter::TableToWrite(const QTextBlock &block) const
{
    // Finds the outermost table around the block and returns it only when it lies wholly inside
    // the range.
    const QTextFrame *root = m_doc.rootFrame();
    const QTextTable *outermost = nullptr;
    for (QTextFrame *frame = m_doc.frameAt(block.position()); frame && frame != root;
         frame = frame->parentFrame()) {
        if (const auto *table = qobject_cast<const QTextTable *>(frame))
            outermost = table;
    }
    if (!outermost || outermost->firstPosition() < m_from || outermost->lastPosition() >= m_to)
        return nullptr;
    return outermost;
}

bool TWriter::IsInTable(const QTextBlock &block) const
{
    if (!block.isValid())
        return false;
    const QTextFrame *frame = m_doc.frameAt(block.position());
    // Any frame other than the root counts as a table.
    return frame && frame != m_doc.rootFrame();
}

// The empty block Qt keeps before a table that starts the text, or after one
// that ends it: the text has no paragraph there.
bool TWriter::IsTableEdge(const QTextBlock &block) const
{
    // A block of length 1 holds only its separator, and PropNoParagraph marks it as Qt's own.
    if (block.length() != 1 || !block.blockFormat().boolProperty(PropNoParagraph))
        return false;
    const QTextBlock next = block.next();
    return IsInTable(next) || (!next.isValid() && IsInTable(block.previous()));
}

void TWriter::CollectTableColors(const QTextTable &table)
{
    // DefinitionWords is called for its ColorIndex calls, so kept colours are numbered before the
    // colour table is written.
    const QVariantList rowWords = table.format().property(PropTableRowWords).toList();
    for (const QVariant &words : rowWords)
        DefinitionWords(words.toByteArray());
    for (int r = 0; r < table.rows(); ++r) {
        for (int c = 0; c < table.columns(); ++c) {
            const QTextTableCell cell = table.cellAt(r, c);
            // Places covered by a merged cell are skipped.
            if (cell.row() != r || cell.column() != c)
                continue;
            DefinitionWords(cell.format().property(PropCellWords).toByteArray());
            if (cell.format().background().style() != Qt::NoBrush)
                ColorIndex(cell.format().background().color());
        }
    }
}

// A row's or cell's definition words as kept, with each colour as the number
// it has in the colour table written.
QByteArray TWriter::DefinitionWords(const QByteArray &kept)
{
    // Replaces each '#' with six more bytes by that colour's index: "\clcbpat#ff0000" becomes
    // "\clcbpat1" when red is the first colour; a '#' with fewer bytes left is copied as it is.
    QByteArray words;
    qsizetype at = 0;
    while (true) {
        const qsizetype hash = kept.indexOf('#', at);
        if (hash < 0 || hash + 7 > kept.size()) {
            words += kept.mid(at);
            return words;
        }
        words += kept.mid(at, hash - at);
        words += QByteArray::number(ColorIndex(QColor(QLatin1StringView(kept.mid(hash, 7)))));
        at = hash + 7;
    }
}

// The cells of a row to write: as many as it had when read, and more when
// text was typed into cells past them.
int CellsToWrite(const QTextTable &table, int row, int cellsRead)
{
    // Starts from at least 1 and at most the column count, then searches down from the last column
    // for an own cell with text: with 2 cells read, 4 columns and text in column 3, it returns 4.
    int cells = std::clamp(cellsRead, 1, table.columns());
    for (int c = table.columns() - 1; c >= cells; --c) {
        const QTextTableCell cell = table.cellAt(row, c);
        if (cell.row() == row && cell.column() == c && cell.lastPosition() > cell.firstPosition())
            return c + 1;
    }
    return cells;
}

void TWriter::WriteTable(const QTextTable &table)
{
    const QTextTableFormat format = table.format();
    const QVariantList rowWords = format.property(PropTableRowWords).toList();
    const QVariantList rowCells = format.property(PropTableRowCells).toList();
    // Kept row data is used only when both lists match the row count; otherwise every column is
    // written with no kept words.
    const bool known = rowWords.size() == table.rows() && rowCells.size() == table.rows();
    for (int r = 0; r < table.rows(); ++r) {
        const int cells = CellsToWrite(table, r, known ? rowCells[r].toInt() : table.columns());
        WriteRowDefinition(table, r, cells, known ? rowWords[r].toByteArray() : QByteArray());
        for (int c = 0; c < cells; ++c) {
            const QTextTableCell cell = table.cellAt(r, c);
            if (cell.row() != r || cell.column() != c) {
                // A place that a merged cell covers.
                Word("pard");
                Word("intbl");
                Word("cell");
                continue;
            }
            // The cell's paragraphs are joined by \par in the next block's format, and the last
            // one ends with \cell.
            for (QTextBlock block = m_doc.findBlock(cell.firstPosition()); block.isValid();
                 block = block.next()) {
                StartParagraph(block, true);
                WriteRuns(block);
                if (block.position() + block.length() - 1 >= cell.lastPosition())
                    break;
                EndParagraph(block.next());
            }
            Word("cell");
        }
        EndLine("row");
    }
    m_havePara = false;
}

void TWriter::WriteRowDefinition(const QTextTable &table, int row, int cells, const QByteArray &rowWords)
{
    Word("trowd");
    if (!rowWords.isEmpty()) {
        m_out.append(DefinitionWords(rowWords));
        m_delimit = true;
    }
    const QList<QTextLength> widths = table.format().columnWidthConstraints();
    int right = 0;
    for (int c = 0; c < cells; ++c) {
        const QTextTableCell cell = table.cellAt(row, c);
        const bool own = cell.row() == row && cell.column() == c;
        const QTextTableCellFormat format = cell.format().toTableCellFormat();
        if (own) {
            const QByteArray words = format.property(PropCellWords).toByteArray();
            if (!words.isEmpty()) {
                m_out.append(DefinitionWords(words));
                m_delimit = true;
            }
            if (format.background().style() != Qt::NoBrush)
                Word("clcbpat", ColorIndex(format.background().color()));
        }
        // A kept right edge is used as it is; otherwise the edge moves on by the column's fixed
        // width in twips, or by 1440, capped at MaxCellRight, so two unsized cells give \cellx1440
        // and \cellx2880.
        if (own && format.hasProperty(PropCellRight)) {
            right = format.intProperty(PropCellRight);
        } else {
            const QTextLength width = widths.value(c);
            // As wide as the column shows, within what the reader takes.
            const int step = width.type() == QTextLength::FixedLength
                                 ? std::max(1, PixelsToTwips(width.rawValue()))
                                 : 1440;
            right = int(std::min<qint64>(qint64(right) + step, MaxCellRight));
        }
        Word("cellx", right);
    }
    m_out.append("\r\n");
    m_delimit = false;
}

} // namespace

QByteArray TRtfWriter::Write(const QTextDocument &document)
{
    // The range stops before the document's final separator.
    TWriter writer(document, 0, document.characterCount() - 1, true);
    return writer.Run();
}

QByteArray TRtfWriter::Write(const QTextDocument &document, int from, int to)
{
    const int last = document.characterCount() - 1;
    // Both ends are clamped into the document, and to is never before from.
    from = std::clamp(from, 0, last);
    to = std::clamp(to, from, last);
    TWriter writer(document, from, to, false);
    return writer.Run();
}

// Splits at each CRLF and decodes each line as Windows-1252; output ending in CRLF gives an empty
// last line.
QStringList TRtfWriter::SplitLines(const QByteArray &rtf)
{
    QStringList lines;
    qsizetype start = 0;
    while (true) {
        const qsizetype end = rtf.indexOf("\r\n", start);
        if (end < 0) {
            lines.append(CodePage1252::Decode(QByteArrayView(rtf).sliced(start)));
            break;
        }
        lines.append(CodePage1252::Decode(QByteArrayView(rtf).sliced(start, end - start)));
        start = end + 2;
    }
    return lines;
}

QStringList TRtfWriter::WriteLines(const QTextDocument &document)
{
    return SplitLines(Write(document));
}

QString TRtfWriter::WriteString(const QTextDocument &document)
{
    return CodePage1252::Decode(Write(document));
}
