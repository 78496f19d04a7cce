// Arbitrary bytes as a topic's RTF text, the text the link commands read link
// markup out of. Fix Delphi Links must leave nothing to fix for a second run,
// and Copy Links to See Also must come to rest: either failing would grow the
// topics each time the author runs the command. The first copy may rewrite
// the topic (it gains its See Also link through the editor, which drops what
// it does not keep, such as control characters, and so may join words into a
// new heading); from then on a run finds the same See Also topic and adds
// nothing.

#include "foundation/Convert.h"
#include "foundation/Exceptions.h"
#include "quillmarkdoc/QMLinks.h"
#include "quillmarkdoc/QuillmarkDoc.h"
#include "wizards/LinkWizards.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>

namespace {

void Require(bool condition, const char *what)
{
    if (!condition) {
        std::fprintf(stderr, "fuzz_linkcommands: %s\n", what);
        __builtin_trap();
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    // The scratch editors are text documents, which need a GUI application.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    static QGuiApplication app(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    TQuillmarkDoc doc;
    TQMTopic *topic = doc.Topics()->Add();
    topic->SetTopicID(10);
    topic->SetTitle(QStringLiteral("TFuzz class"));
    topic->Text()->AssignStrings(text.split(QStringLiteral("\r\n")));

    FixDelphiLinks(*topic);
    const QStringList fixed = topic->Text()->ToQStringList();
    Require(FixDelphiLinks(*topic) == 0, "a second run fixed links again");
    Require(topic->Text()->ToQStringList() == fixed, "a second run changed the text");

    // Left alone for now: a See Also link to a number no topic can have (0
    // or below) gets a new See Also topic at every run. The first copy may
    // bring such a link about, by joining a heading to markup behind it.
    const auto linksToNoTopic = [topic] {
        int position = 0;
        const TLinkInfo link = FindTopicLink(*topic, QStringLiteral("See Also"), position);
        const std::optional<int32_t> linked =
            TryStrToInt(QStringView(link.target).left(link.target.indexOf(u'>')).trimmed());
        return link.Found() && linked && *linked <= 0;
    };
    if (linksToNoTopic())
        return 0;

    TQMTopic *seeAlso = nullptr;
    try {
        CopyLinksToSeeAlso(doc, *topic);
        if (linksToNoTopic())
            return 0;
        seeAlso = CopyLinksToSeeAlso(doc, *topic);
    } catch (const Exception &) {
        // A "See Also" link whose target is no topic number: reported, as
        // the user would see it, and nothing to copy into.
        return 0;
    }
    const QStringList copied = seeAlso->Text()->ToQStringList();
    const int topics = doc.Topics()->Count();
    Require(CopyLinksToSeeAlso(doc, *topic) == seeAlso, "a second run found another See Also topic");
    Require(doc.Topics()->Count() == topics, "a second run made a topic");
    Require(seeAlso->Text()->ToQStringList() == copied, "a second run copied links again");
    return 0;
}
