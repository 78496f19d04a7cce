/*
 * A wizard dialog that copies the texts of one class topic's member topics onto the member topics
 * of another class topic. Execute fills both class lists from the current document, and the From
 * list also from any other Quillmark files opened through its context menu. Choosing a class reads
 * it into m_from or m_to and rebuilds the grid: one row per To member, each with a combo box of
 * same-section From members. Selecting a row, changing its choice or toggling Append redraws the
 * two previews. On OK the rows' pairs and the check boxes' settings go to CopyClassTopicTexts.
 */
#include "editor/window/CopyClassTextsDialog.h"

#include "editor/AppMainModel.h"
#include "editor/window/MainWindowRunView.h"
#include "foundation/Exceptions.h"
#include "quillmarkdoc/QMClassTopicStrings.h"
#include "quillmarkdoc/QMTopics.h"
#include "quillmarkdoc/QuillmarkDoc.h"
#include "richtext/RichTextView.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Index 0 in every row's combo box; Row::Chosen maps every later index i to from[i - 1].
const QString NoCopy = QStringLiteral("No Copy");

bool IsCopyableClassTitle(const QString &title)
{
    // Class topics whose titles start with "about " (any case) are left out of both lists.
    return IsClassTopicTitle(title) && !title.startsWith(QStringLiteral("about "), Qt::CaseInsensitive);
}

TQMTopic *TopicOf(const QComboBox *list, int index)
{
    // The item data is the raw topic pointer that AddClasses stored as a quintptr; index -1
    // (nothing selected, or findText missed) gives null.
    return index < 0 ? nullptr : reinterpret_cast<TQMTopic *>(list->itemData(index).value<quintptr>());
}

} // namespace

// One grid row per To member; from holds the section's From members in the same order as the combo
// entries that follow No Copy.
struct TCopyClassTopicTextsForm::Row
{
    TQMClassMemberTopic *to = nullptr;
    QList<TQMClassMemberTopic *> from;
    QComboBox *choice = nullptr;
    QTreeWidgetItem *item = nullptr;

    TQMClassMemberTopic *Chosen() const
    {
        const int index = choice->currentIndex();
        // Example: with three From members, index 2 gives from.at(1); index 0 (No Copy) or -1
        // gives null.
        return index > 0 && index <= from.size() ? from.at(index - 1) : nullptr;
    }
};

