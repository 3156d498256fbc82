// The password expiry notice and change form.
#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>
#include <gtest/gtest.h>

#include "platform/corlen/settings.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"
#include "tests/support/log_capture.h"
#include "tests/ui/pc/support/window_test_support.h"
#include "tests/ui/pc/support/table_translator.h"
#include "ui/pc/Dialogs/password_change_notification.h"
#include "ui/pc/Utils/browser.h"
#include "ui/pc/Utils/string_helper.h"

namespace {

using PondrelTest::deletedSoon;

using Corlen::Utils::Credentials::Platform;
using Dialogs::PasswordChangeNotification;

class PasswordChangeTest : public ::testing::Test {
protected:
    void SetUp() override {
        Corlen::Settings::setPath(Corlen::Settings::User, m_Dir.path());
        Corlen::Settings::setPath(Corlen::Settings::Application, m_Dir.path());
        Corlen::Settings::KForgotPasswordUrl.clear();
    }
    void TearDown() override {
        Utils::Browser::setOpener(nullptr);
        Corlen::Settings::KForgotPasswordUrl.clear();
        if (m_Dialog) delete m_Dialog.data();
    }

    PasswordChangeNotification* make(bool signedIn) {
        Corlen::Utils::Credentials::CredentialsData data;
        data.setUsername(QStringLiteral("ann"));
        data.setPassword(QStringLiteral("old-pw"));
        data.setExpiryDaysLeft(5);
        Corlen::Utils::Credentials::UserCredentials credentials;
        credentials.setCredentials(Platform, data);
        m_Dialog = new PasswordChangeNotification(credentials, Platform, signedIn, false);
        QObject::connect(m_Dialog, &PasswordChangeNotification::expiryNotifyCancelled,
                         [this] { ++m_ExpiryCancelled; });
        QObject::connect(m_Dialog, &PasswordChangeNotification::pwdUpdateFailedOrCancelled,
                         [this](bool store) { m_FailedOrCancelled.append(store); });
        QObject::connect(m_Dialog, &PasswordChangeNotification::pwdUpdateSuccessful,
                         [this] { ++m_Successful; });
        QObject::connect(m_Dialog, &PasswordChangeNotification::sendCredentials,
                         [this](const QString& oldp, const QString& newp) {
                             m_Sent.append({oldp, newp});
                         });
        QObject::connect(
            m_Dialog, &PasswordChangeNotification::saveCredentials,
            [this](const Corlen::Utils::Credentials::UserCredentials& saved) { m_Saved = saved; });
        return m_Dialog;
    }

    template <typename T>
    T* child(const char* name) const {
        return m_Dialog->findChild<T*>(QString::fromLatin1(name));
    }
    QPushButton* button(QDialogButtonBox::StandardButton which) const {
        return child<QDialogButtonBox>("buttons")->button(which);
    }
    QString message() const { return child<QLabel>("textLabel")->text(); }
    void fill(const char* oldp, const char* newp, const char* again) {
        child<QLineEdit>("oldPassEdit")->setText(QString::fromLatin1(oldp));
        child<QLineEdit>("newPassEdit")->setText(QString::fromLatin1(newp));
        child<QLineEdit>("newPassEdit2")->setText(QString::fromLatin1(again));
    }
    // Fills valid entries and sends them.
    void sendValid() {
        fill("old-pw", "new-pw", "new-pw");
        button(QDialogButtonBox::Ok)->click();
        ASSERT_EQ(m_Dialog->mode(), PasswordChangeNotification::Sending);
    }

