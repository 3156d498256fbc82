#pragma once

#include "ui/pc/Widgets/window.h"

class QDialog;
class QLabel;
class QLineEdit;
class QPushButton;
struct Ui_credentialsDialog;

namespace Dialogs {

// Asks for a user name and a password without blocking; answers once with
// credentialsProvided (two empty strings unless OK was pressed).
class SimpleCredentialsDialog : public PopupWindow {
    Q_OBJECT
public:
    SimpleCredentialsDialog(const QString& title, const QString& message, const QString& username,
                            const QString& password, QWidget* parent = nullptr);
    ~SimpleCredentialsDialog() override;

    bool handleClose() override;
    int exec();
    QString getUsername() const;
    QString getPassword() const;

    // The form's elements, for tests that answer the prompt.
    QLineEdit* usernameEdit() const;
    QLineEdit* passwordEdit() const;
    QPushButton* okButton() const;
    QPushButton* cancelButton() const;
    QString message() const;

signals:
    void credentialsProvided(QString username, QString password);

protected slots:
    void onClicked();

private:
    Ui_credentialsDialog* m_Ui;
    QDialog* m_Dialog;
};

}  // namespace Dialogs
