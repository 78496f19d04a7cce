/*
 * Carries out the Search menu. The constructor binds the window's named actions and the buttons of
 * both dialogs to the commands, and lets the link navigator read the topics and follow a topic
 * number. Find and Replace open a modeless dialog and start a zero-interval timer that fills
 * m_texts with the topics' plain texts in slices while a dialog is visible. The searches run on
 * those texts through FindNextMatch, FindWrappedMatch and ReplaceAllInTopics. Each command commits
 * the editor's text first, moves the topic list and the editor's selection to the result, and
 * emits StateChanged so the enable rules are read again.
 */
#include "editor/window/SearchCommands.h"

#include "editor/AppMainModel.h"
#include "editor/BusyScope.h"
#include "editor/EditorStrings.h"
#include "editor/TopicEdits.h"
#include "editor/window/FindReplaceDialog.h"
#include "editor/window/LinkNavigator.h"
#include "editor/window/TopicsPage.h"
#include "foundation/Exceptions.h"
#include "quillmarkdoc/QuillmarkDoc.h"
#include "richtext/RichTextView.h"
#include "textutil/RichTextLinks.h"

#include <QAction>
#include <QInputDialog>
#include <QListWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QTimer>

namespace {


// Idle time spent on preparing texts per turn of the event loop: short
// enough that typing in the dialog never waits for it.
constexpr int PrepareSliceMs = 15;

} // namespace

TSearchCommands::TSearchCommands(TAppMainModel &model, IAppMainView &view, TTopicsPage &page,
                                 QMainWindow &window)
    : QObject(&window)
    , m_model(model)
    , m_view(view)
    , m_page(page)
    , m_window(window)
    , m_findDialog(new TFindReplaceDialog(TFindReplaceDialog::TKind::Find, &window))
    , m_replaceDialog(new TFindReplaceDialog(TFindReplaceDialog::TKind::Replace, &window))
    , m_linkNavigator(new TLinkNavigator(*page.reTopicText(), this))
    , m_prepareTimer(new QTimer(this))
{
    // Action looks these up by object name among the window's direct children, so the actions must
    // already exist there, named exactly so, when this object is built.
    connect(Action(u"SearchFind1"), &QAction::triggered, this, &TSearchCommands::FindExecute);
    connect(Action(u"SearchFindNext1"), &QAction::triggered, this, &TSearchCommands::FindNextExecute);
    connect(Action(u"SearchReplace1"), &QAction::triggered, this, [this] { ReplaceExecute(false); });
    connect(Action(u"SearchReplaceCurrent1"), &QAction::triggered, this, [this] { ReplaceExecute(true); });
    connect(Action(u"SearchFindLink1"), &QAction::triggered, this, &TSearchCommands::FindLinkExecute);

    // Both dialogs share FindNext; which dialog asked decides there whether the search stays in
    // the current topic.
    connect(m_findDialog, &TFindReplaceDialog::FindNextClicked, this, [this] { FindNext(*m_findDialog); });
    connect(m_findDialog, &TFindReplaceDialog::FindTextChanged, this, &TSearchCommands::StateChanged);
    connect(m_replaceDialog, &TFindReplaceDialog::FindNextClicked, this,
            [this] { FindNext(*m_replaceDialog); });
    connect(m_replaceDialog, &TFindReplaceDialog::ReplaceClicked, this, &TSearchCommands::Replace);
    connect(m_replaceDialog, &TFindReplaceDialog::ReplaceAllClicked, this, &TSearchCommands::ReplaceAll);

    // An interval of 0 fires whenever the event loop has nothing else to do; each timeout prepares
    // one slice in PrepareTexts.
    m_prepareTimer->setInterval(0);
    connect(m_prepareTimer, &QTimer::timeout, this, &TSearchCommands::PrepareTexts);

    // The lambda asks the model for its document on each call, so it reads whatever document is
    // open at that moment.
    m_linkNavigator->Topics = [this]() -> const TQMTopics * { return m_model.Doc()->Topics(); };
    m_linkNavigator->OnFollow = [this](int topicID) { FollowLink(topicID); };
}

