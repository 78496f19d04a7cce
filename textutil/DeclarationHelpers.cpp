#include "textutil/DeclarationHelpers.h"

#include "foundation/CodePage.h"
#include "foundation/Stream.h"
#include "foundation/StringList.h"
#include "foundation/TextEncoding.h"
#include "richtext/RichTextBuffer.h"
#include "textutil/PascalLexer.h"

#include <QStringDecoder>

#include <memory>

// ---------------------------------------------------------------- strings

bool ContainsStr(const QString &sub, const QString &text)
{
    return text.contains(sub, Qt::CaseSensitive);
}

bool ContainsText(const QString &sub, const QString &text)
{
    return text.toUpper().contains(sub.toUpper(), Qt::CaseSensitive);
}

bool MatchText(int mode, const QString &text, const QString &pattern, int trim)
{
    QStringView subject(text);
    if (trim > 0) {
        if (mode == mmStartsWith) {
            const qsizetype blank = subject.indexOf(u' ');
            if (blank >= 0)
                subject = subject.mid(blank + 1);
        } else if (mode == mmEndsWith) {
            const qsizetype blank = subject.lastIndexOf(u' ');
            if (blank >= 0)
                subject = subject.left(blank);
        }
    }
    if (subject.size() < pattern.size())
        return false;
    switch (mode) {
    case mmStartsWith:
        return subject.startsWith(pattern, Qt::CaseInsensitive);
    case mmEndsWith:
        return subject.endsWith(pattern, Qt::CaseInsensitive);
    case mmContains:
        return subject.contains(pattern, Qt::CaseInsensitive);
    case mmEquals:
        return subject.compare(pattern, Qt::CaseInsensitive) == 0;
    default:
        return false;
    }
}

int IndexOfMatch(int mode, const QString &text, const QStringList &patterns, int trim)
{
    for (qsizetype i = 0; i < patterns.size(); ++i) {
        if (MatchText(mode, text, patterns[i], trim))
            return int(i);
    }
    return -1;
}

QString CapitalizeWords(const QString &text)
{
    QString result = text;
    bool inWord = false;
    for (QChar &c : result) {
        if (!c.isLetter()) {
            inWord = false;
        } else if (inWord) {
            c = c.toLower();
        } else {
            c = c.toUpper();
            inWord = true;
        }
    }
    return result;
}

QString ExtractWord(const QString &text, int n, const QString &delimiters)
{
    const auto isDelimiter = [&delimiters](QChar c) { return delimiters.contains(c); };
    const qsizetype length = text.size();
    auto wordAt = [&](qsizetype start) {
        qsizetype end = start;
        while (end < length && !isDelimiter(text[end]))
            ++end;
        return text.mid(start, end - start);
    };
    if (n == 0)
        return wordAt(0);
    if (n < 0)
        return text;
    int separators = 0;
    qsizetype i = 0;
    while (i < length) {
        if (!isDelimiter(text[i])) {
            ++i;
            continue;
        }
        while (i < length && isDelimiter(text[i]))
            ++i;
        if (++separators == n)
            return i < length ? wordAt(i) : text;
    }
    return text;
}

namespace {

QString WithSingleBreaks(const QString &text)
{
    QString result = text;
    result.replace(QStringLiteral("\r\n"), QStringLiteral("\r"));
    return result;
}

} // namespace

int LineStartOffset(const QString &text, int n)
{
    if (n <= 0)
        return 0;
    const QString single = WithSingleBreaks(text);
    qsizetype at = -1;
    for (int line = 0; line < n; ++line) {
        at = single.indexOf(u'\r', at + 1);
        if (at < 0)
            return 0;
    }
    return int(at + 1);
}

int LineOfOffset(const QString &text, int offset)
{
    if (offset <= 0)
        return 0;
    const QString single = WithSingleBreaks(text);
    return int(QStringView(single).left(offset).count(u'\r'));
}

// ---------------------------------------------------------------- rich text

void CopyRichText(const TRichTextBuffer &source, TRichTextBuffer &target)
{
    target.LoadRtf(QByteArrayView(source.Rtf()));
}

void CopyRichText(const TRichTextBuffer &source, TStringList &target)
{
    target.AssignStrings(source.RtfLines());
}

void CopyRichText(const TStringList &source, TRichTextBuffer &target)
{
    target.LoadLines(source.ToQStringList());
}

void CopyRichText(const TStringList &source, TStringList &target)
{
    target.SetText(source.Text());
}

// ---------------------------------------------------------------- source files

QString LoadSourceText(const QString &fileName)
{
    TFileStream file(fileName, fmOpenRead);
    QByteArray bytes;
    const int64_t size = file.Size();
    bytes.resize(qsizetype(size));
    int64_t done = 0;
    while (done < size) {
        const int64_t n = file.Read(bytes.data() + done, size - done);
        if (n <= 0)
            break;
        done += n;
    }
    bytes.truncate(qsizetype(done));
    return DecodeSourceText(bytes);
}

