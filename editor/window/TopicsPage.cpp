/*
 * A topics page: a searchable, sortable topic list on the left, and on the right an object
 * inspector and a rich-text editor for the chosen topics. A user selection flows through
 * ListClicked. ApplyListSelection sets the document's selection flags, the topic index change
 * comes back through the document's OnChange, and DocChanged then calls ShowTopic, which loads the
 * editor and inspector and records m_targets. Typed text stays in the editor until
 * CommitIfModified writes it to those targets. m_updating counts the page's own list changes so
 * signal handlers can ignore them, and m_committing stops reloads during a write-back. SetModel
 * must run before any document command has an effect.
 */
#include "editor/window/TopicsPage.h"

#include "editor/AppMainModel.h"
#include "editor/window/TopicListDelegate.h"
#include "editor/window/TopicToDosBranch.h"
#include "foundation/Exceptions.h"
#include "inspector/PvObjectInspector.h"
#include "quillmarkdoc/QuillmarkDoc.h"
#include "richtext/RichTextView.h"
#include "textutil/QMSystemClipboard.h"
#include "textutil/RichTextHelpers.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFocusEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QItemSelection>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPalette>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

// Counts nesting so the page can tell its own changes from the user's.
class TUpdating
{
public:
    // This works as nesting guards: in SearchChanged, the call to FocusEntry raises the depth to 2
    // and then back to 1, and it is 0 again only once the outer scope ends.
    explicit TUpdating(int &depth)
        : m_depth(depth)
    {
        ++m_depth;
    }
    ~TUpdating() { --m_depth; }

private:
    int &m_depth;
};

// Each preset matches a property by name, but only on TQMTopic objects, and shows it under the
// alias. Passing readOnly also stops edits, as ContextString uses.
void AddAlias(TPvPropertyPresets *presets, const QString &property, const QString &alias,
              bool readOnly = false)
{
    TPvPropertyPreset *preset = presets->Add(QStringLiteral("Topic %1").arg(property));
    preset->MatchTypes = {mtPropertyName};
    preset->PropNames = {property};
    preset->ParentClassNames = {QStringLiteral("TQMTopic")};
    preset->Alias = alias;
    preset->Actions =
        readOnly ? TPvPropertyPresetTypes{pftAlias, pftReadOnly} : TPvPropertyPresetTypes{pftAlias};
}

} // namespace

