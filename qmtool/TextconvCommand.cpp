// qmtool textconv FILE: the project as stable plain text, for git's diff.

#include "CommandLine.h"

#include "diff/ProjectText.h"
#include "quillmarkdoc/QuillmarkDoc.h"

namespace {

int RunTextconv(const QStringList &arguments)
{
    qmtool::ExpectArgumentCount(arguments, 1);
    TQuillmarkDoc doc;
    doc.LoadFromFile(arguments.at(0));
    qmtool::WriteOut(ProjectText::Textconv(doc));
    return 0;
}

const qmtool::CommandRegistration registration({
    QStringLiteral("textconv"),
    QStringLiteral("textconv FILE"),
    true,
    RunTextconv,
});

} // namespace
