/*
 * Carries out the link commands on the model's current topic, and asks the window through
 * ILinkCommandsView for dialogs, editor text and navigation. The current topic is looked up afresh
 * from the document's topic index on each call. The commands that change a topic first commit the
 * editor's typed text and then push a topic snapshot. The change is therefore one undo step that
 * includes what was typed.
 */
#include "editor/LinkCommands.h"

#include "editor/AppMainModel.h"
#include "editor/TopicEdits.h"
#include "foundation/Exceptions.h"
#include "wizards/LinkWizards.h"

ILinkCommandsView::~ILinkCommandsView() = default;

TLinkCommands::TLinkCommands(TAppMainModel &model, ILinkCommandsView &view)
    : m_model(model)
    , m_view(view)
{}

TQMTopic *TLinkCommands::CurrentTopic() const
{
    const TQuillmarkDoc &doc = *m_model.Doc();
    const int index = doc.TopicIndex();
    // A negative index, or one at or past the end of the topic list, means there is no current
    // topic.
    return index >= 0 && index < doc.Topics()->Count() ? doc.Topics()->Items(index) : nullptr;
}

bool TLinkCommands::HasCurrentTopic() const
{
    return CurrentTopic() != nullptr;
}

bool TLinkCommands::EditLink()
{
    TRichTextBuffer *editor = m_view.TopicEditor();
    // With no editor or no topic, nothing is asked and the focus is left where it is.
    if (!editor || !HasCurrentTopic())
        return false;
    const std::optional<TLinkEditorValues> values = m_view.AskLink(*m_model.Doc());
    // The dialog may have been answered with values OK would not take
    // (a script, a test); no half-made markup goes into the text.
    const bool made = values && CanMakeLink(*values);
    if (made)
        MakeEditorLink(*editor, *values, m_model.Doc()->UseDelphiLinks());
    m_view.FocusTopicEditor();
    return made;
}

bool TLinkCommands::DefineLinks(TQMLinks &links)
{
    return m_view.AskLinkDefinitions(links);
}

int TLinkCommands::FixDelphiLinks()
{
    TQMTopic *topic = CurrentTopic();
    if (!topic)
        return 0;
    m_view.CommitTopicText();
    PushTopicSnapshot(m_model);
    int count = 0;
    try {
        // On an error the count stays 0, but the topic is still shown again, so the editor
        // reflects whatever the fix left.
        count = ::FixDelphiLinks(*topic);
    } catch (const Exception &error) {
        m_view.ShowError(error.Message());
    }
    m_view.GoToTopic(topic);
    return count;
}

TQMTopic *TLinkCommands::CopyLinksToSeeAlso()
{
    TQMTopic *topic = CurrentTopic();
    if (!topic)
        return nullptr;
    m_view.CommitTopicText();
    PushTopicSnapshot(m_model);
    // Before the See Also topic, which a new one becomes, is current.
    m_view.RecordHistory();
    TQMTopic *seeAlso = nullptr;
    try {
        seeAlso = ::CopyLinksToSeeAlso(*m_model.Doc(), *topic);
    } catch (const Exception &error) {
        m_view.ShowError(error.Message());
        // On failure no topic is shown, but the history entry recorded above stays.
        return nullptr;
    }
    m_view.GoToTopic(seeAlso);
    return seeAlso;
}
