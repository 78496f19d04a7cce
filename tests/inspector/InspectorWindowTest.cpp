/*
 * GUI tests that show a TPvObjectInspector and drive it as a user would: cells are opened through
 * EditCell, typed into with QTest, and committed with Return or by moving to another row.
 * Drop-downs are answered from the keyboard, and modal dialogs are answered from a zero-delay
 * timer. The InspectorWindow fixture creates and shows the grid for each test, collects the
 * messages passed to OnShowError, and offers helpers that turn dotted property paths into model
 * indexes, editors and text boxes. Each test then checks both the inspected objects and what the
 * model reports for the cell.
 */
#include "InspectorSamples.h"
#include "QtPrinters.h"

#include "inspector/PvItemDelegate.h"
#include "inspector/PvItemListModel.h"
#include "inspector/PvObjectInspector.h"
#include "inspector/PvStringListEditor.h"

#include "quillmarkdoc/QMTopics.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontDialog>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using namespace Qt::StringLiterals;

namespace {

class InspectorWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Each test gets a new grid. The ASSERT waits until the window is exposed, so later clicks
        // and grabs reach a visible widget, and it stops the test otherwise.
        grid = std::make_unique<TPvObjectInspector>();
        grid->resize(360, 420);
        // Messages are collected instead of shown, so tests can compare the exact texts.
        grid->OnShowError = [this](const QString &message) { errors << message; };
        grid->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(grid.get()));
    }

    TPvInspector *Inspector() const { return grid->Inspector(); }

    // What the cell shows.
    QString Cell(const QString &path, int column = 1) const
    {
        // Column 0 is the name column, so the default of 1 is the first value. In multi-column
        // mode column n+1 shows object n, for example Cell("Color", 2) reads fonts[1].
        return grid->IndexOfItem(Inspector()->FindItem(path), column).data().toString();
    }

    // Opens the value cell's editor as a click on the cell would.
    QWidget *Open(const QString &path, int valueColumn = 0)
    {
        TPvItemProp *item = Inspector()->FindItem(path);
        EXPECT_NE(item, nullptr) << path.toStdString();
        // valueColumn counts value columns from 0, unlike Cell's column: Open("Color", 0) edits
        // fonts[0]. The result is null when no editor opens, as for read-only Count.
        grid->EditCell(item, valueColumn);
        return grid->CellEditor();
    }

    // Editors differ by edit style. An ellipsis edit wraps a line edit, an editable combo has one,
    // and anything else gives null.
    QLineEdit *TextBox(QWidget *editor) const
    {
        if (auto *ellipsis = qobject_cast<TPvEllipsisEdit *>(editor))
            return ellipsis->Edit();
        if (auto *combo = qobject_cast<QComboBox *>(editor))
            return combo->lineEdit();
        return qobject_cast<QLineEdit *>(editor);
    }

    // Picks a value from an open drop-down with the keyboard.
    void Pick(QComboBox *combo, const QString &value)
    {
        // The popup is opened first, so setting the view's current index and pressing Return act
        // as a real selection.
        combo->showPopup();
        const int row = combo->findText(value);
        // A failed ASSERT here only returns from Pick; the calling test goes on and fails at its
        // own checks.
        ASSERT_GE(row, 0) << value.toStdString();
        combo->view()->setCurrentIndex(combo->model()->index(row, 0));
        QTest::keyClick(combo->view(), Qt::Key_Return);
    }

    // Return commits once the event loop runs, as it does for a user.
    void Enter(QLineEdit *box)
    {
        // The commit happens when the event loop runs, so events are processed before the test
        // reads the objects.
        QTest::keyClick(box, Qt::Key_Return);
        QApplication::processEvents();
    }

    // Leaves the cell for another row, as a click elsewhere does.
    void Leave(const QString &path)
    {
        // Making a cell of another row current closes the open editor, as a click elsewhere would.
        grid->setCurrentIndex(grid->IndexOfItem(Inspector()->FindItem(path), 0));
        QApplication::processEvents();
    }

    // Runs while the next modal dialog is open.
    void WhenDialogOpens(std::function<void(QWidget *dialog)> work)
    {
        // The click that opens a modal dialog does not return until the dialog closes, so the work
        // is queued first and runs inside the dialog's event loop. It is captured by value because
        // this helper returns before the timer fires.
        QTimer::singleShot(0, [work]() {
            QWidget *dialog = QApplication::activeModalWidget();
            ASSERT_NE(dialog, nullptr);
            work(dialog);
        });
    }

    std::unique_ptr<TPvObjectInspector> grid;
    QStringList errors;
};

