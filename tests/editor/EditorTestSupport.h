#pragma once

// Shared by the editor's tests: a view that answers the model's questions
// from a script and records what it was told, and project files in a
// scratch folder.

#include "editor/AppMainModel.h"
#include "foundation/Exceptions.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <optional>

class TScriptedView : public IAppMainView
{
public:
    // The answers, in order; a question with none left answers Cancel.
    std::deque<TQuerySaveAnswer> Answers;
    std::deque<QString> FileNames;
    QStringList Questions;
    QStringList Errors;
    QStringList SaveDialogInitialNames;
    QString Caption;
    int Refreshes = 0;
    int Clears = 0;
    int BusyDepth = 0;
    bool TextModified = false;
    int TopicCommits = 0;
    int ContentsCommits = 0;
    TAppMainModel *Model = nullptr;

    TQuerySaveAnswer AskYesNoCancel(const QString &message) override
    {
        Questions << message;
        if (Answers.empty())
            return TQuerySaveAnswer::Cancel;
        const TQuerySaveAnswer answer = Answers.front();
        Answers.pop_front();
        return answer;
    }
    QString AskOpenFileName() override { return NextFileName(); }
    QString AskSaveFileName(const QString &initialName) override
    {
        SaveDialogInitialNames << initialName;
        return NextFileName();
    }
    void ShowError(const QString &message) override { Errors << message; }
    void SetBusy(bool busy) override { BusyDepth += busy ? 1 : -1; }
    void SetCaption(const QString &caption) override { Caption = caption; }
    void ClearViews() override { ++Clears; }
    void RefreshViews() override { ++Refreshes; }
    void ShowNoTopic() override {}
    bool TopicTextModified() const override { return TextModified; }
    void CommitTopicText() override
    {
        ++TopicCommits;
        TextModified = false;
    }
    void CommitContents() override
    {
        ++ContentsCommits;
        if (!ContentsCommitError.isEmpty())
            throw Exception(ContentsCommitError);
        // What the tree held goes into the document.
        if (Model && ContentsCommitTitle)
            Model->Doc()->Contents()->Add()->SetTitle(*ContentsCommitTitle);
        if (Model)
            Model->SetContentsModified(false);
    }
    // The next write-backs raise this message when it is set.
    QString ContentsCommitError;
    // A write-back adds an entry of this title, as a tree with a new entry would.
    std::optional<QString> ContentsCommitTitle;

private:
    QString NextFileName()
    {
        if (FileNames.empty())
            return {};
        const QString name = FileNames.front();
        FileNames.pop_front();
        return name;
    }
};

inline QByteArray ReadBytes(const QString &fileName)
{
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline void WriteBytes(const QString &fileName, const QByteArray &bytes)
{
    QFile file(fileName);
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
}

inline QString ExampleProject()
{
    return QStringLiteral(QM_EXAMPLES_DIR "/ClassLibrary.qmp");
}

inline QString OlderExampleProject()
{
    return QStringLiteral(QM_EXAMPLES_DIR "/ClassLibrary-old.qmp");
}

// A copy of a project in the folder, under the name given.
inline QString CopyProject(const QTemporaryDir &dir, const QString &name,
                           const QString &source = ExampleProject())
{
    const QString target = dir.filePath(name);
    QFile::remove(target);
    QFile::copy(source, target);
    QFile(target).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return target;
}

inline QByteArray ToDoXml(const QString &text)
{
    return QStringLiteral("<?xml version=\"1.0\"?>\n<ToDos><ToDo Status=\"ToDo\" Priority=\"High\" "
                          "Topic=\"10\"><Author/><Category/><Text>%1</Text></ToDo></ToDos>\n")
        .arg(text)
        .toUtf8();
}