TSearchCommands::~TSearchCommands() = default;

QAction *TSearchCommands::Action(const char16_t *name) const
{
    return m_window.findChild<QAction *>(QString::fromUtf16(name), Qt::FindDirectChildrenOnly);
}

bool TSearchCommands::HasTopics() const
{
    return m_model.Doc()->Topics()->Count() > 0;
}

bool TSearchCommands::HasCurrentTopic() const
{
    return m_page.HasCurrentTopic();
}

// Find and Replace need the topics page shown and at least one topic. Find Next needs only search
// text in the find dialog, whatever page shows. Replace in Current Topic and Find Link also need a
// current topic.
void TSearchCommands::UpdateActions(bool topicsPageShowing)
{
    const bool find = topicsPageShowing && HasTopics();
    Action(u"SearchFind1")->setEnabled(find);
    Action(u"SearchFindNext1")->setEnabled(!m_findDialog->FindText().isEmpty());
    Action(u"SearchReplace1")->setEnabled(find);
    Action(u"SearchReplaceCurrent1")->setEnabled(find && HasCurrentTopic());
    Action(u"SearchFindLink1")->setEnabled(topicsPageShowing && HasCurrentTopic());
}

TEditorState TSearchCommands::EditorState() const
{
    const TRichTextView &editor = *m_page.reTopicText();
    TEditorState state;
    // A disabled editor stands for no topic, so the state then carries topic index -1 instead of
    // the document's current index.
    state.TopicIndex = editor.isEnabled() ? m_model.Doc()->TopicIndex() : -1;
    state.Text = editor.Buffer().Text();
    state.SelStart = editor.Buffer().SelStart();
    state.SelLength = editor.Buffer().SelLength();
    return state;
}

// ---------------------------------------------------------------- the commands

void TSearchCommands::FindExecute()
{
    if (!HasTopics())
        return;
    m_findDialog->ShowModeless(QStringLiteral("Find"));
    m_prepared = 0;
    m_prepareTimer->start();
}

void TSearchCommands::FindNextExecute()
{
    if (!m_findDialog->FindText().isEmpty())
        FindNext(*m_findDialog);
}

void TSearchCommands::ReplaceExecute(bool currentTopicOnly)
{
    if (!HasTopics() || (currentTopicOnly && !HasCurrentTopic()))
        return;
    // Remembered so that Find Next, Replace and Replace All from the replace dialog keep to the
    // current topic.
    m_replaceLocal = currentTopicOnly;
    m_replaceDialog->ShowModeless(currentTopicOnly ? QStringLiteral("Replace in Current Topic")
                                                   : QStringLiteral("Replace"));
    m_prepared = 0;
    m_prepareTimer->start();
}

void TSearchCommands::FindLinkExecute()
{
    if (!HasCurrentTopic())
        return;
    const QString title = QStringLiteral("Find Link...");
    // Stays empty when the handler returns no value or the input dialog is cancelled; then nothing
    // changes, not even the remembered link text.
    std::optional<QString> answer;
    if (OnAskString) {
        answer = OnAskString(title, EditorStrings::FindLinkPrompt(), m_findLinkText);
    } else {
        bool ok = false;
        const QString text = QInputDialog::getText(&m_window, title, EditorStrings::FindLinkPrompt(),
                                                   QLineEdit::Normal, m_findLinkText, &ok);
        if (ok)
            answer = text;
    }
    if (!answer)
        return;
    m_findLinkText = *answer;
    TRichTextView &editor = *m_page.reTopicText();
    // The search starts at the cursor; on a hit the selection is set from position with the link's
    // length, and focus returns to the editor.
    int position = editor.textCursor().position();
    const TLinkInfo link = FindLinkInControl(editor.Buffer(), m_findLinkText, position);
    if (link.Found()) {
        editor.Buffer().SetSelection(position, link.length);
        editor.setFocus();
    }
    emit StateChanged();
}

