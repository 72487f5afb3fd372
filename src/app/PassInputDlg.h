#pragma once

#include "app/core/AccessMode.h"

#include <QDialog>
#include <QString>

class QLineEdit;

// Small modal prompt for an access-mode password: a masked field of at most
// 30 characters that takes only direct keyboard input.
class CPassInputDlg : public QDialog
{
    Q_OBJECT

public:
    static constexpr int kMaxPasswordLength = 30;

    explicit CPassInputDlg(QWidget* pParent = nullptr);

    QLineEdit* GetPasswordEdit() const { return m_pPasswordEdit; }

    // OK: takes the field's text into m_strPassword.
    void accept() override;

    QString m_strPassword;

private:
    QLineEdit* m_pPasswordEdit;
};

// Asks through a new CPassInputDlg for every attempt.
class CDialogPasswordInput : public IPasswordInput
{
public:
    explicit CDialogPasswordInput(QWidget* pParent = nullptr) : m_pParent(pParent) {}

    bool AskPassword(QString& strPassword) override;

private:
    QWidget* m_pParent;
};
