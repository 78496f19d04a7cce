// qmtool merge BASE OURS THEIRS -o OUT: the three-way merge of a project,
// topic by topic, as git's merge driver calls it (%O %A %B -o %A).

#include "CommandLine.h"

#include "projectmerge/ProjectMerge.h"
#include "quillmarkdoc/QuillmarkDoc.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// One conflict is one line of three tab-separated fields: a title that holds
// a tab, a line break or another control character must not split it.
QString Field(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() <= 0x9F))
            out += QStringLiteral("\\x") + QString::number(c.unicode(), 16).toUpper().rightJustified(2, u'0');
        else
            out += c;
    }
    return out;
}

int RunMerge(const QStringList &arguments)
{
    QStringList args = arguments;
    const QString out = qmtool::TakeOption(args, QStringLiteral("-o"));
    if (out.isEmpty())
        throw qmtool::UsageError(QStringLiteral("merge needs -o OUT"));
    qmtool::ExpectArgumentCount(args, 3);

    // Everything is read before anything is written: OUT is OURS when git
    // calls, and a file that cannot be read must leave it as it was. The
    // ancestor is kept only as what the merge needs of it, so the three
    // versions never stand in memory side by side.
    const TMergeBase base = [&] {
        TQuillmarkDoc doc;
        doc.LoadFromFile(args.at(0));
        return TMergeBase(doc);
    }();
    // Left to the end of the process, see below.
    auto oursOwner = std::make_unique<TQuillmarkDoc>();
    auto theirsOwner = std::make_unique<TQuillmarkDoc>();
    TQuillmarkDoc &ours = *oursOwner;
    TQuillmarkDoc &theirs = *theirsOwner;
    ours.LoadFromFile(args.at(1));
    theirs.LoadFromFile(args.at(2));
    const TEncoding *encoding = FileEncoding(args.at(1));

    const std::vector<TMergeConflict> conflicts = MergeProjects(base, ours, theirs);
    ours.SaveToFile(out, encoding);

    QByteArray report;
    for (const TMergeConflict &conflict : conflicts)
        report.append(
            (QStringLiteral("conflict\t") + Field(conflict.Where) + u'\t' + Field(conflict.What) + u'\n')
                .toUtf8());
    if (conflicts.empty())
        report.append("merged cleanly\n");
    else if (conflicts.size() == 1)
        report.append("1 conflict\n");
    else
        report.append(QByteArray::number(qsizetype(conflicts.size())) + " conflicts\n");
    qmtool::WriteOut(report);

    // Freeing two large projects line by line costs about as long as reading
    // one, and nothing is left to do: the process ends here and the system
    // takes the memory back at once.
    std::fflush(stdout);
    std::fflush(stderr);
    (void)oursOwner.release();
    (void)theirsOwner.release();
    std::_Exit(conflicts.empty() ? 0 : 1);
}

const qmtool::CommandRegistration registration({
    QStringLiteral("merge"),
    QStringLiteral("merge BASE OURS THEIRS -o OUT"),
    false,
    RunMerge,
});

} // namespace