TCopyClassTopicTextsForm::TCopyClassTopicTextsForm(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("CopyClassTopicTextsForm"));
    setWindowTitle(QStringLiteral("Copy Class/Interface Topic Texts Wizard"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    layout->addLayout(form);

    cbFromClass = new QComboBox(this);
    cbFromClass->setObjectName(QStringLiteral("cbFromClass"));
    cbFromClass->setAccessibleName(QStringLiteral("From class"));
    cbFromClass->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *fromLabel = new QLabel(QStringLiteral("&From:"), this);
    fromLabel->setBuddy(cbFromClass);
    form->addRow(fromLabel, cbFromClass);
    cbToClass = new QComboBox(this);
    cbToClass->setObjectName(QStringLiteral("cbToClass"));
    cbToClass->setAccessibleName(QStringLiteral("To class"));
    auto *toLabel = new QLabel(QStringLiteral("&To:"), this);
    toLabel->setBuddy(cbToClass);
    form->addRow(toLabel, cbToClass);

    actOpen = new QAction(QStringLiteral("&Open..."), this);
    actOpen->setObjectName(QStringLiteral("actOpen"));
    actOpen->setStatusTip(QStringLiteral("Opens a Quillmark file to copy from"));
    actClearOther = new QAction(QStringLiteral("Clear other Quillmark File topics"), this);
    actClearOther->setObjectName(QStringLiteral("actClearOther"));
    actClearOther->setEnabled(false);
    cbFromClass->addAction(actOpen);
    cbFromClass->addAction(actClearOther);

    auto *splitter = new QSplitter(Qt::Vertical, this);
    layout->addWidget(splitter, 1);
    KvItemListEditor1 = new QTreeWidget(splitter);
    KvItemListEditor1->setObjectName(QStringLiteral("KvItemListEditor1"));
    KvItemListEditor1->setAccessibleName(QStringLiteral("Member pairs"));
    KvItemListEditor1->setHeaderLabels({QStringLiteral("To member"), QStringLiteral("Copy from")});
    KvItemListEditor1->header()->setSectionResizeMode(QHeaderView::Stretch);
    KvItemListEditor1->setContextMenuPolicy(Qt::ActionsContextMenu);
    actResetAll = new QAction(QStringLiteral("Reset All"), this);
    actResetAll->setObjectName(QStringLiteral("actResetAll"));
    actSetAllNoCopy = new QAction(QStringLiteral("Set All to \"No Copy\""), this);
    actSetAllNoCopy->setObjectName(QStringLiteral("actSetAllNoCopy"));
    KvItemListEditor1->addAction(actResetAll);
    KvItemListEditor1->addAction(actSetAllNoCopy);

    auto *previews = new QWidget(splitter);
    auto *previewLayout = new QHBoxLayout(previews);
    previewLayout->setContentsMargins(0, 0, 0, 0);
    // Builds the two read-only rich text views side by side, the current text and the preview,
    // each under a label whose buddy it is.
    for (auto [view, name, caption] : {std::tuple{&reCurrent, "reCurrent", "Current Topic Text"},
                                       std::tuple{&rePreview, "rePreview", "Preview Topic Text"}}) {
        auto *column = new QVBoxLayout;
        *view = new TRichTextView(previews);
        (*view)->setObjectName(QLatin1String(name));
        (*view)->setAccessibleName(QLatin1String(caption));
        (*view)->SetReadOnly(true);
        (*view)->setReadOnly(true);
        auto *label = new QLabel(QLatin1String(caption), previews);
        label->setBuddy(*view);
        column->addWidget(label);
        column->addWidget(*view);
        previewLayout->addLayout(column);
    }

    auto *options = new QHBoxLayout;
    layout->addLayout(options);
    auto check = [&](const QString &caption, const char *name) {
        auto *box = new QCheckBox(caption, this);
        box->setObjectName(QLatin1String(name));
        box->setChecked(true);
        options->addWidget(box);
        return box;
    };
    cbAppend = check(QStringLiteral("&Append Topic Text"), "cbAppend");
    cbFixLinks = check(QStringLiteral("Fi&x Links for copied text"), "cbFixLinks");
    cbCopySeeAlso = check(QStringLiteral("Copy \"&See Also\" Topics"), "cbCopySeeAlso");
    cbCopyExample = check(QStringLiteral("Copy \"&Example\" Topics"), "cbCopyExample");

    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    Buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    layout->addWidget(Buttons);

    // OnAskFileName and OnShowError are replaceable hooks; every caller checks them first, so an
    // empty hook turns opening or error reporting into a no-op.
    OnAskFileName = [this] {
        return QFileDialog::getOpenFileName(
            this, QString(), QString(),
            QStringLiteral("Quillmark Files (*.qmp);;Text Files (*.txt);;Any Files (*)"));
    };
    OnShowError = [this](const QString &message) { QMessageBox::critical(this, windowTitle(), message); };

    connect(Buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Any change of either list reads that class again, rebuilds the grid and updates the enable
    // state.
    connect(cbFromClass, &QComboBox::currentIndexChanged, this,
            [this] { ClassChosen(cbFromClass, m_from, m_fromChosen); });
    connect(cbToClass, &QComboBox::currentIndexChanged, this,
            [this] { ClassChosen(cbToClass, m_to, m_toChosen); });
    connect(actOpen, &QAction::triggered, this, [this] {
        const QString name = OnAskFileName ? OnAskFileName() : QString();
        if (!name.isEmpty())
            OpenOtherFile(name);
    });
    connect(actClearOther, &QAction::triggered, this, &TCopyClassTopicTextsForm::ClearOtherFiles);
    connect(actResetAll, &QAction::triggered, this, &TCopyClassTopicTextsForm::ResetAll);
    connect(actSetAllNoCopy, &QAction::triggered, this, &TCopyClassTopicTextsForm::SetAllNoCopy);
    connect(KvItemListEditor1, &QTreeWidget::currentItemChanged, this,
            &TCopyClassTopicTextsForm::UpdatePreviews);
    connect(cbAppend, &QCheckBox::toggled, this, &TCopyClassTopicTextsForm::UpdatePreviews);
    // No class is chosen yet, so this disables OK and the grid's two actions.
    UpdateOk();
    resize(760, 600);
}

TCopyClassTopicTextsForm::~TCopyClassTopicTextsForm()
{
    // The class models point into the other documents; they go first.
    m_rows.clear();
    m_from.SetTopic(nullptr);
    m_to.SetTopic(nullptr);
}

void TCopyClassTopicTextsForm::SetDocument(TQuillmarkDoc *doc)
{
    m_doc = doc;
}

void TCopyClassTopicTextsForm::AddClasses(QComboBox *list, const TQuillmarkDoc &doc, const QString &fileName)
{
    // Topics from the current document get no file suffix; topics from other files get " - name"
    // so same-named classes stay apart, which matters because selections are restored by text with
    // findText.
    QList<std::pair<QString, TQMTopic *>> entries;
    for (int i = 0; i < doc.Topics()->Count(); ++i) {
        TQMTopic *topic = doc.Topics()->Items(i);
        if (!IsCopyableClassTitle(topic->Title()))
            continue;
        // Two classes of one name, from this project and another, must be
        // told apart.
        QString text = topic->GetDisplayName();
        if (!fileName.isEmpty())
            text += QStringLiteral(" - ") + fileName;
        entries.append({text, topic});
    }
    for (const auto &[text, topic] : entries)
        list->addItem(text, QVariant::fromValue(quintptr(topic)));
    // Sorts the whole list, including earlier entries, by display text, so combo indexes do not
    // follow topic order.
    list->model()->sort(0);
}

void TCopyClassTopicTextsForm::FillClassLists()
{
    // The selection is kept by text because clearing drops the indexes; a text that is no longer
    // listed gives -1 and leaves that list unselected.
    const QString fromText = cbFromClass->currentText();
    const QString toText = cbToClass->currentText();
    {
        // The blockers stop currentIndexChanged during the refill, so ClassChosen runs exactly
        // once per list, after the blocks end.
        const QSignalBlocker fromBlocker(cbFromClass);
        const QSignalBlocker toBlocker(cbToClass);
        cbFromClass->clear();
        cbToClass->clear();
        if (m_doc) {
            AddClasses(cbFromClass, *m_doc, QString());
            AddClasses(cbToClass, *m_doc, QString());
        }
        for (const OtherFile &other : m_others)
            AddClasses(cbFromClass, *other.doc, other.name);
        cbFromClass->setCurrentIndex(cbFromClass->findText(fromText));
        cbToClass->setCurrentIndex(cbToClass->findText(toText));
    }
    // Runs for both lists even when a selection did not change, so the class models and the grid
    // match the refilled lists.
    ClassChosen(cbFromClass, m_from, m_fromChosen);
    ClassChosen(cbToClass, m_to, m_toChosen);
}

bool TCopyClassTopicTextsForm::OpenOtherFile(const QString &fileName)
{
    // The file loads into its own document; on failure it is thrown away, the error is reported
    // and the lists stay as they were.
    auto doc = std::make_unique<TQuillmarkDoc>();
    try {
        doc->LoadFromFile(fileName);
    } catch (const Exception &error) {
        if (OnShowError)
            OnShowError(error.Message());
        return false;
    }
    const QString name = QFileInfo(fileName).fileName();
    {
        // Adding and sorting may move the current From entry, so it is found again by text without
        // firing ClassChosen.
        const QSignalBlocker blocker(cbFromClass);
        const QString current = cbFromClass->currentText();
        AddClasses(cbFromClass, *doc, name);
        cbFromClass->setCurrentIndex(cbFromClass->findText(current));
    }
    // The document must live as long as the combo entries that point at its topics, so it stays in
    // m_others until ClearOtherFiles.
    m_others.push_back({std::move(doc), name});
    actClearOther->setEnabled(true);
    return true;
}

void TCopyClassTopicTextsForm::ClearOtherFiles()
{
    // Rows, grid and m_from are dropped before m_others is freed, since they point into those
    // documents. FillClassLists then picks the previous From class again by text, which succeeds
    // only if it came from the current document.
    m_rows.clear();
    KvItemListEditor1->clear();
    m_from.SetTopic(nullptr);
    m_fromChosen = false;
    m_others.clear();
    actClearOther->setEnabled(false);
    FillClassLists();
}

void TCopyClassTopicTextsForm::ClassChosen(QComboBox *list, TQMClassTopic &cls, bool &chosen)
{
    TQMTopic *topic = TopicOf(list, list->currentIndex());
    // The flag is cleared first, so a null topic or a failed read leaves the class counted as not
    // chosen; without a topic, cls keeps its old contents, but the flag keeps them out of use.
    chosen = false;
    if (topic) {
        try {
            cls.ReadFromTopic(topic);
            chosen = true;
        } catch (const Exception &error) {
            if (OnShowError)
                OnShowError(error.Message());
        }
    }
    // The grid is rebuilt even when the read failed, so it never shows members of a class that is
    // no longer chosen.
    FillGrid();
    UpdateOk();
}

void TCopyClassTopicTextsForm::FillGrid()
{
    KvItemListEditor1->clear();
    m_rows.clear();
    // Only the To class is needed for rows; without a From class each row has just No Copy and a
    // disabled combo box.
    if (!m_toChosen)
        return;
    const QString headings[] = {QMClassTopicStrings::Properties(), QMClassTopicStrings::Methods(),
                                QMClassTopicStrings::Events()};
    const TQMClassMemberTopics *targets[] = {m_to.Properties(), m_to.Methods(), m_to.Events()};
    const TQMClassMemberTopics *sources[] = {m_from.Properties(), m_from.Methods(), m_from.Events()};
    // The three arrays share the order properties, methods, events, so one index picks matching
    // headings, targets and sources.
    for (int section = 0; section < 3; ++section) {
        auto *category = new QTreeWidgetItem(KvItemListEditor1, {headings[section]});
        category->setFirstColumnSpanned(true);
        QStringList choices;
        QList<TQMClassMemberTopic *> fromMembers;
        // m_fromChosen is tested in the loop condition, so a stale m_from after a failed read adds
        // no choices.
        for (int i = 0; m_fromChosen && i < sources[section]->Count(); ++i) {
            choices.append(CopyClassTexts::ChoiceText(*sources[section]->Items(i)));
            fromMembers.append(sources[section]->Items(i));
        }
        for (int i = 0; i < targets[section]->Count(); ++i) {
            auto row = std::make_unique<Row>();
            row->to = targets[section]->Items(i);
            row->from = fromMembers;
            row->item = new QTreeWidgetItem(category, {row->to->Declaration()});
            row->choice = new QComboBox(KvItemListEditor1);
            row->choice->setAccessibleName(QStringLiteral("Copy from for %1").arg(row->to->Declaration()));
            row->choice->addItem(NoCopy);
            row->choice->addItems(choices);
            // A row with no From members stays at No Copy; SetAllNoCopy skips such disabled boxes.
            row->choice->setEnabled(!choices.isEmpty());
            // The +1 shifts BestChoice's position within choices past the leading No Copy entry.
            row->choice->setCurrentIndex(CopyClassTexts::BestChoice(row->to->Declaration(), choices) + 1);
            KvItemListEditor1->setItemWidget(row->item, 1, row->choice);
            QTreeWidgetItem *item = row->item;
            // Changing the choice of a row that is not current makes it current, and
            // currentItemChanged then redraws the previews; either way the previews show the
            // edited row.
            connect(row->choice, &QComboBox::currentIndexChanged, this, [this, item] {
                if (KvItemListEditor1->currentItem() == item)
                    UpdatePreviews();
                else
                    KvItemListEditor1->setCurrentItem(item);
            });
            m_rows.push_back(std::move(row));
        }
    }
    KvItemListEditor1->expandAll();
}

void TCopyClassTopicTextsForm::ResetAll()
{
    // Rebuilding the grid puts every row back to its BestChoice default.
    FillGrid();
}

void TCopyClassTopicTextsForm::SetAllNoCopy()
{
    for (const auto &row : m_rows) {
        if (row->choice->isEnabled())
            row->choice->setCurrentIndex(0);
    }
}

QList<CopyClassTexts::TMemberPair> TCopyClassTopicTextsForm::Pairs() const
{
    QList<CopyClassTexts::TMemberPair> pairs;
    // Every To member yields one pair, including No Copy rows whose source is null.
    for (const auto &row : m_rows)
        pairs.append(CopyClassTexts::TMemberPair{row->to, row->Chosen()});
    return pairs;
}

CopyClassTexts::TCopySettings TCopyClassTopicTextsForm::Settings() const
{
    CopyClassTexts::TCopySettings settings;
    settings.Append = cbAppend->isChecked();
    settings.FixLinks = cbFixLinks->isChecked();
    settings.CopySeeAlso = cbCopySeeAlso->isChecked();
    settings.CopyExample = cbCopyExample->isChecked();
    return settings;
}

void TCopyClassTopicTextsForm::UpdatePreviews()
{
    // Both views are cleared first, so a section heading row or a member without a topic shows
    // empty previews.
    reCurrent->Buffer().Clear();
    rePreview->Buffer().Clear();
    const QTreeWidgetItem *item = KvItemListEditor1->currentItem();
    const auto found =
        std::find_if(m_rows.begin(), m_rows.end(), [item](const auto &row) { return row->item == item; });
    // Section heading items have no Row, so the search ends at m_rows.end() for them.
    if (found == m_rows.end() || !(*found)->to->Topic())
        return;
    const Row &row = **found;
    reCurrent->LoadLines(row.to->Topic()->Text()->ToQStringList());
    if (const TQMClassMemberTopic *from = row.Chosen(); from && from->Topic())
        rePreview->LoadLines(
            CopyClassTexts::PreviewText(*row.to->Topic(), *from->Topic(), cbAppend->isChecked()));
}

void TCopyClassTopicTextsForm::UpdateOk()
{
    // OK and the grid actions need both classes to have been read successfully.
    const bool both = m_fromChosen && m_toChosen;
    Buttons->button(QDialogButtonBox::Ok)->setEnabled(both);
    actResetAll->setEnabled(both);
    actSetAllNoCopy->setEnabled(both);
}

TWizardRunResult TCopyClassTopicTextsForm::Execute(TQuillmarkDoc &doc, TQuillmarkDocStack *undoStack,
                                                   IWizardRunView &view)
{
    SetDocument(&doc);
    FillClassLists();
    TWizardRunResult result;
    // Nothing is copied unless the dialog is accepted; otherwise the default-constructed result is
    // returned.
    if (exec() == QDialog::Accepted) {
        const QList<CopyClassTexts::TMemberPair> pairs = Pairs();
        result = CopyClassTopicTexts(doc, undoStack, m_from, m_to, pairs, Settings(), view);
        // A failure shows only its error; warnings are shown only when the run did not fail.
        if (result.Outcome == TWizardRunResult::roFailed && OnShowError)
            OnShowError(result.Error);
        else if (!result.Warnings.isEmpty() && OnShowError)
            OnShowError(result.Warnings.join(u'\n'));
    }
    return result;
}

void ConnectCopyClassTopicTextsCommand(QAction *action, QWidget *window, TAppMainModel &model)
{
    // Without an action nothing is connected.
    if (!action)
        return;
    action->setEnabled(true);
    QObject::connect(action, &QAction::triggered, window, [window, &model] {
        TQuillmarkDoc *doc = model.Doc();
        // Copying needs two classes, so at least two topics.
        if (!doc || doc->Topics()->Count() < 2)
            return;
        // The dialog is kept as a direct child of the window and reused, so files opened in an
        // earlier run stay listed and selections are restored by text.
        auto *dialog = window->findChild<TCopyClassTopicTextsForm *>(QString(), Qt::FindDirectChildrenOnly);
        if (!dialog)
            dialog = new TCopyClassTopicTextsForm(window);
        // Pending edits are committed first so the wizard reads and changes the document as the
        // user last saw it.
        model.CommitPendingEdits();
        TMainWindowRunView view(model);
        dialog->Execute(*doc, &model.UndoStack(), view);
    });
}
