#pragma once

// The Search menu of the main window: Find, Find Next, Replace, Replace in
// Current Topic and Find Link, with the two modeless dialogs, and the topic
// numbers of the editor followed as links. The searching itself is
// TopicSearch's; this class moves the topic list and the editor to what it
// found, writes replacements back and asks the user.

#include "editor/TopicPlainTexts.h"
#include "editor/TopicSearch.h"

#include <QObject>
#include <QString>

#include <functional>
#include <optional>

class IAppMainView;
class QAction;
class QMainWindow;
class QTimer;
class TAppMainModel;
class TFindReplaceDialog;
class TLinkNavigator;
class TTopicsPage;

class TSearchCommands : public QObject
{
    Q_OBJECT

public:
    // Takes the Search menu's actions from the window by their names.
    TSearchCommands(TAppMainModel &model, IAppMainView &view, TTopicsPage &page, QMainWindow &window);
    ~TSearchCommands() override;

    TFindReplaceDialog *FindDialog() const { return m_findDialog; }
    TFindReplaceDialog *ReplaceDialog() const { return m_replaceDialog; }
    TLinkNavigator &LinkNavigator() const { return *m_linkNavigator; }
    const QString &FindLinkText() const { return m_findLinkText; }
    // Idle time is still reading topics for the open dialog.
    bool PreparingTexts() const;

    // The enable rules of the five commands.
    void UpdateActions(bool topicsPageShowing);

    // The answers tests give instead of the message boxes; empty handlers
    // show them. The question is Yes (true) or No.
    std::function<bool(const QString &question)> OnAskContinue;
    std::function<void(const QString &message)> OnShowMessage;
    std::function<std::optional<QString>(const QString &title, const QString &prompt, const QString &text)>
        OnAskString;

    void FindExecute();
    void FindNextExecute();
    // currentTopicOnly: Replace in Current Topic.
    void ReplaceExecute(bool currentTopicOnly);
    void FindLinkExecute();

    // The dialogs' buttons.
    void FindNext(const TFindReplaceDialog &dialog);
    void Replace();
    void ReplaceAll();

signals:
    // Whatever an enable rule reads may have changed.
    void StateChanged();

private:
    QAction *Action(const char16_t *name) const;
    TEditorState EditorState() const;
    bool HasTopics() const;
    bool HasCurrentTopic() const;
    // Selects a match, showing its topic first when it is another one.
    bool DoFind(const TSearchRequest &request, bool local, bool wrapped);
    // DoFind, then once the user's go-ahead to search from the other end.
    bool FindWithWrap(const TSearchRequest &request, bool local);
    // The editor shows the current topic alone, so what is replaced in it
    // goes to that topic and no other selected one.
    void NarrowToCurrentTopic();
    bool AskContinue(const QString &text);
    void ShowMessage(const QString &message);
    void FollowLink(int topicID);
    void PrepareTexts();

    TAppMainModel &m_model;
    IAppMainView &m_view;
    TTopicsPage &m_page;
    QMainWindow &m_window;
    TFindReplaceDialog *m_findDialog;
    TFindReplaceDialog *m_replaceDialog;
    TLinkNavigator *m_linkNavigator;
    TTopicPlainTexts m_texts;
    TRichTextBuffer m_scratch;
    // Reads the topics' plain texts while a dialog is open and the program
    // idles, so the first search runs on prepared texts.
    QTimer *m_prepareTimer;
    int m_prepared = 0;
    // The replace dialog was opened for the current topic only.
    bool m_replaceLocal = false;
    QString m_findLinkText;
};