    struct Gui {
        Gui() { TestSupport::EnsureGuiApplication(); }
    } m_Gui;
    QTemporaryDir m_Dir;
    Ovra::Test::LogCapture m_Log;
    QPointer<PasswordChangeNotification> m_Dialog;
    int m_ExpiryCancelled = 0;
    int m_Successful = 0;
    QList<bool> m_FailedOrCancelled;
    QList<QPair<QString, QString>> m_Sent;
    Corlen::Utils::Credentials::UserCredentials m_Saved;
};

TEST_F(PasswordChangeTest, TheNoticeOpensThePreferencesAndReportsOnce) {
    make(true)->showNotify();
    EXPECT_EQ(message(), Utils::StringHelper::getPasswordUpdateString(5));
    EXPECT_EQ(button(QDialogButtonBox::Ok)->text(), QStringLiteral("Update Now"));
    EXPECT_FALSE(child<QWidget>("inputWidget")->isVisible());
    EXPECT_EQ(m_Dialog->windowTitle(), QStringLiteral("Update Password"));
    int opened = 0;
    QObject::connect(m_Dialog, &PasswordChangeNotification::openSettings,
                     [&opened](Utils::Settings::SettingsPageType::Value page,
                               Utils::Settings::SettingsSectionType::Value section,
                               Utils::Settings::SettingsItemTextId::Value item) {
                         ++opened;
                         EXPECT_EQ(page, Utils::Settings::SettingsPageType::General);
                         EXPECT_EQ(section, Utils::Settings::SettingsSectionType::Login);
                         EXPECT_EQ(item, Utils::Settings::SettingsItemTextId::UpdatePassword);
                     });
    button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(deletedSoon(m_Dialog));
    EXPECT_EQ(m_ExpiryCancelled, 1);
    EXPECT_TRUE(m_FailedOrCancelled.isEmpty());
}

TEST_F(PasswordChangeTest, SignedOutCancelReportsFailureOnceHoweverItCloses) {
    for (bool byButton : {true, false}) {
        SCOPED_TRACE(byButton ? "Cancel" : "close control");
        m_FailedOrCancelled.clear();
        make(false)->showNotify();
        EXPECT_EQ(m_Dialog->windowModality(), Qt::ApplicationModal);
        // The old signature text still connects.
        QSignalSpy byOldSignature(m_Dialog.data(), SIGNAL(pwdUpdateFailedOrCancelled()));
        if (byButton)
            button(QDialogButtonBox::Cancel)->click();
        else
            m_Dialog->close();
        EXPECT_TRUE(deletedSoon(m_Dialog));
        EXPECT_EQ(m_FailedOrCancelled, QList<bool>{false});
        EXPECT_EQ(byOldSignature.count(), 1);
        EXPECT_EQ(m_ExpiryCancelled, 0);
    }
}

TEST_F(PasswordChangeTest, TheFormRejectsEntriesOneFieldAtATime) {
    make(false)->showChange();
    EXPECT_TRUE(child<QWidget>("inputWidget")->isVisible());
    EXPECT_EQ(button(QDialogButtonBox::Ok)->text(), QStringLiteral("Update"));
    const struct {
        const char* oldp;
        const char* newp;
        const char* again;
        const char* field;
        QString warning;
    } cases[] = {
        {"wrong", "", "", "oldPassEdit", QStringLiteral("Check Password")},
        {"old-pw", "", "", "newPassEdit", QStringLiteral("Cannot be Empty")},
        {"old-pw", "new-pw", "other", "newPassEdit2", QStringLiteral("Check Password")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.field);
        fill(c.oldp, c.newp, c.again);
        button(QDialogButtonBox::Ok)->click();
        EXPECT_EQ(m_Dialog->mode(), PasswordChangeNotification::Change);
        EXPECT_TRUE(child<QLabel>("warningLabel")->isVisible());
        EXPECT_EQ(child<QLabel>("warningLabel")->text(), c.warning);
        for (const char* field : {"oldPassEdit", "newPassEdit", "newPassEdit2"})
            EXPECT_EQ(child<QLineEdit>(field)->styleSheet(),
                      qstrcmp(field, c.field) == 0 ? QStringLiteral("QLineEdit {border: 2px solid red}")
                                                   : QString())
                << field;
    }
    EXPECT_TRUE(m_Sent.isEmpty());
}

TEST_F(PasswordChangeTest, ValidEntriesAreSentOnceAndTheRememberChoiceStored) {
    make(false)->showChange();
    child<QCheckBox>("rememberPwdcheckBox")->setChecked(true);
    EXPECT_FALSE(Corlen::Settings(Corlen::Settings::Application)
                     .contains(QStringLiteral("login/savepassword")));
    sendValid();
    EXPECT_EQ(message(), QStringLiteral("Sending request, please wait..."));
    EXPECT_FALSE(button(QDialogButtonBox::Ok)->isEnabled());
    EXPECT_FALSE(button(QDialogButtonBox::Cancel)->isEnabled());
    EXPECT_EQ(Corlen::Settings(Corlen::Settings::Application)
                  .value(QStringLiteral("login/savepassword")),
              QVariant(true));
    ASSERT_EQ(m_Sent.size(), 1);
    EXPECT_EQ(m_Sent.at(0).first, QStringLiteral("old-pw"));
    EXPECT_EQ(m_Sent.at(0).second, QStringLiteral("new-pw"));
    for (const char* secret : {"old-pw", "new-pw"}) EXPECT_FALSE(m_Log.contains(secret));
}

TEST_F(PasswordChangeTest, TheForgotPasswordLinkGoesThroughTheBrowserGuard) {
    QList<QUrl> opened;
    Utils::Browser::setOpener([&opened](const QUrl& url) {
        opened.append(url);
        return true;
    });
    make(false)->showChange();
    EXPECT_FALSE(child<QLabel>("forgotPwdLink")->isVisible());
    delete m_Dialog.data();

    Corlen::Settings::KForgotPasswordUrl = QStringLiteral("https://127.0.0.1/reset");
    make(false)->showChange();
    auto* link = child<QLabel>("forgotPwdLink");
    EXPECT_TRUE(link->isVisible());
    EXPECT_EQ(link->text(),
              QStringLiteral("<a href=\"https://127.0.0.1/reset\">Forgot Password?</a>"));
    EXPECT_FALSE(link->openExternalLinks());
    emit link->linkActivated(QStringLiteral("https://127.0.0.1/reset"));
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.at(0), QUrl(QStringLiteral("https://127.0.0.1/reset")));
    delete m_Dialog.data();

