// The "Generate Class Hierarchy" dialog and the "Class Hierarchy" tab,
// driven through their widgets as a user drives them.

#include "editor/window/GenerateHierarchyDialog.h"
#include "editor/WizardItemList.h"
#include "editor/window/ClassHierarchyTab.h"
#include "quillmarkdoc/QuillmarkDoc.h"
#include "richtext/RichTextBuffer.h"
#include "wizards/ClassRegistry.h"
#include "wizards/WizardRunFrame.h"

#include "QtPrinters.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

QString S(const char *text)
{
    return QString::fromUtf8(text);
}

QByteArray FileBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The tree view as text: one item a line, a tab per level, "!" before a red one.
QString ShownTree(const QTreeWidget &tree)
{
    QString text;
    // The walk is a pre-order traversal with an explicit stack. Children are pushed in reverse so
    // the first child is popped first. For top items A and B, B is pushed before A, so A and all
    // of A's children print before B.
    std::vector<std::pair<const QTreeWidgetItem *, int>> pending;
    for (int i = tree.topLevelItemCount() - 1; i >= 0; --i)
        pending.emplace_back(tree.topLevelItem(i), 0);
    while (!pending.empty()) {
        const auto [item, level] = pending.back();
        pending.pop_back();
        // An item counts as red only when its column-0 foreground colour equals Qt::red exactly;
        // any other shade prints without the "!".
        const bool red = item->foreground(0).color() == QColor(Qt::red);
        text += QString(level, u'\t') + (red ? S("!") : QString()) + item->text(0) + u'\n';
        for (int i = item->childCount() - 1; i >= 0; --i)
            pending.emplace_back(item->child(i), level + 1);
    }
    return text;
}

// Renders the mapping grid as one "name=ancestor" string per row. A missing cell gives empty text,
// so a class with no ancestor yet shows as "TOdd=".
QStringList ShownMapping(const QTableWidget &grid)
{
    QStringList rows;
    for (int row = 0; row < grid.rowCount(); ++row) {
        const QTableWidgetItem *name = grid.item(row, 0);
        const QTableWidgetItem *ancestor = grid.item(row, 1);
        rows.append((name ? name->text() : QString()) + u'=' + (ancestor ? ancestor->text() : QString()));
    }
    return rows;
}

// The fixture holds a temporary directory with a two-line default hierarchy and one unit declaring
// TWidget from TComponent and TOdd from TNowhere. TNowhere appears in neither file, so its chain
// can never reach a root.
class GenerateHierarchyDialog : public testing::Test
{
protected:
    GenerateHierarchyDialog()
    {
        const QString defaults = dir.filePath(S("DefaultHierarchy.txt"));
        // The defaults chain TComponent to TPersistent to TObject, which is how the calculated
        // tree places TObject above TWidget.
        WriteFile(defaults, "TComponent=TPersistent\r\nTPersistent=TObject\r\n");
        unit = dir.filePath(S("Widgets.pas"));
        WriteFile(unit, "unit Widgets;\ninterface\ntype\n"
                        "  TWidget = class(TComponent)\n  end;\n"
                        "  TOdd = class(TNowhere)\n  end;\n"
                        "implementation\nend.\n");
        dialog = std::make_unique<TfrmGenHier>(defaults, BuiltInClassRegistry());
        // Every file prompt returns whatever `answers` holds when it is asked, so each test sets
        // `answers` before clicking a button that asks for file names.
        dialog->OnAskFileNames = [this](const QString &, const QString &, bool, bool) { return answers; };
        // Errors and warnings are collected instead of shown, so tests can count them and no modal
        // box blocks the run.
        dialog->OnShowError = [this](const QString &message) { errors.append(message); };
        dialog->OnShowWarning = [this](const QString &message) { warnings.append(message); };
        // Selecting TWidget and TOdd gives the two starting rows with empty ancestors that the
        // first test checks.
        TSelectedClasses selected;
        selected.Add(S("TWidget"), nullptr);
        selected.Add(S("TOdd"), nullptr);
        dialog->SetSelectedClasses(selected);
        // Buttons take clicks only once laid out.
        dialog->show();
    }

    void Calculate()
    {
        // Adds the unit as the only source and then runs the calculation, in that order, since
        // calculating reads the source list.
        answers = {unit};
        QTest::mouseClick(dialog->btnAddSources, Qt::LeftButton);
        QTest::mouseClick(dialog->btnCalculate, Qt::LeftButton);
    }

