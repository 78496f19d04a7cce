#pragma once

// The modal "String List Editor": the lines in a plain text box ("&Memo"),
// or as name=value pairs in a grid ("&INI"), with a line counter below and
// Load.../Save... in the text box's context menu.

#include "inspector/PvTypes.h"

#include <QDialog>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QTabWidget;
class QTableWidget;

class TPvStringListEditor : public QDialog
{
    Q_OBJECT

public:
    explicit TPvStringListEditor(TPvStringsViews views = {svNormal, svINI}, QWidget *parent = nullptr);

    void SetLines(const QStringList &lines);
    // The lines as the active view holds them.
    QStringList Lines() const;

    QPlainTextEdit *Memo() const { return m_memo; }
    QTableWidget *IniGrid() const { return m_ini; }
    QTabWidget *Pages() const { return m_pages; }
    QLabel *Counter() const { return m_counter; }

    void accept() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void UpdateCounter();
    void PageChanged(int index);
    void MemoToIni();
    void IniToMemo();
    void ShowMemoMenu(const QPoint &position);
    void LoadFile();
    void SaveFile();

    QTabWidget *m_pages;
    QPlainTextEdit *m_memo;
    QTableWidget *m_ini;
    QLabel *m_counter;
    int m_memoPage = -1;
    int m_iniPage = -1;
    int m_lastPage = -1;
    QString m_lastFile;
};
