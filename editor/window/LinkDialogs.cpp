/*
 * Adapts the Topics page and two dialogs to ILinkCommandsView for the link commands. Both dialogs
 * are created once with the window as parent. Each question goes through Show, so a handler can
 * stand in for the modal loop, and each answer is read from the dialog only after it was accepted.
 */
#include "editor/window/LinkDialogs.h"

#include "editor/AppMainModel.h"
#include "editor/window/DefLinksDialog.h"
#include "editor/window/EditLinkDialog.h"
#include "editor/window/TopicsPage.h"
#include "richtext/RichTextView.h"

namespace {

// The dialog's modal loop, or the handler a test gives in its place.
template<typename Dialog> bool Show(Dialog &dialog, const std::function<void(Dialog &)> &handler)
{
    if (!handler)
        return dialog.exec() == QDialog::Accepted;
    // Starting out as rejected means a handler that closes nothing counts as a cancel.
    dialog.setResult(QDialog::Rejected);
    dialog.show();
    handler(dialog);
    // A dialog the handler left open is closed here, so no shown dialog is left after the call.
    if (dialog.isVisible())
        dialog.reject();
    return dialog.result() == QDialog::Accepted;
}

} // namespace

TLinkDialogs::TLinkDialogs(QWidget *window, TAppMainModel &model, IAppMainView &view, TTopicsPage &topicsPage)
    : m_model(model)
    , m_view(view)
    , m_topicsPage(topicsPage)
    , m_editLink(new TfrmEditLink(window))
    , m_defLinks(new TfrmDefLinks(window))
{}

TRichTextBuffer *TLinkDialogs::TopicEditor()
{
    TRichTextView *editor = m_topicsPage.reTopicText();
    // A disabled editor counts as none, and callers get null.
    return editor->isEnabled() ? &editor->Buffer() : nullptr;
}

void TLinkDialogs::CommitTopicText()
{
    m_topicsPage.CommitTopicText();
}

void TLinkDialogs::FocusTopicEditor()
{
    m_topicsPage.reTopicText()->setFocus();
}

std::optional<TLinkEditorValues> TLinkDialogs::AskLink(const TQuillmarkDoc &doc)
{
    TFrameLink *frame = m_editLink->Frame();
    frame->SetTopics(doc.Topics());
    frame->SetWindows(doc.WindowDefinitions()->ToQStringList());
    if (!Show(*m_editLink, OnShowEditLink))
        return std::nullopt;
    return frame->Values();
}

bool TLinkDialogs::AskLinkDefinitions(TQMLinks &links)
{
    m_defLinks->SetDefinitions(links);
    if (!Show(*m_defLinks, OnShowDefLinks))
        return false;
    // Definitions are copied back only on OK, so a cancel leaves the caller's links untouched.
    links.Assign(&m_defLinks->Definitions());
    return true;
}

void TLinkDialogs::RecordHistory()
{
    const TQuillmarkDoc &doc = *m_model.Doc();
    const int index = doc.TopicIndex();
    // An out-of-range index, such as -1, records nothing; otherwise the topic's ID and the caret
    // position are pushed.
    if (index < 0 || index >= doc.Topics()->Count())
        return;
    m_topicsPage.History().Push(doc.Topics()->Items(index)->TopicID(),
                                m_topicsPage.reTopicText()->Buffer().SelStart());
}

void TLinkDialogs::GoToTopic(TQMTopic *topic)
{
    // A null topic is passed on as index -1.
    m_topicsPage.GoToTopic(topic ? topic->Index() : -1);
}

void TLinkDialogs::ShowError(const QString &message)
{
    m_view.ShowError(message);
}