TEST_F(InspectorWindow, TwoTopicsEditedTogether)
{
    TQMTopic first;
    TQMTopic second;
    first.SetTitle(u"Foo"_s);
    second.SetTitle(u"FOO"_s);
    first.SetStatus(u"Draft"_s);
    second.SetStatus(u"Draft"_s);
    Inspector()->SetObjects({&first, &second});
    // The titles differ, so the shared cell is blank, while the equal statuses show their value.
    EXPECT_EQ(Cell(u"Title"_s), QString());
    EXPECT_EQ(Cell(u"Status"_s), u"Draft"_s);

    // Into the blank cell and out again without typing: nothing changes.
    QLineEdit *box = TextBox(Open(u"Title"_s));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), QString());
    Leave(u"Status"_s);
    EXPECT_EQ(first.Title(), u"Foo"_s);
    EXPECT_EQ(second.Title(), u"FOO"_s);

    box = TextBox(Open(u"Title"_s));
    ASSERT_NE(box, nullptr);
    // Text typed into the blank cell and committed with Return goes to both topics.
    QTest::keyClicks(box, u"Shared"_s);
    Enter(box);
    EXPECT_EQ(first.Title(), u"Shared"_s);
    EXPECT_EQ(second.Title(), u"Shared"_s);
    EXPECT_EQ(Cell(u"Title"_s), u"Shared"_s);
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(InspectorWindow, EnumerationsAndSetsArePickedFromLists)
{
    TSampleShape shape;
    Inspector()->AddObject(&shape);

    // An enumeration opens as a combo box whose items are the names sorted.
    auto *kind = qobject_cast<QComboBox *>(Open(u"Kind"_s));
    ASSERT_NE(kind, nullptr);
    QStringList offered;
    for (int i = 0; i < kind->count(); ++i)
        offered << kind->itemText(i);
    EXPECT_EQ(offered, (QStringList{u"skArrow"_s, u"skCircle"_s, u"skSquare"_s}));
    Pick(kind, u"skArrow"_s);
    EXPECT_EQ(shape.Kind(), TSampleShape::skArrow);
    EXPECT_EQ(Cell(u"Kind"_s), u"skArrow"_s);

    // A long list shows DropDownRows values at once.
    auto *color = qobject_cast<QComboBox *>(Open(u"Color"_s));
    ASSERT_NE(color, nullptr);
    EXPECT_EQ(color->maxVisibleItems(), Inspector()->DropDownRows());
    EXPECT_GT(color->count(), Inspector()->DropDownRows());
    Pick(color, u"clTeal"_s);
    // Picking a colour by name writes that colour's integer into the int property.
    EXPECT_EQ(shape.Color(), 0x808000);

    // Style is expanded first so its member row has an index that can be edited.
    grid->expand(grid->IndexOfItem(Inspector()->FindItem(u"Style"_s)));
    auto *italic = qobject_cast<QComboBox *>(Open(u"Style.fsItalic"_s));
    ASSERT_NE(italic, nullptr);
    Pick(italic, u"True"_s);
    EXPECT_EQ(shape.Style(), TFontStyles(fsItalic));
    // The parent set cell is read again after the member commit and shows the new set.
    EXPECT_EQ(Cell(u"Style"_s), u"[fsItalic]"_s);
}

