#pragma once

// The main window around a wizard run started from a dialog: its views let go
// of the document while the topics change and are rebuilt from it afterwards,
// with the busy cursor in between.

#include "editor/AppMainModel.h"
#include "wizards/WizardRunFrame.h"

#include <QApplication>

class TMainWindowRunView : public IWizardRunView
{
public:
    explicit TMainWindowRunView(TAppMainModel &model)
        : m_model(model)
    {}
    // The dialogs' wizards ask nothing once OK is pressed.
    bool Confirm(const QString &) override { return true; }
    void RunStarting() override
    {
        m_model.DetachDocEvents(true);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    void RunFinished() override
    {
        m_model.RefreshViews();
        QApplication::restoreOverrideCursor();
        m_model.AttachDocEvents();
    }

private:
    TAppMainModel &m_model;
};