TTopicsPage::TTopicsPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tsTopics"));
    // Copy and paste of topics go through the system clipboard, so two
    // running editors exchange topics.
    TQMSystemClipboard::InstallForApplication();

    auto *left = new QWidget(this);
    auto *leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto *searchRow = new QHBoxLayout;
    m_edSearch = new QLineEdit(left);
    m_edSearch->setObjectName(QStringLiteral("edSearch"));
    m_edSearch->setAccessibleName(QStringLiteral("Search"));
    m_edSearch->setPlaceholderText(QStringLiteral("Search"));
    m_cbSortByID = new QCheckBox(QStringLiteral("So&rt by ID"), left);
    m_cbSortByID->setObjectName(QStringLiteral("cbSortByID"));
    m_cbSortByID->setChecked(true);
    searchRow->addWidget(m_edSearch, 1);
    searchRow->addWidget(m_cbSortByID);
    leftLayout->addLayout(searchRow);
    m_lbTopics = new QListWidget(left);
    m_lbTopics->setObjectName(QStringLiteral("lbTopics"));
    m_lbTopics->setAccessibleName(QStringLiteral("Topics"));
    m_lbTopics->setUniformItemSizes(true);
    m_lbTopics->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_lbTopics->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Until SetModel gives the page a model, Document returns null and the delegate paints rows
    // the default way.
    m_delegate = new TTopicListDelegate(m_lbTopics);
    m_delegate->Document = [this]() -> const TQuillmarkDoc * { return Doc(); };
    m_lbTopics->setItemDelegate(m_delegate);
    leftLayout->addWidget(m_lbTopics, 1);

    auto *right = new QSplitter(Qt::Vertical, this);
    m_gbProperties = new QGroupBox(QStringLiteral("Topic &Properties"), right);
    m_gbProperties->setObjectName(QStringLiteral("gbTopicProperties"));
    auto *propertiesLayout = new QVBoxLayout(m_gbProperties);
    m_inspector = new TPvObjectInspector(m_gbProperties);
    m_inspector->setObjectName(QStringLiteral("piTopic"));
    m_inspector->setAccessibleName(QStringLiteral("Topic properties"));
    propertiesLayout->addWidget(m_inspector);

    m_gbText = new QGroupBox(QStringLiteral("Topic &Text"), right);
    m_gbText->setObjectName(QStringLiteral("gbTopicText"));
    auto *textLayout = new QVBoxLayout(m_gbText);
    auto *protectRow = new QHBoxLayout;
    auto *protectLabel = new QLabel(QStringLiteral("Protect Until"), m_gbText);
    m_edProtectKeyword = new QLineEdit(QStringLiteral("Description"), m_gbText);
    m_edProtectKeyword->setObjectName(QStringLiteral("edProtectKeyword"));
    protectLabel->setBuddy(m_edProtectKeyword);
    m_cbProtectAll = new QCheckBox(QStringLiteral("...End"), m_gbText);
    m_cbProtectAll->setObjectName(QStringLiteral("cbProtectAll"));
    protectRow->addWidget(protectLabel);
    protectRow->addWidget(m_edProtectKeyword, 1);
    protectRow->addWidget(m_cbProtectAll);
    textLayout->addLayout(protectRow);
    m_editor = new TRichTextView(m_gbText);
    m_editor->setObjectName(QStringLiteral("reTopicText"));
    m_editor->setAccessibleName(QStringLiteral("Topic text"));
    m_editor->setTabChangesFocus(false);
    // The editor stays disabled until ShowTopic shows a topic.
    m_editor->setEnabled(false);
    // The filter sees the editor losing focus so typed text can be written back.
    m_editor->installEventFilter(this);
    textLayout->addWidget(m_editor, 1);
    right->addWidget(m_gbProperties);
    right->addWidget(m_gbText);
    right->setStretchFactor(0, 2);
    right->setStretchFactor(1, 3);

    auto *split = new QSplitter(Qt::Horizontal, this);
    split->addWidget(left);
    split->addWidget(right);
    split->setStretchFactor(0, 2);
    split->setStretchFactor(1, 3);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(split);

    m_backMenu = new QMenu(this);
    m_backMenu->setObjectName(QStringLiteral("BackMenu"));
    m_forwardMenu = new QMenu(this);
    m_forwardMenu->setObjectName(QStringLiteral("ForwardMenu"));
    // Each menu is rebuilt just before it opens, so it shows the history as it is at that moment.
    connect(m_backMenu, &QMenu::aboutToShow, this, [this] { FillHistoryMenu(m_backMenu, true); });
    connect(m_forwardMenu, &QMenu::aboutToShow, this, [this] { FillHistoryMenu(m_forwardMenu, false); });

    // A clipboard change drops the cached paste check; CanPasteTopics asks the document again the
    // next time it is called.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, [this] {
        m_canPasteTopics.reset();
        emit StateChanged();
    });
    connect(m_edSearch, &QLineEdit::textChanged, this, &TTopicsPage::SearchChanged);
    connect(m_cbSortByID, &QCheckBox::toggled, this, &TTopicsPage::SortBoxToggled);
    connect(m_cbProtectAll, &QCheckBox::toggled, this, &TTopicsPage::ProtectAllToggled);
    // Selection changes the page makes itself run under TUpdating and are ignored, so only the
    // user's changes reach ListClicked.
    connect(m_lbTopics, &QListWidget::itemSelectionChanged, this, [this] {
        if (!m_updating)
            ListClicked();
    });
    connect(m_editor, &QTextEdit::selectionChanged, this, &TTopicsPage::StateChanged);
    // Delete ToDo follows the entry chosen in the to-do branch.
    connect(m_inspector, &QAbstractItemView::clicked, this, &TTopicsPage::StateChanged);
    connect(m_editor, &QTextEdit::textChanged, this, &TTopicsPage::StateChanged);
}

TTopicsPage::~TTopicsPage()
{
    m_editor->removeEventFilter(this);
}

