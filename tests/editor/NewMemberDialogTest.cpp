// The "Create New Class Member Topic" dialog, driven as a user drives it.

#include "editor/window/NewMemberDialog.h"
#include "editor/AppMainModel.h"
#include "editor/window/QuillmarkAppMain.h"
#include "quillmarkdoc/QMTopics.h"
#include "quillmarkdoc/QuillmarkDoc.h"
#include "quillmarkdoc/QuillmarkDocStack.h"
#include "richtext/RichTextView.h"

#include "QtPrinters.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Answers yes to every confirmation, so Execute proceeds without a question blocking it.
class TAnsweringView : public IWizardRunView
{
public:
    bool Confirm(const QString &) override { return true; }
};

class NewMemberDialog : public testing::Test
{
protected:
    // Four topics are added, with TShape class (index 1) made current. Modified is then cleared so
    // a test can check that nothing changed it.
    NewMemberDialog()
    {
        doc.SetUndoStackSize(5);
        for (const auto &[number, title] : {std::pair{10, "Overview"},
                                            {20, "TShape class"},
                                            {30, "IDrawable interface"},
                                            {40, "About the TShape class"}}) {
            TQMTopic *topic = doc.Topics()->Add();
            topic->SetTopicID(number);
            topic->SetTitle(QString::fromUtf8(title));
        }
        doc.SetTopicIndex(1);
        doc.SetModified(false);
    }

    QPushButton *Ok() const { return dialog.Buttons()->button(QDialogButtonBox::Ok); }
    TFrameClassMember &Frame() const { return *dialog.Frame(); }

    // Runs the modal dialog while the steps work on it.
    bool ExecuteWith(const std::function<void()> &steps)
    {
        // The zero-delay timer queues the steps, so they run once Execute's modal loop has
        // started. Execute returns only after the steps close the dialog.
        QTimer::singleShot(0, &dialog, steps);
        return dialog.Execute(doc, &undo, view);
    }

    TQuillmarkDoc doc;
    TQuillmarkDocStack undo;
    TAnsweringView view;
    TfrmCreateNewClassMemberTopic dialog;
};

// Of the four topics, only "TShape class" and "IDrawable interface" are offered as classes.
// Choosing IDrawable, typing a declaration and picking type button 1 gives a preview headed "Draw
// method". The preview links the class to topic 30, quotes the declaration and leaves no "__"
// placeholder.
TEST_F(NewMemberDialog, ListsClassTopicsAndPreviewsWhatTheInputsSay)
{
    Frame().SetDocument(&doc);
    Frame().FillClassList(doc.Topics());
    ASSERT_EQ(2, Frame().cbClass->count());
    EXPECT_EQ(QStringLiteral("TShape class"), Frame().cbClass->itemText(0));
    EXPECT_EQ(QStringLiteral("IDrawable interface"), Frame().cbClass->itemText(1));

    Frame().cbClass->setCurrentIndex(1);
    Frame().eDeclaration->clear();
    QTest::keyClicks(Frame().eDeclaration, QStringLiteral("procedure Draw(Canvas: TCanvas);"));
    Frame().rgType->button(1)->click();
    const QString preview = Frame().rePreview->Buffer().Text();
    EXPECT_TRUE(preview.startsWith(QStringLiteral("Draw method\r"))) << preview.toStdString();
    EXPECT_TRUE(preview.contains(QStringLiteral("IDrawable{linkID=30} interface")));
    EXPECT_TRUE(preview.contains(QStringLiteral("procedure Draw(Canvas: TCanvas);")));
    EXPECT_FALSE(preview.contains(QStringLiteral("__")));
    EXPECT_FALSE(preview.contains(QStringLiteral("Run-time only")));
}

// OK stays disabled until the declaration names a member. "property" alone is not enough, but
// "property Radius" is.
TEST_F(NewMemberDialog, OkWaitsForAMemberName)
{
    Frame().eDeclaration->clear();
    EXPECT_FALSE(Ok()->isEnabled());
    QTest::keyClicks(Frame().eDeclaration, QStringLiteral("property"));
    EXPECT_FALSE(Ok()->isEnabled());
    QTest::keyClicks(Frame().eDeclaration, QStringLiteral(" Radius"));
    EXPECT_TRUE(Ok()->isEnabled());
}

