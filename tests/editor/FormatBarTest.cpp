// The format bar and the text-macro box on the offscreen platform: the
// buttons and boxes follow the editor's selection without ever marking the
// topic modified, their changes reach the topic, and a macro applied is in
// the topic at once.

#include "EditorTestSupport.h"
#include "QtPrinters.h"

#include "editor/window/ContentsPage.h"
#include "editor/window/FormatBar.h"
#include "editor/window/QuillmarkAppMain.h"
#include "editor/window/TopicsPage.h"
#include "richtext/RichTextView.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Opens the main window on the offscreen platform with a copy of the example project and clicks
// the first topic so the editor holds it. Every error the window shows is collected, and TearDown
// fails the test for any not cleared.
class FormatBar : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        project = CopyProject(dir, u"Lib.qmp"_s);
        window = std::make_unique<TfrmQuillmarkAppMain>(dir.filePath(u"QMTPreferences.txt"_s));
        window->OnShowError = [this](const QString &message) { errors << message; };
        // Every save question answers No, so no test blocks on a dialog.
        window->OnAskYesNoCancel = [](const QString &) { return TQuerySaveAnswer::No; };
        window->show();
        // Made active so the focus moves the tests make apply to this window.
        QApplication::setActiveWindow(window.get());
        // Passing the project path opens it; anything but Done stops the fixture.
        ASSERT_EQ(window->ProcessCommandLine({project}), TAppMainModel::TCommandLineResult::Done);
        page = window->TopicsPage();
        editor = page->reTopicText();
        bar = window->FormatControls();
        QListWidget *list = page->lbTopics();
        // Clicks the centre of the first item's rectangle, selecting topic 0 as a user would
        // rather than by setting the row.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
        ASSERT_TRUE(page->HasCurrentTopic());
        // Brings the actions' checked and enabled states in line with the selection before a test
        // reads them.
        window->UpdateActions();
    }

    void TearDown() override { EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString(); }

    // Looks an action up by its object name, such as "FormatBold1".
    QAction *Action(const char16_t *name) const { return window->Action(QString::fromUtf16(name)); }
    // The topic the document marks current, which the editor is showing.
    TQMTopic *Current() const { return window->Doc()->Topics()->Items(window->Doc()->TopicIndex()); }
    // Chooses an entry as the user does.
    static void Choose(QComboBox *box, const QString &text)
    {
        // findText gives -1 for a missing entry; the assertion stops Choose with that text in the
        // message.
        const int index = box->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        box->setCurrentIndex(index);
        // setCurrentIndex does not emit activated, which Qt emits only for a user's choice, so it
        // is emitted here to stand for that choice.
        emit box->activated(index);
    }

    QTemporaryDir dir;
    QString project;
    std::unique_ptr<TfrmQuillmarkAppMain> window;
    TTopicsPage *page = nullptr;
    TRichTextView *editor = nullptr;
    TFormatBar *bar = nullptr;
    QStringList errors;
};

TEST_F(FormatBar, MovingTheCaretOnlyShowsTheFormats)
{
    editor->setFocus();
    const QStringList text = Current()->Text()->ToQStringList();
    // The title line is bold, blue and 16 points; the next line is plain.
    QTest::keyClick(editor, Qt::Key_Home, Qt::ControlModifier);
    // Ctrl+Home then Right leaves the caret after the title's first character, inside its
    // formatting.
    QTest::keyClick(editor, Qt::Key_Right);
    EXPECT_TRUE(Action(u"FormatBold1")->isChecked());
    EXPECT_EQ(bar->cbFontSize()->currentText(), u"16"_s);
    EXPECT_EQ(bar->cbColor()->currentText(), u"Blue"_s);
    QTest::keyClick(editor, Qt::Key_Down);
    // Shift+Right selects one character of the second line, so the boxes show that character's
    // attributes.
    QTest::keyClick(editor, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_FALSE(Action(u"FormatBold1")->isChecked());
    EXPECT_EQ(bar->cbFontSize()->currentText(), u"10"_s);
    EXPECT_EQ(bar->cbFontName()->currentText(), u"Arial"_s);
    EXPECT_TRUE(Action(u"FormatAlignLeft1")->isChecked());
    // Reading formats into the bar must mark neither the editor nor the model modified.
    EXPECT_FALSE(editor->Modified());
    EXPECT_FALSE(window->Model().IsModified());
    // Taking the focus from the editor lets any write-back happen; the topic text must still equal
    // what it was.
    page->lbTopics()->setFocus();
    EXPECT_EQ(Current()->Text()->ToQStringList(), text);
}

TEST_F(FormatBar, ASizeChosenReachesTheTopicAtOnce)
{
    editor->setFocus();
    editor->selectAll();
    // 12 points over the whole text, whose title was 16 and body 10.
    Choose(bar->cbFontSize(), u"12"_s);
    // Offset 0 lies in the title and offset 40 in the body; both now read 12.
    editor->Buffer().SetSelection(0, 1);
    EXPECT_EQ(editor->Buffer().SelAttributes().size, 12);
    editor->Buffer().SetSelection(40, 1);
    EXPECT_EQ(editor->Buffer().SelAttributes().size, 12);
    // The topic has the new size, although the editor never lost the focus.
    EXPECT_TRUE(Current()->Text()->ToQStringList().join(u'\n').contains(u"\\fs24"_s))
        << Current()->Text()->ToQStringList().join(u'\n').toStdString();
    // RTF counts \fs in half points, so 12 points is \fs24 and the title's old 16 points, \fs32,
    // must be gone.
    EXPECT_FALSE(Current()->Text()->ToQStringList().join(u'\n').contains(u"\\fs32"_s));
    EXPECT_TRUE(window->Model().IsModified());
}

TEST_F(FormatBar, StyleAndAlignmentCommandsChangeTheSelection)
{
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_Home, Qt::ControlModifier);
    // Down from the start, then Shift+End, selects the whole second line.
    QTest::keyClick(editor, Qt::Key_Down);
    QTest::keyClick(editor, Qt::Key_End, Qt::ShiftModifier);
    // Refreshed so the toggles read the selection's current state.
    window->UpdateActions();
    Action(u"FormatBold1")->trigger();
    Action(u"FormatAlignCenter1")->trigger();
    EXPECT_TRUE(Action(u"FormatBold1")->isChecked());
    EXPECT_TRUE(Action(u"FormatAlignCenter1")->isChecked());
    EXPECT_FALSE(Action(u"FormatAlignLeft1")->isChecked());
    EXPECT_TRUE(editor->Buffer().SelAttributes().style.testFlag(TFont::fsBold));
    EXPECT_EQ(editor->Buffer().ParaAttributes().alignment, TParaAlignment::Center);
    EXPECT_TRUE(editor->Modified());
    // Bold triggered again on the now bold selection turns it off.
    Action(u"FormatBold1")->trigger();
    EXPECT_FALSE(editor->Buffer().SelAttributes().style.testFlag(TFont::fsBold));
}

