// The Object Pascal lexer: token kinds and texts of the forms real units use,
// the exact round trip of any text, and the cached pattern search.

#include "QtPrinters.h"

#include "textutil/PascalLexer.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

namespace {

using K = TTokenKind;
using D = TDirectiveKind;

// One expected token. exId is set only for identifiers that are directive words, such as read or
// index.
struct TExpected
{
    K kind;
    const char16_t *text;
    D exId = D::None;
};

struct LexCase
{
    const char *what;
    const char16_t *source;
    std::vector<TExpected> tokens; // without the end-of-text token
};

// gtest calls this to print a parameter, so a failure names its case by the what text.
void PrintTo(const LexCase &c, std::ostream *os)
{
    *os << c.what;
}

class PascalLexerTest : public ::testing::TestWithParam<LexCase>
{
};

TEST_P(PascalLexerTest, YieldsKindAndTextOfEveryToken)
{
    const LexCase &c = GetParam();
    const QString source = QString::fromUtf16(c.source);
    TCachedPascalLexer lexer;
    lexer.SetOrigin(source);
    lexer.TokenizeAll();
    const TPascalTokens &tokens = lexer.Tokens();

    // TokenizeAll appends an EndOfText token, hence one more than the expected list. On a
    // mismatch, the tokens' Text() is printed.
    ASSERT_EQ(int(c.tokens.size()) + 1, tokens.Count()) << tokens.Text().toStdString();
    int position = 0;
    for (int i = 0; i < int(c.tokens.size()); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(c.tokens[size_t(i)].kind, tokens[i].TokenID);
        EXPECT_EQ(QString::fromUtf16(c.tokens[size_t(i)].text), tokens[i].Token.toString());
        EXPECT_EQ(c.tokens[size_t(i)].exId, tokens[i].ExId);
        // Tokens must be contiguous: each starts at the sum of the earlier lengths, so no
        // character is skipped or read twice.
        EXPECT_EQ(position, tokens[i].TokenPos);
        position += tokens[i].Length();
    }
    const TPascalToken &last = tokens[tokens.Count() - 1];
    EXPECT_EQ(K::EndOfText, last.TokenID);
    // The end token sits at the source length and is empty, even for the empty source.
    EXPECT_EQ(int(source.size()), last.TokenPos);
    EXPECT_TRUE(last.Token.isEmpty());
}

// Reserved words match in any case, but directive words such as read stay identifiers with an
// ExId, and "Reader" gets none. "&" escapes a word, and a lone "&" is its own token. "(*)*)" is
// one comment, since "(*" closes only at "*)". A "$" after an opener makes a directive. "\n\r" is
// two breaks. Quoted parts and #codes join into one string constant. An unclosed string stops at
// its line break, while an unclosed comment runs to the end. "1..9" is a range, because ".."
// follows the 1.
INSTANTIATE_TEST_SUITE_P(
    Forms, PascalLexerTest,
    ::testing::Values(
        LexCase{"Declaration",
                u"TA = class(TB);",
                {{K::Identifier, u"TA"},
                 {K::Space, u" "},
                 {K::Equal, u"="},
                 {K::Space, u" "},
                 {K::Class, u"class"},
                 {K::OpenParen, u"("},
                 {K::Identifier, u"TB"},
                 {K::CloseParen, u")"},
                 {K::Semicolon, u";"}}},
        LexCase{"ReservedWordsInAnyCaseDirectiveWordsAreIdentifiers",
                u"BEGIN Read index Reader",
                {{K::Begin, u"BEGIN"},
                 {K::Space, u" "},
                 {K::Identifier, u"Read", D::Read},
                 {K::Space, u" "},
                 {K::Identifier, u"index", D::Index},
                 {K::Space, u" "},
                 {K::Identifier, u"Reader"}}},
        LexCase{"EscapedWordsAreIdentifiers",
                u"&begin&read&",
                {{K::Identifier, u"&begin"}, {K::Identifier, u"&read"}, {K::Ampersand, u"&"}}},
        LexCase{"ThreeCommentFormsAndDirectives",
                u"{a}(*b*)(*)*){$IFDEF X}(*$I y*)// c\r\n",
                {{K::Comment, u"{a}"},
                 {K::Comment, u"(*b*)"},
                 {K::Comment, u"(*)*)"},
                 {K::Directive, u"{$IFDEF X}"},
                 {K::Directive, u"(*$I y*)"},
                 {K::Comment, u"// c"},
                 {K::LineBreak, u"\r\n"}}},
        LexCase{"EachLineBreakFormIsOneToken",
                u"a\r\n\r\n\n\rb",
                {{K::Identifier, u"a"},
                 {K::LineBreak, u"\r\n"},
                 {K::LineBreak, u"\r\n"},
                 {K::LineBreak, u"\n"},
                 {K::LineBreak, u"\r"},
                 {K::Identifier, u"b"}}},
        LexCase{
            "StringsWithDoubledQuotesAndCodes",
            u"'It''s'#13#$0A'x' ''#%101",
            {{K::StringConstant, u"'It''s'#13#$0A'x'"}, {K::Space, u" "}, {K::StringConstant, u"''#%101"}}},
        LexCase{"UnclosedStringEndsWithItsLine",
                u"'abc\r\nx",
                {{K::StringConstant, u"'abc"}, {K::LineBreak, u"\r\n"}, {K::Identifier, u"x"}}},
        LexCase{"UnclosedCommentsRunToTheEnd", u"{ never (* closed", {{K::Comment, u"{ never (* closed"}}},
        LexCase{"NumbersInEveryBase",
                u"$FF &17 %1010 1_000 1.5e-3 2E8",
                {{K::Number, u"$FF"},
                 {K::Space, u" "},
                 {K::Number, u"&17"},
                 {K::Space, u" "},
                 {K::Number, u"%1010"},
                 {K::Space, u" "},
                 {K::Number, u"1_000"},
                 {K::Space, u" "},
                 {K::Number, u"1.5e-3"},
                 {K::Space, u" "},
                 {K::Number, u"2E8"}}},
        LexCase{"RangeIsNotARealNumber", u"1..9", {{K::Number, u"1"}, {K::DotDot, u".."}, {K::Number, u"9"}}},
        LexCase{"CompoundSymbols",
                u":=<>>=<=(..)..^@@",
                {{K::Assign, u":="},
                 {K::NotEqual, u"<>"},
                 {K::GreaterEqual, u">="},
                 {K::LessEqual, u"<="},
                 {K::OpenBracket, u"(."},
                 {K::CloseBracket, u".)"},
                 {K::DotDot, u".."},
                 {K::Caret, u"^"},
                 {K::AtAt, u"@@"}}},
        LexCase{"LettersBeyondAsciiMakeIdentifiers",
                u"Caf\u00e9 \U0001D49C1 \u00a7",
                {{K::Identifier, u"Caf\u00e9"},
                 {K::Space, u" "},
                 {K::Identifier, u"\U0001D49C1"},
                 {K::Space, u" "},
                 {K::Unknown, u"\u00a7"}}},
        LexCase{"Nothing", u"", {}}));

// Whatever the text, the tokens cover it exactly, one after another.
TEST(PascalLexer, TokensReproduceAnyText)
{
    // Edge inputs: embedded NULs, lone surrogates, unclosed strings and directives, and prefix
    // characters with nothing after them. Each must still be covered without gaps or overlaps.
    const QString texts[] = {
        QStringLiteral("\0x\0"),
        QString(QChar(0xD800)) + QStringLiteral("a") + QChar(0xDC00),
        QStringLiteral("''''#"),
        QStringLiteral("(*$"),
        QStringLiteral("$ % & # { //"),
        QStringLiteral("unit u; interface type TA=class end; implementation end."),
    };
    for (const QString &text : texts) {
        const TPascalTokens tokens = TCachedPascalLexer::TokenizeText(text);
        EXPECT_EQ(text, tokens.Text());
        int position = 0;
        for (const TPascalToken &token : tokens) {
            EXPECT_EQ(position, token.TokenPos);
            // TokenizeText drops the empty EndOfText token, which is why every token here can be
            // required to have a positive length.
            EXPECT_GT(token.Length(), 0);
            position = token.EndPos();
        }
    }
}

TEST(PascalLexer, EndOfTextStaysOnceReached)
{
    TPascalLexer lexer;
    lexer.SetOrigin(QStringLiteral("x"));
    lexer.Next();
    EXPECT_EQ(K::Identifier, lexer.TokenID());
    // Calling Next after the end keeps giving EndOfText at the text length, here 1.
    for (int i = 0; i < 3; ++i) {
        lexer.Next();
        EXPECT_EQ(K::EndOfText, lexer.TokenID());
        EXPECT_EQ(1, lexer.TokenPos());
    }
}

TEST(PascalLexer, ClearingForgetsTokens)
{
    TCachedPascalLexer lexer;
    lexer.SetOrigin(QStringLiteral("a b"));
    lexer.TokenizeAll();
    // "a b" gives a, blank, b and EndOfText: four tokens.
    EXPECT_EQ(4, lexer.Tokens().Count());
    lexer.Clear();
    EXPECT_EQ(0, lexer.Tokens().Count());
    EXPECT_TRUE(lexer.Origin().isEmpty());
    // A second text replaces the first one's tokens.
    lexer.SetOrigin(QStringLiteral("c"));
    lexer.TokenizeAll();
    EXPECT_EQ(QStringLiteral("c"), lexer.Tokens().Text());
    // One token for "c" plus EndOfText; none of the first text's tokens remain.
    EXPECT_EQ(2, lexer.Tokens().Count());
}

// One FindTokens call: the pattern, the first token index to try, case sensitivity, the expected
// index of the first matching token (-1 for none) and the expected number of tokens in the
// pattern.
struct FindCase
{
    const char *what;
    const char16_t *pattern;
    int start;
    bool caseSensitive;
    int expected;
    int count;
};

void PrintTo(const FindCase &c, std::ostream *os)
{
    *os << c.what;
}

class FindTokensTest : public ::testing::TestWithParam<FindCase>
{
};

TEST_P(FindTokensTest, FindsThePatternsTokens)
{
    const FindCase &c = GetParam();
    // Tokens: 0 TA, 1 " ", 2 =, 3 " ", 4 class, 5 (, 6 TB, 7 ), 8 ;, 9 \n,
    // 10 TC, 11 " ", 12 =, 13 " ", 14 Class, 15 ;, 16 \n, 17 read, 18 end
    TCachedPascalLexer lexer;
    lexer.SetOrigin(QStringLiteral("TA = class(TB);\nTC = Class;\nread"));
    lexer.TokenizeAll();
    // count starts at -1 to show that FindTokens writes it, including when nothing matches.
    int count = -1;
    // The pattern is tokenized and compared token by token, so "= class" is three tokens: the
    // equal sign, a blank and the word.
    EXPECT_EQ(c.expected, lexer.FindTokens(c.start, QString::fromUtf16(c.pattern), c.caseSensitive, count));
    EXPECT_EQ(c.count, count);
}

// From 0, the first match starts at token 2; from 3, the next one is "= Class" at 12, unless case
// counts. Two blanks form one Space token whose text differs from a single blank. "READ" matches
// the directive word read at 17, while "&read" is a plain identifier and matches nothing. From 17,
// only read and EndOfText remain, too few for three tokens. The long pattern has 19 letters and 18
// blanks, 37 tokens, more than the text holds.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindTokensTest,
    ::testing::Values(FindCase{"FirstMatch", u"= class", 0, false, 2, 3},
                      FindCase{"FromAStart", u"= class", 3, false, 12, 3},
                      FindCase{"CaseSensitiveSkipsOtherCase", u"= class", 3, true, -1, 3},
                      FindCase{"PatternInOtherCase", u"= CLASS", 0, true, -1, 3},
                      FindCase{"BlankMustMatchItsText", u"=  class", 0, false, -1, 3},
                      FindCase{"DirectiveWordComparesItsKind", u"READ", 0, false, 17, 1},
                      FindCase{"EscapedWordIsNoDirective", u"&read", 0, false, -1, 1},
                      FindCase{"StartBeyondTheLastPlace", u"= class", 17, false, -1, 3},
                      FindCase{"PatternLongerThanTheText", u"a b c d e f g h i j k l m n o p q r s", 0, false,
                               -1, 37}));

TEST(PascalLexer, TokenizeTextDropsTheEndOfText)
{
    // Unlike Tokens() after TokenizeAll, the static TokenizeText returns no EndOfText token, so "=
    // class" gives three tokens and an empty text gives none.
    const TPascalTokens tokens = TCachedPascalLexer::TokenizeText(QStringLiteral("= class"));
    ASSERT_EQ(3, tokens.Count());
    EXPECT_EQ(K::Class, tokens[2].TokenID);
    EXPECT_EQ(0, TCachedPascalLexer::TokenizeText(QString()).Count());
}

} // namespace
