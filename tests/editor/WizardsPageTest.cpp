// The wizard page in the main window on the offscreen platform: the Run
// rule, the selection commands on the list, a Move run through the run frame
// with its undo step, a Sort run's summary and a cancelled run.

#include "EditorTestSupport.h"

#include "editor/window/ClassHierarchyTab.h"
#include "editor/window/GenerateHierarchyDialog.h"
#include "editor/window/FixDelphiLinksTab.h"
#include "editor/window/MoveTopicsTab.h"
#include "editor/window/QuillmarkAppMain.h"
#include "editor/window/SortTopicTextTab.h"
#include "editor/window/WizardsPage.h"
#include "foundation/Stream.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

namespace {

// Serializes the project so that whole states can be compared. The modified flag is put back, so
// taking a snapshot leaves the document as it was.
QByteArray ProjectBytes(TQuillmarkDoc &doc)
{
    const bool modified = doc.Modified();
    TMemoryStream stream;
    doc.SaveToStream(stream);
    doc.SetModified(modified);
    return stream.Bytes();
}

// Each test gets a fresh main window with its preferences file in a temporary directory. Errors
// and information messages are collected instead of shown, every confirmation is answered yes, and
// a copy of Lib.qmp is open on the wizard page.
class WizardsPage : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        window = std::make_unique<TfrmQuillmarkAppMain>(dir.filePath(u"QMTPreferences.txt"_s));
        window->OnShowError = [this](const QString &message) { errors << message; };
        page = window->WizardsPage();
        page->OnInformation = [this](const QString &message) { messages << message; };
        page->OnConfirm = [](const QString &) { return true; };
        window->PageControl()->setCurrentWidget(page);
        ASSERT_TRUE(window->Model().OpenFile(CopyProject(dir, u"Lib.qmp"_s)));
        // The tests use rows 0 to 2 and the last two rows, so the project must give more than
        // three entries.
        ASSERT_GT(page->Items().Count(), 3);
    }

    // Changes the check state through the view's model rather than the item list, so the tests see
    // how the page reacts to the view.
    void Check(int row, bool checked = true)
    {
        QAbstractItemModel *model = page->cklbItems()->model();
        model->setData(model->index(row, 0), checked ? Qt::Checked : Qt::Unchecked, Qt::CheckStateRole);
    }

    // Buttons are found by object name; a missing one fails the test at the assertion, which
    // returns only from this helper.
    void Click(const char16_t *name)
    {
        auto *button = page->findChild<QPushButton *>(QString::fromUtf16(name));
        ASSERT_NE(button, nullptr);
        button->click();
    }

    // Rows highlighted in the view, which is separate from being checked. They are sorted so
    // comparisons do not depend on the order the selection model reports.
    QList<int> HighlightedRows() const
    {
        QList<int> rows;
        for (const QModelIndex &index : page->cklbItems()->selectionModel()->selectedRows())
            rows << index.row();
        std::sort(rows.begin(), rows.end());
        return rows;
    }

    TQuillmarkDoc &Doc() { return *window->Doc(); }

    QTemporaryDir dir;
    std::unique_ptr<TfrmQuillmarkAppMain> window;
    TWizardsPage *page = nullptr;
    QStringList errors;
    QStringList messages;
};

TEST_F(WizardsPage, RunIsEnabledExactlyWhenSomethingIsChecked)
{
    QAction *run = page->actRunWizard();
    EXPECT_FALSE(run->isEnabled());
    Check(1);
    EXPECT_TRUE(run->isEnabled());
    EXPECT_EQ(page->lblSelectionCount()->text(), u"1 of %1 topics checked"_s.arg(page->Items().Count()));
    Click(u"btnSelectNone");
    EXPECT_FALSE(run->isEnabled());
    // A filter that unchecks what is not checked keeps the count at 0.
    page->eKeyword()->setText(u"e"_s);
    Click(u"btnFilterDeselect");
    EXPECT_EQ(page->Items().CheckedCount(), 0);
    Check(2);
    EXPECT_EQ(page->Items().CheckedCount(), 1);
    EXPECT_TRUE(run->isEnabled());
    Check(2, false);
    EXPECT_FALSE(run->isEnabled());
    Click(u"btnSelectAll");
    EXPECT_EQ(page->Items().CheckedCount(), page->Items().Count());
    EXPECT_TRUE(run->isEnabled());
    // Running with nothing checked is refused before anything happens.
    Click(u"btnSelectNone");
    const QByteArray before = ProjectBytes(Doc());
    // Called directly, since triggering a disabled action does nothing. The unchanged bytes and
    // the empty undo stack show that nothing ran.
    page->RunWizard();
    EXPECT_EQ(ProjectBytes(Doc()), before);
    EXPECT_EQ(window->Model().UndoStack().Count(), 0);
}

