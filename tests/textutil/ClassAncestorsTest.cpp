// Reading class and interface ancestry out of Object Pascal units: the forms
// programmers write, source files in every encoding, and real units of the
// Free Pascal sources when the machine has them.

#include "QmtoolProcess.h"
#include "QtPrinters.h"
#include "TestHelpers.h"

#include "foundation/CodePage.h"
#include "foundation/Exceptions.h"
#include "foundation/StringList.h"
#include "textutil/DeclarationHelpers.h"
#include "textutil/PascalLexer.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <ostream>
#include <random>

namespace {

// Runs the text reader into a fresh list and hands back its lines, each of the form
// "Name=Ancestor", so a case can compare them with one QStringList.
QStringList Ancestors(const QString &source)
{
    TStringList result;
    ReadClassAncestorsFromText(result, source);
    return result.ToQStringList();
}

// One parameterised case: a label, a UTF-16 unit text and the lines the reader must produce from
// it, in the same order.
struct AncestorCase
{
    // Printed by PrintTo so that a failing case shows this label.
    const char *what;
    const char16_t *source;
    QStringList expected;
};

// gtest finds this overload by argument-dependent lookup and uses it to print the parameter;
// without it a failure would show the struct as raw bytes.
void PrintTo(const AncestorCase &c, std::ostream *os)
{
    *os << c.what;
}

class ClassAncestorsTest : public ::testing::TestWithParam<AncestorCase>
{
};

TEST_P(ClassAncestorsTest, ReadsWhatTheUnitDeclares)
{
    const AncestorCase &c = GetParam();
    EXPECT_EQ(c.expected, Ancestors(QString::fromUtf16(c.source)));
}

// Shorthand that turns UTF-16 literals into a QStringList through Lines, which keeps the case
// tables short.
QStringList L(std::initializer_list<const char16_t *> lines)
{
    return Lines(lines);
}

// The cases fix these rules: classes come out before interfaces whatever the source order; forward
// declarations, class references and helpers give nothing; only the first ancestor counts; a
// dotted ancestor gives its last part; generic parameters stay, with blanks and constraints
// dropped; no ancestor means TObject, IInterface or IDispatch by kind.
INSTANTIATE_TEST_SUITE_P(
    Forms, ClassAncestorsTest,
    ::testing::Values(
        AncestorCase{"ClassesBeforeInterfaces", u"IX = interface end;\nTA = class(TB) end;",
                     L({u"TA=TB", u"IX=IInterface"})},
        AncestorCase{"ForwardDeclarationIsNone", u"TA = class;\nIA = interface;\nTA = class end;",
                     L({u"TA=TObject"})},
        AncestorCase{"ClassReferenceIsNone", u"TAClass = class of TA;\nTBClass = class    of TB;", {}},
        AncestorCase{"FirstOfSeveralAncestors", u"TFoo = class(TBar, IBaz, IQux)", L({u"TFoo=TBar"})},
        AncestorCase{"WithoutBlanks", u"TFoo=class(TBar)end;", L({u"TFoo=TBar"})},
        AncestorCase{"BlankBeforeParenthesis", u"TFoo = class (TBar)", L({u"TFoo=TBar"})},
        AncestorCase{
            "BrokenAcrossLinesWithComments",
            u"TFoo { the name }\r\n  =\r\n  // why\r\n  class (* old: TOld *) (\r\n  {$IFDEF X} TBar "
            u"{$ENDIF}, IBaz)\r\n  end;",
            L({u"TFoo=TBar"})},
        AncestorCase{"PackedSealedAbstract",
                     u"TP = packed class(TA) end; TS = class sealed(TB) end; TAb = class abstract(TC) end;\n"
                     u"TS2 = class sealed end;",
                     L({u"TP=TA", u"TS=TB", u"TAb=TC", u"TS2=TObject"})},
        AncestorCase{"ExternalClasses",
                     u"JR = class sealed external 'android' name 'R' (JLObject) end;\n"
                     u"JS = class external (JLObject) end;\nJT = class external end;",
                     L({u"JR=JLObject", u"JS=JLObject", u"JT=TObject"})},
        AncestorCase{"UnitQualifiedAncestorGivesItsLastPart",
                     u"TFoo = class(System.Classes.TPersistent)\nTBar = class(Vcl . Controls.TControl, IFoo)",
                     L({u"TFoo=TPersistent", u"TBar=TControl"})},
        AncestorCase{"NestedClassOfAGenericAncestor",
                     u"TKeys = class(TDictionary<string, Integer>.TKeyCollection)\n"
                     u"TInner = class(TOuter.TInner<T>)",
                     L({u"TKeys=TKeyCollection", u"TInner=TInner<T>"})},
        AncestorCase{
            "GenericClassKeepsItsParameters",
            u"TList<T> = class\nTDictionary<TKey, TValue> = class(TEnumerable<TPair<TKey, TValue>>)\n"
            u"TObjectList<T: class, constructor> = class(TList<T>)\nTTight<T>=class(TList<T>)",
            L({u"TList<T>=TObject", u"TDictionary<TKey,TValue>=TEnumerable<TPair<TKey,TValue>>",
               u"TObjectList<T>=TList<T>", u"TTight<T>=TList<T>"})},
        AncestorCase{"FreePascalGenerics",
                     u"generic TFPGList<T> = class(TFPSList)\n"
                     u"TIntList = class(specialize TFPGList<Integer>)\n"
                     u"TPairs = class(specialize TFPGList<specialize TPair<Integer, string>>)",
                     L({u"TFPGList<T>=TFPSList", u"TIntList=TFPGList<Integer>",
                        u"TPairs=TFPGList<TPair<Integer,string>>"})},
        AncestorCase{"InterfacesAndDispinterfaces",
                     u"IA = interface ['{00000000-0000-0000-C000-000000000046}'] end;\n"
                     u"IB = interface(IA) end;\nIC=interface(System.IInterface)end;\n"
                     u"DA = dispinterface ['{00000000-0000-0000-C000-000000000046}'] end;",
                     L({u"IA=IInterface", u"IB=IA", u"IC=IInterface", u"DA=IDispatch"})},
        AncestorCase{"HelpersAreNotDescendants",
                     u"THelp = class helper for TFoo end;\nTHelp2 = class helper(THelp) for TFoo end;",
                     {}},
        AncestorCase{"CommentsStringsAndDirectivesAreNoCode",
                     u"{ TA = class(TB) }\n(* TC = class(TD) *)\n// TE = class(TF)\n{$IF TG = class(TH)}\n"
                     u"S = 'TI = class(TJ)';",
                     {}},
        AncestorCase{"EmptyBodyAndEscapedNames",
                     u"EMy = class(Exception);\n&Type = class(&Object) end;\nTEmpty = class() end;",
                     L({u"EMy=Exception", u"Type=Object", u"TEmpty=TObject"})},
        AncestorCase{"NestedTypes", u"TOuter = class\n  type\n    TInner = class(TBase)\n    end;\n  end;",
                     L({u"TOuter=TObject", u"TInner=TBase"})},
        AncestorCase{"OtherTypesAreNoClasses",
                     u"TR = record end; TO = object(TBase) end; TT = type TFoo; TE = (eClass, eOther);\n"
                     u"TPackedRec = packed record end; TPI = packed interface;",
                     {}}));

// A unit cut off anywhere must never make the reader look past its tokens.
TEST(ClassAncestors, TextEndingInsideADeclaration)
{
    // A cut-off ancestor gives what was read so far: "class(System." gives System because no part
    // follows the dot, and an unclosed "TList<" drops its parameters. Without a name before '=',
    // or without the class keyword, nothing is reported.
    const struct
    {
        const char16_t *source;
        QStringList expected;
    } cases[] = {
        {u"TFoo = class", L({u"TFoo=TObject"})},
        {u"TFoo = class ", L({u"TFoo=TObject"})},
        {u"TFoo = class(", L({u"TFoo=TObject"})},
        {u"TFoo = class(TBar", L({u"TFoo=TBar"})},
        {u"TFoo = class(System.", L({u"TFoo=System"})},
        {u"TFoo = class(TList<", L({u"TFoo=TList"})},
        {u"TFoo = class(TList<TPair<A,B>>>", L({u"TFoo=TList<TPair<A,B>>"})},
        {u"> = class", {}},
        {u"= class", {}},
        {u"=", {}},
        {u"TFoo = packed", {}},
        {u"TFoo = interface", L({u"TFoo=IInterface"})},
    };
    // SCOPED_TRACE puts the source on every failure, so a broken case shows which cut-off point
    // failed.
    for (const auto &c : cases) {
        SCOPED_TRACE(QString::fromUtf16(c.source).toStdString());
        EXPECT_EQ(c.expected, Ancestors(QString::fromUtf16(c.source)));
    }
}

// Generated units: known declarations written with random blanks, line
// breaks, comments and directives between every two tokens.
TEST(ClassAncestors, GeneratedUnitsInRandomLayouts)
{
    // One declaration form that the generator repeats with a fresh number each time it is picked.
    struct TForm
    {
        // Each element is one token, and random separators go between the elements.
        QStringList tokens;   // %1 stands for the declaration's number
        const char *expected; // empty: declares nothing
        // Chooses the expected list the line joins, because the reader reports classes first and
        // interfaces after them.
        bool isInterface;
    };
    // Splits only on single blanks, so the forms above must write exactly one blank between any
    // two tokens.
    const auto T = [](const char *tokens) { return QString::fromLatin1(tokens).split(u' '); };
    const TForm forms[] = {
        {T("TC%1 = class ( TB%1 , IX ) end ;"), "TC%1=TB%1", false},
        {T("TQ%1 = packed class sealed ( Unit1 . Sub . TB%1 ) end ;"), "TQ%1=TB%1", false},
        {T("TG%1 < T , U : class > = class abstract ( TBase < T > ) end ;"), "TG%1<T,U>=TBase<T>", false},
        {T("TF%1 = class ;"), "", false},
        {T("TR%1 = class of TC%1 ;"), "", false},
        {T("TE%1 = class end ;"), "TE%1=TObject", false},
        {T("TH%1 = class helper for TC%1 end ;"), "", false},
        {T("S%1 = 'TS%1 = class(TX)' ;"), "", false},
        {T("I%1 = interface ( IP%1 ) ['{00000000-0000-0000-C000-000000000046}'] end ;"), "I%1=IP%1", true},
        {T("J%1 = interface end ;"), "J%1=IInterface", true},
        {T("D%1 = dispinterface end ;"), "D%1=IDispatch", true},
    };
    // Blanks, line breaks, a bare CR, comments that hold class-like text, and a directive. None of
    // them may change what the reader finds.
    const QStringList separators = {QStringLiteral(" "),
                                    QStringLiteral("\r\n"),
                                    QStringLiteral("\t\n  "),
                                    QStringLiteral("{ TZ = class(TY) }"),
                                    QStringLiteral("(* = class *)"),
                                    QStringLiteral(" // TZ = class(TY)\r\n"),
                                    QStringLiteral("{$IFDEF X}"),
                                    QStringLiteral("\r")};
    // True for characters that would fuse with a neighbour into one identifier.
    const auto isWordEnd = [](QChar c) { return c.isLetterOrNumber() || c == u'_'; };
    // A fixed seed makes every run build the same units, so a failure can be reproduced.
    std::mt19937 random(20261213);
    // 50 units of 40 declarations each.
    for (int unit = 0; unit < 50; ++unit) {
        QString text = QStringLiteral("unit u;\r\ninterface\r\ntype\r\n");
        QStringList classes;
        QStringList interfaces;
        for (int d = 0; d < 40; ++d) {
            // The modulo picks a form index from 0 to 10.
            const TForm &form = forms[random() % std::size(forms)];
            // Unit 3, declaration 7 gives 307, so no two declarations in one unit share a name
            // even when a form is picked twice.
            const QString number = QString::number(unit * 100 + d);
            // Starts as the whole text so that the first token is checked against the text's last
            // character.
            QString previous = text;
            for (const QString &token : form.tokens) {
                const QString word = token.contains(u"%1") ? token.arg(number) : token;
                // For example "class" followed by "sealed" with no separator would read as the
                // single word "classsealed".
                const bool mustSeparate = isWordEnd(previous.back()) && isWordEnd(word.front());
                // Ten outcomes with the eight separators: 0 to 7 insert that separator, while 8
                // and 9 insert nothing, or one blank when mustSeparate holds.
                const int choice = int(random() % (separators.size() + 2));
                if (choice < separators.size())
                    text += separators[choice];
                else if (mustSeparate)
                    text += u' ';
                text += word;
                previous = word;
            }
            text += QStringLiteral("\r\n");
            // An empty expected string means the form declares nothing; otherwise %1 is replaced
            // by this declaration's number.
            if (*form.expected)
                (form.isInterface ? interfaces : classes)
                    .append(QString::fromLatin1(form.expected).arg(number));
        }
        text += QStringLiteral("implementation\r\nend.\r\n");
        SCOPED_TRACE(text.toStdString());
        // Makes sure enough declaring forms were drawn for the comparison to mean something.
        ASSERT_GT(classes.size() + interfaces.size(), 10);
        // Classes in source order, followed by interfaces in source order.
        EXPECT_EQ(classes + interfaces, Ancestors(text));
    }
}

// The reader appends to the caller's list without clearing it. Sorting and the dupIgnore setting
// of that list decide order and repeats: the sorted list keeps one TB=TA line, while the plain one
// keeps "kept" and both copies.
TEST(ClassAncestors, ResultListDecidesAboutRepeatedLines)
{
    const QString source = QStringLiteral("TB = class(TA) end; TB = class(TA) end; TA = class end;");
    TStringList sorted;
    sorted.SetSorted(true);
    sorted.SetDuplicates(dupIgnore);
    ReadClassAncestorsFromText(sorted, source);
    EXPECT_EQ(QStringList({QStringLiteral("TA=TObject"), QStringLiteral("TB=TA")}), sorted.ToQStringList());

    TStringList plain;
    plain.Add(QStringLiteral("kept"));
    ReadClassAncestorsFromText(plain, source);
    EXPECT_EQ(QStringList({QStringLiteral("kept"), QStringLiteral("TB=TA"), QStringLiteral("TB=TA"),
                           QStringLiteral("TA=TObject")}),
              plain.ToQStringList());
}

// Passing a lexer leaves that unit's tokens in it for later searches. Joining the tokens gives the
// source back exactly, blanks included.
TEST(ClassAncestors, GivenLexerKeepsTheUnitsTokens)
{
    TCachedPascalLexer lexer;
    TStringList result;
    const QString source = QStringLiteral("TA = class(TB)");
    ReadClassAncestorsFromText(result, source, &lexer);
    EXPECT_EQ(source, lexer.Tokens().Text());
    int count = 0;
    // count is filled in by the call; only the returned value is checked.
    EXPECT_EQ(2, lexer.FindTokens(0, QStringLiteral("= class"), false, count));
}

// ---------------------------------------------------------------- files

QByteArray Unit(const QString &className)
{
    // A small unit whose non-ASCII comment and class name make every encoding change the bytes.
    return QStringLiteral("unit u;\r\n{ caf\u00e9 }\r\ninterface\r\ntype\r\n  %1 = class(TBase)\r\n  end;\r\n"
                          "implementation\r\nend.\r\n")
        .arg(className)
        .toUtf8();
}

// The same unit as UTF-8 with and without a BOM, UTF-16 in both byte orders, and Windows-1252.
// Each file must give the same line and decode back to the same text.
TEST(ClassAncestors, SourceFilesInEveryEncoding)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = QStringLiteral("TCaf\u00e9");
    const QString text = QString::fromUtf8(Unit(name));
    // The QString's UTF-16 code units copied as raw bytes, two bytes per unit.
    QByteArray utf16le(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    QByteArray utf16be = utf16le;
    // Swapping each byte pair gives the other byte order.
    for (qsizetype i = 0; i + 1 < utf16be.size(); i += 2)
        std::swap(utf16be[i], utf16be[i + 1]);
    const struct
    {
        const char *file;
        QByteArray bytes;
    } files[] = {
        {"utf8.pas", Unit(name)},
        {"utf8bom.pas", "\xEF\xBB\xBF" + Unit(name)},
        {"utf16le.pas", "\xFF\xFE" + utf16le},
        {"utf16be.pas", "\xFE\xFF" + utf16be},
        // Not UTF-8: the bytes are Windows-1252.
        {"ansi.pas", CodePage1252::Encode(text)},
    };
    for (const auto &f : files) {
        SCOPED_TRACE(f.file);
        TStringList result;
        ReadClassAncestors(result, WriteInput(dir, QString::fromLatin1(f.file), f.bytes));
        EXPECT_EQ(QStringList({name + QStringLiteral("=TBase")}), result.ToQStringList());
        // LoadSourceText must restore the exact QString, so the accented letters survive every
        // encoding.
        EXPECT_EQ(text, LoadSourceText(dir.filePath(QString::fromLatin1(f.file))));
    }
}

// A missing file throws EFOpenError, and the error's message names the file.
TEST(ClassAncestors, MissingFileIsAnOpenError)
{
    TStringList result;
    const QString missing = QDir::temp().filePath(QStringLiteral("no-such-unit-here.pas"));
    try {
        ReadClassAncestors(result, missing);
        ADD_FAILURE() << "no error";
    } catch (const EFOpenError &error) {
        EXPECT_TRUE(error.Message().contains(QStringLiteral("no-such-unit-here.pas"))) << error.what();
    }
    // The failure comes before any line is added.
    EXPECT_EQ(0, result.Count());
}

// The command reads every file, merges the lines, sorts them and prints each line once: TB=TA from
// both files appears a single time, and IX=IInterface sorts first.
TEST(AncestorsCommand, SortedLinesOfAllFilesEachOnce)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString first = WriteInput(dir, QStringLiteral("a.pas"), "TB = class(TA) end; IX = interface end;");
    const QString second = WriteInput(dir, QStringLiteral("b.pas"), "TA = class end; TB = class(TA) end;");
    const QmtoolResult outcome = RunQmtool({QStringLiteral("ancestors"), first, second});
    EXPECT_EQ(0, outcome.exitCode) << outcome.err.constData();
    EXPECT_EQ(QByteArray("IX=IInterface\nTA=TObject\nTB=TA\n"), outcome.out);

