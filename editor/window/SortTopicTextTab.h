#pragma once

// The "Sort Topic Text" tab: the keyword down to which each topic's lines
// stay in place.

#include "editor/window/WizardTab.h"
#include "wizards/SortTopicText.h"

class QLineEdit;

class TSortTopicTextTab : public TWizardTab
{
    Q_OBJECT

public:
    static constexpr int WizardTag = 0;

    explicit TSortTopicTextTab(QWidget *parent = nullptr);

    QLineEdit *leProtectSort() const { return m_leProtectSort; }
    TSortTopicTextSettings Settings() const;
    std::unique_ptr<TWizard> CreateWizard() const override;

private:
    QLineEdit *m_leProtectSort;
};