TEST_F(WizardsPage, SpaceTogglesEveryHighlightedEntryOnce)
{
    Check(0);
    QListView *list = page->cklbItems();
    list->setFocus();
    // Rows 0 to 2 are highlighted with row 0 already checked, so one Space must flip each row
    // exactly once: 0 off, 1 and 2 on, count 2, highlight kept.
    list->selectionModel()->select(QItemSelection(list->model()->index(0, 0), list->model()->index(2, 0)),
                                   QItemSelectionModel::ClearAndSelect);
    QTest::keyClick(list, Qt::Key_Space);
    EXPECT_FALSE(page->Items().At(0).Checked);
    EXPECT_TRUE(page->Items().At(1).Checked);
    EXPECT_TRUE(page->Items().At(2).Checked);
    EXPECT_EQ(page->Items().CheckedCount(), 2);
    EXPECT_EQ(HighlightedRows(), (QList<int>{0, 1, 2}));
}

TEST_F(WizardsPage, IncrementalSearchMovesTheCursorWithoutHighlighting)
{
    const TWizardItemList::Entry &third = page->Items().At(2);
    // Typing the third entry's number makes row 2 current without selecting any row.
    page->eIncrementalSearchWiz()->setText(QString::number(third.Number));
    EXPECT_EQ(page->cklbItems()->currentIndex().row(), 2);
    EXPECT_TRUE(HighlightedRows().isEmpty());
}

TEST_F(WizardsPage, MoveRenumbersTheCheckedTopicsInOneUndoStep)
{
    TAppMainModel &model = window->Model();
    const TWizardItemList::Entry first = page->Items().At(0);
    const TWizardItemList::Entry second = page->Items().At(1);
    // A to-do on the first topic shows that the move renumbers to-dos as well.
    model.ToDoList().AddNewToDo(first.Number).SetText(u"check the first"_s);
    const QByteArray before = ProjectBytes(Doc());
    const int destination = 900000;
    ASSERT_EQ(Doc().Topics()->FindTopic(destination), nullptr);

    page->pcWizards()->setCurrentWidget(page->MoveTopicsTab());
    page->MoveTopicsTab()->seMoveTopicsTo()->setValue(destination);
    // Increment mode with step 5 numbers the moved topics 900000, 900005 and so on.
    page->MoveTopicsTab()->SetOption(TMoveOption::Increment);
    page->MoveTopicsTab()->seMoveTopicInc()->setValue(5);
    // Checked in reverse order, yet row 0 gets 900000 and row 1 gets 900005 below, so the move
    // follows list order, not check order.
    Check(1);
    Check(0);
    page->findChild<QPushButton *>(u"btnRunWizard"_s)->click();

    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'\n').toStdString(); // the move shows no summary
    EXPECT_EQ(page->LastResult().Outcome, TWizardRunResult::roDone);
    EXPECT_EQ(Doc().Topics()->FindTopic(destination), first.Topic);
    EXPECT_EQ(Doc().Topics()->FindTopic(destination + 5), second.Topic);
    EXPECT_EQ(Doc().Topics()->FindTopic(first.Number), nullptr);
    // The to-do is the last in the list and now points at the new number.
    EXPECT_EQ(model.ToDoList().Item(model.ToDoList().Count() - 1).Topic(), destination);
    EXPECT_TRUE(model.ToDosModified());
    // After the run the model must not be left with its document events detached.
    EXPECT_FALSE(model.DocEventsDetached());
    // The refilled list shows the new numbers at the end, nothing checked,
    // and the moved topics highlighted.
    const int count = page->Items().Count();
    // 900000 and 900005 are above every other number, so in number order they are the last two
    // rows.
    EXPECT_EQ(page->Items().At(count - 2).Text, u"900000 %1"_s.arg(first.Title));
    EXPECT_EQ(page->Items().CheckedCount(), 0);
    EXPECT_FALSE(page->actRunWizard()->isEnabled());
    EXPECT_EQ(HighlightedRows(), (QList<int>{count - 2, count - 1}));

    // Undo through the model's stack brings back the project and the to-do.
    ASSERT_EQ(model.UndoStack().Count(), 1);
    TQuillmarkDocStack::TUndoCompanion companion;
    // Pop hands back the snapshot and fills the companion. The document is restored first, then
    // the companion runs, and afterwards both the bytes and the to-do match the state before the
    // move.
    std::unique_ptr<TQuillmarkDocSnapshot> snapshot = model.UndoStack().Pop(companion);
    Doc().Restore(*snapshot);
    ASSERT_TRUE(companion);
    companion();
    EXPECT_EQ(ProjectBytes(Doc()), before);
    EXPECT_EQ(model.ToDoList().Item(model.ToDoList().Count() - 1).Topic(), first.Number);
}