// ---------------------------------------------------------------- searching

bool TSearchCommands::DoFind(const TSearchRequest &request, bool local, bool wrapped)
{
    TBusyScope busy(m_view);
    const TEditorState editor = EditorState();
    // wrapped is the second pass, run only after the user agreed to continue from the other end.
    const TSearchMatch match = wrapped ? FindWrappedMatch(*m_model.Doc(), m_texts, editor, request, local)
                                       : FindNextMatch(*m_model.Doc(), m_texts, editor, request, local);
    if (!match.Found())
        return false;
    // A match that is not in the editor's text first switches the page to its topic, so the
    // selection lands in that topic's text.
    if (!match.InEditor)
        m_page.GoToTopic(match.TopicIndex);
    // The selection is as long as the search text: finding "cat" at position 40 selects 40 to 43.
    m_page.reTopicText()->Buffer().SetSelection(match.Position, int(request.Text.size()));
    return true;
}

bool TSearchCommands::FindWithWrap(const TSearchRequest &request, bool local)
{
    if (DoFind(request, local, false))
        return true;
    // No ends quietly with false; Yes runs the wrapped pass, and only if that also fails is the
    // not-found message shown.
    if (!AskContinue(request.Text))
        return false;
    if (DoFind(request, local, true))
        return true;
    ShowMessage(EditorStrings::SearchNotFound().arg(request.Text));
    return false;
}

void TSearchCommands::FindNext(const TFindReplaceDialog &dialog)
{
    const TSearchRequest request = dialog.Request();
    if (request.Text.isEmpty() || !HasTopics())
        return;
    // Commits the editor's edits first, so the search reads the text the user sees.
    m_page.CommitTopicText();
    // Only the replace dialog opened as Replace in Current Topic limits the search; the find
    // dialog always searches all topics.
    FindWithWrap(request, &dialog == m_replaceDialog && m_replaceLocal);
    emit StateChanged();
}

void TSearchCommands::NarrowToCurrentTopic()
{
    const TQuillmarkDoc &doc = *m_model.Doc();
    // With a current topic but not exactly one selected topic in the document or in the list,
    // GoToTopic is called again on the current topic; with no current topic nothing happens.
    if (doc.TopicIndex() >= 0 && (doc.Topics()->SelectedCount() != 1 ||
                                  m_page.lbTopics()->selectionModel()->selectedRows().size() != 1))
        m_page.GoToTopic(doc.TopicIndex());
}

void TSearchCommands::Replace()
{
    const TSearchRequest request = m_replaceDialog->Request();
    const QString replacement = m_replaceDialog->ReplaceText();
    if (request.Text.isEmpty() || !HasTopics())
        return;
    // Equal texts only bring a message; the replace still runs.
    if (request.Text == replacement)
        ShowMessage(EditorStrings::FindReplaceTextsSame());
    m_page.CommitTopicText();
    NarrowToCurrentTopic();
    // A selection that already matches is replaced at once; otherwise the next match, with the
    // wrap question, is selected and then replaced, so each click replaces one occurrence and the
    // commit writes it back.
    if (SelectionMatches(EditorState(), request) || FindWithWrap(request, m_replaceLocal)) {
        m_page.reTopicText()->Buffer().SetSelText(replacement);
        m_page.CommitTopicText();
    }
    emit StateChanged();
}