// Until a document exists, the status pick list offers the three fixed entries. Once it does, the
// handler replaces them with the project's statuses.
void TTopicsPage::SetModel(TAppMainModel *model, IAppMainView *view)
{
    m_model = model;
    m_view = view;
    TPvInspector *inspector = m_inspector->Inspector();
    TPvPropertyPresets *presets = inspector->Presets();
    AddAlias(presets, QStringLiteral("ContextString"), QStringLiteral("Context String"), true);
    AddAlias(presets, QStringLiteral("BrowseSequence"), QStringLiteral("Browse Sequence"));
    AddAlias(presets, QStringLiteral("BrowseSequenceNum"), QStringLiteral("Browse Sequence Number"));
    AddAlias(presets, QStringLiteral("DelphiKeywords"), QStringLiteral("Delphi Keywords"));
    AddAlias(presets, QStringLiteral("EntryMacro"), QStringLiteral("Entry Macro"));
    AddAlias(presets, QStringLiteral("TopicID"), QStringLiteral("Topic ID"));
    AddAlias(presets, QStringLiteral("BuildTag"), QStringLiteral("Build Tag"));
    AddAlias(presets, QStringLiteral("AKeywords"), QStringLiteral("\"A\" Keywords"));
    TPvPropertyPreset *status = presets->Add(QStringLiteral("Topic Status"));
    status->MatchTypes = {mtPropertyName};
    status->PropNames = {QStringLiteral("Status")};
    status->Actions = {pftEditStyle};
    status->EditStyle = esPickList;
    status->SetPickList({QStringLiteral("To Do"), QStringLiteral("Writing"), QStringLiteral("Done")});
    // The project's statuses as they are when the list opens.
    status->OnGetPickList = [this](TPvItemList *, const QString &, QStringList &values) {
        if (!Doc())
            return;
        values.clear();
        const TQMStatuses &statuses = *Doc()->Statuses();
        for (int i = 0; i < statuses.Count(); ++i)
            values << statuses.Items(i)->Text();
    };

    // The branch shows the to-dos of the one topic the inspector shows.
    m_toDos = std::make_unique<TTopicToDosBranch>(*inspector);
    m_toDos->ToDoList = [this]() -> TXMLToDoListType * { return m_model ? &m_model->ToDoList() : nullptr; };
    // The branch appears only when the inspector shows exactly one object, at most one topic is
    // selected, and that object is the document's current topic. In every other case it gets null
    // and no branch is shown.
    m_toDos->Topic = [this, inspector]() -> const TQMTopic * {
        const TQuillmarkDoc *doc = Doc();
        if (!doc || inspector->Objects().size() != 1 || doc->Topics()->SelectedCount() > 1)
            return nullptr;
        const auto *topic = dynamic_cast<const TQMTopic *>(inspector->Objects().front());
        return topic && topic->Index() == doc->TopicIndex() ? topic : nullptr;
    };

    // An edit in the to-do branch belongs to that to-do. A topic status
    // typed that the project does not have joins its statuses.
    inspector->OnValidate = [this](TPvItemList *, TPvItemProp *item, int, const QString &value) {
        if (!Doc())
            return;
        if (m_toDos->Shows(item)) {
            if (m_toDos->Write(item, value)) {
                m_model->SetToDosModified(true);
                emit ToDosEdited();
                emit StateChanged();
            }
            return;
        }
        // For a topic's "Status", a new non-blank text such as "Review" becomes a project status.
        // The font cache is dropped so the list can draw that status in its own font.
        if (item->Name() != QLatin1String("Status") || value.trimmed().isEmpty())
            return;
        TQMStatuses &statuses = *Doc()->Statuses();
        if (statuses.IndexOfText(value) < 0) {
            statuses.Add()->SetText(value);
            DiscardStatusFonts();
        }
    };
    // The order matters. Pending text is written first so the snapshot includes it, and the
    // snapshot lets the change be undone. Document events are then detached until
    // OnPropertyChanged attaches them again and refreshes the views once.
    inspector->OnPropertyChanging = [this](TPvInspector *, TPvItemProp *) {
        if (!m_model)
            return;
        CommitIfModified();
        PushTopicSnapshot(*m_model);
        m_model->DetachDocEvents(false);
    };
    inspector->OnPropertyChanged = [this](TPvInspector *, TPvItemProp *item) {
        if (!m_model)
            return;
        // After a title edit, the current topic is shown again in the editor and inspector.
        const bool title = item && item->Name() == QLatin1String("Title");
        m_model->AttachDocEvents();
        m_model->RefreshViews();
        if (title && Doc())
            ShowTopic(Doc()->TopicIndex());
    };
}

TQuillmarkDoc *TTopicsPage::Doc() const
{
    return m_model ? m_model->Doc() : nullptr;
}

void TTopicsPage::ShowError(const QString &message)
{
    if (m_view)
        m_view->ShowError(message);
}

// ---------------------------------------------------------------- the list

std::vector<TQMTopic *> TTopicsPage::ListTopics() const
{
    // The topics come back in the list's row order, which can differ from document order when the
    // list is sorted.
    std::vector<TQMTopic *> topics;
    topics.reserve(size_t(m_lbTopics->count()));
    for (int i = 0; i < m_lbTopics->count(); ++i)
        topics.push_back(
            reinterpret_cast<TQMTopic *>(m_lbTopics->item(i)->data(Qt::UserRole).value<quintptr>()));
    return topics;
}

namespace {

QListWidgetItem *NewEntry(TQMTopic *topic)
{
    auto *item = new QListWidgetItem(TopicListText(*topic, true));
    item->setData(Qt::UserRole, QVariant::fromValue(reinterpret_cast<quintptr>(topic)));
    return item;
}

} // namespace