// With the class at topic 20, OK adds three topics numbered 21 to 23: the member, its See Also
// topic and the class's property list. No fourth topic is added, and all of it forms one undo
// step. The visibility chosen just before OK applies, and afterwards the class list is empty.
TEST_F(NewMemberDialog, OkCreatesTheMemberFromWhatTheDialogShowsNow)
{
    const bool created = ExecuteWith([this] {
        Frame().cbClass->setCurrentIndex(0);
        Frame().eDeclaration->setText(QStringLiteral("property Radius: Integer;"));
        Frame().cbAddExample->click();
        // Changes after the last preview still count.
        Frame().rgVisibility->button(2)->setChecked(true);
        QTest::mouseClick(Ok(), Qt::LeftButton);
    });
    ASSERT_TRUE(created);
    EXPECT_EQ(1, undo.Count());
    const TQMTopic *member = doc.Topics()->FindTopic(21);
    ASSERT_NE(nullptr, member);
    EXPECT_EQ(QStringLiteral("Radius property"), member->Title());
    EXPECT_EQ(QStringLiteral("Radius - See Also"), doc.Topics()->FindTopic(22)->Title());
    EXPECT_EQ(QStringLiteral("TShape - Properties"), doc.Topics()->FindTopic(23)->Title());
    EXPECT_EQ(nullptr, doc.Topics()->FindTopic(24));
    TRichTextBuffer text;
    text.LoadLines(member->Text()->ToQStringList());
    EXPECT_FALSE(text.Text().contains(QStringLiteral("Run-time only"))); // published
    EXPECT_EQ(0, Frame().cbClass->count());
}

// Cancel adds no topic, records no undo step and leaves the document unmodified.
TEST_F(NewMemberDialog, CancelChangesNothing)
{
    const int topics = doc.Topics()->Count();
    const bool created = ExecuteWith([this] {
        Frame().cbClass->setCurrentIndex(0);
        QTest::mouseClick(dialog.Buttons()->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    });
    EXPECT_FALSE(created);
    EXPECT_EQ(topics, doc.Topics()->Count());
    EXPECT_EQ(0, undo.Count());
    EXPECT_FALSE(doc.Modified());
}

// The main window's command opens the dialog as the active modal widget, and the timer fills it in
// and presses OK. The shown flag proves the dialog appeared. The member gets the ID right after
// the class topic, and document events end up attached again.
TEST(NewMemberCommand, TheMainWindowsCommandOpensTheDialogAndCreatesTheMember)
{
    QTemporaryDir dir;
    TfrmQuillmarkAppMain window(dir.filePath(QStringLiteral("QMTPreferences.txt")));
    TAppMainModel &model = window.Model();
    TQuillmarkDoc &doc = *model.Doc();
    TQMTopic *classTopic = doc.Topics()->Add();
    classTopic->SetTitle(QStringLiteral("TCircle class"));
    doc.SetTopicIndex(classTopic->Index());
    model.RefreshViews();

    auto *action = window.findChild<QAction *>(QStringLiteral("CreateNewClassMemberTopic1"));
    ASSERT_NE(nullptr, action);
    EXPECT_TRUE(action->isEnabled());
    bool shown = false;
    QTimer::singleShot(0, &window, [&] {
        auto *dialog = qobject_cast<TfrmCreateNewClassMemberTopic *>(QApplication::activeModalWidget());
        if (!dialog)
            return;
        shown = true;
        EXPECT_EQ(QStringLiteral("Create New Class Member Topic..."), dialog->windowTitle());
        dialog->Frame()->cbClass->setCurrentIndex(0);
        dialog->Frame()->eDeclaration->setText(QStringLiteral("property Diameter: Double;"));
        QTest::mouseClick(dialog->Buttons()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    action->trigger();
    ASSERT_TRUE(shown);
    const TQMTopic *member = doc.Topics()->FindTopic(classTopic->TopicID() + 1);
    ASSERT_NE(nullptr, member);
    EXPECT_EQ(QStringLiteral("Diameter property"), member->Title());
    EXPECT_FALSE(model.DocEventsDetached());
}

} // namespace