TEST_F(WizardsPage, SortTopicTextReportsItsCountAndACancelledRunChangesNothing)
{
    // Select See Also also puts See Also into the sort tab's protect field.
    Click(u"btnSelectSeeAlso");
    EXPECT_EQ(page->SortTopicTextTab()->leProtectSort()->text(), u"See Also"_s);
    Click(u"btnSelectAll");
    // Kept for the summary of the second run.
    const int checked = page->Items().CheckedCount();
    const QByteArray before = ProjectBytes(Doc());

    // While the run goes, the window's other commands wait and a close
    // cancels the run instead of closing.
    bool openLocked = false;
    bool closeRefused = false;
    // The progress value is ignored. Each call records the lock state and attempts a close, and
    // that refused close is where the roCancelled outcome below comes from.
    page->OnProgress = [&](int) {
        openLocked =
            !window->Action(u"FileOpen1"_s)->isEnabled() && !window->PageControl()->tabBar()->isEnabled();
        closeRefused = !window->close();
    };
    page->RunWizard();
    EXPECT_EQ(page->LastResult().Outcome, TWizardRunResult::roCancelled);
    EXPECT_TRUE(openLocked);
    EXPECT_TRUE(closeRefused);
    // Once the run ends, the commands and the tabs are enabled again.
    EXPECT_TRUE(window->Action(u"FileOpen1"_s)->isEnabled());
    EXPECT_TRUE(window->PageControl()->tabBar()->isEnabled());
    EXPECT_EQ(ProjectBytes(Doc()), before);
    EXPECT_EQ(window->Model().UndoStack().Count(), 0);
    // A cancelled run still reports one information message; its text is not checked.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_FALSE(page->Running());
    EXPECT_TRUE(page->btnCancel()->isEnabled() == false);

    messages.clear();
    // Without the hook nothing closes the window, so this run completes.
    page->OnProgress = nullptr;
    Click(u"btnSelectAll");
    page->RunWizard();
    EXPECT_EQ(page->LastResult().Outcome, TWizardRunResult::roDone);
    // The summary counts every checked topic, and as many rows as were sorted are highlighted
    // afterwards.
    EXPECT_EQ(messages, QStringList{u"%1 topics sorted"_s.arg(checked)});
    EXPECT_EQ(HighlightedRows().size(), checked);
}

} // namespace

