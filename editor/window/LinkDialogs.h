#pragma once

// The window's side of the link commands: the link editor and the link
// definitions dialog, made when the main window is and kept until it goes,
// and the topic editor and history of the Topics page.

#include "editor/LinkCommands.h"

#include <functional>

class IAppMainView;
class QWidget;
class TAppMainModel;
class TTopicsPage;
class TfrmDefLinks;
class TfrmEditLink;

class TLinkDialogs : public ILinkCommandsView
{
public:
    TLinkDialogs(QWidget *window, TAppMainModel &model, IAppMainView &view, TTopicsPage &topicsPage);

    TfrmEditLink *EditLinkDialog() const { return m_editLink; }
    TfrmDefLinks *DefLinksDialog() const { return m_defLinks; }

    // The answers tests give instead of the modal loops: the dialog is
    // shown, and the handler closes it with accept() or reject().
    std::function<void(TfrmEditLink &dialog)> OnShowEditLink;
    std::function<void(TfrmDefLinks &dialog)> OnShowDefLinks;

    // ---- ILinkCommandsView
    TRichTextBuffer *TopicEditor() override;
    void CommitTopicText() override;
    void FocusTopicEditor() override;
    std::optional<TLinkEditorValues> AskLink(const TQuillmarkDoc &doc) override;
    bool AskLinkDefinitions(TQMLinks &links) override;
    void RecordHistory() override;
    void GoToTopic(TQMTopic *topic) override;
    void ShowError(const QString &message) override;

private:
    TAppMainModel &m_model;
    IAppMainView &m_view;
    TTopicsPage &m_topicsPage;
    TfrmEditLink *m_editLink;
    TfrmDefLinks *m_defLinks;
};
