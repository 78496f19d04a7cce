// Writes two edited versions of a project for timing the commands that
// compare and merge versions (qmtool merge, compare --html):
//   generate_versions BASE OURS THEIRS [CHANGED]
// OURS changes the text of every topic at an even multiple of the step, adds
// topics at the end and a contents entry; THEIRS changes every topic at an odd
// multiple, deletes one topic in a hundred and changes an option. CHANGED
// (default 1,000) is how many topics each side changes, so the two sides
// never touch the same topic and the merge is clean.

#include "foundation/Exceptions.h"
#include "quillmarkdoc/QuillmarkDoc.h"

#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace {

void ChangeText(TQMTopic &topic, const QString &words)
{
    QStringList text = topic.Text()->ToQStringList();
    // Into a paragraph in the middle, so a comparison has work on both sides.
    const qsizetype line = text.size() / 2;
    text[line].insert(text[line].size() / 2, words);
    topic.Text()->AssignStrings(text);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: generate_versions BASE OURS THEIRS [CHANGED]\n");
        return 2;
    }
    const int changed = args.size() > 3 ? args.at(3).toInt() : 1000;
    try {
        TQuillmarkDoc ours;
        ours.LoadFromFile(args.at(0));
        const int count = ours.Topics()->Count();
        const int step = std::max(1, count / (2 * std::max(1, changed)));
        for (int i = 0, done = 0; i < count && done < changed; i += 2 * step, ++done)
            ChangeText(*ours.Topics()->Items(i), QStringLiteral(" inserted by ours "));
        for (int i = 0; i < 20; ++i) {
            TQMTopic *topic = ours.Topics()->Add();
            topic->SetTitle(QStringLiteral("Our new topic %1").arg(i + 1));
        }
        TQMContentsItem *entry = ours.Contents()->Add();
        entry->SetLevel(1);
        entry->SetTitle(QStringLiteral("Our new topics"));
        ours.SaveToFile(args.at(1));

        TQuillmarkDoc theirs;
        theirs.LoadFromFile(args.at(0));
        for (int i = step, done = 0; i < count && done < changed; i += 2 * step, ++done)
            ChangeText(*theirs.Topics()->Items(i), QStringLiteral(" THEIR words "));
        for (int i = theirs.Topics()->Count() - 1; i >= 0; i -= 100)
            if (i % (2 * step) != 0)
                theirs.Topics()->Delete(i);
        theirs.Options()->SetCopyright(QStringLiteral("Copyright 2026 Them"));
        theirs.SaveToFile(args.at(2));
    } catch (const Exception &e) {
        std::fprintf(stderr, "generate_versions: %s\n", e.what());
        return 1;
    }
    return 0;
}
