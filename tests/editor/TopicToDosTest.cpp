// The current topic's to-dos in the topic inspector, on the offscreen
// platform: which to-dos the "ToDos" branch shows, an edit there reaching
// that to-do alone (a status typed there never becomes a topic status),
// and Delete ToDo on the Topics page deleting the to-do chosen there.

#include "EditorTestSupport.h"

#include "editor/window/QuillmarkAppMain.h"
#include "editor/window/ToDoPage.h"
#include "editor/window/TopicsPage.h"
#include "inspector/PvItemListEditor.h"
#include "inspector/PvObjectInspector.h"
#include "todo/QMTToDo.h"

#include <QAction>
#include <QApplication>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace Qt::StringLiterals;

class TopicToDos : public ::testing::Test
{
public:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QString project = CopyProject(dir, u"Lib.qmp"_s);
        TQuillmarkDoc doc;
        doc.LoadFromFile(project);
        ASSERT_GE(doc.Topics()->Count(), 3);
        first = doc.Topics()->Items(0)->TopicID();
        second = doc.Topics()->Items(1)->TopicID();
        // Two to-dos of the first topic around one of the second, one of no
        // topic, and one whose "Topic" is no number.
        const QString todo = u"<ToDo Status=\"ToDo\" Priority=\"Normal\"%1><Text>%2</Text></ToDo>"_s;
        const QString topic = u" Topic=\"%1\""_s;
        WriteBytes(ToDoFileName(project), (u"<?xml version=\"1.0\"?>\n<ToDos>"_s +
                                           todo.arg(topic.arg(first), u"a"_s) + todo.arg(topic.arg(second), u"b"_s) +
                                           todo.arg(QString(), u"c"_s) + todo.arg(topic.arg(first), u"d"_s) +
                                           todo.arg(topic.arg(u"x"_s), u"e"_s) + u"</ToDos>\n"_s)
                                              .toUtf8());
        window = std::make_unique<TfrmQuillmarkAppMain>(dir.filePath(u"QMTPreferences.txt"_s));
        window->OnShowError = [this](const QString &message) { errors << message; };
        window->OnAskYesNoCancel = [](const QString &) { return TQuerySaveAnswer::Cancel; };
        window->show();
        ASSERT_TRUE(window->Model().OpenFile(project));
        inspector = window->TopicsPage()->TopicInspector()->Inspector();
    }

    void TearDown() override
    {
        window->Doc()->SetModified(false);
        window->Model().SetToDosModified(false);
        EXPECT_TRUE(errors.isEmpty()) << errors.join(u'\n').toStdString();
    }

    void Show(int number)
    {
        window->TopicsPage()->GoToTopic(window->Doc()->Topics()->IndexOfTopicID(number));
    }
    // The texts of the to-dos under "ToDos"; "-" for no branch.
    QStringList Branch() const
    {
        const TPvItemProp *branch = inspector->FindItem(u"ToDos"_s);
        if (!branch)
            return {u"-"_s};
        QStringList texts;
        for (int i = 0; i < branch->Items()->Count(); ++i)
            texts << branch->Items()->Items(i)->Value();
        return texts;
    }
    TPvItemProp *Field(int todo, const QString &name) const
    {
        return inspector->FindItem(u"ToDos"_s)->Items()->Items(todo)->Items()->Find(name);
    }
    QStringList ListTexts() const
    {
        QStringList texts;
        for (const TXMLToDoType &todo : window->Model().ToDoList().Items())
            texts << todo.Text();
        return texts;
    }

    QTemporaryDir dir;
    int first = 0;
    int second = 0;
    std::unique_ptr<TfrmQuillmarkAppMain> window;
    TPvInspector *inspector = nullptr;
    QStringList errors;
};

TEST_F(TopicToDos, TheBranchShowsTheToDosOfTheOneTopicShown)
{
    Show(first);
    EXPECT_EQ(Branch(), (QStringList{u"a"_s, u"d"_s}));
    EXPECT_EQ(Field(1, u"Priority"_s)->EditStyle(), esPickList);
    EXPECT_EQ(inspector->PickListOf(Field(1, u"Status"_s)), (QStringList{u"ToDo"_s, u"Done"_s}));
    EXPECT_TRUE(Field(0, u"Topic"_s)->ReadOnly());
    // The topic's own Status still offers the project's statuses.
    EXPECT_TRUE(inspector->PickListOf(inspector->FindItem(u"Status"_s)).contains(u"Writing"_s));

    Show(second);
    EXPECT_EQ(Branch(), QStringList{u"b"_s});

    // Several topics shown at once have no branch.
    window->Doc()->Topics()->Items(0)->SetSelected(true);
    window->Doc()->Topics()->Items(1)->SetSelected(true);
    window->Model().RefreshViews();
    EXPECT_EQ(Branch(), QStringList{u"-"_s});

    // A to-do made for the topic on the to-do menu shows at once.
    window->Doc()->Topics()->Items(0)->SetSelected(false);
    window->Doc()->Topics()->Items(1)->SetSelected(false);
    Show(first);
    window->UpdateActions();
    window->Action(u"NewToDo1"_s)->trigger();
    EXPECT_EQ(Branch(), (QStringList{u"a"_s, u"d"_s, QString()}));
}