void TSearchCommands::ReplaceAll()
{
    const TSearchRequest request = m_replaceDialog->Request();
    const QString replacement = m_replaceDialog->ReplaceText();
    if (request.Text.isEmpty() || !HasTopics())
        return;
    if (request.Text == replacement)
        ShowMessage(EditorStrings::FindReplaceTextsSame());
    m_page.CommitTopicText();
    NarrowToCurrentTopic();
    TReplaceAllResult result;
    {
        TBusyScope busy(m_view);
        // One undo step and one rebuild of the views for the whole run.
        std::optional<TDocEventsDetached> detached;
        try {
            // The callback is run by ReplaceAllInTopics; each call pushes a topic snapshot onto
            // the model's undo and detaches the model's document events.
            result = ReplaceAllInTopics(*m_model.Doc(), m_texts, m_scratch, EditorState(), request,
                                        replacement, m_replaceLocal, [this, &detached] {
                                            PushTopicSnapshot(m_model);
                                            detached.emplace(m_model, false);
                                        });
        } catch (const Exception &error) {
            // The error is shown, yet the events are still reattached and the views refreshed
            // below, because that happens outside the try.
            m_view.ShowError(error.Message());
        }
        if (detached) {
            // Reattaching comes before RefreshViews so the refresh runs with events attached; when
            // the callback never ran, no refresh happens.
            detached.reset();
            m_model.RefreshViews();
        }
    }
    if (result.Count > 0) {
        // The last replaced occurrence is selected, switching topic only when it lies in another
        // one; three replacements report 3 through StringsReplaced.
        if (result.LastTopicIndex != m_model.Doc()->TopicIndex())
            m_page.GoToTopic(result.LastTopicIndex);
        m_page.reTopicText()->Buffer().SetSelection(result.LastPosition, result.LastLength);
        ShowMessage(EditorStrings::StringsReplaced().arg(result.Count));
    } else {
        ShowMessage(EditorStrings::SearchNotFound().arg(request.Text));
    }
    emit StateChanged();
}

bool TSearchCommands::PreparingTexts() const
{
    return m_prepareTimer->isActive();
}

void TSearchCommands::PrepareTexts()
{
    const TQMTopics &topics = *m_model.Doc()->Topics();
    // Stops while the model's events are detached or when neither dialog is visible; only
    // FindExecute or ReplaceExecute start it again, from topic 0.
    if (m_model.DocEventsDetached() || (!m_findDialog->isVisible() && !m_replaceDialog->isVisible())) {
        m_prepareTimer->stop();
        return;
    }
    // Prepare goes on from m_prepared for about PrepareSliceMs and returns how far it got; the
    // timer stops once that reaches the topic count.
    m_prepared = m_texts.Prepare(topics, m_prepared, PrepareSliceMs);
    if (m_prepared >= topics.Count())
        m_prepareTimer->stop();
}

// ---------------------------------------------------------------- asking

bool TSearchCommands::AskContinue(const QString &text)
{
    const QString question = EditorStrings::SearchNotFoundContinue().arg(text);
    // The handler returns true for Yes and false for No.
    if (OnAskContinue)
        return OnAskContinue(question);
    return QMessageBox::question(&m_window, EditorStrings::ApplicationTitle(), question,
                                 QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

void TSearchCommands::ShowMessage(const QString &message)
{
    if (OnShowMessage) {
        OnShowMessage(message);
        return;
    }
    QMessageBox::information(&m_window, EditorStrings::ApplicationTitle(), message);
}

// ---------------------------------------------------------------- links

void TSearchCommands::FollowLink(int topicID)
{
    const TQuillmarkDoc &doc = *m_model.Doc();
    const int index = doc.Topics()->IndexOfTopicID(topicID);
    // A topic number that is not in the document is ignored without a message.
    if (index < 0)
        return;
    // The current topic's ID, or -1 with none, and the cursor position are pushed onto the page's
    // history before the jump.
    const int current = doc.TopicIndex() >= 0 ? doc.Topics()->Items(doc.TopicIndex())->TopicID() : -1;
    m_page.History().Push(current, m_page.reTopicText()->textCursor().position());
    m_page.GoToTopic(index);
    emit StateChanged();
}
