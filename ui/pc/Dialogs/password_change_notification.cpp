#include "ui/pc/Dialogs/password_change_notification.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QUrl>

#include "platform/corlen/settings.h"
#include "ui/pc/Utils/browser.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/forgot_pwd_link_helper.h"
#include "ui/pc/Utils/string_helper.h"
#include "ui_password_change.h"

OVRA_LOG_SOURCE("ui/pc/Dialogs/password_change_notification")

namespace Dialogs {

namespace {

// Stands for the message computed from the days left before expiry.
const char kTextBasedOnExpiryDays[] = "TextBasedOnExpiryDays";
const char kSavePasswordKey[] = "login/savepassword";
const char kErrorFrame[] = "QLineEdit {border: 2px solid red}";

}  // namespace

using Corlen::Utils::Credentials::CredentialsData;

PasswordChangeNotification::PasswordChangeNotification(
    const Corlen::Utils::Credentials::UserCredentials& credentials,
    Corlen::Utils::Credentials::Type type, bool signedIn, bool alwaysOnTop, QWidget* parent)
    : PopupWindow(alwaysOnTop, parent),
      m_Ui(new Ui_passwordChange),
      m_Contents(new QWidget()),
      m_Credentials(credentials),
      m_Type(type),
      m_SignedIn(signedIn) {
    OVRA_INFO << "password change dialog, signed in: " << signedIn;
    setMinimumSize(350, 110);
    setAttribute(Qt::WA_DeleteOnClose);
    if (!signedIn) {
        setWindowModality(Qt::ApplicationModal);
        setCanMinimize(false);
    }
    setCanMaximize(false);
    setResizable(false);

    m_Ui->setupUi(m_Contents);
    setContents(m_Contents, 0);
    QPushButton* ok = m_Ui->buttons->button(QDialogButtonBox::Ok);
    QPushButton* cancel = m_Ui->buttons->button(QDialogButtonBox::Cancel);
    ok->setAutoDefault(true);
    cancel->setAutoDefault(true);

    PONDREL_CONNECT_CHECK(3, connect(ok, SIGNAL(clicked()), this, SLOT(okClicked())));
    PONDREL_CONNECT_CHECK(3, connect(cancel, SIGNAL(clicked()), this, SLOT(onCancelled())));
    PONDREL_CONNECT_CHECK(3, connect(m_Ui->oldPassEdit, SIGNAL(returnPressed()), m_Ui->newPassEdit,
                                     SLOT(setFocus())));
    PONDREL_CONNECT_CHECK(3, connect(m_Ui->newPassEdit, SIGNAL(returnPressed()),
                                     m_Ui->newPassEdit2, SLOT(setFocus())));
    PONDREL_CONNECT_CHECK(
        3, connect(m_Ui->newPassEdit2, SIGNAL(returnPressed()), this, SLOT(okClicked())));
    // The configured address goes through the browser guard, which opens
    // http and https only, rather than straight to the desktop.
    PONDREL_CONNECT_CHECK(4, connect(m_Ui->forgotPwdLink, &QLabel::linkActivated, this,
                                     [](const QString& link) { Utils::Browser::open(QUrl(link)); }));
}

PasswordChangeNotification::~PasswordChangeNotification() {
    delete m_Contents;
    delete m_Ui;
}

void PasswordChangeNotification::showNotify() {
    setMessageText(QString::fromLatin1(kTextBasedOnExpiryDays));
    setMode(Notify);
    showAndActivate();
}

void PasswordChangeNotification::showChange() {
    setMessageText(QString::fromLatin1(kTextBasedOnExpiryDays));
    setMode(Change);
    showAndActivate();
}

void PasswordChangeNotification::setMessageText(const QString& text) {
    if (text == QLatin1String(kTextBasedOnExpiryDays)) {
        const int days = m_Credentials.getCredentials(Corlen::Utils::Credentials::Platform).getExpiryDaysLeft();
        m_Ui->textLabel->setText(Utils::StringHelper::getPasswordUpdateString(days));
    } else {
        m_Ui->textLabel->setText(text);
    }
    resize(m_Ui->verticalLayout->sizeHint());
}

void PasswordChangeNotification::setMode(Mode mode) {
    m_Mode = mode;
    m_Ui->inputWidget->setVisible(mode == Change);
    const bool failure = mode == Failed || mode == NetworkError;
    setTitle(failure ? tr("Password update failed", "ERROR") : tr("Update Password"));

    applyButtonTexts();
    QPushButton* ok = m_Ui->buttons->button(QDialogButtonBox::Ok);
    QPushButton* cancel = m_Ui->buttons->button(QDialogButtonBox::Cancel);

    ok->setEnabled(true);
    cancel->setEnabled(true);
    cancel->show();
    m_Ui->rememberPwdcheckBox->hide();
    m_Ui->forgotPwdLink->hide();
    clearAllWarnings();

    switch (mode) {
        case Change: prepareChangeForm(); break;
        case Sending:
            setMessageText(tr("Sending request, please wait..."));
            ok->setEnabled(false);
            cancel->setEnabled(false);
            break;
        case NetworkError:
            setMessageText(
                tr("Password update failed. Please check your network connection.", "ERROR"));
            ok->setFocus(Qt::OtherFocusReason);
            cancel->hide();
            break;
        case Succeeded:
        case Failed:
            ok->setFocus(Qt::OtherFocusReason);
            cancel->hide();
            break;
        case Notify: break;
    }
    adjustSize();
}

void PasswordChangeNotification::applyButtonTexts() {
    m_Ui->buttons->button(QDialogButtonBox::Cancel)->setText(tr("Cancel"));
    QPushButton* ok = m_Ui->buttons->button(QDialogButtonBox::Ok);
    if (m_Mode == Succeeded || m_Mode == Failed || m_Mode == NetworkError)
        ok->setText(tr("OK"));
    else if (m_Mode == Change || m_Mode == Sending)
        ok->setText(tr("Update"));
    else
        ok->setText(tr("Update Now"));
}

void PasswordChangeNotification::prepareChangeForm() {
    m_Ui->oldPassEdit->setFocus(Qt::OtherFocusReason);
    m_Ui->rememberPwdcheckBox->setText(tr("Remember Password"));
    m_Ui->rememberPwdcheckBox->setCheckable(true);
    m_Ui->rememberPwdcheckBox->setChecked(
        Corlen::Settings(Corlen::Settings::Application)
            .value(QLatin1String(kSavePasswordKey), false)
            .toBool());
    m_Ui->rememberPwdcheckBox->show();

    const QUrl link = Utils::ForgotPwdLinkHelper::getForgotPasswordLink();
    if (!link.isEmpty()) {
        m_Ui->forgotPwdLink->setTextFormat(Qt::RichText);
        m_Ui->forgotPwdLink->setText(QStringLiteral("<a href=\"%1\">%2</a>")
                                         .arg(link.toString(), tr("Forgot Password?")));
        m_Ui->forgotPwdLink->setTextInteractionFlags(Qt::TextBrowserInteraction);
        m_Ui->forgotPwdLink->setOpenExternalLinks(false);
        m_Ui->forgotPwdLink->show();
    }
    setMessageText(QString::fromLatin1(kTextBasedOnExpiryDays));
    clearPwdFields();
    clearAllWarnings();
}

void PasswordChangeNotification::showWarning(const QString& text) {
    m_Ui->warningLabel->setText(text);
    m_Ui->warningLabel->show();
}

void PasswordChangeNotification::clearPwdFields() {
    m_Ui->oldPassEdit->clear();
    m_Ui->newPassEdit->clear();
    m_Ui->newPassEdit2->clear();
}

void PasswordChangeNotification::clearAllWarnings() {
    for (QLineEdit* edit : {m_Ui->oldPassEdit, m_Ui->newPassEdit, m_Ui->newPassEdit2})
        formatErrorneousLineEdit(edit, true);
    m_Ui->warningLabel->hide();
}

void PasswordChangeNotification::formatErrorneousLineEdit(QLineEdit* edit, bool clear) {
    edit->setStyleSheet(clear ? QString() : QString::fromLatin1(kErrorFrame));
}

void PasswordChangeNotification::rejectEntry(QLineEdit* edit, const QString& warning) {
    clearAllWarnings();
    showWarning(warning);
    formatErrorneousLineEdit(edit, false);
    edit->setFocus(Qt::OtherFocusReason);
    adjustSize();
}

void PasswordChangeNotification::rememberPwdSelectionChanged(bool checked) {
    Corlen::Settings(Corlen::Settings::Application)
        .setValue(QLatin1String(kSavePasswordKey), checked);
}

void PasswordChangeNotification::okClicked() {
    OVRA_INFO << "password change dialog OK in mode " << static_cast<int>(m_Mode);
    switch (m_Mode) {
        case Failed: setMode(Change); break;
        case Change: {
            if (m_Ui->oldPassEdit->text() != m_Credentials.getCredentials(m_Type).getPassword()) {
                rejectEntry(m_Ui->oldPassEdit, tr("Check Password"));
                return;
            }
            if (m_Ui->newPassEdit->text().isEmpty()) {
                rejectEntry(m_Ui->newPassEdit, tr("Cannot be Empty"));
                return;
            }
            if (m_Ui->newPassEdit->text() != m_Ui->newPassEdit2->text()) {
                rejectEntry(m_Ui->newPassEdit2, tr("Check Password"));
                return;
            }
            clearAllWarnings();
            setMode(Sending);
            rememberPwdSelectionChanged(m_Ui->rememberPwdcheckBox->isChecked());
            emit sendCredentials(m_Ui->oldPassEdit->text(), m_Ui->newPassEdit2->text());
            break;
        }
        case Notify:
            emit openSettings(Utils::Settings::SettingsPageType::General,
                              Utils::Settings::SettingsSectionType::Login,
                              Utils::Settings::SettingsItemTextId::UpdatePassword);
            close();
            break;
        case Sending:
        case Succeeded:
        case NetworkError: onCancelled(); break;
    }
}

void PasswordChangeNotification::passwordChangeResult(bool succeeded,
                                                      const Corlen::Teqa::TeqaErrorInfo& error) {
    OVRA_INFO << "password change result, succeeded: " << succeeded;
    if (succeeded) {
        CredentialsData data;
        data.setUsername(m_Credentials.getCredentials(m_Type).getUsername());
        data.setPassword(m_Ui->newPassEdit2->text());
        m_Credentials.setCredentials(m_Type, data);
        emit saveCredentials(m_Credentials);
        setMessageText(tr("The password has been changed successfully."));
        setMode(Succeeded);
    } else {
        setMessageText(error.text + QLatin1Char('\n') + tr("Error Code:", "ERROR") +
                       QString::number(error.code));
        setMode(Failed);
    }
}

void PasswordChangeNotification::pwdUpdateNetworkError() { setMode(NetworkError); }

void PasswordChangeNotification::reportOutcome() {
    if (m_OutcomeReported) return;
    m_OutcomeReported = true;
    OVRA_INFO << "password change dialog ends, signed in: " << m_SignedIn
              << " mode: " << static_cast<int>(m_Mode);
    if (!m_SignedIn) {
        if (m_Mode == Succeeded)
            emit pwdUpdateSuccessful();
        else
            emit pwdUpdateFailedOrCancelled(false);
    } else if (m_Mode != Succeeded && m_Mode != NetworkError) {
        emit expiryNotifyCancelled();
    }
}

void PasswordChangeNotification::onCancelled() {
    reportOutcome();
    close();
}

void PasswordChangeNotification::closeEvent(QCloseEvent* event) {
    reportOutcome();
    PopupWindow::closeEvent(event);
}

void PasswordChangeNotification::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        m_Ui->retranslateUi(m_Contents);
        setMode(m_Mode);
        // The button box puts Qt's own texts back when the event reaches it,
        // after this handler; ours go on again after that.
        QMetaObject::invokeMethod(this, [this] { applyButtonTexts(); }, Qt::QueuedConnection);
    } else if (event->type() == QEvent::ActivationChange && !m_SignedIn && !isActiveWindow()) {
        activateWindow();
    }
    PopupWindow::changeEvent(event);
}

}  // namespace Dialogs
