/*
 * Builds a small form with two entry fields and two buttons and wraps it in an application-modal
 * popup that deletes itself on closing. The form is a QDialog of its own inside the popup: a
 * button first finishes that inner dialog, then onClicked closes the outer window. handleClose
 * looks at which button started the closing to decide what credentialsProvided carries. After the
 * close the object goes away, so the signal is where the answer should be taken from.
 */
#include "ui/pc/Dialogs/simple_credentials_dialog.h"

#include <QCoreApplication>
#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QVBoxLayout>

// Holds bare pointers and frees nothing: the widgets become children of the dialog given to
// setupUi and are deleted with it.
struct Ui_credentialsDialog {
    QVBoxLayout* verticalLayout;
    QLabel* titleLabel;
    QLabel* usernameLabel;
    QLineEdit* usernameEdit;
    QLabel* passwordLabel;
    QLineEdit* passwordEdit;
    QHBoxLayout* horizontalLayout;
    QSpacerItem* horizontalSpacer;
    QPushButton* okButton;
    QPushButton* cancelButton;
    QSpacerItem* horizontalSpacer_2;

    void setupUi(QDialog* dialog) {
        // A name the caller has already set is kept.
        if (dialog->objectName().isEmpty())
            dialog->setObjectName(QStringLiteral("credentialsDialog"));
        dialog->resize(333, 241);
        dialog->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
        dialog->setMinimumSize(333, 220);
        dialog->setMaximumSize(400, 300);
        verticalLayout = new QVBoxLayout(dialog);
        verticalLayout->setSpacing(5);
        verticalLayout->setContentsMargins(10, 10, 10, 10);
        titleLabel = new QLabel(dialog);
        titleLabel->setSizePolicy(QSizePolicy::MinimumExpanding, QSizePolicy::MinimumExpanding);
        titleLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        titleLabel->setWordWrap(true);
        verticalLayout->addWidget(titleLabel);
        usernameLabel = new QLabel(dialog);
        verticalLayout->addWidget(usernameLabel);
        usernameEdit = new QLineEdit(dialog);
        verticalLayout->addWidget(usernameEdit);
        passwordLabel = new QLabel(dialog);
        verticalLayout->addWidget(passwordLabel);
        passwordEdit = new QLineEdit(dialog);
        passwordEdit->setEchoMode(QLineEdit::Password);
        verticalLayout->addWidget(passwordEdit);
        // Made without a parent; addLayout below hands it to verticalLayout. The two expanding
        // spacers on either side of the buttons share the spare width and so keep the buttons
        // centred.
        horizontalLayout = new QHBoxLayout();
        horizontalSpacer = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
        horizontalLayout->addItem(horizontalSpacer);
        okButton = new QPushButton(dialog);
        horizontalLayout->addWidget(okButton);
        cancelButton = new QPushButton(dialog);
        horizontalLayout->addWidget(cancelButton);
        horizontalSpacer_2 = new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
        horizontalLayout->addItem(horizontalSpacer_2);
        verticalLayout->addLayout(horizontalLayout);
        // Item 0 is titleLabel, so it takes the spare height and the fields below it keep theirs.
        verticalLayout->setStretch(0, 1);
        usernameLabel->setText(QCoreApplication::translate("credentialsDialog", "Username"));
        passwordLabel->setText(QCoreApplication::translate("credentialsDialog", "Password"));
    }
};

namespace Dialogs {

// The parent is not handed on as an owner; only whether there is one reaches PopupWindow.
// WA_DeleteOnClose is therefore what frees the window, and it should be created with new.
SimpleCredentialsDialog::SimpleCredentialsDialog(const QString& title, const QString& message,
                                                 const QString& username, const QString& password,
                                                 QWidget* parent)
    : PopupWindow(parent != nullptr, nullptr),
      m_Ui(new Ui_credentialsDialog),
      m_Dialog(new QDialog()) {
    setWindowFlags(Qt::Window | Qt::WindowStaysOnTopHint);
    setWindowModality(Qt::ApplicationModal);
    setAttribute(Qt::WA_DeleteOnClose);
    setCanMinimize(false);
    setCanMaximize(false);
    setResizable(false);
    setTitle(title);

    m_Ui->setupUi(m_Dialog);
    m_Ui->titleLabel->setText(message);
    setContents(m_Dialog, 0);
    m_Ui->okButton->setText(tr("OK"));
    m_Ui->cancelButton->setText(tr("Cancel"));

    // Qt calls slots in the order they were connected, so accept or reject sets the inner dialog's
    // result, which ends a running exec, before onClicked closes the popup.
    connect(m_Ui->okButton, SIGNAL(clicked()), m_Dialog, SLOT(accept()));
    connect(m_Ui->cancelButton, SIGNAL(clicked()), m_Dialog, SLOT(reject()));
    connect(m_Ui->okButton, SIGNAL(clicked()), this, SLOT(onClicked()));
    connect(m_Ui->cancelButton, SIGNAL(clicked()), this, SLOT(onClicked()));
    connect(m_Ui->usernameEdit, SIGNAL(returnPressed()), m_Ui->passwordEdit, SLOT(setFocus()));
    // Return in the password field emits the button's own clicked signal, so both OK slots run and
    // sender() is okButton, just as after a mouse click.
    connect(m_Ui->passwordEdit, SIGNAL(returnPressed()), m_Ui->okButton, SIGNAL(clicked()));

    m_Ui->usernameEdit->setText(username);
    m_Ui->passwordEdit->setText(password);
    // Comes after message and entries are set, so that the size fits the wrapped text.
    adjustSize();
}

// Deleting m_Dialog also takes it out of its parent, so the base class does not delete it a second
// time. m_Ui goes last, as its pointers lead into the dialog.
SimpleCredentialsDialog::~SimpleCredentialsDialog() {
    delete m_Dialog;
    delete m_Ui;
}

// sender() names a button only while a slot of this object runs, here onClicked calling close(). A
// close from elsewhere, such as the title bar, has another sender or none and counts as cancelled.
bool SimpleCredentialsDialog::handleClose() {
    if (sender() == m_Ui->okButton)
        emit credentialsProvided(getUsername(), getPassword());
    else
        emit credentialsProvided(QString(), QString());
    return true;
}

// The popup must be visible first, since the inner dialog is shown inside it. Returns the inner
// dialog's accept or reject code.
int SimpleCredentialsDialog::exec() {
    show();
    return m_Dialog->exec();
}

QString SimpleCredentialsDialog::getUsername() const { return m_Ui->usernameEdit->text(); }

QString SimpleCredentialsDialog::getPassword() const { return m_Ui->passwordEdit->text(); }

QLineEdit* SimpleCredentialsDialog::usernameEdit() const { return m_Ui->usernameEdit; }

QLineEdit* SimpleCredentialsDialog::passwordEdit() const { return m_Ui->passwordEdit; }

QPushButton* SimpleCredentialsDialog::okButton() const { return m_Ui->okButton; }

QPushButton* SimpleCredentialsDialog::cancelButton() const { return m_Ui->cancelButton; }

QString SimpleCredentialsDialog::message() const { return m_Ui->titleLabel->text(); }

void SimpleCredentialsDialog::onClicked() { close(); }

}  // namespace Dialogs