namespace {

// Starting from page 0, each Wizards menu action brings the wizard page forward and selects its
// own tab.
TEST_F(WizardsPage, WizardsMenuShowsThePageAtTheWizardsTab)
{
    window->PageControl()->setCurrentIndex(0);
    window->Action(u"WizardMoveTopics1"_s)->trigger();
    EXPECT_EQ(window->PageControl()->currentWidget(), page);
    EXPECT_EQ(page->pcWizards()->currentWidget(), page->MoveTopicsTab());
    window->Action(u"WizardSortTopicText1"_s)->trigger();
    EXPECT_EQ(page->pcWizards()->currentWidget(), page->SortTopicTextTab());
    window->Action(u"WizardClassHierarchy1"_s)->trigger();
    EXPECT_EQ(page->pcWizards()->currentWidget(), page->ClassHierarchyTab());
    window->Action(u"WizardFixDelphiLinks1"_s)->trigger();
    EXPECT_EQ(page->pcWizards()->currentWidget(), page->FixDelphiLinksTab());
}

TEST_F(WizardsPage, ClassHierarchyRunsOnceItsStepsAreTaken)
{
    TClassHierarchyTab *tab = page->ClassHierarchyTab();
    page->pcWizards()->setCurrentWidget(tab);
    // Sets a fixed class-to-parent mapping and accepts at once; the return value reports the
    // accepted result to the tab.
    tab->OnShowGenerateDialog = [](TfrmGenHier &dialog) {
        dialog.SetMapping({{u"TGauge"_s, u"TObject"_s},
                           {u"TGaugeScale"_s, u"TPersistent"_s},
                           {u"TPersistent"_s, u"TObject"_s}});
        dialog.accept();
        return dialog.result() == QDialog::Accepted;
    };
    // Link definition always reports success.
    tab->OnDefineLinks = [](TQMLinks &) { return true; };
    tab->btnSelectClasses->click();
    // Select Classes checks 2 entries, yet Run stays off until the generate and link steps are
    // done.
    EXPECT_EQ(page->Items().CheckedCount(), 2);
    EXPECT_FALSE(page->actRunWizard()->isEnabled());
    tab->bbGenHier->click();
    tab->bbDefineLinks->click();
    EXPECT_TRUE(page->actRunWizard()->isEnabled());

    const int topics = Doc().Topics()->Count();
    tab->bbRunHier->click();
    // The two checked classes give two hierarchies, which add exactly two topics.
    EXPECT_EQ(messages, QStringList{u"2 hierarchies generated"_s});
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    EXPECT_EQ(Doc().Topics()->Count(), topics + 2);
    // The project's views were rebuilt, so the steps start again.
    EXPECT_FALSE(tab->bbRunHier->isEnabled());
    EXPECT_FALSE(page->actRunWizard()->isEnabled());
}

TEST_F(WizardsPage, AProjectOpenedUnderAnotherTabStartsTheHierarchyStepsAgain)
{
    TClassHierarchyTab *tab = page->ClassHierarchyTab();
    page->pcWizards()->setCurrentWidget(tab);
    tab->OnShowGenerateDialog = [](TfrmGenHier &dialog) {
        // Both classes map to TObject here, and only the steps up to Define Links are taken.
        dialog.SetMapping({{u"TGauge"_s, u"TObject"_s}, {u"TGaugeScale"_s, u"TObject"_s}});
        dialog.accept();
        return dialog.result() == QDialog::Accepted;
    };
    tab->OnDefineLinks = [](TQMLinks &) { return true; };
    tab->btnSelectClasses->click();
    tab->bbGenHier->click();
    ASSERT_TRUE(tab->bbDefineLinks->isEnabled());

    // The topics the dialog was given go away with the old project.
    page->pcWizards()->setCurrentWidget(page->SortTopicTextTab());
    // Opening Other.qmp while another tab is current must still reset the hierarchy steps once
    // this tab is shown again.
    ASSERT_TRUE(window->Model().OpenFile(CopyProject(dir, u"Other.qmp"_s)));
    page->pcWizards()->setCurrentWidget(tab);
    EXPECT_FALSE(tab->bbDefineLinks->isEnabled());
    EXPECT_FALSE(tab->bbRunHier->isEnabled());
}

} // namespace
