/*
 * A dialog that edits a list of lines, either as plain text or as a name and value table. The text
 * box holds the lines, and it stays alive even when hidden. The table is rebuilt from it on
 * switching to the table page, and copied back on leaving that page or accepting. Callers call
 * SetLines, then exec, then Lines, which reads whichever page is current. The counter always
 * counts the text box's lines.
 */
#include "inspector/PvStringListEditor.h"

#include "inspector/PvStrings.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QFile>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QSaveFile>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextStream>
#include <QVBoxLayout>

namespace {

QStringList SplitLines(const QString &text)
{
    // Empty text is no lines. "\n" gives one empty line, and "a\n\n" gives ["a",""].
    if (text.isEmpty())
        return {};
    QStringList lines = text.split(u'\n');
    // A final line break ends the last line; it does not start another.
    if (lines.size() > 1 && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace

TPvStringListEditor::TPvStringListEditor(TPvStringsViews views, QWidget *parent)
    : QDialog(parent)
    , m_pages(new QTabWidget(this))
    , m_memo(new QPlainTextEdit(this))
    , m_ini(new QTableWidget(0, 2, this))
    , m_counter(new QLabel(this))
{
    setWindowTitle(PvStrings::StringListEditorCaption());
    setObjectName(QStringLiteral("PvStringListEditor"));
    m_memo->setObjectName(QStringLiteral("Memo"));
    m_memo->setAccessibleName(QStringLiteral("Lines"));
    m_memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_memo->setContextMenuPolicy(Qt::CustomContextMenu);
    m_memo->installEventFilter(this);
    m_ini->setObjectName(QStringLiteral("Ini"));
    m_ini->setAccessibleName(QStringLiteral("Names and values"));
    m_ini->setHorizontalHeaderLabels({PvStrings::NameTitle(), PvStrings::ValueTitle()});
    m_ini->horizontalHeader()->setStretchLastSection(true);
    m_ini->verticalHeader()->setVisible(false);
    m_ini->setContextMenuPolicy(Qt::ActionsContextMenu);
    auto *addPair = new QAction(QStringLiteral("&Add"), m_ini);
    addPair->setShortcut(Qt::Key_Insert);
    // A widget shortcut, so Insert and Delete act only while the table has focus.
    addPair->setShortcutContext(Qt::WidgetShortcut);
    connect(addPair, &QAction::triggered, this, [this]() {
        // Inserts below the current row, or at the end when no row is current, then selects the
        // new name cell.
        const int row = m_ini->currentRow() < 0 ? m_ini->rowCount() : m_ini->currentRow() + 1;
        m_ini->insertRow(row);
        m_ini->setCurrentCell(row, 0);
    });
    auto *deletePair = new QAction(QStringLiteral("&Delete"), m_ini);
    deletePair->setShortcut(Qt::Key_Delete);
    deletePair->setShortcutContext(Qt::WidgetShortcut);
    connect(deletePair, &QAction::triggered, this, [this]() {
        if (m_ini->currentRow() >= 0)
            m_ini->removeRow(m_ini->currentRow());
    });
    m_ini->addActions({addPair, deletePair});

    if (views.Contains(svNormal))
        m_memoPage = m_pages->addTab(m_memo, PvStrings::MemoPage());
    // Empty views fall back to the table, so the dialog never has zero pages.
    if (views.Contains(svINI) || m_pages->count() == 0)
        m_iniPage = m_pages->addTab(m_ini, PvStrings::IniPage());
    // One view needs no tab; the other view stays hidden, a mere buffer.
    m_pages->tabBar()->setVisible(m_pages->count() > 1);
    // An index below zero means that view got no tab. Its widget stays a hidden child that is
    // never laid out.
    if (m_memoPage < 0)
        m_memo->hide();
    if (m_iniPage < 0)
        m_ini->hide();
    // PageChanged needs the page being left, so it is recorded before currentChanged is connected.
    m_lastPage = m_pages->currentIndex();

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_pages, 1);
    layout->addWidget(m_counter);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &TPvStringListEditor::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &TPvStringListEditor::reject);
    connect(m_memo, &QPlainTextEdit::textChanged, this, &TPvStringListEditor::UpdateCounter);
    connect(m_memo, &QPlainTextEdit::customContextMenuRequested, this, &TPvStringListEditor::ShowMemoMenu);
    connect(m_pages, &QTabWidget::currentChanged, this, &TPvStringListEditor::PageChanged);
    UpdateCounter();
    resize(420, 320);
    // With the table as the only view, it starts in step with the still empty text box.
    if (m_memoPage < 0 && m_iniPage >= 0)
        MemoToIni();
    (m_memoPage >= 0 ? static_cast<QWidget *>(m_memo) : m_ini)->setFocus();
}

void TPvStringListEditor::SetLines(const QStringList &lines)
{
    // The text always goes into the text box. The table is refreshed only when it is the current
    // page.
    m_memo->setPlainText(lines.join(u'\n'));
    if (m_pages->currentIndex() == m_iniPage)
        MemoToIni();
}

QStringList TPvStringListEditor::Lines() const
{
    if (m_pages->currentIndex() == m_iniPage) {
        // Reads the table directly, since the text box may hold text from before the latest table
        // edits. A missing cell counts as empty, so an untouched new row gives "=".
        QStringList lines;
        for (int row = 0; row < m_ini->rowCount(); ++row) {
            const QTableWidgetItem *name = m_ini->item(row, 0);
            const QTableWidgetItem *value = m_ini->item(row, 1);
            lines << (name ? name->text() : QString()) + u'=' + (value ? value->text() : QString());
        }
        return lines;
    }
    return SplitLines(m_memo->toPlainText());
}

void TPvStringListEditor::accept()
{
    // Copies the table into the text box so that it also holds the final lines.
    if (m_pages->currentIndex() == m_iniPage)
        IniToMemo();
    QDialog::accept();
}

void TPvStringListEditor::UpdateCounter()
{
    // While the table page is current, this shows the count from the last time the two views were
    // synced.
    const qsizetype count = SplitLines(m_memo->toPlainText()).size();
    m_counter->setText(PvStrings::LineCount().arg(QString::number(count),
                                                  count == 1 ? PvStrings::Line() : PvStrings::Lines()));
}

void TPvStringListEditor::PageChanged(int index)
{
    // Converts only on a switch between the two views. A dialog with a single page never converts
    // here.
    if (m_lastPage == m_memoPage && index == m_iniPage)
        MemoToIni();
    else if (m_lastPage == m_iniPage && index == m_memoPage)
        IniToMemo();
    m_lastPage = index;
}

void TPvStringListEditor::MemoToIni()
{
    const QStringList lines = SplitLines(m_memo->toPlainText());
    m_ini->setRowCount(0);
    for (const QString &line : lines) {
        // Splits at the first "=": "a=b=c" gives name "a" and value "b=c". A line without one
        // becomes a name with an empty value.
        const qsizetype eq = line.indexOf(u'=');
        const int row = m_ini->rowCount();
        m_ini->insertRow(row);
        m_ini->setItem(row, 0, new QTableWidgetItem(eq < 0 ? line : line.left(eq)));
        m_ini->setItem(row, 1, new QTableWidgetItem(eq < 0 ? QString() : line.mid(eq + 1)));
    }
}

void TPvStringListEditor::IniToMemo()
{
    QStringList lines;
    for (int row = 0; row < m_ini->rowCount(); ++row) {
        const QTableWidgetItem *name = m_ini->item(row, 0);
        const QTableWidgetItem *value = m_ini->item(row, 1);
        // A row always gets "=", so a line "abc" that went through the table comes back as "abc=".
        lines << (name ? name->text() : QString()) + u'=' + (value ? value->text() : QString());
    }
    m_memo->setPlainText(lines.join(u'\n'));
}

bool TPvStringListEditor::eventFilter(QObject *watched, QEvent *event)
{
    // Escape in the text box cancels the dialog, as everywhere else in it.
    if (watched == m_memo && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        reject();
        // Returning true stops the key from reaching the text box.
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void TPvStringListEditor::ShowMemoMenu(const QPoint &position)
{
    // The standard menu belongs to the caller, so it is deleted once exec returns.
    QMenu *menu = m_memo->createStandardContextMenu();
    menu->addSeparator();
    connect(menu->addAction(PvStrings::Load()), &QAction::triggered, this, &TPvStringListEditor::LoadFile);
    connect(menu->addAction(PvStrings::Save()), &QAction::triggered, this, &TPvStringListEditor::SaveFile);
    menu->exec(m_memo->mapToGlobal(position));
    delete menu;
}

void TPvStringListEditor::LoadFile()
{
    QFileDialog dialog(this, PvStrings::LoadCaption(), QString(), PvStrings::StringListFilter());
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(QStringLiteral("TXT"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    QFile file(dialog.selectedFiles().first());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        QMessageBox::warning(this, windowTitle(), file.errorString());
        return;
    }
    // Remembered as the starting path for the Save dialog.
    m_lastFile = file.fileName();
    // Text mode turns CRLF into "\n". The bytes are read as UTF-8 and replace all of the text
    // box's content.
    m_memo->setPlainText(QString::fromUtf8(file.readAll()));
}

void TPvStringListEditor::SaveFile()
{
    QFileDialog dialog(this, PvStrings::SaveCaption(), m_lastFile, PvStrings::StringListFilter());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("TXT"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves any existing file as it was.
    QSaveFile file(dialog.selectedFiles().first());
    if (file.open(QIODevice::WriteOnly | QIODevice::Text)) {
        // Each line is followed by "\n", so the file ends in a line break, and empty text writes
        // an empty file.
        for (const QString &line : SplitLines(m_memo->toPlainText()))
            file.write(line.toUtf8() + '\n');
        if (file.commit())
            return;
    }
    // Reached when either the open or the commit failed.
    QMessageBox::warning(this, windowTitle(), file.errorString());
}
