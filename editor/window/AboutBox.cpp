/*
 * Builds the About dialog's three labels and its OK button in a vertical layout. The mode decides
 * between a frameless splash window and an ordinary dialog, and the OK button is shown only in the
 * dialog mode.
 */
#include "editor/window/AboutBox.h"

#include "editor/EditorStrings.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#ifndef QM_VERSION
#define QM_VERSION ""
#endif
#ifndef QM_COPYRIGHT
#define QM_COPYRIGHT ""
#endif

TfrmAbout::TfrmAbout(TMode mode, QWidget *parent)
    : QDialog(parent, mode == TMode::Splash ? Qt::SplashScreen | Qt::FramelessWindowHint : Qt::Dialog)
{
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(EditorStrings::AboutTitle());

    // The designed texts stay where the build gives nothing better.
    m_productName = new QLabel(EditorStrings::ProductName(), this);
    m_productName->setObjectName(QStringLiteral("ProductName"));
    QFont big = m_productName->font();
    // The product name is drawn bold, at 1.6 times the label's default point size.
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    m_productName->setFont(big);
    m_version = new QLabel(EditorStrings::DesignedVersionText(), this);
    m_version->setObjectName(QStringLiteral("Version"));
    // Only a version that is not empty replaces the designed text, and it is shown with "Version "
    // before it.
    if (const QString version = QStringLiteral(QM_VERSION); !version.isEmpty())
        m_version->setText(QStringLiteral("Version ") + version);
    m_copyright = new QLabel(QStringLiteral(QM_COPYRIGHT), this);
    m_copyright->setObjectName(QStringLiteral("Copyright"));

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("OKButton"));
    m_ok->setDefault(true);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 20, 24, 16);
    layout->addWidget(m_productName);
    layout->addWidget(m_version);
    layout->addWidget(m_copyright);
    layout->addSpacing(12);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    layout->addLayout(buttons);
    // The button is hidden after it is added to the layout, so the splash keeps the same layout
    // without a visible button; accept stays connected either way.
    m_ok->setVisible(mode == TMode::Dialog);
}
