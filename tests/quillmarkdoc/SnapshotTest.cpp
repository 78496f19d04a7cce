#include "FileTestSupport.h"
#include "ModelTestSupport.h"

#include "quillmarkdoc/QuillmarkDocSnapshot.h"

#include <gtest/gtest.h>

#include <functional>

using namespace Qt::StringLiterals;
using namespace FileTest;

namespace {

// Topics 10, 20 (context string "Custom", selected, current) and a second
// topic numbered 20, as a file may carry it; a contents entry names "Custom".
void Prepare(TQuillmarkDoc &doc)
{
    AddTopics(doc, {10, 20, 30});
    doc.Topics()->Items(1)->SetContextString(u"Custom"_s);
    doc.Topics()->Items(1)->SetSelected(true);
    doc.Topics()->Items(2)->StoreTopicID(20);
    for (int i = 0; i < doc.Topics()->Count(); ++i)
        doc.Topics()->Items(i)->Text()->AssignStrings({u"{\\rtf1 T%1"_s.arg(i), u"\\par }"_s});
    doc.Contents()->Add()->SetLink(u"Custom"_s);
    doc.SetTopicIndex(1);
    doc.SetModified(false);
}

struct Presentation
{
    QList<bool> selected;
    int topicIndex;
    bool modified;
    friend bool operator==(const Presentation &, const Presentation &) = default;
};

Presentation PresentationOf(const TQuillmarkDoc &doc)
{
    Presentation p{{}, doc.TopicIndex(), doc.Modified()};
    for (int i = 0; i < doc.Topics()->Count(); ++i)
        p.selected.append(doc.Topics()->Items(i)->Selected());
    return p;
}

struct EditCase
{
    const char *edit;
    std::function<void(TQuillmarkDoc &)> run;
};

// Whatever happens after a snapshot, restoring it gives back the project as
// it was, with the selection, the current topic, the unsaved-changes flag,
// the contents link and lookups by number and context string that follow
// the restored topics.
TEST(Snapshot, RestoreTakesBackEachKindOfEdit)
{
    const EditCase cases[] = {
        {"retitle (which edits the text too)", [](TQuillmarkDoc &d) { d.Topics()->Items(0)->SetTitle(u"New"_s); }},
        {"type into a text", [](TQuillmarkDoc &d) { d.Topics()->Items(1)->Text()->Add(u"typed"_s); }},
        {"replace a text", [](TQuillmarkDoc &d) { d.Topics()->Items(1)->Text()->AssignStrings({u"x"_s}); }},
        {"renumber", [](TQuillmarkDoc &d) { d.Topics()->Items(0)->SetTopicID(40); }},
        {"change a context string", [](TQuillmarkDoc &d) { d.Topics()->Items(1)->SetContextString(u"Other"_s); }},
        {"delete topics", [](TQuillmarkDoc &d) { d.Topics()->Delete(1); d.Topics()->Delete(0); }},
        {"add topics", [](TQuillmarkDoc &d) { d.Topics()->Add(); d.Topics()->Add()->SetTitle(u"Added"_s); }},
        {"every field of a topic",
         [](TQuillmarkDoc &d) {
             TQMTopic &t = *d.Topics()->Items(2);
             t.SetKeywords(u"k"_s);
             t.SetDelphiKeywords(u"d"_s);
             t.SetBuildTag(u"b"_s);
             t.SetBrowseSequence(u"s"_s);
             t.SetBrowseSequenceNum(3);
             t.SetStatus(u"Done"_s);
             t.SetWindow(u"w"_s);
             t.SetEntryMacro(u"m"_s);
             t.SetAKeywords(u"a"_s);
             t.SetBookmark(true);
         }},
        {"copy one topic onto another", [](TQuillmarkDoc &d) { d.Topics()->Items(0)->Assign(d.Topics()->Items(1)); }},
        {"select and move on",
         [](TQuillmarkDoc &d) {
             d.Topics()->Items(0)->SetSelected(true);
             d.Topics()->Items(1)->SetSelected(false);
             d.SetTopicIndex(2);
         }},
        {"the rest of the project",
         [](TQuillmarkDoc &d) {
             d.Options()->SetTitle(u"Changed"_s);
             d.Contents()->Add()->SetTitle(u"c"_s);
             d.TextMacros()->Add()->SetName(u"Mine"_s);
             d.WindowDefinitions()->Add(u"w"_s);
             d.SetTopicIncrement(7);
         }},
        {"load another project", [](TQuillmarkDoc &d) { d.Clear(); }},
    };
    for (const EditCase &c : cases) {
        SCOPED_TRACE(c.edit);
        TQuillmarkDoc doc;
        Prepare(doc);
        const QByteArray before = Json(doc);
        const Presentation shown = PresentationOf(doc);
        const std::unique_ptr<TQuillmarkDocSnapshot> snapshot = doc.Snapshot();

        c.run(doc);
        ASSERT_TRUE(Json(doc) != before || PresentationOf(doc) != shown);
        doc.Restore(*snapshot);

        EXPECT_EQ(Json(doc), before);
        EXPECT_EQ(PresentationOf(doc), shown);
        EXPECT_EQ(doc.Contents()->Items(0)->Topic(), doc.Topics()->Items(1));
        EXPECT_EQ(doc.Topics()->FindContextString(u"custom"_s), doc.Topics()->Items(1));
        EXPECT_EQ(doc.Topics()->FindTopic(10), doc.Topics()->Items(0));
        EXPECT_EQ(doc.Topics()->FindTopic(30), nullptr);
        EXPECT_EQ(doc.Topics()->FindTopic(40), nullptr);
    }
}

// Topics share their texts and fields with the snapshots taken of them; an
// edit after one snapshot must reach neither that snapshot nor an older one,
// and a snapshot can be restored more than once.
TEST(Snapshot, SnapshotsStayAsTakenWhileTheDocumentChanges)
{
    TQuillmarkDoc doc;
    Prepare(doc);
    const QByteArray first = Json(doc);
    const std::unique_ptr<TQuillmarkDocSnapshot> older = doc.Snapshot();
    doc.Topics()->Items(0)->Text()->SetStrings(0, u"{\\rtf1 edited"_s);
    doc.Topics()->Items(0)->SetKeywords(u"k"_s);
    const QByteArray second = Json(doc);
    const std::unique_ptr<TQuillmarkDocSnapshot> newer = doc.Snapshot();
    doc.Topics()->Items(0)->Text()->Add(u"more"_s);
    doc.Topics()->Items(0)->SetKeywords(u"k2"_s);
    doc.Topics()->Items(0)->SetTopicID(15);

    doc.Restore(*older);
    EXPECT_EQ(Json(doc), first);
    doc.Topics()->Items(0)->SetTitle(u"again"_s);
    doc.Restore(*newer);
    EXPECT_EQ(Json(doc), second);
    doc.Restore(*older);
    EXPECT_EQ(Json(doc), first);
}

// The saved file after an undo is the file before the edit, byte for byte.
TEST(Snapshot, TheSavedFileAfterRestoreIsTheOneBefore)
{
    TQuillmarkDoc doc;
    Prepare(doc);
    doc.Options()->SetTitle(u"Help"_s);
    const QByteArray before = Save(doc);
    const std::unique_ptr<TQuillmarkDocSnapshot> snapshot = doc.Snapshot();
    doc.Topics()->Delete(0);
    doc.Topics()->Items(0)->Text()->Add(u"typed"_s);
    doc.Restore(*snapshot);
    EXPECT_EQ(Save(doc), before);
}

} // namespace
