#pragma once

// The Object Pascal lexer and its cached token list. The lexer splits source
// text into tokens without ever refusing it: every character belongs to some
// token (blanks, line breaks, comments and compiler directives included), so
// joining the token texts gives back the source exactly, and any text, even
// one that is not Pascal at all, lexes to the end. The last token is always
// the empty end-of-text token.
//
// Reserved words each have their own kind. Directive words (read, index,
// override...) are identifiers, since Pascal lets them name things; their
// extended kind tells which directive they would be. Both depend only on the
// token's own text, so a pattern lexed on its own compares equal to the same
// text inside a unit.

#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

enum class TTokenKind : uint8_t {
    Unknown, // a character that begins no token
    EndOfText,
    Identifier,     // also an &-escaped reserved word ("&begin")
    Number,         // decimal, real, $hex, &octal, %binary
    StringConstant, // quoted parts and #nn codes written together: 'It''s'#13#10
    Space,          // a run of blanks and control characters other than line breaks
    LineBreak,      // CR LF, CR or LF: each one token
    Comment,        // { }, (* *) or // to the end of the line
    Directive,      // {$...} or (*$...*)
    // Symbols
    Equal,
    Semicolon,
    OpenParen,
    CloseParen,
    OpenBracket,  // [ or (.
    CloseBracket, // ] or .)
    Comma,
    Colon,
    Assign, // :=
    Dot,
    DotDot,
    Plus,
    Minus,
    Star,
    Slash,
    Caret,
    At,
    AtAt,
    Less,
    Greater,
    LessEqual,
    GreaterEqual,
    NotEqual,
    ShiftLeft,  // <<
    ShiftRight, // >>
    Power,      // **
    PlusAssign,
    MinusAssign,
    StarAssign,
    SlashAssign,
    SymmetricDifference, // ><
    Ampersand,           // an & that escapes nothing
    // Reserved words, in alphabetical order
    And,
    Array,
    As,
    Asm,
    Begin,
    Case,
    Class,
    Const,
    Constructor,
    Destructor,
    DispInterface,
    Div,
    Do,
    DownTo,
    Else,
    End,
    Except,
    Exports,
    File,
    Finalization,
    Finally,
    For,
    Function,
    Goto,
    If,
    Implementation,
    In,
    Inherited,
    Initialization,
    Inline,
    Interface,
    Is,
    Label,
    Library,
    Mod,
    Nil,
    Not,
    Object,
    Of,
    Or,
    Packed,
    Procedure,
    Program,
    Property,
    Raise,
    Record,
    Repeat,
    ResourceString,
    Set,
    Shl,
    Shr,
    String,
    Then,
    ThreadVar,
    To,
    Try,
    Type,
    Unit,
    Until,
    Uses,
    Var,
    While,
    With,
    Xor
};

// The directive an identifier could be; None for every other token.
enum class TDirectiveKind : uint8_t {
    None,
    Absolute,
    Abstract,
    Assembler,
    At,
    Automated,
    Cdecl,
    Contains,
    CppDecl,
    Default,
    Delayed,
    Deprecated,
    DispId,
    Dynamic,
    Experimental,
    Export,
    External,
    Far,
    Final,
    Forward,
    Generic,
    Helper,
    Implements,
    Index,
    Local,
    Message,
    Name,
    Near,
    NoDefault,
    On,
    Operator,
    Out,
    Overload,
    Override,
    Package,
    Pascal,
    Platform,
    Private,
    Protected,
    Public,
    Published,
    Read,
    ReadOnly,
    Reference,
    Register,
    Reintroduce,
    Requires,
    Resident,
    SafeCall,
    Sealed,
    Specialize,
    Static,
    StdCall,
    Stored,
    Strict,
    Unsafe,
    VarArgs,
    Virtual,
    WinApi,
    Write,
    WriteOnly
};

struct TPascalToken
{
    int TokenPos = 0;  // offset of the first character in the source
    QStringView Token; // the token's text, a view into its collection's source
    TTokenKind TokenID = TTokenKind::Unknown;
    TDirectiveKind ExId = TDirectiveKind::None;

