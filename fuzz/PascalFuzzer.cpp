// Arbitrary bytes as an Object Pascal source file: decoded as a unit is
// (byte-order mark, UTF-8, else Windows-1252), lexed, and read for class
// ancestry; then a piece of the text lexed on its own is searched for.
//
// Checks: nothing crashes or throws; the tokens cover the text exactly, one
// after the other, each non-empty but the end-of-text token, which comes last
// and only there; every ancestry line is "Name=Ancestor" with neither part
// empty; a pattern taken from the text's own tokens is found where it stands
// or earlier.

#include "foundation/StringList.h"
#include "textutil/DeclarationHelpers.h"
#include "textutil/PascalLexer.h"

#include <QString>

#include <cstdint>
#include <cstdlib>

namespace {

void Check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *bytes, size_t size)
{
    const QByteArrayView data(reinterpret_cast<const char *>(bytes), qsizetype(size));
    const QString text = DecodeSourceText(data);

    TCachedPascalLexer lexer;
    TStringList ancestry;
    ReadClassAncestorsFromText(ancestry, text, &lexer);

    const TPascalTokens &tokens = lexer.Tokens();
    Check(tokens.Count() >= 1);
    int position = 0;
    for (int i = 0; i < tokens.Count(); ++i) {
        const TPascalToken &token = tokens[i];
        Check(token.TokenPos == position);
        Check(token.Length() == 0 || token.Token.data() == tokens.Source().constData() + position);
        const bool last = i == tokens.Count() - 1;
        Check((token.TokenID == TTokenKind::EndOfText) == last);
        Check(last ? token.Length() == 0 : token.Length() > 0);
        position = token.EndPos();
    }
    Check(position == text.size());
    Check(tokens.Text() == text);

    for (int i = 0; i < ancestry.Count(); ++i) {
        const QString &line = ancestry[i];
        const qsizetype equal = line.indexOf(u'=');
        Check(equal > 0 && equal + 1 < line.size());
    }

    // Up to three tokens from somewhere in the middle, searched for from the start.
    if (tokens.Count() > 1) {
        const int from = int(size % size_t(tokens.Count() - 1));
        const int to = std::min(from + 3, tokens.Count() - 1);
        const QString pattern =
            text.mid(tokens[from].TokenPos, tokens[to - 1].EndPos() - tokens[from].TokenPos);
        int count = 0;
        const int found = lexer.FindTokens(0, pattern, true, count);
        // Lexed on its own the piece may split differently (a comment cut
        // short, a word joined with nothing); when it does not, it is found.
        const TPascalTokens alone = TCachedPascalLexer::TokenizeText(pattern);
        bool same = alone.Count() == to - from;
        for (int k = 0; same && k < alone.Count(); ++k)
            same = alone[k].TokenID == tokens[from + k].TokenID && alone[k].Token == tokens[from + k].Token;
        Check(count == alone.Count());
        if (same)
            Check(found >= 0 && found <= from);
    }
    return 0;
}
