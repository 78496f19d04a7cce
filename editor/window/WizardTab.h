#pragma once

// One tab of the wizard page: the settings of one wizard, and the wizard a
// run starts with them.

#include <QWidget>

#include <memory>

class TWizard;

class TWizardTab : public QWidget
{
    Q_OBJECT

public:
    // The tag is the wizard's place among the page's tabs and in the
    // Wizards menu, whether or not the tabs before it are there yet.
    TWizardTab(int tag, QWidget *parent)
        : QWidget(parent)
        , m_tag(tag)
    {}

    int Tag() const { return m_tag; }
    virtual std::unique_ptr<TWizard> CreateWizard() const = 0;
    // Whether the tab's settings are complete enough for a run.
    virtual bool CanRun() const { return true; }

private:
    int m_tag;
};
