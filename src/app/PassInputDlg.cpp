/*
 * Prompts for a password in a masked field, one modal dialog per attempt. OK copies the field into
 * m_strPassword before the dialog closes, and AskPassword picks it up once exec returns.
 * Cancelling skips that copy.
 */
#include "PassInputDlg.h"

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

CPassInputDlg::CPassInputDlg(QWidget* pParent)
    : QDialog(pParent), m_pPasswordEdit(new QLineEdit(this))
{
    setWindowTitle(QStringLiteral("Password"));
    QFont font(QStringLiteral("Courier New"));
    // Steers font matching to another typewriter face where Courier New is not installed.
    font.setStyleHint(QFont::TypeWriter);
    setFont(font);

    m_pPasswordEdit->setEchoMode(QLineEdit::Password);
    m_pPasswordEdit->setMaxLength(kMaxPasswordLength);
    // After setEchoMode, which decides the input-method attribute itself:
    // composed input must not reach the field.
    m_pPasswordEdit->setAttribute(Qt::WA_InputMethodEnabled, false);
    m_pPasswordEdit->setInputMethodHints(Qt::ImhHiddenText | Qt::ImhSensitiveData |
                                         Qt::ImhNoPredictiveText);

    auto* pButtons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    pButtons->button(QDialogButtonBox::Ok)->setDefault(true);
    connect(pButtons, &QDialogButtonBox::accepted, this, &CPassInputDlg::accept);
    connect(pButtons, &QDialogButtonBox::rejected, this, &CPassInputDlg::reject);

    auto* pLayout = new QVBoxLayout(this);
    pLayout->addWidget(m_pPasswordEdit);
    pLayout->addWidget(pButtons);
    m_pPasswordEdit->setFocus();
}

// Overrides the base slot so the text is stored before exec can return; an empty field is accepted
// as well.
void CPassInputDlg::accept()
{
    m_strPassword = m_pPasswordEdit->text();
    QDialog::accept();
}

bool CDialogPasswordInput::AskPassword(QString& strPassword)
{
    CPassInputDlg dialog(m_pParent);
    // On a cancel the caller's strPassword keeps its old value.
    if (dialog.exec() != QDialog::Accepted)
        return false;
    strPassword = dialog.m_strPassword;
    return true;
}