TEST_F(InspectorWindow, ReadOnlyRowRefusesEdits)
{
    TSampleShape shape;
    Inspector()->AddObject(&shape);
    // The value cell has no editable flag, so Open gives no editor and keys typed into the
    // viewport change nothing.
    const QModelIndex count = grid->IndexOfItem(Inspector()->FindItem(u"Count"_s), 1);
    EXPECT_FALSE(count.flags().testFlag(Qt::ItemIsEditable));
    EXPECT_EQ(Open(u"Count"_s), nullptr);
    QTest::keyClicks(grid->viewport(), u"9"_s);
    EXPECT_EQ(shape.Count(), 3);
    EXPECT_EQ(Cell(u"Count"_s), u"3"_s);
}

TEST_F(InspectorWindow, ThrowingValidatorRevertsAndShowsTheMessage)
{
    TSampleShape a;
    TSampleShape b;
    Inspector()->SetObjects({&a, &b});
    // The validator throws only above 50, so the 77 typed below is refused.
    Inspector()->OnValidate = [](TPvItemList *, TPvItemProp *, int, const QString &value) {
        if (value.toInt() > 50)
            throw Exception(u"Too wide"_s);
    };
    QLineEdit *box = TextBox(Open(u"Width"_s));
    ASSERT_NE(box, nullptr);
    // Selecting all makes the typed "77" replace the shown 10 instead of being appended to it.
    box->selectAll();
    QTest::keyClicks(box, u"77"_s);
    Enter(box);
    // The message reaches OnShowError, neither shape is written, and the cell shows the old 10
    // again.
    EXPECT_EQ(errors, QStringList{u"\"77\" is not a valid Integer value: Too wide"_s});
    EXPECT_EQ(a.Writes + b.Writes, 0);
    EXPECT_EQ(Cell(u"Width"_s), u"10"_s);
    // Opened again, the box holds the old value.
    box = TextBox(Open(u"Width"_s));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), u"10"_s);
}

TEST_F(InspectorWindow, CategoriesShowInTheirOrder)
{
    TQMTopic topic;
    // AKeywords and Keywords share the Search heading, which checks that two properties can join
    // one category.
    Inspector()->Items()->SetCategories({u"Title=Text"_s, u"Keywords=Search"_s, u"AKeywords=Search"_s});
    Inspector()->SetArrangeByCategory(true);
    Inspector()->AddObject(&topic);
    QStringList headings;
    for (int row = 0; row < grid->Model()->rowCount(); ++row)
        headings << grid->Model()->index(row, 0).data().toString();
    // Headings come in the order they were first needed, entries by name.
    EXPECT_EQ(headings, (QStringList{u"Search"_s, u"Miscellaneous"_s, u"Text"_s}));
    const QModelIndex search = grid->Model()->index(0, 0);
    // The first heading is expanded and spans the columns. Its entries are sorted by name, and the
    // heading row uses a bold font.
    EXPECT_TRUE(grid->isExpanded(search));
    EXPECT_TRUE(grid->isFirstColumnSpanned(0, QModelIndex()));
    EXPECT_EQ(grid->Model()->index(0, 0, search).data().toString(), u"AKeywords"_s);
    EXPECT_EQ(grid->Model()->index(1, 0, search).data().toString(), u"Keywords"_s);
    EXPECT_TRUE(grid->Model()->index(1, 0).data(Qt::FontRole).value<QFont>().bold());
}

TEST_F(InspectorWindow, LaterPresetWinsTheEditStyle)
{
    TQMTopic topic;
    // Both presets set the edit style. byType matches on name and type and supplies a pick list,
    // and because it is added later its drop-down replaces byName's ellipsis.
    TPvPropertyPreset *byName = Inspector()->Presets()->Add(u"Status dialog"_s);
    byName->MatchTypes = {mtPropertyName};
    byName->PropNames = {u"Status"_s};
    byName->Actions = {pftEditStyle};
    byName->EditStyle = esEllipsis;
    TPvPropertyPreset *byType = Inspector()->Presets()->Add(u"Status list"_s);
    byType->MatchTypes = {mtPropertyName, mtPropertyType};
    byType->PropNames = {u"Status"_s};
    byType->TypeKinds = {tkUString};
    byType->Actions = {pftEditStyle};
    byType->SetPickList({u"Draft"_s, u"Review"_s, u"Done"_s});
    Inspector()->AddObject(&topic);
    auto *status = qobject_cast<QComboBox *>(Open(u"Status"_s));
    ASSERT_NE(status, nullptr);
    Pick(status, u"Review"_s);
    EXPECT_EQ(topic.Status(), u"Review"_s);
}