// The list and the topic-to-row map are rebuilt together, so ItemOf matches the rows. The update
// guard makes the page ignore the selection signals that clear() sends.
void TTopicsPage::FillList(const std::vector<TQMTopic *> &entries)
{
    TUpdating updating(m_updating);
    m_lbTopics->setUpdatesEnabled(false);
    m_lbTopics->clear();
    m_items.clear();
    m_items.reserve(qsizetype(entries.size()));
    for (TQMTopic *topic : entries) {
        QListWidgetItem *item = NewEntry(topic);
        m_items.insert(topic, item);
        m_lbTopics->addItem(item);
    }
    m_lbTopics->setUpdatesEnabled(true);
}

QListWidgetItem *TTopicsPage::ItemOf(const TQMTopic *topic) const
{
    return m_items.value(topic, nullptr);
}

// Consecutive selected rows are gathered into ranges, and the pass up to i == count closes the
// last range. For example, flags T,T,F,T,F across rows 0 to 4 select [0,1] and [3,3].
// ClearAndSelect replaces whatever selection was there.
void TTopicsPage::SelectFromFlags()
{
    TUpdating updating(m_updating);
    QItemSelection selection;
    QAbstractItemModel *model = m_lbTopics->model();
    int start = -1;
    const int count = m_lbTopics->count();
    for (int i = 0; i <= count; ++i) {
        const bool selected = i < count && reinterpret_cast<TQMTopic *>(
                                               m_lbTopics->item(i)->data(Qt::UserRole).value<quintptr>())
                                               ->Selected();
        if (selected && start < 0)
            start = i;
        if (!selected && start >= 0) {
            selection.select(model->index(start, 0), model->index(i - 1, 0));
            start = -1;
        }
    }
    m_lbTopics->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    const TQuillmarkDoc *doc = Doc();
    // The current topic's row becomes the focus without changing which rows are selected.
    if (doc && doc->TopicIndex() >= 0)
        FocusEntry(ItemOf(doc->Topics()->Items(doc->TopicIndex())));
}

// NoUpdate moves only the current index and leaves the selection as it is. A null item clears the
// current index.
void TTopicsPage::FocusEntry(QListWidgetItem *item)
{
    TUpdating updating(m_updating);
    if (!item) {
        m_lbTopics->selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
        return;
    }
    const QModelIndex index = m_lbTopics->indexFromItem(item);
    m_lbTopics->selectionModel()->setCurrentIndex(index, QItemSelectionModel::NoUpdate);
    m_lbTopics->scrollTo(index);
}

// Targets are reset and the editor is marked unmodified, so a later commit writes nothing to
// topics that are gone.
void TTopicsPage::ClearView()
{
    TUpdating updating(m_updating);
    m_lbTopics->clear();
    m_items.clear();
    m_targets = {};
    m_inspector->Inspector()->ClearObjects();
    m_editor->clear();
    m_editor->SetModified(false);
    m_editor->setEnabled(false);
}

// A modified editor keeps its text until it is committed, rather than being reloaded over.
void TTopicsPage::RefreshView(const TQuillmarkDoc &doc)
{
    FillList(SortedTopicList(*doc.Topics(), m_sortMode));
    SelectFromFlags();
    // The text typed so far stays when its topics are still there.
    if (!m_editor->Modified())
        ShowTopic(doc.TopicIndex());
    emit StateChanged();
}

// The checkbox is set under the guard, so SortBoxToggled returns early instead of calling back
// into this method.
void TTopicsPage::SetSortMode(TTopicSortMode mode)
{
    if (mode == m_sortMode)
        return;
    m_sortMode = mode;
    {
        TUpdating updating(m_updating);
        m_cbSortByID->setChecked(mode == TTopicSortMode::ByID);
    }
    if (Doc()) {
        FillList(SortedTopicList(*Doc()->Topics(), m_sortMode));
        SelectFromFlags();
    }
}

void TTopicsPage::SortBoxToggled(bool checked)
{
    if (m_updating)
        return;
    SetSortMode(checked ? TTopicSortMode::ByID : TTopicSortMode::ByTitle);
    m_edSearch->setFocus();
}

// The cache is cleared first, and the repaint then builds fonts from the current statuses.
void TTopicsPage::DiscardStatusFonts()
{
    m_delegate->DiscardStatusFonts();
    m_lbTopics->viewport()->update();
}

// Pending text is committed before the selection moves. The search runs over the list's row order
// and returns a row, which becomes the only selected row. With no match, the editor and inspector
// are emptied, but the document's current topic is left as it is.
void TTopicsPage::SearchChanged()
{
    if (!Doc())
        return;
    CommitIfModified();
    const std::vector<TQMTopic *> entries = ListTopics();
    const int found = SearchTopicList(entries, m_edSearch->text(), m_sortMode);
    {
        TUpdating updating(m_updating);
        m_lbTopics->clearSelection();
        FocusEntry(found < 0 ? nullptr : m_lbTopics->item(found));
        if (found >= 0)
            m_lbTopics->item(found)->setSelected(true);
    }
    if (found < 0)
        ShowTopic(-1);
    else
        ListClicked();
}