    void ClickOk()
    {
        QTest::mouseClick(dialog->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok),
                          Qt::LeftButton);
    }

    // `dir` is declared before `dialog`, and members are destroyed in reverse order, so the dialog
    // goes away before the temporary directory is removed.
    QTemporaryDir dir;
    QString unit;
    std::unique_ptr<TfrmGenHier> dialog;
    QStringList answers;
    QStringList errors;
    QStringList warnings;
};

TEST_F(GenerateHierarchyDialog, CalculatedFromTheUnitsAndShownWithUnresolvedRootsInRed)
{
    EXPECT_EQ(QStringList({S("TOdd="), S("TWidget=")}), ShownMapping(*dialog->vleMapping));
    Calculate();
    EXPECT_EQ(QStringList{unit}, dialog->SourceFiles());
    EXPECT_EQ(QStringList({S("TOdd=TNowhere"), S("TWidget=TComponent")}), ShownMapping(*dialog->vleMapping));
    // With TNowhere unmapped in both the unit and the defaults, AncestorUndefined reports true
    // here.
    EXPECT_TRUE(dialog->AncestorUndefined(0));

    // Switches pcHierarchy to its second page before the tree is read.
    dialog->pcHierarchy->setCurrentIndex(1);
    // TNowhere is a red root because nothing maps it further. TObject is a black root, with the
    // chain from the defaults and the unit nested under it.
    EXPECT_EQ(S("!TNowhere\n\tTOdd\nTObject\n\tTPersistent\n\t\tTComponent\n\t\t\tTWidget\n"),
              ShownTree(*dialog->TreeView1));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(GenerateHierarchyDialog, OkStaysOpenWhileAChainIsUnresolved)
{
    Calculate();
    ClickOk();
    // The first OK only warns and leaves the dialog open, since TNowhere still has no ancestor.
    EXPECT_EQ(QStringList{S("Some classes dependencies are still undefined")}, warnings);
    EXPECT_TRUE(dialog->isVisible());

    // The user gives TNowhere an ancestor of its own, with a stray blank.
    QTest::mouseClick(dialog->btnAddRow, Qt::LeftButton);
    // Row 2 is the row just added by btnAddRow. The leading and trailing blanks must not stop the
    // entry from resolving, as the following AncestorUndefined check shows.
    dialog->vleMapping->setItem(2, 0, new QTableWidgetItem(S(" TNowhere")));
    dialog->vleMapping->setItem(2, 1, new QTableWidgetItem(S("TObject ")));
    EXPECT_FALSE(dialog->AncestorUndefined(0));
    ClickOk();
    // The warning count stays at one, so the second OK accepts without warning again.
    EXPECT_EQ(1, warnings.size());
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(QDialog::Accepted, dialog->result());
}

TEST_F(GenerateHierarchyDialog, AnUnreadableUnitLeavesTheMappingAsItWas)
{
    // The second answer names a file that does not exist. Calculation reports one error and keeps
    // the rows it had before the click.
    answers = {unit, dir.filePath(S("Missing.pas"))};
    QTest::mouseClick(dialog->btnAddSources, Qt::LeftButton);
    QTest::mouseClick(dialog->btnCalculate, Qt::LeftButton);
    EXPECT_EQ(1, errors.size());
    EXPECT_EQ(QStringList({S("TOdd="), S("TWidget=")}), ShownMapping(*dialog->vleMapping));
}

TEST_F(GenerateHierarchyDialog, HierarchyFilesSaveAndLoadTheTreeAsShown)
{
    Calculate();
    // The save answer has no extension; the next lines expect the file under the same name with
    // ".chf" appended.
    answers = {dir.filePath(S("Widgets"))};
    QTest::mouseClick(dialog->btnSaveMapping, Qt::LeftButton);
    const QString saved = dir.filePath(S("Widgets.chf"));
    // Only the two leading bytes of the saved file are checked, not its full contents.
    EXPECT_TRUE(FileBytes(saved).startsWith("\xFF\xFE"));

    QTest::mouseClick(dialog->btnClearMapping, Qt::LeftButton);
    EXPECT_EQ(QStringList(), ShownMapping(*dialog->vleMapping));
    answers = {saved};
    QTest::mouseClick(dialog->btnLoadMapping, Qt::LeftButton);
    // The expected rows follow the saved tree in pre-order, one per non-root item. The loaded
    // mapping therefore also carries the default chain, not just the two unit classes.
    EXPECT_EQ(QStringList({S("TOdd=TNowhere"), S("TPersistent=TObject"), S("TComponent=TPersistent"),
                           S("TWidget=TComponent")}),
              ShownMapping(*dialog->vleMapping));
    // A freshly loaded mapping counts as unchanged.
    EXPECT_FALSE(dialog->MappingChanged());
    EXPECT_EQ(S("!TNowhere\n\tTOdd\nTObject\n\tTPersistent\n\t\tTComponent\n\t\t\tTWidget\n"),
              ShownTree(*dialog->TreeView1));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
}

TEST_F(GenerateHierarchyDialog, AMalformedHierarchyFileChangesNothing)
{
    Calculate();
    dialog->pcHierarchy->setCurrentIndex(1);
    const QString tree = ShownTree(*dialog->TreeView1);
    const QString broken = dir.filePath(S("Broken.chf"));
    // TDeep jumps from level 1 to level 3. Loading reports that one error and leaves both the
    // mapping and the tree exactly as they were.
    WriteFile(broken, "TObject\r\n\tTPersistent\r\n\t\t\tTDeep\r\n");
    answers = {broken};
    QTest::mouseClick(dialog->btnLoadMapping, Qt::LeftButton);
    EXPECT_EQ(QStringList{S("Invalid level (3) for item \"TDeep\"")}, errors);
    EXPECT_EQ(QStringList({S("TOdd=TNowhere"), S("TWidget=TComponent")}), ShownMapping(*dialog->vleMapping));
    EXPECT_EQ(tree, ShownTree(*dialog->TreeView1));
}

TEST_F(GenerateHierarchyDialog, SourceListsSaveLoadAndLoseEntriesToTheDeleteKey)
{
    // The paths include non-ASCII folder names to check they survive a save and load round trip;
    // the files themselves are never opened.
    const QStringList files{dir.filePath(S("Ünits/Main.pas")), dir.filePath(S("日本/Forms.pas")), unit};
    dialog->SetSourceFiles(files);
    answers = {dir.filePath(S("Units"))};
    QTest::mouseClick(dialog->btnSaveSources, Qt::LeftButton);
    QTest::mouseClick(dialog->btnClearSources, Qt::LeftButton);
    EXPECT_EQ(0, dialog->ListBox1->count());
    // The list was saved under a name without extension and is loaded back from the same name with
    // ".sls".
    answers = {dir.filePath(S("Units.sls"))};
    QTest::mouseClick(dialog->btnLoadSources, Qt::LeftButton);
    EXPECT_EQ(files, dialog->SourceFiles());

    dialog->ListBox1->item(1)->setSelected(true);
    // The Delete key removes only the selected entry, keeping the order of the rest.
    QTest::keyClick(dialog->ListBox1, Qt::Key_Delete);
    EXPECT_EQ(QStringList({files[0], files[2]}), dialog->SourceFiles());
}

TEST(GenerateHierarchyDialogDefaults, AMissingDefaultHierarchyIsSaidOnce)
{
    QTemporaryDir dir;
    // The directory is empty, so the default hierarchy file is absent.
    TfrmGenHier dialog(dir.filePath(S("DefaultHierarchy.txt")), BuiltInClassRegistry());
    EXPECT_FALSE(dialog.DefaultHierarchyWarning().isEmpty());
    EXPECT_EQ(dialog.DefaultHierarchyWarning(), dialog.lblDefaultHierarchy->text());
    EXPECT_FALSE(dialog.lblDefaultHierarchy->isHidden());
    // The warning is shown on the label rather than through a callback, and the default hierarchy
    // loads as empty.
    EXPECT_EQ(0, dialog.DefaultHierarchy().Count());
}

// The tab's three steps over a project with two class topics.
class ClassHierarchyTab : public testing::Test
{
protected:
    // The default hierarchy path points into an empty directory, so these tests run without
    // defaults.
    ClassHierarchyTab()
        : tab(dir.filePath(S("DefaultHierarchy.txt")))
    {
        AddTopic(10, S("TWidget class"));
        AddTopic(20, S("About the TWidget class"));
        AddTopic(30, S("Widgets overview"));
        items.Fill(*doc.Topics(), true);
        tab.Attach(items, doc);
        tab.OnShowError = [this](const QString &message) { errors.append(message); };
        // Warnings from the generate dialog go into the same list as the tab's errors, so the
        // counts below cover both.
        tab.GenerateDialog()->OnShowWarning = [this](const QString &message) { errors.append(message); };
        // This replaces the modal run of the dialog: it sets one mapping entry, TWidget to
        // TObject, accepts, and reports acceptance.
        tab.OnShowGenerateDialog = [](TfrmGenHier &dialog) {
            dialog.SetMapping({{S("TWidget"), S("TObject")}});
            dialog.accept();
            return dialog.result() == QDialog::Accepted;
        };
    }

    void AddTopic(int number, const QString &title)
    {
        TQMTopic *topic = doc.Topics()->Add();
        topic->SetTopicID(number);
        topic->SetTitle(title);
        // Each topic's text is a single RTF line holding its title.
        topic->Text()->AssignStrings({S("{\\rtf1 ") + title + S("\\par }")});
    }

    QTemporaryDir dir;
    TQuillmarkDoc doc;
    TWizardItemList items;
    TClassHierarchyTab tab;
    QStringList errors;
};

TEST_F(ClassHierarchyTab, EachStepOpensTheNext)
{
    tab.show();
    EXPECT_FALSE(tab.bbDefineLinks->isEnabled());
    EXPECT_FALSE(tab.bbRunHier->isEnabled());

    // Generating before any class is selected reports the prompt error instead of opening the
    // dialog.
    QTest::mouseClick(tab.bbGenHier, Qt::LeftButton);
    EXPECT_EQ(QStringList{S("Please select items for wizard")}, errors);

    QTest::mouseClick(tab.btnSelectClasses, Qt::LeftButton);
    // Of the three topics, only topic 10 ends up checked after selecting classes.
    EXPECT_EQ(QList<TQMTopic *>{doc.Topics()->FindTopic(10)}, items.CheckedTopics());
    QTest::mouseClick(tab.bbGenHier, Qt::LeftButton);
    // No links dialog to open yet.
    EXPECT_FALSE(tab.bbDefineLinks->isEnabled());

    int edited = 0;
    // The handler records how many links it was given and renames the topic of the TObject link,
    // so the test can see the edit reach the tab.
    tab.OnDefineLinks = [&edited](TQMLinks &links) {
        edited = links.Count();
        links.Items(links.IndexOfText(S("TObject")))->SetTopic(S("TObjectEdited"));
        return true;
    };
    QTest::mouseClick(tab.bbGenHier, Qt::LeftButton);
    EXPECT_TRUE(tab.bbDefineLinks->isEnabled());
    EXPECT_FALSE(tab.bbRunHier->isEnabled());
    QTest::mouseClick(tab.bbDefineLinks, Qt::LeftButton);
    EXPECT_EQ(2, edited);
    EXPECT_EQ(S("TObjectEdited"), tab.Links().Items(tab.Links().IndexOfText(S("TObject")))->Topic());
    EXPECT_TRUE(tab.bbRunHier->isEnabled());
    EXPECT_TRUE(tab.CanRun());

    // RestartSteps disables both later steps, and the error count shows it reports nothing new.
    tab.RestartSteps();
    EXPECT_FALSE(tab.bbDefineLinks->isEnabled());
    EXPECT_FALSE(tab.bbRunHier->isEnabled());
    EXPECT_EQ(1, errors.size());
}

TEST_F(ClassHierarchyTab, ACancelledLinksDialogKeepsRunDisabledAndTheDefinitions)
{
    // The handler clears the links and then cancels. Because the tab still holds both links
    // afterwards, changes made by a cancelled handler do not reach tab.Links().
    tab.OnDefineLinks = [](TQMLinks &links) {
        links.Clear();
        return false;
    };
    // The steps are called directly, without showing the tab, in the same order the buttons enable
    // them.
    tab.SelectClasses();
    tab.GenerateHierarchy();
    tab.DefineLinks();
    EXPECT_FALSE(tab.bbRunHier->isEnabled());
    EXPECT_EQ(2, tab.Links().Count());
}

} // namespace