    Corlen::Settings::KForgotPasswordUrl = QStringLiteral("file:///etc/passwd");
    make(false)->showChange();
    link = child<QLabel>("forgotPwdLink");
    emit link->linkActivated(QStringLiteral("file:///etc/passwd"));
    EXPECT_EQ(opened.size(), 1);
    EXPECT_TRUE(m_Log.contains("Refusing to open an address that is not http or https"));
}

TEST_F(PasswordChangeTest, ALanguageChangeRetranslatesAndEmptiesTheFields) {
    make(false)->showChange();
    fill("a", "b", "c");
    PondrelTest::TableTranslator german;
    german.add("passwordChange", "Current Password", QStringLiteral("Aktuelles Passwort"));
    german.add("Dialogs::PasswordChangeNotification", "Update", QStringLiteral("Ändern"));
    QCoreApplication::installTranslator(&german);
    EXPECT_TRUE(TestSupport::spinUntil([&] {
        return child<QLabel>("oldPassLabel")->text() == QStringLiteral("Aktuelles Passwort");
    }));
    EXPECT_TRUE(TestSupport::spinUntil(
        [&] { return button(QDialogButtonBox::Ok)->text() == QStringLiteral("Ändern"); }));
    for (const char* field : {"oldPassEdit", "newPassEdit", "newPassEdit2"})
        EXPECT_TRUE(child<QLineEdit>(field)->text().isEmpty()) << field;
    EXPECT_EQ(m_Dialog->mode(), PasswordChangeNotification::Change);
    QCoreApplication::removeTranslator(&german);
}

TEST_F(PasswordChangeTest, AFailedAnswerShowsItsCodeAndOkReturnsToTheForm) {
    make(false)->showChange();
    sendValid();
    m_Dialog->passwordChangeResult(false, {4, QStringLiteral("Rejected")});
    EXPECT_EQ(message(), QStringLiteral("Rejected\nError Code:4"));
    EXPECT_EQ(m_Dialog->windowTitle(), QStringLiteral("Password update failed"));
    EXPECT_EQ(button(QDialogButtonBox::Ok)->text(), QStringLiteral("OK"));
    EXPECT_FALSE(button(QDialogButtonBox::Cancel)->isVisible());
    button(QDialogButtonBox::Ok)->click();
    EXPECT_EQ(m_Dialog->mode(), PasswordChangeNotification::Change);
    EXPECT_TRUE(child<QWidget>("inputWidget")->isVisible());
}

TEST_F(PasswordChangeTest, SuccessSavesTheNewPasswordAndEndsSilentlyWhenSignedIn) {
    make(true)->showChange();
    sendValid();
    m_Dialog->passwordChangeResult(true, {});
    EXPECT_EQ(m_Saved.getCredentials(Platform).getUsername(), QStringLiteral("ann"));
    EXPECT_EQ(m_Saved.getCredentials(Platform).getPassword(), QStringLiteral("new-pw"));
    EXPECT_EQ(message(), QStringLiteral("The password has been changed successfully."));
    EXPECT_EQ(m_Dialog->mode(), PasswordChangeNotification::Succeeded);
    button(QDialogButtonBox::Ok)->click();
    EXPECT_TRUE(deletedSoon(m_Dialog));
    EXPECT_EQ(m_ExpiryCancelled, 0);
    EXPECT_EQ(m_Successful, 0);
}

TEST_F(PasswordChangeTest, ANetworkErrorEndsTheDialogOnOk) {
    for (bool signedIn : {true, false}) {
        SCOPED_TRACE(signedIn);
        m_FailedOrCancelled.clear();
        make(signedIn)->showChange();
        sendValid();
        m_Dialog->pwdUpdateNetworkError();
        EXPECT_EQ(message(),
                  QStringLiteral("Password update failed. Please check your network connection."));
        EXPECT_EQ(m_Dialog->mode(), PasswordChangeNotification::NetworkError);
        button(QDialogButtonBox::Ok)->click();
        EXPECT_TRUE(deletedSoon(m_Dialog));
        EXPECT_EQ(m_ExpiryCancelled, 0);
        EXPECT_EQ(m_FailedOrCancelled, signedIn ? QList<bool>{} : QList<bool>{false});
    }
}

TEST_F(PasswordChangeTest, SignedOutSuccessReportsSuccessOnClose) {
    make(false)->showChange();
    sendValid();
    m_Dialog->passwordChangeResult(true, {});
    m_Dialog->close();
    EXPECT_TRUE(deletedSoon(m_Dialog));
    EXPECT_EQ(m_Successful, 1);
    EXPECT_TRUE(m_FailedOrCancelled.isEmpty());
}

}  // namespace
