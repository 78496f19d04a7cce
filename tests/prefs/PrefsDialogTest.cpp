// The preferences dialog over a real project: OK without changes writes
// nothing back, what each page takes on closing, the "Raw" page's changes,
// build tags that stay on their line of the project file, and the status
// fonts with their delete entry.

#include "prefs/PrefsDialog.h"
#include "QtPrinters.h"
#include "inspector/PvObjectInspector.h"
#include "quillmarkdoc/QMOptions.h"
#include "quillmarkdoc/QMStatuses.h"
#include "quillmarkdoc/QuillmarkDoc.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Returns the saved bytes, or an empty array if the file cannot be read. It restores the Modified
// flag after saving, so taking a snapshot does not change what the tests check.
QByteArray Saved(TQuillmarkDoc &doc, const QString &fileName)
{
    const bool modified = doc.Modified();
    doc.SaveToFile(fileName);
    doc.SetModified(modified);
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class PrefsDialog : public ::testing::Test
{
protected:
    // The tool location is set and Modified is cleared before the "before" snapshot, so later
    // comparisons see only what the dialog wrote. The dialog is filled last, from that state.
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        doc.LoadFromFile(QStringLiteral(QM_EXAMPLES_DIR "/ClassLibrary.qmp"));
        doc.SetQMLocation(u"/opt/tools/compiler"_s);
        doc.SetModified(false);
        before = Saved(doc, dir.filePath(u"before.qmp"_s));
        dialog.ReadFromDocument(doc);
    }

    // Finds a named child widget anywhere in the dialog; a missing name records a non-fatal
    // failure naming the widget and returns null.
    template<class T> T *Control(const char16_t *name) const
    {
        T *control = dialog.findChild<T *>(QString::fromUtf16(name));
        EXPECT_NE(control, nullptr) << QString::fromUtf16(name).toStdString();
        return control;
    }

    QByteArray After() { return Saved(doc, dir.filePath(u"after.qmp"_s)); }

    QTemporaryDir dir;
    TQuillmarkDoc doc;
    QByteArray before;
    // Declared after doc, so the dialog is destroyed before the document.
    TfrmPrefs dialog;
};

// OK is modelled as accept followed by WriteToDocument. With no control changed, the saved bytes,
// topic increment, undo stack, tool location and four statuses must all match the state loaded in
// SetUp.
TEST_F(PrefsDialog, OkWithoutChangesWritesNothingBack)
{
    const int increment = doc.TopicIncrement();
    const int undo = doc.UndoStackSize();
    dialog.accept();
    dialog.WriteToDocument(doc);
    EXPECT_FALSE(doc.Modified());
    EXPECT_EQ(After(), before);
    EXPECT_EQ(doc.TopicIncrement(), increment);
    EXPECT_EQ(doc.UndoStackSize(), undo);
    EXPECT_EQ(doc.QMLocation(), u"/opt/tools/compiler"_s);
    EXPECT_EQ(doc.Statuses()->Count(), 4);
    EXPECT_FALSE(dialog.IsDefault());
}

// Both tab widgets start on their first page, and each kind row carries its stored number as item
// data. Checking Default is undone by the next ReadFromDocument.
TEST_F(PrefsDialog, StartsOnTheFirstPagesWithTheKindsAndDefaultUnchecked)
{
    EXPECT_EQ(Control<QTabWidget>(u"pcMain")->currentIndex(), 0);
    EXPECT_EQ(Control<QTabWidget>(u"pcProject")->currentIndex(), 0);
    QComboBox *kinds = Control<QComboBox>(u"cbHelpFileKind");
    ASSERT_EQ(kinds->count(), 13);
    EXPECT_EQ(kinds->itemText(12), u"C++Builder 6 VCL/CLX Component"_s);
    EXPECT_EQ(kinds->itemData(12).toInt(), 352);
    EXPECT_GT(Control<QComboBox>(u"cbLocale")->count(), 10);

    Control<QCheckBox>(u"cbDefault")->setChecked(true);
    EXPECT_TRUE(dialog.IsDefault());
    dialog.ReadFromDocument(doc);
    EXPECT_FALSE(dialog.IsDefault());
}

