// qmtool ancestors FILE...: the Name=Ancestor lines the hierarchy generator
// reads out of Object Pascal units, sorted, each exact line once.

#include "CommandLine.h"

#include "foundation/StringList.h"
#include "textutil/DeclarationHelpers.h"
#include "textutil/PascalLexer.h"

namespace {

int RunAncestors(const QStringList &arguments)
{
    if (arguments.isEmpty())
        throw qmtool::UsageError(QStringLiteral("ancestors needs at least one source file"));
    TStringList ancestry;
    ancestry.SetSorted(true);
    ancestry.SetCaseSensitive(true);
    ancestry.SetDuplicates(dupIgnore);
    // One lexer for every file keeps its token storage from file to file.
    TCachedPascalLexer lexer;
    for (const QString &fileName : arguments)
        ReadClassAncestors(ancestry, fileName, &lexer);

    QByteArray out;
    for (int i = 0; i < ancestry.Count(); ++i) {
        out.append(ancestry[i].toUtf8());
        out.append('\n');
    }
    qmtool::WriteOut(out);
    return 0;
}

const qmtool::CommandRegistration registration({
    QStringLiteral("ancestors"),
    QStringLiteral("ancestors FILE..."),
    false,
    RunAncestors,
});

} // namespace