TEST_F(TopicToDos, AnEditInTheBranchChangesThatToDoAloneAndNoTopicStatus)
{
    Show(first);
    const int statuses = window->Doc()->Statuses()->Count();
    ASSERT_TRUE(inspector->CommitValue(Field(1, u"Status"_s), 0, u"Blocked"_s));
    ASSERT_TRUE(inspector->CommitValue(Field(1, u"Text"_s), 0, u"d, changed"_s));

    const QList<TXMLToDoType> todos = window->Model().ToDoList().Items();
    EXPECT_EQ(todos[3].Status(), u"Blocked"_s);
    EXPECT_EQ(todos[0].Status(), u"ToDo"_s);
    EXPECT_EQ(ListTexts(), (QStringList{u"a"_s, u"b"_s, u"c"_s, u"d, changed"_s, u"e"_s}));
    EXPECT_EQ(window->Doc()->Statuses()->Count(), statuses);
    EXPECT_EQ(window->Doc()->Statuses()->IndexOfText(u"Blocked"_s), -1);
    EXPECT_EQ(inspector->FindItem(u"ToDos"_s)->Items()->Items(1)->Value(), u"d, changed"_s);
    // The to-do page shows the edit, and Save is offered.
    EXPECT_EQ(window->ToDoPage()->oiTodos()->List()->Items()->Items(3)->Value(), u"d, changed"_s);
    window->UpdateActions();
    EXPECT_TRUE(window->Action(u"FileSave1"_s)->isEnabled());

    // A status typed for the topic itself still joins the project's statuses.
    ASSERT_TRUE(inspector->CommitValue(inspector->FindItem(u"Status"_s), 0, u"Reviewed"_s));
    EXPECT_GE(window->Doc()->Statuses()->IndexOfText(u"Reviewed"_s), 0);
}

TEST_F(TopicToDos, DeleteToDoOnTheTopicsPageDeletesTheToDoChosenThere)
{
    Show(first);
    // The to-do page's own current row is another to-do.
    TPvItemList &page = *window->ToDoPage()->oiTodos()->List();
    page.SetCurrentItem(page.Items()->Items(0));

    inspector->SetCurrentItem(inspector->FindItem(u"ToDos"_s), 0);
    window->UpdateActions();
    EXPECT_FALSE(window->Action(u"DeleteTodo1"_s)->isEnabled());
    inspector->SetCurrentItem(inspector->FindItem(u"Title"_s), 0);
    window->UpdateActions();
    EXPECT_FALSE(window->Action(u"DeleteTodo1"_s)->isEnabled());

    inspector->SetCurrentItem(Field(1, u"Priority"_s), 0);
    window->UpdateActions();
    ASSERT_TRUE(window->Action(u"DeleteTodo1"_s)->isEnabled());
    window->Action(u"DeleteTodo1"_s)->trigger();

    EXPECT_EQ(ListTexts(), (QStringList{u"a"_s, u"b"_s, u"c"_s, u"e"_s}));
    EXPECT_EQ(Branch(), QStringList{u"a"_s});
    EXPECT_EQ(page.Items()->Count(), 4);
    EXPECT_TRUE(window->Model().ToDosModified());
}

// Pictures of the Topics page right after opening and with the first
// topic's to-dos in its properties, for a person to look at.
TEST_F(TopicToDos, Screenshot)
{
    const QString folder = qEnvironmentVariable("QM_SCREENSHOT_DIR");
    if (folder.isEmpty())
        GTEST_SKIP() << "QM_SCREENSHOT_DIR not set";
    window->resize(900, 760);
    QApplication::processEvents();
    EXPECT_TRUE(window->grab().save(folder + u"/topics-opened.png"_s));
    Show(first);
    inspector->FindItem(u"ToDos"_s)->Items()->Items(1)->SetExpanded(true);
    inspector->SetCurrentItem(Field(1, u"Text"_s), 0);
    QApplication::processEvents();
    EXPECT_TRUE(window->grab().save(folder + u"/topic-todos.png"_s));
}