TEST_F(InspectorWindow, StringListEditorCommitsThroughTheChangeEvents)
{
    TSampleShape a;
    TSampleShape b;
    a.SetLines({u"old"_s});
    // With one shape inspected, the Lines hint shows its text. The second shape is added only
    // afterwards, for the commit.
    Inspector()->AddObject(&a);
    EXPECT_EQ(Inspector()->FindItem(u"Lines"_s)->Hint(), u"old"_s);
    Inspector()->AddObject(&b);
    QStringList events;
    Inspector()->OnPropertyChanging = [&](TPvInspector *, TPvItemProp *item) {
        events << u"changing "_s + item->Name();
    };
    Inspector()->OnPropertyChanged = [&](TPvInspector *, TPvItemProp *item) {
        events << u"changed "_s + item->Name();
    };

    // A string list opens as an ellipsis edit with a read-only text box, so it can only be changed
    // through the dialog.
    auto *ellipsis = qobject_cast<TPvEllipsisEdit *>(Open(u"Lines"_s));
    ASSERT_NE(ellipsis, nullptr);
    EXPECT_TRUE(ellipsis->Edit()->isReadOnly());
    QStringList counters;
    // The counters record the line count after each memo step: 1 for "old", 0 after clearing, then
    // 1 and 2 as lines are typed.
    WhenDialogOpens([&](QWidget *dialog) {
        auto *editor = qobject_cast<TPvStringListEditor *>(dialog);
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(editor->windowTitle(), u"String List Editor"_s);
        counters << editor->Counter()->text();
        editor->Memo()->clear();
        counters << editor->Counter()->text();
        QTest::keyClicks(editor->Memo(), u"one"_s);
        counters << editor->Counter()->text();
        QTest::keyClick(editor->Memo(), Qt::Key_Return);
        QTest::keyClicks(editor->Memo(), u"two"_s);
        counters << editor->Counter()->text();
        editor->accept();
    });
    // The click opens the modal editor. The queued work accepts it, and the click returns after
    // the commit.
    QTest::mouseClick(ellipsis->Button(), Qt::LeftButton);
    EXPECT_EQ(counters, (QStringList{u"1 line"_s, u"0 lines"_s, u"1 line"_s, u"2 lines"_s}));
    EXPECT_EQ(a.Lines(), (QStringList{u"one"_s, u"two"_s}));
    EXPECT_EQ(b.Lines(), (QStringList{u"one"_s, u"two"_s}));
    // One commit to both shapes fires a single changing/changed pair.
    EXPECT_EQ(events, (QStringList{u"changing Lines"_s, u"changed Lines"_s}));

    // Cancel changes nothing.
    events.clear();
    ellipsis = qobject_cast<TPvEllipsisEdit *>(Open(u"Lines"_s));
    ASSERT_NE(ellipsis, nullptr);
    // The memo is changed and then rejected, so neither the shapes nor the events may change.
    WhenDialogOpens([](QWidget *dialog) {
        auto *editor = qobject_cast<TPvStringListEditor *>(dialog);
        ASSERT_NE(editor, nullptr);
        editor->Memo()->setPlainText(u"three"_s);
        editor->reject();
    });
    QTest::mouseClick(ellipsis->Button(), Qt::LeftButton);
    EXPECT_EQ(a.Lines(), (QStringList{u"one"_s, u"two"_s}));
    EXPECT_TRUE(events.isEmpty());
}

