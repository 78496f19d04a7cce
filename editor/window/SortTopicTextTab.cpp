/*
 * Builds the "Sort Topic Text" wizard tab: a description and one "Protect until" field. Settings
 * copies the field's text into TSortTopicTextSettings, and CreateWizard hands a new copy to each
 * wizard it makes, so a wizard sees the field as it was when it was created.
 */
#include "editor/window/SortTopicTextTab.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

TSortTopicTextTab::TSortTopicTextTab(QWidget *parent)
    : TWizardTab(WizardTag, parent)
{
    // Object names let other code find the tab and its field by name.
    setObjectName(QStringLiteral("tsSortTopicText"));
    auto *layout = new QVBoxLayout(this);
    auto *description = new QLabel(
        QStringLiteral("Sorts the lines of each checked topic alphabetically. Each line keeps its "
                       "formatting; the line holding the keyword below and every line above it stay "
                       "where they are."),
        this);
    description->setWordWrap(true);
    layout->addWidget(description);
    auto *form = new QFormLayout;
    m_leProtectSort = new QLineEdit(this);
    m_leProtectSort->setObjectName(QStringLiteral("leProtectSort"));
    form->addRow(QStringLiteral("&Protect until"), m_leProtectSort);
    layout->addLayout(form);
    layout->addStretch(1);
}

TSortTopicTextSettings TSortTopicTextTab::Settings() const
{
    TSortTopicTextSettings settings;
    settings.ProtectUntil = m_leProtectSort->text();
    return settings;
}

std::unique_ptr<TWizard> TSortTopicTextTab::CreateWizard() const
{
    return std::make_unique<TSortTopicTextWizard>(Settings());
}
