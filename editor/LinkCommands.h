#pragma once

// The link commands of the main window without a widget: Link (Ctrl+L) on
// the topic editor's selection, Fix Delphi Links and Copy Links to See Also
// on the current topic, and Define Links for the class hierarchy's link
// definitions. What they need of the window (the dialogs, the topic editor,
// showing a topic) they ask through ILinkCommandsView.

#include "wizards/LinkKinds.h"

#include <QString>

#include <optional>

class TAppMainModel;
class TQMLinks;
class TQMTopic;
class TQuillmarkDoc;
class TRichTextBuffer;

class ILinkCommandsView
{
public:
    virtual ~ILinkCommandsView();

    // The topic editor's text, or null while it shows no topic.
    virtual TRichTextBuffer *TopicEditor() = 0;
    // Writes text typed into the topic editor back into its topics.
    virtual void CommitTopicText() = 0;
    virtual void FocusTopicEditor() = 0;
    // Shows the link editor over the document's topics and windows; the
    // values on OK, nothing on Cancel.
    virtual std::optional<TLinkEditorValues> AskLink(const TQuillmarkDoc &doc) = 0;
    // Shows the link definitions dialog over a copy of the links; on OK the
    // links get the edited copy and the answer is true.
    virtual bool AskLinkDefinitions(TQMLinks &links) = 0;
    // The current topic and caret go into the navigation history, as before
    // a link is followed.
    virtual void RecordHistory() = 0;
    virtual void GoToTopic(TQMTopic *topic) = 0;
    virtual void ShowError(const QString &message) = 0;
};

class TLinkCommands
{
public:
    TLinkCommands(TAppMainModel &model, ILinkCommandsView &view);

    // A topic is current: Link, Fix Delphi Links and Copy Links to See Also
    // have something to work on.
    bool HasCurrentTopic() const;

    // Asks for a link and makes the editor's selection its hot spot. True
    // when a link was made. The focus goes back to the editor either way.
    bool EditLink();
    // Edits the link definitions; true when they were replaced (OK).
    bool DefineLinks(TQMLinks &links);
    // The current topic's class-library links become web searches, as one
    // undo step; the topic is shown again. Returns how many were replaced.
    int FixDelphiLinks();
    // The current topic's links are copied into its See Also topic (made
    // when missing), as one undo step; the See Also topic is shown, with
    // the way back in the history. Returns it; null on failure.
    TQMTopic *CopyLinksToSeeAlso();

private:
    TQMTopic *CurrentTopic() const;

    TAppMainModel &m_model;
    ILinkCommandsView &m_view;
};