    // One unreadable file and nothing is printed.
    const QmtoolResult missing =
        RunQmtool({QStringLiteral("ancestors"), first, dir.filePath(QStringLiteral("gone.pas"))});
    // Exit code 1 and no output at all, even though the first file can be read, so nothing is
    // printed until every file has been read.
    EXPECT_EQ(1, missing.exitCode);
    EXPECT_EQ(QByteArray(), missing.out);
    EXPECT_TRUE(missing.err.startsWith("qmtool: ")) << missing.err.constData();
    EXPECT_TRUE(missing.err.contains("gone.pas")) << missing.err.constData();

    // No file arguments gives exit code 2, apart from the read failure's 1.
    EXPECT_EQ(2, RunQmtool({QStringLiteral("ancestors")}).exitCode);
}

// ---------------------------------------------------------------- real units

// The Free Pascal sources (Debian's fpc-source puts them in a folder per
// version); empty when they are not installed.
QString PascalSources()
{
    // Version folders are tried from the last name in sort order backwards, and the first that
    // holds rtl/objpas is used.
    const QDir root(QStringLiteral(QM_PASCAL_SOURCES_DIR));
    for (const QString &version :
         root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed)) {
        if (QDir(root.filePath(version)).exists(QStringLiteral("rtl/objpas")))
            return root.filePath(version);
    }
    return {};
}