TEST_F(FormatBar, AnAppliedMacroIsInTheTopicAtOnce)
{
    QComboBox *macros = window->cbTextMacros();
    ASSERT_GT(macros->count(), 0);
    // Choosing puts the macro in the box only; the apply action does the work.
    Choose(macros, u"*TopicTitle"_s);
    // Choosing alone applies nothing.
    EXPECT_FALSE(editor->Modified());
    EXPECT_FALSE(window->Model().IsModified());
    const QStringList before = Current()->Text()->ToQStringList();
    // The macro is applied over these ten characters from offset 20.
    editor->Buffer().SetSelection(20, 10);
    window->UpdateActions();
    ASSERT_TRUE(Action(u"ApplyTextMacro1")->isEnabled());
    Action(u"ApplyTextMacro1")->trigger();
    EXPECT_TRUE(window->Doc()->Modified());
    // The applied text goes into the topic at once, which leaves the editor unmodified while the
    // document is modified.
    EXPECT_FALSE(editor->Modified());
    const QStringList after = Current()->Text()->ToQStringList();
    EXPECT_NE(after, before);
    // The second paragraph now has a bold 16-point run as the title has.
    EXPECT_EQ(after.join(u'\n').count(u"\\fs32"_s), before.join(u'\n').count(u"\\fs32"_s) + 1);

    // A syntax macro is refused with its message, and changes nothing.
    Choose(macros, u"*SourceCode"_s);
    // A syntax macro shows "Feature disabled" through OnShowError.
    Action(u"ApplyTextMacro1")->trigger();
    EXPECT_EQ(errors, QStringList{u"Feature disabled"_s});
    // Cleared so TearDown does not count the expected message.
    errors.clear();
    EXPECT_EQ(Current()->Text()->ToQStringList(), after);
}

TEST_F(FormatBar, TheMacroBoxKeepsItsChoiceWhenTheListChanges)
{
    QComboBox *macros = window->cbTextMacros();
    Choose(macros, u"*TopicText"_s);
    // A name that sorts first refills the box and shifts every index by one; the choice is kept by
    // name.
    window->Doc()->TextMacros()->Add()->SetName(u"*AAA first"_s);
    EXPECT_EQ(macros->currentText(), u"*TopicText"_s);
    EXPECT_EQ(macros->itemText(0), u"*AAA first"_s);
    // Renaming the newest macro moves it to the end of the sorted list, and the choice is still
    // kept.
    window->Doc()->TextMacros()->Items(window->Doc()->TextMacros()->Count() - 1)->SetName(u"zzz last"_s);
    EXPECT_EQ(macros->currentText(), u"*TopicText"_s);
    EXPECT_EQ(macros->itemText(macros->count() - 1), u"zzz last"_s);
}

TEST_F(FormatBar, TheDocumentFontReachesTheWindowButNotTheTopicText)
{
    const QFont editorFont = editor->font();
    TFont font;
    font.SetName(u"Courier New"_s);
    font.SetHeight(-16);
    font.SetStyle(TFont::fsBold);
    font.SetColor(0x0000FF);
    // The window and the topic list take the document font; the rich-text editor keeps the font
    // saved before.
    window->Doc()->SetFont(&font);
    EXPECT_TRUE(window->font().bold());
    EXPECT_TRUE(page->lbTopics()->font().bold());
    EXPECT_EQ(editor->font(), editorFont);
}

TEST_F(FormatBar, TheBoxesFollowTheShownTopic)
{
    EXPECT_TRUE(bar->cbFontName()->isEnabled());
    EXPECT_TRUE(bar->cbColor()->isVisible());
    // On the contents page the colour box is hidden once the bar lays itself out.
    window->PageControl()->setCurrentWidget(window->ContentsPage());
    window->UpdateActions();
    // The bar lays itself out when the loop runs.
    QApplication::processEvents();
    EXPECT_FALSE(bar->cbColor()->isVisible());
    window->PageControl()->setCurrentWidget(page);
    // With no topic shown, the font boxes and the Font action are disabled.
    page->ShowNoTopic();
    window->UpdateActions();
    EXPECT_FALSE(bar->cbFontName()->isEnabled());
    EXPECT_FALSE(Action(u"FormatFont1")->isEnabled());
}
