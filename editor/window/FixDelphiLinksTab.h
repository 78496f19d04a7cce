#pragma once

// The "Fix Delphi Links" tab: turns the class-library links of the checked
// topics into web searches of the library's online documentation.

#include "editor/window/WizardTab.h"

class TFixDelphiLinksTab : public TWizardTab
{
    Q_OBJECT

public:
    static constexpr int WizardTag = 3;

    explicit TFixDelphiLinksTab(QWidget *parent = nullptr);

    std::unique_ptr<TWizard> CreateWizard() const override;
};