// Declares the named variable in the caller's scope and skips the test when it is empty.
// GTEST_SKIP returns from the test body, so this belongs at the top of a test.
#define REQUIRE_PASCAL_SOURCES(dir)                                                                          \
    const QString dir = PascalSources();                                                                     \
    if (dir.isEmpty())                                                                                       \
    GTEST_SKIP() << "Free Pascal sources not installed (Debian package fpc-source)"

// Every .pas, .pp and .inc file under the folder, recursively, sorted so that runs visit files in
// the same order.
QStringList SourceFiles(const QString &folder)
{
    QStringList files;
    QDirIterator it(folder, {QStringLiteral("*.pas"), QStringLiteral("*.pp"), QStringLiteral("*.inc")},
                    QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files.append(it.next());
    files.sort();
    return files;
}

// One real unit and what reading it must show.
struct RealUnitCase
{
    // Relative to the root folder of the sources.
    const char *file;
    // Lines that must appear exactly as written.
    QStringList present;
    QStringList absent;  // names that must have no line at all
    // A forward declaration adds no line, so TComponent declared forward and in full still counts
    // once.
    int occurrences = 0; // how often the first present name is declared
};

TEST(ClassAncestorsRealUnits, WhatAPascalProgrammerSees)
{
    REQUIRE_PASCAL_SOURCES(dir);
    const RealUnitCase cases[] = {
        // Forward declarations of TComponent, TStream and TCollection come
        // first; class references (TPersistentClass) follow them.
        {"rtl/objpas/classes/classesh.inc",
         L({u"TComponent=TPersistent", u"TPersistent=TObject", u"TStringList=TStrings",
            u"TStrings=TPersistent", u"TFileStream=THandleStream", u"TStream=TObject",
            u"TCollection=TPersistent"}),
         L({u"TPersistentClass", u"TComponentClass"}), 1},
        {"rtl/objpas/sysutils/sysutilh.inc", L({u"Exception=TObject", u"EConvertError=Exception"}),
         L({u"ExceptClass"}), 1},
        {"rtl/inc/objpash.inc",
         L({u"IUnknown=IInterface", u"IDispatch=IUnknown", u"TInterfacedObject=TObject"}), L({u"TClass"}), 1},
        {"packages/rtl-generics/src/generics.collections.pas",
         L({u"TList<T>=TCustomListWithPointers<T>", u"TObjectList<T>=TList<T>", u"EAVLTree=Exception",
            u"TCustomPointersEnumerator<T,PT>=TEnumerator<PT>", u"TThreadList<T>=TObject",
            u"TCustomList<T>=TEnumerableWithPointers<T>"}),
         L({u"T", u"PT"}), 1},
    };
    for (const RealUnitCase &c : cases) {
        const QString file = QDir(dir).filePath(QString::fromLatin1(c.file));
        SCOPED_TRACE(c.file);
        TStringList result;
        ReadClassAncestors(result, file);
        const QStringList lines = result.ToQStringList();
        for (const QString &line : c.present)
            EXPECT_TRUE(lines.contains(line)) << line.toStdString();
        for (const QString &name : c.absent) {
            for (const QString &line : lines)
                EXPECT_FALSE(line.startsWith(name + u'=')) << line.toStdString();
        }
        // Name plus '=', for example "TComponent=", so TComponentClass lines do not match.
        // Escaping keeps the '<' and '>' of generic names literal.
        const QString first = c.present.first().section(u'=', 0, 0) + u'=';
        EXPECT_EQ(c.occurrences,
                  lines.filter(QRegularExpression(u'^' + QRegularExpression::escape(first))).size());
    }
}

// Every unit of the runtime and the packages: the lexer gives each back
// exactly, and every line the reader finds is a name and an ancestor.
TEST(ClassAncestorsRealUnits, EveryUnitOfTheSources)
{
    REQUIRE_PASCAL_SOURCES(dir);
    QStringList files = SourceFiles(dir);
    // Guards against a folder that holds far fewer units than the full sources.
    ASSERT_GT(files.size(), 1000);
#if defined(__SANITIZE_ADDRESS__)
    // Instrumented code is many times slower; every fourth unit still holds
    // every form the others do.
    QStringList sample;
    // Keeps files 0, 4, 8 and so on.
    for (qsizetype i = 0; i < files.size(); i += 4)
        sample.append(files[i]);
    files = sample;
#endif
    // A name with an optional flat parameter list, then '=', then an ancestor whose optional
    // parameters may nest and contain dots.
    // "TDictionary<TKey,TValue>=TEnumerable<TPair<TKey,TValue>>" matches.
    const QRegularExpression shape(QStringLiteral("^\\w+(<[\\w,]+>)?=\\w+(<[\\w,<>.]+>)?$"));
    // One lexer serves every file; after each read its tokens are checked against that file's
    // text.
    TCachedPascalLexer lexer;
    TStringList all;
    all.SetSorted(true);
    int declaring = 0;
    for (const QString &file : files) {
        TStringList result;
        ReadClassAncestors(result, file, &lexer);
        // A file whose tokens do not rebuild its text gets one failure, and its lines are not
        // checked.
        if (lexer.Tokens().Text() != lexer.Origin()) {
            ADD_FAILURE() << "tokens differ from " << file.toStdString();
            continue;
        }
        // Counts files that declare at least one class or interface.
        declaring += result.Count() > 0 ? 1 : 0;
        for (int i = 0; i < result.Count(); ++i) {
            const QString &line = result[i];
            EXPECT_TRUE(shape.match(line).hasMatch()) << file.toStdString() << ": " << line.toStdString();
            const QString name = line.section(u'=', 0, 0);
            const QString ancestor = line.section(u'=', 1);
            // A reserved word is never a name or an ancestor.
            EXPECT_EQ(TTokenKind::Identifier, TPascalLexer::ReservedWordKind(name.section(u'<', 0, 0)))
                << file.toStdString() << ": " << line.toStdString();
            EXPECT_EQ(TTokenKind::Identifier, TPascalLexer::ReservedWordKind(ancestor.section(u'<', 0, 0)))
                << file.toStdString() << ": " << line.toStdString();
            all.Add(line);
        }
    }
    // More than a tenth of the files must declare something, and there must be more lines than
    // files.
    EXPECT_GT(declaring, files.size() / 10);
    EXPECT_GT(all.Count(), files.size());
}

} // namespace