// This needs a focused row. The selection is turned into one flag per row, for example rows 1 and
// 3 of 5 give F,T,F,T,F, and ApplyListSelection returns the target row. If that row is already
// current, SetTopicIndex would not change anything, so OnChange or DocChanged is called directly
// to show the new multi-selection.
void TTopicsPage::ListClicked()
{
    TQuillmarkDoc *doc = Doc();
    const int focused = m_lbTopics->currentRow();
    if (!doc || focused < 0)
        return;
    CommitIfModified();
    const std::vector<TQMTopic *> entries = ListTopics();
    std::vector<bool> selected(entries.size(), false);
    for (const QModelIndex &index : m_lbTopics->selectionModel()->selectedRows())
        selected[size_t(index.row())] = true;
    int target;
    {
        TUpdating updating(m_updating);
        target = ApplyListSelection(*doc, entries, selected, focused);
    }
    const int targetIndex = target < 0 ? -1 : (entries[size_t(target)])->Index();
    if (targetIndex >= 0 && targetIndex != doc->TopicIndex())
        doc->SetTopicIndex(targetIndex);
    else if (doc->OnChange)
        doc->OnChange(doc);
    else
        DocChanged();
    emit StateChanged();
}

// index is a document index, not a list row. An out-of-range index selects nothing and clears the
// page.
void TTopicsPage::GoToTopic(int index)
{
    TQuillmarkDoc *doc = Doc();
    if (!doc)
        return;
    CommitIfModified();
    QListWidgetItem *item =
        index >= 0 && index < doc->Topics()->Count() ? ItemOf(doc->Topics()->Items(index)) : nullptr;
    {
        TUpdating updating(m_updating);
        m_lbTopics->clearSelection();
        FocusEntry(item);
        if (item)
            item->setSelected(true);
    }
    if (!item) {
        ShowTopic(-1);
        return;
    }
    ListClicked();
}

// ---------------------------------------------------------------- showing and writing back

void TTopicsPage::ShowTopic(int index)
{
    TQuillmarkDoc *doc = Doc();
    if (!doc || index >= doc->Topics()->Count())
        index = -1;
    // Text typed for the topics shown so far goes to them before the editor
    // is loaded again.
    CommitIfModified();
    m_editor->setEnabled(index != -1);
    TPvInspector *inspector = m_inspector->Inspector();
    inspector->BeginUpdateObjects();
    m_targets = {};
    if (index == -1) {
        m_editor->clear();
        inspector->ClearObjects();
    } else {
        TQMTopic *topic = doc->Topics()->Items(index);
        const QString keyword = m_edProtectKeyword->text();
        const bool protectAll = m_cbProtectAll->isChecked();
        const int selectedCount = doc->Topics()->SelectedCount();
        if (protectAll && selectedCount > 1)
            m_editor->clear();
        else
            m_editor->LoadLines(topic->Text()->ToQStringList());
        if (m_lbTopics->selectionModel()->selectedRows().size() < 2) {
            if (inspector->Objects().size() != 1 || inspector->Objects().front() != topic)
                inspector->SetObjects({topic});
            m_targets.Topics = {topic};
        } else {
            if (!keyword.isEmpty() && !protectAll)
                CutToProtectedPart(m_editor->Buffer(), keyword, false);
            std::vector<TObject *> objects;
            for (int i = 0; i < doc->Topics()->Count(); ++i) {
                TQMTopic *each = doc->Topics()->Items(i);
                if (each->Selected()) {
                    objects.push_back(each);
                    m_targets.Topics.push_back(each);
                }
            }
            inspector->SetObjects(objects);
            m_targets.Multi = MultiTopicMode(selectedCount, keyword, protectAll);
            m_targets.ProtectKeyword = keyword;
            m_targets.ProtectAll = protectAll;
        }
    }
    inspector->EndUpdateObjects();
    // Marking the editor unmodified means that loading text is never taken for typing.
    m_editor->SetModified(false);
    emit StateChanged();
}

bool TTopicsPage::TopicTextModified() const
{
    return m_editor->Modified();
}

// m_committing stops a commit from starting another commit while one is already running.
void TTopicsPage::CommitIfModified()
{
    if (m_editor->Modified() && !m_committing)
        CommitTopicText();
}

