// The preferences dialog as the main window runs it: OK without changes
// leaves the project file and the preferences file as they were, Cancel
// changes nothing, and OK with "Default" makes the options the defaults.

#include "EditorTestSupport.h"

#include "QtPrinters.h"
#include "editor/window/QuillmarkAppMain.h"
#include "editor/window/TopicsPage.h"
#include "inspector/PvObjectInspector.h"
#include "prefs/PrefsDialog.h"
#include "quillmarkdoc/QMStatuses.h"

#include <QAction>
#include <QCheckBox>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

// Each test gets a fresh folder holding a copy of Lib.qmp and the path of a preferences file
// inside it.
class PrefsWindow : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        preferences = dir.filePath(u"QMTPreferences.txt"_s);
        project = CopyProject(dir, u"Lib.qmp"_s);
    }

    // Errors are collected, save questions are answered No and file name prompts return an empty
    // name.
    std::unique_ptr<TfrmQuillmarkAppMain> OpenWindow()
    {
        auto window = std::make_unique<TfrmQuillmarkAppMain>(preferences);
        window->OnShowError = [this](const QString &message) { errors << message; };
        window->OnAskYesNoCancel = [](const QString &) { return TQuerySaveAnswer::No; };
        window->OnAskFileName = [](bool, const QString &) { return QString(); };
        EXPECT_TRUE(window->Model().OpenFile(project));
        return window;
    }

    // The project and the preferences file as a window leaves them.
    std::pair<QByteArray, QByteArray> SaveAndClose(std::unique_ptr<TfrmQuillmarkAppMain> window)
    {
        // The window is destroyed before the files are read, so the comparison sees what the
        // closed window left on disk.
        EXPECT_TRUE(window->Model().Save());
        window.reset();
        return {ReadBytes(project), ReadBytes(preferences)};
    }

    void ShowPreferences(TfrmQuillmarkAppMain &window, const std::function<void(TfrmPrefs &)> &user)
    {
        // The hook receives the preferences dialog when the action shows it.
        window.OnShowPreferences = user;
        window.Action(u"EditPreferences1"_s)->trigger();
    }

    QTemporaryDir dir;
    QString preferences;
    QString project;
    QStringList errors;
};

// The reference bytes come from a window that never showed the dialog. OK without changes must
// leave the project unmodified, Save disabled and both files byte for byte the same.
TEST_F(PrefsWindow, OkWithoutChangesChangesNeitherTheProjectNorThePreferences)
{
    const auto reference = SaveAndClose(OpenWindow());

    auto window = OpenWindow();
    ShowPreferences(*window, [](TfrmPrefs &dialog) { dialog.accept(); });
    EXPECT_FALSE(window->Model().IsModified());
    EXPECT_FALSE(window->Action(u"FileSave1"_s)->isEnabled());
    EXPECT_EQ(SaveAndClose(std::move(window)), reference);
    EXPECT_TRUE(errors.isEmpty());
}

// Changes to the title, the compiler path, Default and a status column are all discarded on
// reject. The project keeps its four statuses and its undo step count.
TEST_F(PrefsWindow, CancelChangesNothing)
{
    const auto reference = SaveAndClose(OpenWindow());

    auto window = OpenWindow();
    const int undoSteps = window->Model().UndoStack().Count();
    ShowPreferences(*window, [](TfrmPrefs &dialog) {
        dialog.findChild<QLineEdit *>(u"leTitle"_s)->setText(u"Changed"_s);
        dialog.findChild<QLineEdit *>(u"leQMLocation"_s)->setText(u"/changed"_s);
        dialog.findChild<QCheckBox *>(u"cbDefault"_s)->setChecked(true);
        dialog.DeleteStatusColumn(1);
        dialog.reject();
    });
    EXPECT_FALSE(window->Model().IsModified());
    EXPECT_EQ(window->Model().UndoStack().Count(), undoSteps);
    EXPECT_EQ(window->Doc()->Statuses()->Count(), 4);
    EXPECT_EQ(SaveAndClose(std::move(window)), reference);
}

// OK applies the title to the project as one undo step. Because Default is checked, the title also
// becomes the default, which a new window over the same preferences file reads back.
TEST_F(PrefsWindow, OkAppliesAndDefaultKeepsTheOptionsForNewProjects)
{
    auto window = OpenWindow();
    const int undoSteps = window->Model().UndoStack().Count();
    ShowPreferences(*window, [](TfrmPrefs &dialog) {
        dialog.findChild<QLineEdit *>(u"leTitle"_s)->setText(u"Default title"_s);
        dialog.findChild<QCheckBox *>(u"cbDefault"_s)->setChecked(true);
        dialog.accept();
    });
    EXPECT_EQ(window->Doc()->Options()->Title(), u"Default title"_s);
    EXPECT_EQ(window->Model().DefaultOptions()->Title(), u"Default title"_s);
    EXPECT_TRUE(window->Action(u"FileSave1"_s)->isEnabled());
    EXPECT_EQ(window->Model().UndoStack().Count(), undoSteps + 1);
    window.reset();

    // The defaults live on in the preferences file.
    TfrmQuillmarkAppMain restarted(preferences);
    EXPECT_EQ(restarted.Model().DefaultOptions()->Title(), u"Default title"_s);
}

// The topic list keeps its status fonts from one drawing to the next and
// makes them afresh once the preferences are accepted: a new colour for
// "Writing" shows at once.
TEST_F(PrefsWindow, TheTopicListDrawsWithTheStatusFontsJustAccepted)
{
    auto window = OpenWindow();
    window->resize(800, 600);
    window->show();
    QListWidget *list = window->TopicsPage()->lbTopics();
    int row = 0;
    while (row < list->count() && !list->item(row)->text().endsWith(u"(Writing)"_s))
        ++row;
    ASSERT_LT(row, list->count());
    // Scans the row's drawn rectangle for a clearly green pixel: green above 150 with red and blue
    // below 100.
    auto drawnGreen = [&] {
        const QImage image = list->viewport()->grab(list->visualItemRect(list->item(row))).toImage();
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (pixel.green() > 150 && pixel.red() < 100 && pixel.blue() < 100)
                    return true;
            }
        }
        return false;
    };
    EXPECT_FALSE(drawnGreen());

    ShowPreferences(*window, [](TfrmPrefs &dialog) {
        // The status grid has a value column per status.
        TPvInspector &grid = *dialog.StatusFontGrid()->Inspector();
        // The status grid's value column for a status is that status's index in the dialog's
        // working status list.
        const int column = dialog.WorkingStatuses()->IndexOfText(u"Writing"_s);
        ASSERT_TRUE(grid.CommitValue(grid.FindItem(u"Color"_s), column, u"clLime"_s));
        dialog.accept();
    });
    EXPECT_TRUE(drawnGreen());
    window->Doc()->SetModified(false);
    EXPECT_TRUE(errors.isEmpty());
}