QString DecodeSourceText(QByteArrayView bytes)
{
    for (const TEncoding *encoding : {TEncoding::Utf8(), TEncoding::Utf16LE(), TEncoding::Utf16BE()}) {
        if (encoding->StartsWithPreamble(bytes))
            return encoding->Decode(bytes.sliced(encoding->PreambleLength()));
    }
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8(bytes);
    if (!utf8.hasError())
        return text;
    return CodePage1252::Decode(bytes);
}

// ---------------------------------------------------------------- class ancestors

namespace {

using K = TTokenKind;
using D = TDirectiveKind;

// A generic parameter or argument list never runs longer than this; a stray
// "<" must not send the reader through the rest of the unit.
constexpr int MaxGenericTokens = 256;

// The unit's tokens without blanks, line breaks, comments and directives,
// ending with the end-of-text token, so that a look ahead can never run off.
class TCodeTokens
{
public:
    explicit TCodeTokens(const TPascalTokens &tokens)
        : m_tokens(tokens)
    {
        m_code.reserve(size_t(tokens.Count() / 2 + 1));
        for (int i = 0; i < tokens.Count(); ++i) {
            if (!tokens[i].IsTrivia())
                m_code.push_back(i);
        }
        if (m_code.empty() || tokens[m_code.back()].TokenID != K::EndOfText)
            m_code.push_back(-1);
    }

    int Count() const { return int(m_code.size()); }
    // Past either end: the end of the text.
    const TPascalToken &operator[](int index) const
    {
        if (index < 0 || index >= Count() || m_code[size_t(index)] < 0)
            return m_end;
        return m_tokens[m_code[size_t(index)]];
    }

private:
    const TPascalTokens &m_tokens;
    std::vector<int> m_code;
    TPascalToken m_end{0, {}, K::EndOfText, D::None};
};

bool IsIdentifier(const TPascalToken &token)
{
    return token.TokenID == K::Identifier;
}

bool IsDirective(const TPascalToken &token, D directive)
{
    return token.TokenID == K::Identifier && token.ExId == directive;
}

QString IdentifierText(const TPascalToken &token)
{
    QStringView text = token.Token;
    if (text.startsWith(u'&'))
        text = text.mid(1);
    return text.toString();
}

// How far a token closes (positive) or opens (negative) angle brackets.
int AngleBalance(const TPascalToken &token)
{
    switch (token.TokenID) {
    case K::Greater:
    case K::GreaterEqual:
        return 1;
    case K::ShiftRight:
        return 2;
    case K::Less:
        return -1;
    case K::ShiftLeft:
        return -2;
    default:
        return 0;
    }
}

bool EndsGenericList(const TPascalToken &token)
{
    switch (token.TokenID) {
    case K::Semicolon:
    case K::Equal:
    case K::OpenParen:
    case K::CloseParen:
    case K::EndOfText:
        return true;
    default:
        return false;
    }
}

// The type parameters of a generic class written before "=", from the "<" at
// open to the ">" before at: only their names, so that constraints and
// spacing do not make two spellings of one class ("TDict<TKey,TValue>").
QString TypeParameters(const TCodeTokens &code, int open, int close)
{
    QString names;
    bool constraint = false;
    for (int i = open + 1; i < close; ++i) {
        const TPascalToken &token = code[i];
        if (token.TokenID == K::Colon) {
            constraint = true;
        } else if (token.TokenID == K::Semicolon) {
            constraint = false;
            names.append(u',');
        } else if (!constraint && token.TokenID == K::Comma) {
            names.append(u',');
        } else if (!constraint && IsIdentifier(token)) {
            names.append(IdentifierText(token));
        }
    }
    return u'<' + names + u'>';
}

// The name declared before the "=" at index equal: an identifier, with its
// type parameters when it is generic. Empty when something else stands there.
QString DeclaredName(const TCodeTokens &code, int equal)
{
    int at = equal - 1;
    QString parameters;
    // "TList<T>=class" lexes its ">=" as one token.
    int depth = code[equal].TokenID == K::GreaterEqual ? 1 : 0;
    if (depth == 0 && AngleBalance(code[at]) > 0) {
        depth = AngleBalance(code[at]);
        --at;
    }
    if (depth > 0) {
        const int close = code[equal].TokenID == K::GreaterEqual ? equal : at + 1;
        int steps = 0;
        while (depth > 0) {
            const TPascalToken &token = code[at];
            if (at < 0 || ++steps > MaxGenericTokens || EndsGenericList(token))
                return {};
            depth += AngleBalance(token);
            if (depth > 0)
                --at;
        }
        parameters = TypeParameters(code, at, close);
        --at;
    }
    if (!IsIdentifier(code[at]))
        return {};
    return IdentifierText(code[at]) + parameters;
}

// The generic argument list that opens at index at ("<"), as written
// without blanks and comments; at moves past it. Empty, with at unchanged,
// when the list does not close.
QString GenericArguments(const TCodeTokens &code, int &at)
{
    QString arguments;
    int depth = 0;
    for (int i = at, steps = 0; steps < MaxGenericTokens; ++steps, ++i) {
        const TPascalToken &token = code[i];
        if (EndsGenericList(token))
            break;
        if (IsDirective(token, D::Specialize))
            continue;
        depth -= AngleBalance(token);
        if (depth < 0) {
            // A ">>" that closes more than was opened ends the list.
            at = i + 1;
            return arguments + u'>';
        }
        arguments.append(token.Token);
        if (depth == 0) {
            at = i + 1;
            return arguments;
        }
    }
    return {};
}

// The ancestor named first inside the parentheses that open before index
// first: the last part of a qualified name (a unit's or an enclosing
// class's), with its generic arguments as written (blanks and comments left
// out). Empty when no name stands there.
QString FirstAncestor(const TCodeTokens &code, int first)
{
    int at = first;
    if (IsDirective(code[at], D::Specialize))
        ++at;
    if (!IsIdentifier(code[at]))
        return {};
    QString name;
    for (;;) {
        name = IdentifierText(code[at++]);
        if (code[at].TokenID == K::Less) {
            const QString arguments = GenericArguments(code, at);
            // An unfinished argument list: the name alone is still the ancestor.
            if (arguments.isEmpty())
                return name;
            name += arguments;
        }
        if (code[at].TokenID != K::Dot || !IsIdentifier(code[at + 1]))
            return name;
        ++at;
    }
}

struct TDeclarationKind
{
    K keyword;
    const char16_t *defaultAncestor;
    bool isClass;
};

constexpr TDeclarationKind DeclarationKinds[] = {
    {K::Class, u"TObject", true},
    {K::Interface, u"IInterface", false},
    {K::DispInterface, u"IDispatch", false},
};

const TDeclarationKind *KindOf(const TPascalToken &token)
{
    for (const TDeclarationKind &kind : DeclarationKinds) {
        if (token.TokenID == kind.keyword)
            return &kind;
    }
    return nullptr;
}

} // namespace

