#pragma once

// String and declaration functions the wizards and the main window share:
// matching topic titles by placement, taking words out of declarations,
// converting between offsets and lines of rich text, copying rich text, and
// reading which class descends from which out of Object Pascal units.
//
// Every function works only on its arguments. Character positions are 0-based.

#include <QByteArrayView>
#include <QString>
#include <QStringList>

class TCachedPascalLexer;
class TRichTextBuffer;
class TStringList;

// Where MatchText looks for the pattern. The item selection frame numbers
// its placements differently (0 is "contains" there).
enum TMatchMode { mmStartsWith = 0, mmEndsWith = 1, mmContains = 2, mmEquals = 3 };

// sub occurs in text, letter case counting.
bool ContainsStr(const QString &sub, const QString &text);
// sub occurs in text once both are upper-cased.
bool ContainsText(const QString &sub, const QString &text);

// Case-insensitive test of the text against the pattern. With trim > 0 the
// text first loses, when it has a blank, what stands before its first blank
// (starts with) or from its last blank on (ends with): a title "TFoo class"
// is matched by its class name. A pattern longer than the text never matches.
bool MatchText(int mode, const QString &text, const QString &pattern, int trim);
// The index of the first pattern that MatchText accepts, or -1.
int IndexOfMatch(int mode, const QString &text, const QStringList &patterns, int trim);

// Every word starts with a capital and goes on in small letters; anything
// that is not a letter (digits and underscores among them) ends a word.
QString CapitalizeWords(const QString &text);

// Word n of the text, words being separated by runs of delimiter characters.
// Word 0 starts at the first character (it is empty when the text starts
// with a delimiter). A text without word n comes back whole.
QString ExtractWord(const QString &text, int n, const QString &delimiters);

// Offsets as a rich-text control counts them: a CR LF pair is one character.
// The offset at which line n starts (0 when there is no such line), and the
// line an offset lies on.
int LineStartOffset(const QString &text, int n);
int LineOfOffset(const QString &text, int offset);

// Copies rich text from one holder of lines to another: between buffers the
// RTF goes across with all its formatting; a string list holds the RTF lines
// of a topic's text, as the buffer writes them.
void CopyRichText(const TRichTextBuffer &source, TRichTextBuffer &target);
void CopyRichText(const TRichTextBuffer &source, TStringList &target);
void CopyRichText(const TStringList &source, TRichTextBuffer &target);
void CopyRichText(const TStringList &source, TStringList &target);

// The text of a source file: the encoding its byte-order mark names,
// otherwise UTF-8 when the bytes are valid UTF-8 and Windows-1252 when not.
// A file that cannot be read raises EFOpenError or EReadError.
QString LoadSourceText(const QString &fileName);
// The same for bytes already read.
QString DecodeSourceText(QByteArrayView bytes);

// Adds one line "Name=Ancestor" for every class, interface and dispinterface
// a Pascal unit declares, classes first. A class without a parenthesised
// ancestor descends from TObject, an interface from IInterface and a
// dispinterface from IDispatch. Forward declarations, class references and
// helpers are no declarations of a class; comments, directives and strings
// are never read as code. A unit-qualified ancestor is named by its last
// part; generic classes keep their type parameters (TList<T>, TList<Integer>).
// The result list's own settings decide what happens to repeated lines.
// Without a lexer one is made for the call; a given one keeps the unit's
// tokens afterwards.
void ReadClassAncestors(TStringList &result, const QString &fileName, TCachedPascalLexer *lexer = nullptr);
void ReadClassAncestorsFromText(TStringList &result, const QString &text,
                                TCachedPascalLexer *lexer = nullptr);