TEST_F(PrefsDialog, EveryPageTakesItsControlsOnOk)
{
    // One control per page is changed, and each change must reach the document's options. A
    // checked exclude-images box stores IncludeImages as false, and combo row 3 stores kind 48.
    Control<QLineEdit>(u"leTitle")->setText(u"New title"_s);
    Control<QComboBox>(u"cbLocale")->setEditText(u"Klingon-ish"_s);
    Control<QRadioButton>(u"rbHelpFileType2")->setChecked(true);
    Control<QComboBox>(u"cbHelpFileKind")->setCurrentIndex(3);
    Control<QPlainTextEdit>(u"mmConfig")->setPlainText(u"one\ntwo"_s);
    Control<QCheckBox>(u"cbExcludeImages")->setChecked(true);
    Control<QSpinBox>(u"seHelpWindowLeft")->setValue(-20);
    Control<QSpinBox>(u"seTopicInc")->setValue(500000); // corrected to the bound
    Control<QLineEdit>(u"leQMLocation")->setText(u"/elsewhere/tool"_s);
    dialog.accept();
    dialog.WriteToDocument(doc);

    const TQMProjectOptions &o = *doc.Options();
    EXPECT_TRUE(doc.Modified());
    EXPECT_EQ(o.Title(), u"New title"_s);
    EXPECT_EQ(o.LocaleID(), u"Klingon-ish"_s);
    EXPECT_EQ(o.HelpFileType(), ftHTML);
    EXPECT_EQ(o.HelpFileKind(), 48);
    EXPECT_EQ(o.Configuration()->ToQStringList(), (QStringList{u"one"_s, u"two"_s}));
    EXPECT_FALSE(o.IncludeImages());
    EXPECT_EQ(o.HelpWindowPosition()->Left(), -20);
    EXPECT_EQ(doc.TopicIncrement(), 100000);
    EXPECT_EQ(doc.QMLocation(), u"/elsewhere/tool"_s);
}

// Unchecking compile search disables the enable box but leaves it checked. Accept then stores that
// mark in the working options even though search info is off.
TEST_F(PrefsDialog, TheEnableBoxFollowsCompileSearchButKeepsItsMark)
{
    QCheckBox *compile = Control<QCheckBox>(u"cbCompileSearch");
    QCheckBox *enable = Control<QCheckBox>(u"cbEnableSearch");
    compile->setChecked(true);
    enable->setChecked(true);
    EXPECT_TRUE(enable->isEnabled());
    compile->setChecked(false);
    EXPECT_FALSE(enable->isEnabled());
    dialog.accept();
    EXPECT_FALSE(dialog.WorkingOptions()->IncludeSearchInfo());
    EXPECT_TRUE(dialog.WorkingOptions()->EnableAdvancedSearch());
}

// A kind with no row in the combo shows index -1, and accept keeps the stored number rather than
// taking one from the empty selection.
TEST_F(PrefsDialog, AKindOutsideTheTableShowsNoneAndIsKept)
{
    doc.Options()->SetHelpFileKind(5);
    dialog.ReadFromDocument(doc);
    EXPECT_EQ(Control<QComboBox>(u"cbHelpFileKind")->currentIndex(), -1);
    dialog.accept();
    EXPECT_EQ(dialog.WorkingOptions()->HelpFileKind(), 5);
}

// A raw edit wins over its control only when the control was left alone. Title was changed only in
// the Raw page and keeps the raw text; Citation was also typed and keeps the typed text. Unknown1
// has no control and keeps its raw value.
TEST_F(PrefsDialog, ARawChangeSurvivesOkUnlessTheControlWasChangedToo)
{
    TPvInspector &raw = *dialog.RawInspector()->Inspector();
    ASSERT_TRUE(raw.CommitValue(raw.FindItem(u"Title"_s), 0, u"Raw title"_s));
    ASSERT_TRUE(raw.CommitValue(raw.FindItem(u"Citation"_s), 0, u"Raw citation"_s));
    ASSERT_TRUE(raw.CommitValue(raw.FindItem(u"Unknown1"_s), 0, u"raw"_s));
    Control<QLineEdit>(u"leCitation")->setText(u"Typed citation"_s);
    dialog.accept();
    dialog.WriteToDocument(doc);
    EXPECT_EQ(doc.Options()->Title(), u"Raw title"_s);
    EXPECT_EQ(doc.Options()->Citation(), u"Typed citation"_s);
    EXPECT_EQ(doc.Options()->Unknown1(), u"raw"_s);
}