TEST_F(InspectorWindow, FontDialogChangesEveryInspectedFont)
{
    TSampleShape a;
    TSampleShape b;
    Inspector()->SetObjects({&a, &b});
    int changes = 0;
    Inspector()->OnPropertyChanged = [&](TPvInspector *, TPvItemProp *) { ++changes; };
    // The Font row also opens as a read-only ellipsis edit. The dialog's choice of size 14 and
    // italic must reach both shapes' fonts with one change event.
    auto *ellipsis = qobject_cast<TPvEllipsisEdit *>(Open(u"Font"_s));
    ASSERT_NE(ellipsis, nullptr);
    EXPECT_TRUE(ellipsis->Edit()->isReadOnly());
    WhenDialogOpens([](QWidget *dialog) {
        auto *fonts = qobject_cast<QFontDialog *>(dialog);
        ASSERT_NE(fonts, nullptr);
        QFont chosen = fonts->currentFont();
        chosen.setPointSize(14);
        chosen.setItalic(true);
        fonts->setCurrentFont(chosen);
        fonts->accept();
    });
    QTest::mouseClick(ellipsis->Button(), Qt::LeftButton);
    EXPECT_EQ(changes, 1);
    for (const TSampleShape *shape : {&a, &b}) {
        EXPECT_EQ(shape->Font()->Size(), 14);
        EXPECT_TRUE(shape->Font()->Style().testFlag(fsItalic));
    }
    EXPECT_EQ(Cell(u"Font.Size"_s), u"14"_s);
}

TEST_F(InspectorWindow, IniPageEditsNameValuePairs)
{
    // With both views, page 1 is a grid holding one row per Name=Value line. Accepting writes the
    // edited cell back to Lines and to the memo text.
    TPvStringListEditor editor({svNormal, svINI});
    editor.SetLines({u"Size=10"_s, u"Name=Arial"_s});
    editor.Pages()->setCurrentIndex(1);
    ASSERT_EQ(editor.IniGrid()->rowCount(), 2);
    EXPECT_EQ(editor.IniGrid()->item(1, 1)->text(), u"Arial"_s);
    editor.IniGrid()->item(0, 1)->setText(u"12"_s);
    editor.accept();
    EXPECT_EQ(editor.Lines(), (QStringList{u"Size=12"_s, u"Name=Arial"_s}));
    EXPECT_EQ(editor.Memo()->toPlainText(), u"Size=12\nName=Arial"_s);

    TPvStringListEditor memoOnly({svNormal});
    // With a single view the tab bar stays hidden, and an empty memo counts "0 lines".
    EXPECT_FALSE(memoOnly.Pages()->tabBar()->isVisible());
    EXPECT_EQ(memoOnly.Counter()->text(), u"0 lines"_s);
}

TEST_F(InspectorWindow, DestroyedTopicIsDroppedFromTheGrid)
{
    auto first = std::make_unique<TQMTopic>();
    TQMTopic second;
    first->SetTitle(u"Gone"_s);
    second.SetTitle(u"Kept"_s);
    Inspector()->SetObjects({first.get(), &second});
    grid->expandAll();
    QLineEdit *box = TextBox(Open(u"Title"_s));
    ASSERT_NE(box, nullptr);
    QTest::keyClicks(box, u"Typed"_s);

    // The first topic is destroyed while its editor is open with typed text.
    first.reset();
    // Painting and leaving the cell before the rescan touch only what is left.
    (void)grid->grab();
    Enter(box);
    EXPECT_EQ(second.Title(), u"Typed"_s);
    // Processing events lets the rescan requested on destruction run, which leaves the grid with
    // only the second topic.
    QApplication::processEvents();
    EXPECT_EQ(Inspector()->Objects(), std::vector<TObject *>{&second});
    EXPECT_EQ(Cell(u"Title"_s), u"Typed"_s);
    (void)grid->grab();
}

