/*
 * Lists a copy of a set of link definitions in a sortable list and hands the selected ones to the
 * property inspector, which edits them together. Each row stores its definition's index in the
 * copy, so sorting never breaks the tie between a row and its definition. Every property change
 * repaints the captions of the selected rows. The inspector is emptied before the copy is
 * replaced, when the dialog closes and when it is destroyed.
 */
#include "editor/window/DefLinksDialog.h"

#include "inspector/PvObjectInspector.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSplitter>
#include <QVBoxLayout>

TfrmDefLinks::TfrmDefLinks(QWidget *parent)
    : QDialog(parent)
    , m_lbLinks(new QListWidget(this))
    , m_piLinks(new TPvObjectInspector(this))
    , m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setObjectName(QStringLiteral("frmDefLinks"));
    setWindowTitle(QStringLiteral("Define Links"));
    m_lbLinks->setObjectName(QStringLiteral("lbLinks"));
    m_lbLinks->setAccessibleName(QStringLiteral("Link definitions"));
    m_lbLinks->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_lbLinks->setSortingEnabled(true);
    m_piLinks->setObjectName(QStringLiteral("piLinks"));
    m_piLinks->setAccessibleName(QStringLiteral("Link properties"));

    auto *splitter = new QSplitter(this);
    splitter->addWidget(m_lbLinks);
    splitter->addWidget(m_piLinks);
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addWidget(m_buttons);
    m_buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    m_buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(m_lbLinks, &QListWidget::itemSelectionChanged, this, &TfrmDefLinks::SelectionChanged);

    TPvInspector *inspector = m_piLinks->Inspector();
    // The text is what the hierarchy names; only where it leads is edited.
    TPvPropertyPreset *text = inspector->Presets()->Add(QStringLiteral("Link Text"));
    text->MatchTypes = {mtPropertyName};
    text->PropNames = {QStringLiteral("Text")};
    text->Actions = {pftReadOnly};
    // A change may alter a definition's display name or completeness, so the selected rows, the
    // ones being edited, are redrawn.
    inspector->OnPropertyChanged = [this](TPvInspector *, TPvItemProp *) { RefreshSelectedEntries(); };
    resize(720, 420);
}

TfrmDefLinks::~TfrmDefLinks()
{
    // The inspector lets go of the definitions before they go.
    m_piLinks->Inspector()->ClearObjects();
}

void TfrmDefLinks::SetDefinitions(const TQMLinks &links)
{
    m_piLinks->Inspector()->ClearObjects();
    // Blocked so that clearing and refilling the list does not run SelectionChanged partway
    // through.
    const QSignalBlocker blocker(m_lbLinks);
    m_lbLinks->clear();
    m_links.Assign(&links);
    for (int i = 0; i < m_links.Count(); ++i) {
        auto *item = new QListWidgetItem;
        // The index, not the row, identifies the definition, since sorting reorders the rows.
        item->setData(Qt::UserRole, i);
        ShowEntry(item);
        m_lbLinks->addItem(item);
    }
}

TQMLink *TfrmDefLinks::LinkOf(const QListWidgetItem *item) const
{
    // Valid only while the copy keeps the entries SetDefinitions numbered.
    return m_links.Items(item->data(Qt::UserRole).toInt());
}

void TfrmDefLinks::ShowEntry(QListWidgetItem *item)
{
    const TQMLink *link = LinkOf(item);
    item->setText(link->GetDisplayName());
    // A definition that says too little to make a link stands out.
    item->setForeground(link->IsComplete() ? QBrush() : QBrush(Qt::red));
}

void TfrmDefLinks::SelectionChanged()
{
    // An empty selection passes an empty list, leaving the inspector with nothing to show.
    std::vector<TObject *> selected;
    for (QListWidgetItem *item : m_lbLinks->selectedItems())
        selected.push_back(LinkOf(item));
    m_piLinks->Inspector()->SetObjects(selected);
}

void TfrmDefLinks::RefreshSelectedEntries()
{
    for (QListWidgetItem *item : m_lbLinks->selectedItems())
        ShowEntry(item);
}

void TfrmDefLinks::done(int result)
{
    // Runs on OK and Cancel alike, so the inspector holds no definition once the dialog is closed.
    m_piLinks->Inspector()->ClearObjects();
    QDialog::done(result);
}
