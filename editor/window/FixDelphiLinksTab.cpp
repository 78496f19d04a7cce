/*
 * A wizard tab whose page only shows a wrapped description. The work is done by a
 * TFixDelphiLinksWizard, which CreateWizard makes new on each call, and WizardTag goes to the base
 * tab.
 */
#include "editor/window/FixDelphiLinksTab.h"

#include "wizards/LinkWizards.h"

#include <QLabel>
#include <QVBoxLayout>

TFixDelphiLinksTab::TFixDelphiLinksTab(QWidget *parent)
    : TWizardTab(WizardTag, parent)
{
    setObjectName(QStringLiteral("tsFixDelphiLinks"));
    auto *layout = new QVBoxLayout(this);
    auto *description = new QLabel(
        QStringLiteral(
            "Replaces the links to class library topics (linkDelphi) in each checked topic by links "
            "that search the class library's online documentation, which compiled HTML help can "
            "follow. The visible text of each link stays as it is."),
        this);
    description->setWordWrap(true);
    layout->addWidget(description);
    layout->addStretch(1);
}

std::unique_ptr<TWizard> TFixDelphiLinksTab::CreateWizard() const
{
    return std::make_unique<TFixDelphiLinksWizard>();
}