TEST_F(InspectorWindow, StatusFontsOneColumnEach)
{
    TFont fonts[3];
    fonts[1].SetColor(clRed);
    fonts[2].SetStyle(fsBold);
    // Three plain fonts in multi-column mode give four model columns: one for names and one per
    // font.
    TPvDisplayOptions options = Inspector()->DisplayOptions();
    options += doMultiColValues;
    Inspector()->SetDisplayOptions(options);
    // The first caption heads the name column, and the rest head the value columns in object
    // order.
    Inspector()->SetTitleCaptions({u"Font"_s, u"Draft"_s, u"Review"_s, u"Done"_s});
    Inspector()->SetObjects({&fonts[0], &fonts[1], &fonts[2]});
    EXPECT_EQ(grid->Model()->columnCount(), 4);
    EXPECT_EQ(grid->Model()->headerData(2, Qt::Horizontal).toString(), u"Review"_s);
    EXPECT_EQ(Cell(u"Color"_s, 2), u"clRed"_s);
    EXPECT_EQ(Cell(u"Style"_s, 3), u"[fsBold]"_s);
    // The changed values, and only they, show in the changed-value font.
    const auto bold = [&](const QString &path, int column) {
        return grid->IndexOfItem(Inspector()->FindItem(path), column)
            .data(Qt::FontRole)
            .value<QFont>()
            .bold();
    };
    EXPECT_FALSE(bold(u"Color"_s, 1));
    EXPECT_TRUE(bold(u"Color"_s, 2));
    EXPECT_TRUE(bold(u"Style"_s, 3));

    // Value column 0 is fonts[0], so only its colour changes and fonts[1] keeps red.
    auto *color = qobject_cast<QComboBox *>(Open(u"Color"_s, 0));
    ASSERT_NE(color, nullptr);
    Pick(color, u"clBlue"_s);
    EXPECT_EQ(fonts[0].Color(), clBlue);
    EXPECT_EQ(fonts[1].Color(), clRed);
}

// With QM_SCREENSHOT_DIR set, leaves a picture of a topic's properties there:
// categories, the drop-down of an enumeration open, a changed value.
TEST_F(InspectorWindow, Screenshot)
{
    const QString folder = qEnvironmentVariable("QM_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "QM_SCREENSHOT_DIR not set";
    TQMTopic topic;
    topic.SetTitle(u"TWidget class"_s);
    topic.SetKeywords(u"TWidget;widgets"_s);
    topic.SetStatus(u"Review"_s);
    topic.SetBrowseSequenceNum(20);
    // Registering the topic's defaults lets the changed values show in the changed-value font in
    // the picture.
    TPvInspector::RegisterDefaults<TQMTopic>();
    TSampleShape shape;
    shape.SetWidth(24);
    Inspector()->Items()->SetCategories({u"Title=Text"_s, u"Keywords=Search"_s, u"AKeywords=Search"_s,
                                         u"DelphiKeywords=Search"_s, u"Text=Text"_s, u"Status=Workflow"_s,
                                         u"Bookmark=Workflow"_s, u"BuildTag=Workflow"_s});
    Inspector()->SetArrangeByCategory(true);
    Inspector()->AddObject(&topic);
    grid->resize(380, 470);
    auto *bookmark = qobject_cast<QComboBox *>(Open(u"Bookmark"_s));
    ASSERT_NE(bookmark, nullptr);
    bookmark->showPopup();
    QApplication::processEvents();
    // A grab of the grid does not include the popup's separate window. The popup is grabbed on its
    // own and painted at its position mapped into the grid's coordinates.
    QImage image = grid->grab().toImage();
    QWidget *popup = bookmark->view()->window();
    QPainter painter(&image);
    painter.drawPixmap(grid->mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))), popup->grab());
    painter.end();
    EXPECT_TRUE(image.save(QDir(folder).filePath(u"inspector-topic.png"_s)));

    // The popup is closed and the cell left before the shape replaces the topic and categories are
    // turned off.
    bookmark->hidePopup();
    Leave(u"Title"_s);
    Inspector()->SetArrangeByCategory(false);
    Inspector()->SetObjects({&shape});
    grid->expandAll();
    auto *kind = qobject_cast<QComboBox *>(Open(u"Kind"_s));
    ASSERT_NE(kind, nullptr);
    kind->showPopup();
    QApplication::processEvents();
    image = grid->grab().toImage();
    popup = kind->view()->window();
    // A second painter is used for the new image; the first one was ended on the previous image.
    QPainter second(&image);
    second.drawPixmap(grid->mapFromGlobal(popup->mapToGlobal(QPoint(0, 0))), popup->grab());
    second.end();
    EXPECT_TRUE(image.save(QDir(folder).filePath(u"inspector-shape.png"_s)));
    kind->hidePopup();
}

} // namespace