// TDone clears both flags on every exit, including the early returns and an exception. So if every
// target is gone, the typed text is dropped. For example, with three targets and one deleted, the
// text goes to the other two. The snapshot is taken only when at least one target remains.
void TTopicsPage::CommitTopicText()
{
    TQuillmarkDoc *doc = Doc();
    if (!doc || m_committing || !m_editor->Modified())
        return;
    m_committing = true;
    struct TDone
    {
        TTopicsPage *page;
        ~TDone()
        {
            page->m_committing = false;
            page->m_editor->SetModified(false);
        }
    } done{this};
    // Only topics that are still in the document take the text: a target
    // deleted behind the page's back is dropped, never written through.
    TTopicEditTargets targets = m_targets;
    QSet<const TQMTopic *> present;
    present.reserve(doc->Topics()->Count());
    for (int i = 0; i < doc->Topics()->Count(); ++i)
        present.insert(doc->Topics()->Items(i));
    std::erase_if(targets.Topics, [&present](TQMTopic *topic) { return !present.contains(topic); });
    if (targets.IsEmpty())
        return;
    PushTopicSnapshot(*m_model);
    try {
        // A write-back failure is shown to the user, not passed on; the snapshot taken before it
        // remains.
        WriteBackTopicText(targets, m_editor->Buffer(), m_scratch);
    } catch (const Exception &error) {
        ShowError(error.Message());
    }
    emit StateChanged();
}

bool TTopicsPage::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editor && event->type() == QEvent::FocusOut) {
        // A context menu keeps the editing going; any other way out writes
        // the typed text back.
        if (static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
            CommitIfModified();
    }
    return QWidget::eventFilter(watched, event);
}

// "...End" greys the keyword field; unchecking it restores the page's own base colour.
void TTopicsPage::ProtectAllToggled()
{
    // Grey while the keyword does not count.
    QPalette palette = m_edProtectKeyword->palette();
    palette.setColor(QPalette::Base, m_cbProtectAll->isChecked()
                                         ? palette.color(QPalette::Disabled, QPalette::Text)
                                         : QWidget::palette().color(QPalette::Base));
    m_edProtectKeyword->setPalette(palette);
}

// ---------------------------------------------------------------- document events

void TTopicsPage::DocChanged()
{
    TQuillmarkDoc *doc = Doc();
    if (!doc || m_committing)
        return;
    if (doc->TopicIndex() >= 0)
        FocusEntry(ItemOf(doc->Topics()->Items(doc->TopicIndex())));
    ShowTopic(doc->TopicIndex());
}

// A topic the map already holds is ignored. A new one is inserted at its sorted row without
// rebuilding the list.
void TTopicsPage::TopicAdded(TQMTopic *topic)
{
    if (!topic || m_items.contains(topic))
        return;
    TUpdating updating(m_updating);
    const int row = TopicListInsertPosition(ListTopics(), topic, m_sortMode);
    QListWidgetItem *item = NewEntry(topic);
    m_items.insert(topic, item);
    m_lbTopics->insertItem(row, item);
}

// The topic is dropped from the targets and the inspector first. Deleting the list item takes it
// off the list, under the guard so the selection signal is ignored.
void TTopicsPage::TopicDeleted(TQMTopic *topic)
{
    m_targets.Forget(topic);
    m_inspector->Inspector()->RemoveObject(topic);
    if (QListWidgetItem *item = m_items.take(topic)) {
        TUpdating updating(m_updating);
        delete item;
    }
}

// The row moves only when its text changes. For example, sorting by title and renaming "Zebra" to
// "Apple" takes the row out and puts it back near the top, with its selection and focus restored.
// The current topic is then shown again, except while the page itself is updating or committing.
void TTopicsPage::TopicChanged(TQMTopic *topic)
{
    TQuillmarkDoc *doc = Doc();
    if (!doc || !topic)
        return;
    QListWidgetItem *item = ItemOf(topic);
    if (item) {
        const QString text = TopicListText(*topic, true);
        if (item->text() != text) {
            TUpdating updating(m_updating);
            const bool selected = item->isSelected();
            const bool current = m_lbTopics->currentItem() == item;
            m_lbTopics->takeItem(m_lbTopics->row(item));
            item->setText(text);
            const int row = TopicListInsertPosition(ListTopics(), topic, m_sortMode);
            m_lbTopics->insertItem(row, item);
            item->setSelected(selected);
            if (current)
                FocusEntry(item);
        }
    }
    if (m_updating || m_committing)
        return;
    if (doc->TopicIndex() >= 0 && doc->Topics()->Items(doc->TopicIndex()) == topic)
        ShowTopic(doc->TopicIndex());
}

// ---------------------------------------------------------------- commands

bool TTopicsPage::HasCurrentTopic() const
{
    return Doc() && Doc()->TopicIndex() >= 0;
}

// False on row 0 and when no row is current (-1).
bool TTopicsPage::CanGoEarlier() const
{
    return m_lbTopics->currentRow() > 0;
}

bool TTopicsPage::CanGoLater() const
{
    const int row = m_lbTopics->currentRow();
    return row >= 0 && row < m_lbTopics->count() - 1;
}

