#pragma once

// The "Move Topics" tab: where the checked topics go and how they are
// spaced there.

#include "editor/window/WizardTab.h"
#include "wizards/MoveTopics.h"

class QButtonGroup;
class QLabel;
class QSpinBox;

class TMoveTopicsTab : public TWizardTab
{
    Q_OBJECT

public:
    static constexpr int WizardTag = 2;

    explicit TMoveTopicsTab(QWidget *parent = nullptr);

    QSpinBox *seMoveTopicsTo() const { return m_seMoveTopicsTo; }
    QSpinBox *seMoveTopicInc() const { return m_seMoveTopicInc; }
    QButtonGroup *rgMoveOption() const { return m_rgMoveOption; }

    TMoveTopicsSettings Settings() const;
    void SetOption(TMoveOption option);
    // The grid or increment the tab starts with: the project's grid.
    void SetNumber(int number);
    std::unique_ptr<TWizard> CreateWizard() const override;

private:
    void UpdateNumberEnabled();

    QSpinBox *m_seMoveTopicsTo;
    QButtonGroup *m_rgMoveOption;
    QLabel *m_lblNumber;
    QSpinBox *m_seMoveTopicInc;
};