    int Length() const { return int(Token.size()); }
    int EndPos() const { return TokenPos + Length(); }
    // Blanks, line breaks, comments and compiler directives: what the
    // compiler reads past.
    bool IsTrivia() const
    {
        return TokenID == TTokenKind::Space || TokenID == TTokenKind::LineBreak ||
               TokenID == TTokenKind::Comment || TokenID == TTokenKind::Directive;
    }
};

// Tokens in source order, with the source their texts point into. Moving a
// collection keeps its tokens valid; it cannot be copied.
class TPascalTokens
{
public:
    TPascalTokens() = default;
    TPascalTokens(TPascalTokens &&) noexcept = default;
    TPascalTokens &operator=(TPascalTokens &&) noexcept = default;
    TPascalTokens(const TPascalTokens &) = delete;
    TPascalTokens &operator=(const TPascalTokens &) = delete;

    int Count() const { return int(m_items.size()); }
    const TPascalToken &Items(int index) const { return m_items[size_t(index)]; }
    const TPascalToken &operator[](int index) const { return m_items[size_t(index)]; }
    auto begin() const { return m_items.cbegin(); }
    auto end() const { return m_items.cend(); }

    const QString &Source() const { return m_source; }
    // The token texts joined.
    QString Text() const;
    void Clear();

private:
    friend class TCachedPascalLexer;

    QString m_source;
    std::vector<TPascalToken> m_items;
};

class TPascalLexer
{
public:
    TPascalLexer() = default;
    virtual ~TPascalLexer();
    TPascalLexer(const TPascalLexer &) = delete;
    TPascalLexer &operator=(const TPascalLexer &) = delete;

    // Starts lexing a text; no token is current until the first Next.
    virtual void SetOrigin(const QString &source);
    const QString &Origin() const { return m_source; }

    // Moves to the next token. At the end of the text the token is the empty
    // end-of-text token, and it stays so however often Next is called.
    void Next();

    TTokenKind TokenID() const { return m_kind; }
    TDirectiveKind ExId() const { return m_exId; }
    int TokenPos() const { return m_tokenPos; }
    int TokenLength() const { return m_run - m_tokenPos; }
    QStringView Token() const { return QStringView(m_source).mid(m_tokenPos, TokenLength()); }

    // The kind of a reserved word or the directive of an identifier, from its
    // text in any letter case.
    static TTokenKind ReservedWordKind(QStringView word);
    static TDirectiveKind DirectiveKind(QStringView word);

protected:
    // Called once for every token Next produces.
    virtual void TokenFound() {}

private:
    void LexIdentifier();
    void LexNumber();
    void LexString();
    void LexBraceComment();
    void LexParenComment();
    void LexLineComment();
    void LexSymbol();
    bool IsIdentifierStart(int at) const;
    // The length of the identifier character at the position (2 for a
    // letter outside the basic plane), or 0.
    int IdentifierCharLength(int at) const;

    QString m_source;
    const char16_t *m_text = nullptr;
    int m_length = 0;
    int m_tokenPos = 0;
    int m_run = 0;
    TTokenKind m_kind = TTokenKind::Unknown;
    TDirectiveKind m_exId = TDirectiveKind::None;
};

// The lexer that keeps every token it produces in its collection, so that a
// unit is lexed once and searched as often as needed.
class TCachedPascalLexer : public TPascalLexer
{
public:
    TCachedPascalLexer() = default;
    ~TCachedPascalLexer() override;

    // Setting a new text forgets the tokens of the old one.
    void SetOrigin(const QString &source) override;
    // Lexes up to and including the end-of-text token.
    void TokenizeAll();
    const TPascalTokens &Tokens() const { return m_tokens; }
    // Forgets the text and the tokens.
    void Clear();

    // The index of the first cached token at or after start where the tokens
    // of the pattern follow one another, each equal in kind, extended kind and
    // text (in any letter case unless caseSensitive); -1 when there is none.
    // count becomes the number of the pattern's tokens.
    int FindTokens(int start, const QString &pattern, bool caseSensitive, int &count) const;

    // The tokens of a text lexed on its own, without the end-of-text token.
    static TPascalTokens TokenizeText(const QString &text);

protected:
    void TokenFound() override;

private:
    TPascalTokens m_tokens;
};