bool TTopicsPage::CanSortLines() const
{
    return m_editor->isEnabled() && m_editor->textCursor().hasSelection();
}

// The answer is cached in a mutable optional until the clipboard changes or a paste runs.
bool TTopicsPage::CanPasteTopics() const
{
    if (!Doc())
        return false;
    if (!m_canPasteTopics)
        m_canPasteTopics = Doc()->CanPaste({cftTopic, cftTopicInfo});
    return *m_canPasteTopics;
}

// The snapshot comes before the insert so it can be undone. Selection flags are cleared with the
// document's modified state saved and restored, and GoToTopic then selects the new topic alone.
void TTopicsPage::InsertTopicExecute()
{
    TQuillmarkDoc *doc = Doc();
    if (!doc)
        return;
    CommitIfModified();
    PushTopicSnapshot(*m_model);
    TQMTopic *topic = nullptr;
    try {
        topic = InsertTopic(*doc);
    } catch (const Exception &error) {
        ShowError(error.Message());
        return;
    }
    // The new topic alone is selected and current.
    {
        TUpdating updating(m_updating);
        const bool modified = doc->Modified();
        for (int i = 0; i < doc->Topics()->Count(); ++i)
            doc->Topics()->Items(i)->SetSelected(false);
        doc->SetModified(modified);
    }
    GoToTopic((topic)->Index());
}

// The topic to show next is chosen before the deletion. The targets are cleared, so nothing is
// written to deleted topics. Events stay detached while the topics are deleted, so the views are
// refreshed once afterwards rather than once per topic.
void TTopicsPage::DeleteTopicsExecute()
{
    TQuillmarkDoc *doc = Doc();
    if (!doc || doc->TopicIndex() < 0)
        return;
    CommitIfModified();
    PushTopicSnapshot(*m_model);
    TQMTopic *after = TopicAfterDelete(*doc);
    m_targets = {};
    {
        TDocEventsDetached detached(*m_model, true);
        try {
            doc->SetTopicIndex(-1);
            DeleteSelectedTopics(*doc);
        } catch (const Exception &error) {
            ShowError(error.Message());
        }
    }
    m_model->RefreshViews();
    // The survivor's index is read after the deletion, because the indices before it may have
    // shifted.
    const int index = after ? (after)->Index() : -1;
    if (index >= 0)
        GoToTopic(index);
    else
        ShowTopic(-1);
}

// Committing first means the clipboard gets the text as it was typed.
void TTopicsPage::CopyTopicExecute()
{
    if (!HasCurrentTopic())
        return;
    CommitIfModified();
    try {
        Doc()->CopyTopicToClipboard();
    } catch (const Exception &error) {
        ShowError(error.Message());
    }
}

void TTopicsPage::CopyTopicsExecute()
{
    if (!HasCurrentTopic())
        return;
    CommitIfModified();
    try {
        Doc()->CopyTopicsToClipboard();
    } catch (const Exception &error) {
        ShowError(error.Message());
    }
}

// The cache is reset so the clipboard is checked as it is now.
void TTopicsPage::PasteTopicsExecute()
{
    TQuillmarkDoc *doc = Doc();
    m_canPasteTopics.reset();
    if (!doc || !CanPasteTopics())
        return;
    PasteClipboardExecute();
}

// The paste replaces the targets and refreshes all views once, after events are attached again.
void TTopicsPage::PasteClipboardExecute()
{
    TQuillmarkDoc *doc = Doc();
    m_canPasteTopics.reset();
    if (!doc)
        return;
    CommitIfModified();
    PushTopicSnapshot(*m_model);
    m_targets = {};
    {
        TDocEventsDetached detached(*m_model, true);
        try {
            doc->PasteFromClipboard();
        } catch (const Exception &error) {
            ShowError(error.Message());
        }
    }
    m_model->RefreshViews();
}

// Navigation follows the list's row order and passes each topic's document index to GoToTopic.
void TTopicsPage::FirstTopicExecute()
{
    if (m_lbTopics->count() > 0 && CanGoEarlier())
        GoToTopic(ListTopics().front()->Index());
}

// For example, from row 3 this goes to the topic on row 2.
void TTopicsPage::PreviousTopicExecute()
{
    if (CanGoEarlier())
        GoToTopic(ListTopics()[size_t(m_lbTopics->currentRow() - 1)]->Index());
}

void TTopicsPage::NextTopicExecute()
{
    if (CanGoLater())
        GoToTopic(ListTopics()[size_t(m_lbTopics->currentRow() + 1)]->Index());
}

void TTopicsPage::LastTopicExecute()
{
    if (CanGoLater())
        GoToTopic(ListTopics().back()->Index());
}

