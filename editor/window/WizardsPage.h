#pragma once

// The "Wi&zards" page: the check list of topics a wizard runs over, its
// filters, and one tab per wizard with its settings and the Run command.
// The wizards and their tabs join it here; until then it offers nothing to
// run.

#include <QWidget>

class QLabel;
class TQuillmarkDoc;

class TWizardsPage : public QWidget
{
    Q_OBJECT

public:
    explicit TWizardsPage(QWidget *parent = nullptr);

    void ClearView() {}
    // The item list is re-sorted whenever the views are rebuilt while a
    // page other than Topics is showing.
    void RefreshView(const TQuillmarkDoc &) {}

private:
    QLabel *m_empty;
};