// Build tags are entered one per line but stored joined by semicolons, with the empty line
// dropped. The reload shows the citation and topics in the file are undisturbed. Reading back
// splits the tags into lines again, without the trailing newline.
TEST_F(PrefsDialog, MultiLineBuildTagsKeepTheProjectFileReadable)
{
    const QString citation = doc.Options()->Citation();
    Control<QPlainTextEdit>(u"mmBuildTags")->setPlainText(u"ALPHA\nBETA\n\nGAMMA\n"_s);
    dialog.accept();
    dialog.WriteToDocument(doc);
    const QString fileName = dir.filePath(u"tags.qmp"_s);
    doc.SaveToFile(fileName);

    TQuillmarkDoc reloaded;
    reloaded.LoadFromFile(fileName);
    EXPECT_EQ(reloaded.Options()->BuildTag(), u"ALPHA;BETA;GAMMA"_s);
    EXPECT_EQ(reloaded.Options()->Citation(), citation);
    EXPECT_EQ(reloaded.Topics()->Count(), doc.Topics()->Count());

    dialog.ReadFromDocument(reloaded);
    EXPECT_EQ(Control<QPlainTextEdit>(u"mmBuildTags")->toPlainText(), u"ALPHA\nBETA\nGAMMA"_s);
}

// AppendBitmapPath trims trailing spaces and a trailing comma, then adds one comma and the folder.
// An empty list still gets the comma, giving ",/pics".
TEST_F(PrefsDialog, BitmapPathsGetTheChosenFolderAfterOneComma)
{
    struct Case
    {
        QString paths, expected;
    };
    const Case cases[] = {
        {u""_s, u",/pics"_s},
        {u"/a"_s, u"/a,/pics"_s},
        {u"/a,  "_s, u"/a,/pics"_s},
        {u"/a   "_s, u"/a,/pics"_s},
    };
    for (const Case &c : cases)
        EXPECT_EQ(TfrmPrefs::AppendBitmapPath(c.paths, u"/pics"_s), c.expected) << c.paths.toStdString();

    // Through the button, which also remembers the folder for the next browse.
    QStringList starts;
    // Replaces the folder browser so a click needs no dialog. Recording each start folder shows
    // that the second browse begins at the folder the first one returned.
    dialog.OnBrowseFolder = [&](const QString &start) {
        starts << start;
        return u"/chosen"_s;
    };
    Control<QLineEdit>(u"leBitmapPaths")->setText(u"/a"_s);
    Control<QPushButton>(u"btnBitmapPaths")->click();
    Control<QPushButton>(u"btnOutputFolder")->click();
    EXPECT_EQ(Control<QLineEdit>(u"leBitmapPaths")->text(), u"/a,/chosen"_s);
    EXPECT_EQ(Control<QLineEdit>(u"leOutputFolder")->text(), u"/chosen"_s);
    EXPECT_EQ(starts.value(1), u"/chosen"_s);
}

// Column 0 gives a bare, disabled "Delete", while column 2 names status 1, so status columns here
// are offset by one. A deletion changes only the working copy: the font grid keeps four captions,
// and reject leaves the document's four statuses.
TEST_F(PrefsDialog, DeletingAStatusReachesTheDocumentOnlyOnOk)
{
    bool enabled = false;
    EXPECT_EQ(dialog.DeleteStatusCaption(0, &enabled), u"Delete"_s);
    EXPECT_FALSE(enabled);
    const QString second = doc.Statuses()->Items(1)->Text();
    EXPECT_EQ(dialog.DeleteStatusCaption(2, &enabled), u"Delete "_s + second);
    EXPECT_TRUE(enabled);

    dialog.DeleteStatusColumn(2);
    EXPECT_EQ(dialog.WorkingStatuses()->Count(), 3);
    EXPECT_EQ(dialog.StatusFontGrid()->Inspector()->TitleCaptions().size(), 4);
    dialog.reject();
    EXPECT_EQ(doc.Statuses()->Count(), 4);

    dialog.ReadFromDocument(doc);
    dialog.DeleteStatusColumn(2);
    dialog.accept();
    dialog.WriteToDocument(doc);
    ASSERT_EQ(doc.Statuses()->Count(), 3);
    EXPECT_EQ(doc.Statuses()->IndexOfText(second), -1);
}

// Committing clRed in grid column 1 must change only status 1's font, and only after accept and
// WriteToDocument.
TEST_F(PrefsDialog, AFontEditedInAStatusColumnReachesThatStatus)
{
    TPvInspector &grid = *dialog.StatusFontGrid()->Inspector();
    TPvItemProp *color = grid.FindItem(u"Color"_s);
    ASSERT_NE(color, nullptr);
    ASSERT_TRUE(grid.CommitValue(color, 1, u"clRed"_s));
    dialog.accept();
    dialog.WriteToDocument(doc);
    EXPECT_EQ(doc.Statuses()->Items(1)->Font()->Color(), clRed);
    EXPECT_NE(doc.Statuses()->Items(0)->Font()->Color(), clRed);
}