int TTopicsPage::CurrentTopicID() const
{
    const TQuillmarkDoc *doc = Doc();
    return doc && doc->TopicIndex() >= 0 ? doc->Topics()->Items(doc->TopicIndex())->TopicID() : -1;
}

// An unknown TopicID makes GoToTopic clear the page, which disables the editor, so the caret is
// not set. The saved position is clamped, so 500 in a 120-character text becomes 120.
void TTopicsPage::GoToHistoryItem(const TTopicHistoryItem &item)
{
    GoToTopic(Doc()->Topics()->IndexOfTopicID(item.TopicID));
    if (m_editor->isEnabled()) {
        QTextCursor cursor = m_editor->textCursor();
        cursor.setPosition(std::clamp(item.SelStart, 0, m_editor->Buffer().Length()));
        m_editor->setTextCursor(cursor);
    }
}

void TTopicsPage::BackExecute()
{
    if (!Doc() || !m_history.CanBack())
        return;
    CommitIfModified();
    // The current topic's ID and caret position go to the history along with the request to step
    // back.
    if (const TTopicHistoryItem *item = m_history.Back(CurrentTopicID(), m_editor->textCursor().position())) {
        const TTopicHistoryItem target = *item;
        GoToHistoryItem(target);
    }
    emit StateChanged();
}

void TTopicsPage::ForwardExecute()
{
    if (!Doc() || !m_history.CanForward())
        return;
    CommitIfModified();
    TTopicHistoryItem target;
    if (m_history.Forward(target))
        GoToHistoryItem(target);
    emit StateChanged();
}

// Each action remembers its history index. Ampersands are doubled so that "A&B" shows as written,
// not as a shortcut.
void TTopicsPage::FillHistoryMenu(QMenu *menu, bool back)
{
    menu->clear();
    const std::vector<int> entries = back ? m_history.BackList(CurrentTopicID()) : m_history.ForwardList();
    for (int index : entries) {
        QString caption = TTopicHistory::DisplayName(Doc(), m_history.Items(index));
        caption.replace(QLatin1Char('&'), QLatin1String("&&"));
        QAction *action = menu->addAction(caption);
        connect(action, &QAction::triggered, this, [this, index] {
            if (!Doc())
                return;
            CommitIfModified();
            if (const TTopicHistoryItem *item =
                    m_history.Choose(index, CurrentTopicID(), m_editor->textCursor().position())) {
                const TTopicHistoryItem target = *item;
                GoToHistoryItem(target);
            }
            emit StateChanged();
        });
    }
}

// Typed text and pending contents edits are committed first, so each becomes an undo step.
// ListClicked then brings the page in line with the restored document.
void TTopicsPage::UndoTopicChangeExecute()
{
    if (!m_model)
        return;
    CommitIfModified();
    // Edits pending in the contents tree become the step to undo.
    m_model->CommitContentsEdits();
    if (m_model->UndoStack().IsEmpty())
        return;
    m_view->SetBusy(true);
    try {
        UndoTopicChange(*m_model);
    } catch (const Exception &error) {
        ShowError(error.Message());
    }
    m_view->SetBusy(false);
    ListClicked();
    emit StateChanged();
}

void TTopicsPage::SortLinesExecute(bool ascending)
{
    if (!m_model || !CanSortLines())
        return;
    PushTopicSnapshot(*m_model);
    TRichTextBuffer &buffer = m_editor->Buffer();
    const QTextEdit::LineWrapMode wrap = m_editor->lineWrapMode();
    const int selStart = buffer.SelStart();
    const int selLength = buffer.SelLength();
    m_editor->setLineWrapMode(QTextEdit::NoWrap);
    try {
        const int first = buffer.LineOfOffset(selStart);
        const int last = buffer.LineOfOffset(selStart + selLength);
        SortLines(buffer, first, last - first + 1, &m_scratch, ascending);
    } catch (const Exception &error) {
        ShowError(error.Message());
    }
    m_editor->setLineWrapMode(wrap);
    buffer.SetSelection(selStart, selLength);
    m_editor->SetModified(true);
}

// ---------------------------------------------------------------- to-dos

void TTopicsPage::RescanToDos()
{
    m_inspector->Inspector()->Rescan();
    emit StateChanged();
}

bool TTopicsPage::CanDeleteToDo() const
{
    return m_model && m_toDos->ChosenToDo() >= 0;
}

void TTopicsPage::DeleteToDo()
{
    if (!CanDeleteToDo())
        return;
    const int index = m_toDos->ChosenToDo();
    TXMLToDoListType &todos = m_model->ToDoList();
    // An index past the end of the list is not deleted.
    if (index >= todos.Count())
        return;
    todos.Delete(index);
    m_model->SetToDosModified(true);
    emit ToDosEdited();
    RescanToDos();
}
