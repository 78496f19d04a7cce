#pragma once

// The About box: product name, version and copyright as the program was
// built. Shown modally from Help, and without its OK button as the splash
// while the program starts.

#include <QDialog>

class QLabel;
class QPushButton;

class TfrmAbout : public QDialog
{
    Q_OBJECT

public:
    enum class TMode { Dialog, Splash };
    explicit TfrmAbout(TMode mode, QWidget *parent = nullptr);

    QLabel *ProductName() const { return m_productName; }
    QLabel *Version() const { return m_version; }
    QLabel *Copyright() const { return m_copyright; }
    QPushButton *OKButton() const { return m_ok; }

private:
    QLabel *m_productName;
    QLabel *m_version;
    QLabel *m_copyright;
    QPushButton *m_ok;
};