void ReadClassAncestorsFromText(TStringList &result, const QString &text, TCachedPascalLexer *lexer)
{
    std::unique_ptr<TCachedPascalLexer> own;
    if (!lexer) {
        own = std::make_unique<TCachedPascalLexer>();
        lexer = own.get();
    }
    lexer->SetOrigin(text);
    lexer->TokenizeAll();
    const TCodeTokens code(lexer->Tokens());

    QStringList classes;
    QStringList interfaces;
    for (int equal = 0; equal < code.Count(); ++equal) {
        const K id = code[equal].TokenID;
        if (id != K::Equal && id != K::GreaterEqual)
            continue;
        int at = equal + 1;
        const bool packed = code[at].TokenID == K::Packed;
        if (packed)
            ++at;
        const TDeclarationKind *kind = KindOf(code[at]);
        if (!kind || (packed && !kind->isClass))
            continue;
        ++at;
        // "class;" and "interface;" declare ahead, "class of" is a class
        // reference, "class helper for" extends a class without descending.
        const TPascalToken &after = code[at];
        if (after.TokenID == K::Semicolon || after.TokenID == K::Of || IsDirective(after, D::Helper))
            continue;
        if (kind->isClass) {
            while (IsDirective(code[at], D::Sealed) || IsDirective(code[at], D::Abstract))
                ++at;
            // A class of another runtime: external ['library'] [name 'Name'] (Ancestor).
            if (IsDirective(code[at], D::External)) {
                ++at;
                if (code[at].TokenID == K::StringConstant)
                    ++at;
                if (IsDirective(code[at], D::Name) && code[at + 1].TokenID == K::StringConstant)
                    at += 2;
            }
        }
        const QString name = DeclaredName(code, equal);
        if (name.isEmpty())
            continue;
        QString ancestor;
        if (code[at].TokenID == K::OpenParen)
            ancestor = FirstAncestor(code, at + 1);
        if (ancestor.isEmpty())
            ancestor = QString::fromUtf16(kind->defaultAncestor);
        (kind->isClass ? classes : interfaces).append(name + u'=' + ancestor);
    }
    result.BeginUpdate();
    try {
        result.AddStrings(classes);
        result.AddStrings(interfaces);
    } catch (...) {
        result.EndUpdate();
        throw;
    }
    result.EndUpdate();
}

void ReadClassAncestors(TStringList &result, const QString &fileName, TCachedPascalLexer *lexer)
{
    ReadClassAncestorsFromText(result, LoadSourceText(fileName), lexer);
}
