/*
 * Implements the lexer and its cached variant. Next looks at the character at the run position and
 * picks one Lex routine, which moves m_run past exactly one token and sets its kind and directive
 * kind; Next then calls TokenFound. Reserved and directive words are found by lower-casing the
 * word into a small buffer and binary-searching two sorted tables. The cached lexer overrides
 * SetOrigin and TokenFound to record each token as a view into a copy of the source held by its
 * collection. TokenizeAll drives Next to the end-of-text token, and FindTokens compares a pattern,
 * lexed the same way, against that cache.
 */
#include "textutil/PascalLexer.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>

namespace {

using K = TTokenKind;
using D = TDirectiveKind;

// Lookup compares entries by word only, so each table must be sorted by these lower-case words in
// plain byte order.
struct TWordKind
{
    std::string_view word;
    K kind;
};

struct TDirectiveWord
{
    std::string_view word;
    D kind;
};

// Sorted, lower case.
constexpr std::array ReservedWords = {
    TWordKind{"and", K::And},
    TWordKind{"array", K::Array},
    TWordKind{"as", K::As},
    TWordKind{"asm", K::Asm},
    TWordKind{"begin", K::Begin},
    TWordKind{"case", K::Case},
    TWordKind{"class", K::Class},
    TWordKind{"const", K::Const},
    TWordKind{"constructor", K::Constructor},
    TWordKind{"destructor", K::Destructor},
    TWordKind{"dispinterface", K::DispInterface},
    TWordKind{"div", K::Div},
    TWordKind{"do", K::Do},
    TWordKind{"downto", K::DownTo},
    TWordKind{"else", K::Else},
    TWordKind{"end", K::End},
    TWordKind{"except", K::Except},
    TWordKind{"exports", K::Exports},
    TWordKind{"file", K::File},
    TWordKind{"finalization", K::Finalization},
    TWordKind{"finally", K::Finally},
    TWordKind{"for", K::For},
    TWordKind{"function", K::Function},
    TWordKind{"goto", K::Goto},
    TWordKind{"if", K::If},
    TWordKind{"implementation", K::Implementation},
    TWordKind{"in", K::In},
    TWordKind{"inherited", K::Inherited},
    TWordKind{"initialization", K::Initialization},
    TWordKind{"inline", K::Inline},
    TWordKind{"interface", K::Interface},
    TWordKind{"is", K::Is},
    TWordKind{"label", K::Label},
    TWordKind{"library", K::Library},
    TWordKind{"mod", K::Mod},
    TWordKind{"nil", K::Nil},
    TWordKind{"not", K::Not},
    TWordKind{"object", K::Object},
    TWordKind{"of", K::Of},
    TWordKind{"or", K::Or},
    TWordKind{"packed", K::Packed},
    TWordKind{"procedure", K::Procedure},
    TWordKind{"program", K::Program},
    TWordKind{"property", K::Property},
    TWordKind{"raise", K::Raise},
    TWordKind{"record", K::Record},
    TWordKind{"repeat", K::Repeat},
    TWordKind{"resourcestring", K::ResourceString},
    TWordKind{"set", K::Set},
    TWordKind{"shl", K::Shl},
    TWordKind{"shr", K::Shr},
    TWordKind{"string", K::String},
    TWordKind{"then", K::Then},
    TWordKind{"threadvar", K::ThreadVar},
    TWordKind{"to", K::To},
    TWordKind{"try", K::Try},
    TWordKind{"type", K::Type},
    TWordKind{"unit", K::Unit},
    TWordKind{"until", K::Until},
    TWordKind{"uses", K::Uses},
    TWordKind{"var", K::Var},
    TWordKind{"while", K::While},
    TWordKind{"with", K::With},
    TWordKind{"xor", K::Xor},
};

// This table must stay in byte order like ReservedWords, because Lookup binary-searches it; a word
// placed out of order could be missed by the search.
constexpr std::array DirectiveWords = {
    TDirectiveWord{"absolute", D::Absolute},
    TDirectiveWord{"abstract", D::Abstract},
    TDirectiveWord{"assembler", D::Assembler},
    TDirectiveWord{"at", D::At},
    TDirectiveWord{"automated", D::Automated},
    TDirectiveWord{"cdecl", D::Cdecl},
    TDirectiveWord{"contains", D::Contains},
    TDirectiveWord{"cppdecl", D::CppDecl},
    TDirectiveWord{"default", D::Default},
    TDirectiveWord{"delayed", D::Delayed},
    TDirectiveWord{"deprecated", D::Deprecated},
    TDirectiveWord{"dispid", D::DispId},
    TDirectiveWord{"dynamic", D::Dynamic},
    TDirectiveWord{"experimental", D::Experimental},
    TDirectiveWord{"export", D::Export},
    TDirectiveWord{"external", D::External},
    TDirectiveWord{"far", D::Far},
    TDirectiveWord{"final", D::Final},
    TDirectiveWord{"forward", D::Forward},
    TDirectiveWord{"generic", D::Generic},
    TDirectiveWord{"helper", D::Helper},
    TDirectiveWord{"implements", D::Implements},
    TDirectiveWord{"index", D::Index},
    TDirectiveWord{"local", D::Local},
    TDirectiveWord{"message", D::Message},
    TDirectiveWord{"name", D::Name},
    TDirectiveWord{"near", D::Near},
    TDirectiveWord{"nodefault", D::NoDefault},
    TDirectiveWord{"on", D::On},
    TDirectiveWord{"operator", D::Operator},
    TDirectiveWord{"out", D::Out},
    TDirectiveWord{"overload", D::Overload},
    TDirectiveWord{"override", D::Override},
    TDirectiveWord{"package", D::Package},
    TDirectiveWord{"pascal", D::Pascal},
    TDirectiveWord{"platform", D::Platform},
    TDirectiveWord{"private", D::Private},
    TDirectiveWord{"protected", D::Protected},
    TDirectiveWord{"public", D::Public},
    TDirectiveWord{"published", D::Published},
    TDirectiveWord{"read", D::Read},
    TDirectiveWord{"readonly", D::ReadOnly},
    TDirectiveWord{"reference", D::Reference},
    TDirectiveWord{"register", D::Register},
    TDirectiveWord{"reintroduce", D::Reintroduce},
    TDirectiveWord{"requires", D::Requires},
    TDirectiveWord{"resident", D::Resident},
    TDirectiveWord{"safecall", D::SafeCall},
    TDirectiveWord{"sealed", D::Sealed},
    TDirectiveWord{"specialize", D::Specialize},
    TDirectiveWord{"static", D::Static},
    TDirectiveWord{"stdcall", D::StdCall},
    TDirectiveWord{"stored", D::Stored},
    TDirectiveWord{"strict", D::Strict},
    TDirectiveWord{"unsafe", D::Unsafe},
    TDirectiveWord{"varargs", D::VarArgs},
    TDirectiveWord{"virtual", D::Virtual},
    TDirectiveWord{"winapi", D::WinApi},
    TDirectiveWord{"write", D::Write},
    TDirectiveWord{"writeonly", D::WriteOnly},
};

// Sizes the lowering buffer, so it must be at least as long as the longest word in either table.
constexpr size_t LongestWord = 14; // "implementation", "initialization", "resourcestring"

// The word in lower case, or an empty view when it cannot be one of the
// tables' words (too long, or not plain ASCII letters).
std::string_view LowerAscii(QStringView word, std::array<char, LongestWord> &buffer)
{
    // No table holds a one-letter word (the shortest ones, such as "as", "do" and "of", have two
    // letters), and a word longer than the buffer cannot be in a table either, so both skip the
    // search.
    if (word.size() < 2 || size_t(word.size()) > LongestWord)
        return {};
    // Only ASCII letters are lowered, by adding 32; a digit, underscore or non-ASCII letter ends
    // the attempt, so "for2" or "Begin_" stays a plain identifier with no directive.
    for (qsizetype i = 0; i < word.size(); ++i) {
        char16_t c = word[i].unicode();
        if (c >= u'A' && c <= u'Z')
            c = char16_t(c + 32);
        else if (c < u'a' || c > u'z')
            return {};
        buffer[size_t(i)] = char(c);
    }
    return std::string_view(buffer.data(), size_t(word.size()));
}

template<typename Table> auto Lookup(const Table &table, std::string_view word)
{
    // lower_bound finds the first entry not less than the word, and the equality test confirms a
    // hit; string_view ordering is bytewise, the same order the tables use.
    const auto at = std::lower_bound(table.begin(), table.end(), word,
                                     [](const auto &entry, std::string_view w) { return entry.word < w; });
    return at != table.end() && at->word == word ? at : table.end();
}

bool IsDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool IsHexDigit(char16_t c)
{
    return IsDigit(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

bool IsLineEnd(char16_t c)
{
    return c == u'\r' || c == u'\n';
}

// Blanks and the control characters that are no line break: a lexer that
// must never stop treats them all as space between tokens.
bool IsSpace(char16_t c)
{
    // Covers NUL through space (tab included) except CR and LF, plus DEL, so every such character
    // joins a Space run instead of stopping the lexer.
    return (c <= u' ' && !IsLineEnd(c)) || c == 0x7F;
}

} // namespace

// ---------------------------------------------------------------- tokens

QString TPascalTokens::Text() const
{
    QString text;
    // Joined token texts give back the source exactly, so its size is the final length.
    text.reserve(m_source.size());
    for (const TPascalToken &token : m_items)
        text.append(token.Token);
    return text;
}

void TPascalTokens::Clear()
{
    m_items.clear();
    m_source.clear();
}

// ---------------------------------------------------------------- lexer

TPascalLexer::~TPascalLexer() = default;

void TPascalLexer::SetOrigin(const QString &source)
{
    m_source = source;
    // Points into the lexer's own copy of the text, which stays valid until the next SetOrigin
    // replaces it.
    m_text = reinterpret_cast<const char16_t *>(m_source.constData());
    m_length = int(m_source.size());
    m_tokenPos = 0;
    m_run = 0;
    m_kind = TTokenKind::Unknown;
    m_exId = TDirectiveKind::None;
}

TTokenKind TPascalLexer::ReservedWordKind(QStringView word)
{
    std::array<char, LongestWord> buffer;
    const std::string_view lower = LowerAscii(word, buffer);
    if (lower.empty())
        return TTokenKind::Identifier;
    const auto at = Lookup(ReservedWords, lower);
    return at != ReservedWords.end() ? at->kind : TTokenKind::Identifier;
}

TDirectiveKind TPascalLexer::DirectiveKind(QStringView word)
{
    std::array<char, LongestWord> buffer;
    const std::string_view lower = LowerAscii(word, buffer);
    if (lower.empty())
        return TDirectiveKind::None;
    const auto at = Lookup(DirectiveWords, lower);
    return at != DirectiveWords.end() ? at->kind : TDirectiveKind::None;
}

int TPascalLexer::IdentifierCharLength(int at) const
{
    if (at >= m_length)
        return 0;
    const char16_t c = m_text[at];
    if (c < 0x80)
        return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || IsDigit(c) || c == u'_' ? 1 : 0;
    // A valid surrogate pair counts as 2, so m_run never stops between its halves; a lone
    // surrogate is neither letter nor mark and ends the identifier.
    if (QChar::isHighSurrogate(c) && at + 1 < m_length && QChar::isLowSurrogate(m_text[at + 1])) {
        const char32_t code = QChar::surrogateToUcs4(c, m_text[at + 1]);
        return QChar::isLetterOrNumber(code) || QChar::isMark(code) ? 2 : 0;
    }
    return QChar::isLetterOrNumber(c) || QChar::isMark(c) ? 1 : 0;
}

bool TPascalLexer::IsIdentifierStart(int at) const
{
    // Digits and combining marks may continue an identifier but never start one; a digit goes to
    // LexNumber instead.
    if (at >= m_length || IsDigit(m_text[at]))
        return false;
    return IdentifierCharLength(at) > 0 && !QChar::isMark(m_text[at]);
}

void TPascalLexer::Next()
{
    m_tokenPos = m_run;
    m_exId = TDirectiveKind::None;
    // Each call at the end reports a zero-length EndOfText token and calls TokenFound again, so
    // TokenizeAll stops after the first one.
    if (m_run >= m_length) {
        m_kind = TTokenKind::EndOfText;
        TokenFound();
        return;
    }
    const char16_t c = m_text[m_run];
    const char16_t next = m_run + 1 < m_length ? m_text[m_run + 1] : char16_t(0);
    if (c == u'\r') {
        m_kind = TTokenKind::LineBreak;
        // CR LF is a single LineBreak token of length 2, and a lone CR is one of length 1.
        m_run += next == u'\n' ? 2 : 1;
    } else if (c == u'\n') {
        m_kind = TTokenKind::LineBreak;
        ++m_run;
    } else if (IsSpace(c)) {
        m_kind = TTokenKind::Space;
        do
            ++m_run;
        while (m_run < m_length && IsSpace(m_text[m_run]));
    } else if (IsIdentifierStart(m_run)) {
        LexIdentifier();
    } else if (IsDigit(c) || (c == u'$' && IsHexDigit(next)) ||
               (c == u'%' && (next == u'0' || next == u'1')) || (c == u'&' && next >= u'0' && next <= u'7')) {
        LexNumber();
    } else if (c == u'&' && IsIdentifierStart(m_run + 1)) {
        // An escaped word is an identifier whatever it spells.
        ++m_run;
        LexIdentifier();
        m_kind = TTokenKind::Identifier;
        m_exId = TDirectiveKind::None;
    } else if (c == u'\'' || c == u'#') {
        // '#' opens a string too, because character codes like #13 are string constants.
        LexString();
    } else if (c == u'{') {
        LexBraceComment();
    } else if (c == u'(' && next == u'*') {
        LexParenComment();
    } else if (c == u'/' && next == u'/') {
        LexLineComment();
    } else {
        LexSymbol();
    }
    TokenFound();
}

void TPascalLexer::LexIdentifier()
{
    const int start = m_run;
    // Consumes each identifier character by its own length, 1 or 2.
    while (const int n = IdentifierCharLength(m_run))
        m_run += n;
    const QStringView word = QStringView(m_source).mid(start, m_run - start);
    m_kind = ReservedWordKind(word);
    // Only non-reserved words get a directive kind: "Read" becomes an Identifier with ExId Read,
    // while "begin" stays Begin with None.
    m_exId = m_kind == TTokenKind::Identifier ? DirectiveKind(word) : TDirectiveKind::None;
}

void TPascalLexer::LexNumber()
{
    m_kind = TTokenKind::Number;
    const char16_t first = m_text[m_run];
    auto skip = [this](auto accept) {
        // Underscores are taken after the prefix or first digit as separators, so "1_000" is one
        // Number token.
        while (m_run < m_length && (accept(m_text[m_run]) || m_text[m_run] == u'_'))
            ++m_run;
    };
    if (first == u'$') {
        ++m_run;
        skip(IsHexDigit);
        return;
    }
    if (first == u'%') {
        ++m_run;
        skip([](char16_t c) { return c == u'0' || c == u'1'; });
        return;
    }
    if (first == u'&') {
        ++m_run;
        skip([](char16_t c) { return c >= u'0' && c <= u'7'; });
        return;
    }
    skip(IsDigit);
    // "1..9" is a range, not a real number.
    if (m_run + 1 < m_length && m_text[m_run] == u'.' && IsDigit(m_text[m_run + 1])) {
        ++m_run;
        skip(IsDigit);
    }
    if (m_run < m_length && (m_text[m_run] == u'e' || m_text[m_run] == u'E')) {
        int at = m_run + 1;
        if (at < m_length && (m_text[at] == u'+' || m_text[at] == u'-'))
            ++at;
        // The exponent is taken only when a digit follows, after an optional sign: "1e+5" is one
        // token, while in "2e" the number ends at "2" and "e" starts an identifier.
        if (at < m_length && IsDigit(m_text[at])) {
            m_run = at;
            skip(IsDigit);
        }
    }
}

void TPascalLexer::LexString()
{
    m_kind = TTokenKind::StringConstant;
    // Quoted parts and # codes are joined while they touch, so 'It''s'#13#10 is one token; a blank
    // or any other character ends it.
    while (m_run < m_length) {
        const char16_t c = m_text[m_run];
        if (c == u'\'') {
            ++m_run;
            // An unclosed string ends with its line, as the compiler reports it.
            while (m_run < m_length && !IsLineEnd(m_text[m_run])) {
                if (m_text[m_run] == u'\'') {
                    // A doubled quote inside the string is an escaped quote, not the closing one.
                    if (m_run + 1 < m_length && m_text[m_run + 1] == u'\'') {
                        m_run += 2;
                        continue;
                    }
                    ++m_run;
                    break;
                }
                ++m_run;
            }
        } else if (c == u'#') {
            ++m_run;
            // "#$0D" takes hex digits after the '$'; a plain "#13" takes decimal digits.
            if (m_run < m_length && m_text[m_run] == u'$') {
                ++m_run;
                while (m_run < m_length && IsHexDigit(m_text[m_run]))
                    ++m_run;
            } else if (m_run < m_length && (m_text[m_run] == u'%' || m_text[m_run] == u'&')) {
                ++m_run;
                while (m_run < m_length && IsDigit(m_text[m_run]))
                    ++m_run;
            } else {
                while (m_run < m_length && IsDigit(m_text[m_run]))
                    ++m_run;
            }
        } else {
            break;
        }
    }
}

void TPascalLexer::LexBraceComment()
{
    // "{$" makes a compiler directive. Braces do not nest: the first '}' closes the token, and one
    // never closed runs to the end of the text.
    m_kind = m_run + 1 < m_length && m_text[m_run + 1] == u'$' ? TTokenKind::Directive : TTokenKind::Comment;
    const char16_t *end = std::find(m_text + m_run + 1, m_text + m_length, u'}');
    m_run = end == m_text + m_length ? m_length : int(end - m_text) + 1;
}

void TPascalLexer::LexParenComment()
{
    m_kind = m_run + 2 < m_length && m_text[m_run + 2] == u'$' ? TTokenKind::Directive : TTokenKind::Comment;
    // "(*)" opens a comment; its star does not close it.
    int at = m_run + 2;
    // The search starts two characters after '(' and stops at the first "*)"; an unclosed comment
    // runs to the end of the text.
    while (at + 1 < m_length && !(m_text[at] == u'*' && m_text[at + 1] == u')'))
        ++at;
    m_run = at + 1 < m_length ? at + 2 : m_length;
}

void TPascalLexer::LexLineComment()
{
    m_kind = TTokenKind::Comment;
    m_run += 2;
    // Stops before the line break, so the break stays its own LineBreak token.
    while (m_run < m_length && !IsLineEnd(m_text[m_run]))
        ++m_run;
}

void TPascalLexer::LexSymbol()
{
    const char16_t c = m_text[m_run];
    const char16_t next = m_run + 1 < m_length ? m_text[m_run + 1] : char16_t(0);
    auto one = [this](TTokenKind kind) {
        m_kind = kind;
        m_run += 1;
    };
    auto two = [this](TTokenKind kind) {
        m_kind = kind;
        m_run += 2;
    };
    switch (c) {
    case u'=':
        return one(K::Equal);
    case u';':
        return one(K::Semicolon);
    case u'(':
        // "(." is the alternative spelling of '[' and is two characters long; "(*" never reaches
        // here because Next takes it as a comment first.
        return next == u'.' ? two(K::OpenBracket) : one(K::OpenParen);
    case u')':
        return one(K::CloseParen);
    case u'[':
        return one(K::OpenBracket);
    case u']':
        return one(K::CloseBracket);
    case u',':
        return one(K::Comma);
    case u':':
        return next == u'=' ? two(K::Assign) : one(K::Colon);
    case u'.':
        // ".." is tested before ".)", so "..)" gives DotDot and then a CloseParen.
        if (next == u'.')
            return two(K::DotDot);
        return next == u')' ? two(K::CloseBracket) : one(K::Dot);
    case u'+':
        return next == u'=' ? two(K::PlusAssign) : one(K::Plus);
    case u'-':
        return next == u'=' ? two(K::MinusAssign) : one(K::Minus);
    case u'*':
        if (next == u'*')
            return two(K::Power);
        return next == u'=' ? two(K::StarAssign) : one(K::Star);
    case u'/':
        return next == u'=' ? two(K::SlashAssign) : one(K::Slash);
    case u'^':
        return one(K::Caret);
    case u'@':
        return next == u'@' ? two(K::AtAt) : one(K::At);
    case u'<':
        if (next == u'=')
            return two(K::LessEqual);
        if (next == u'>')
            return two(K::NotEqual);
        return next == u'<' ? two(K::ShiftLeft) : one(K::Less);
    case u'>':
        if (next == u'=')
            return two(K::GreaterEqual);
        if (next == u'>')
            return two(K::ShiftRight);
        return next == u'<' ? two(K::SymmetricDifference) : one(K::Greater);
    case u'&':
        return one(K::Ampersand);
    default:
        break;
    }
    // Anything else is one character; a surrogate pair stays together.
    m_kind = K::Unknown;
    // A surrogate pair that is no identifier character, such as a symbol outside the basic plane,
    // becomes one Unknown token of length 2.
    m_run += QChar::isHighSurrogate(c) && QChar::isLowSurrogate(next) ? 2 : 1;
}

// ---------------------------------------------------------------- cached lexer

TCachedPascalLexer::~TCachedPascalLexer() = default;

void TCachedPascalLexer::SetOrigin(const QString &source)
{
    // Old tokens are views into the previous source, so they are dropped before that text is
    // replaced.
    m_tokens.Clear();
    TPascalLexer::SetOrigin(source);
    // The tokens' texts point into this copy, which shares the lexer's data.
    m_tokens.m_source = Origin();
}

void TCachedPascalLexer::TokenFound()
{
    TPascalToken token;
    token.TokenPos = TokenPos();
    // The view points into the collection's own copy rather than the lexer's, so the tokens stay
    // valid after the collection is moved out, as TokenizeText does.
    token.Token = QStringView(m_tokens.m_source).mid(TokenPos(), TokenLength());
    token.TokenID = TokenID();
    token.ExId = ExId();
    m_tokens.m_items.push_back(token);
}

void TCachedPascalLexer::TokenizeAll()
{
    // Most tokens of real code are a handful of characters long.
    m_tokens.m_items.reserve(m_tokens.m_items.size() + size_t(Origin().size() / 4) + 1);
    // Continues from the current position; the first EndOfText token is recorded and then the loop
    // stops.
    do
        Next();
    while (TokenID() != TTokenKind::EndOfText);
}

void TCachedPascalLexer::Clear()
{
    // Leaves an empty text and no tokens; even the EndOfText token only comes with the next
    // TokenizeAll or Next.
    SetOrigin(QString());
}

TPascalTokens TCachedPascalLexer::TokenizeText(const QString &text)
{
    TCachedPascalLexer lexer;
    lexer.SetOrigin(text);
    lexer.TokenizeAll();
    // TokenizeAll always ends with the EndOfText token, so this pops exactly that one. For "a :=
    // 1", five tokens remain: Identifier, Space, Assign, Space and Number.
    lexer.m_tokens.m_items.pop_back();
    // A moved QString keeps its buffer, so the views the tokens hold still point at valid text.
    return std::move(lexer.m_tokens);
}

int TCachedPascalLexer::FindTokens(int start, const QString &pattern, bool caseSensitive, int &count) const
{
    // Kinds depend only on each token's own text, so the pattern lexes the same alone as inside
    // the unit. Blanks are tokens too and are compared by text: "a:=1" does not match "a := 1",
    // nor does one blank match two.
    const TPascalTokens wanted = TokenizeText(pattern);
    count = wanted.Count();
    // The highest index where all the pattern's tokens still fit: with 10 cached tokens and a
    // 3-token pattern it is 7.
    const int last = m_tokens.Count() - count;
    // An empty pattern returns -1 with count set to 0, and a negative start is treated as 0.
    if (count == 0 || start > last)
        return -1;
    const Qt::CaseSensitivity sensitivity = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (int k = std::max(start, 0); k <= last; ++k) {
        int j = 0;
        while (j < count) {
            const TPascalToken &have = m_tokens[k + j];
            const TPascalToken &want = wanted[j];
            // Kind, then directive kind, then text are compared; with caseSensitive false, "BEGIN"
            // matches "begin", since both lex to Begin.
            if (have.TokenID != want.TokenID || have.ExId != want.ExId ||
                have.Token.compare(want.Token, sensitivity) != 0)
                break;
            ++j;
        }
        if (j == count)
            return k;
    }
    return -1;
}
