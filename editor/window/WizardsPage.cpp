#include "editor/window/WizardsPage.h"

#include <QLabel>
#include <QVBoxLayout>

TWizardsPage::TWizardsPage(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("tsWizards"));
    auto *layout = new QVBoxLayout(this);
    m_empty = new QLabel(QStringLiteral("No wizard is available in this version."), this);
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setEnabled(false);
    layout->addWidget(m_empty);
}
