// The login window offscreen: its states and log lines, the remembered
// users, signing in, the settings panel, help and closing.
#include <QAction>
#include <QCoreApplication>
#include <QPointer>
#include <QQuickItem>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

#include "platform/corlen/settings.h"
#include "platform/corlen/utils/credentials/credentials_manager.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/log_capture.h"
#include "tests/ui/pc/support/program_qml.h"
#include "tests/ui/pc/support/quick_items.h"
#include "tests/ui/pc/support/scripted_pages.h"
#include "ui/pc/Utils/Menu/menu_bar_handler.h"
#include "ui/pc/Utils/Menu/menu_item.h"
#include "ui/pc/Utils/Settings/settings_model.h"
#include "ui/pc/Utils/browser.h"
#include "ui/pc/libqml/components/loginwindow.h"

namespace {

using Corlen::Sessions::SessionManagerBase;
using Corlen::Utils::Credentials::CredentialsData;
using Corlen::Utils::Credentials::CredentialsManager;
using Corlen::Utils::Credentials::Platform;
using Corlen::Utils::Credentials::UserCredentials;
using PondrelTest::findItem;
using State = QML::LoginWindow::LoginState;

const QString kDm = QStringLiteral("https://dm.example");

class LoginWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_Dir.isValid());
        qputenv("QT_QUICK_BACKEND", "software");
        Corlen::Settings::setPath(Corlen::Settings::Application, m_Dir.path());
        m_Program = std::make_unique<PondrelTest::ProgramQml>();
        QCoreApplication::setApplicationName(QStringLiteral("Pondrel"));
        m_Saved = QStringList{Corlen::Settings::KDefaultDmUrl, Corlen::Settings::KForgotPasswordUrl,
                              Corlen::Settings::KHelpFileUrl};
        Corlen::Settings::KDefaultDmUrl = kDm;
        // Four users: three for the address (two named alike), one for another.
        store(QStringLiteral("zed@x"), QStringLiteral("Zed"), kDm, QStringLiteral("zed-pw"));
        store(QStringLiteral("anna@x"), QStringLiteral("anna"), kDm, QStringLiteral("anna-pw"));
        store(QStringLiteral("anna2@x"), QStringLiteral("anna"), kDm, QString());
        store(QStringLiteral("otto@x"), QStringLiteral("Otto"), QStringLiteral("https://other.example"),
              QStringLiteral("otto-pw"));
    }
    void TearDown() override {
        delete m_Window.data();
        Corlen::Settings::KDefaultDmUrl = m_Saved.at(0);
        Corlen::Settings::KForgotPasswordUrl = m_Saved.at(1);
        Corlen::Settings::KHelpFileUrl = m_Saved.at(2);
        Utils::Browser::setOpener(nullptr);
    }

    void store(const QString& user, const QString& name, const QString& dm, const QString& password) {
        CredentialsData data;
        data.setUsername(user);
        data.setDisplayName(name);
        data.setDmUrl(dm);
        data.setPassword(password);
        UserCredentials credentials;
        credentials.setCredentials(Platform, data);
        m_Manager.addCredentials(credentials);
    }
    static void setApp(const QString& key, const QVariant& value) {
        Corlen::Settings(Corlen::Settings::Application).setValue(key, value);
    }
    static QVariant app(const QString& key) {
        return Corlen::Settings(Corlen::Settings::Application).value(key);
    }
    // An activated window over the store (or none).
    QML::LoginWindow* make(CredentialsManager* manager) {
        m_Window = new QML::LoginWindow(manager, &m_Model, nullptr);
        EXPECT_TRUE(m_Window->activate());
        return m_Window;
    }
    QML::LoginWindow* make() { return make(&m_Manager); }
    QQuickItem* item(const char* name) const { return findItem(m_Window->rootObject(), name); }
    void click(const char* name) {
        QQuickItem* target = item(name);
        ASSERT_TRUE(target) << name;
        QTest::mouseClick(m_Window, Qt::LeftButton, Qt::NoModifier,
                          target->mapToScene(QPointF(target->width() / 2, target->height() / 2)).toPoint());
    }

    QTemporaryDir m_Dir;
    std::unique_ptr<PondrelTest::ProgramQml> m_Program;
    Ovra::Test::LogCapture m_Log;
    CredentialsManager m_Manager{QString(), QString()};
    PondrelTest::ScriptedPages m_Pages;
    Utils::Settings::SettingsModel m_Model{nullptr};
    QPointer<QML::LoginWindow> m_Window;
    QStringList m_Saved;
};

TEST_F(LoginWindowTest, CoreSessionStatesMapOntoTheLoginStatesWithOneLineAndSignalEach) {
    QML::LoginWindow* window = make();
    QSignalSpy changed(window, &QML::LoginWindow::loginStateChanged);
    const struct {
        int core;
        State state;
        bool changes;
    } rows[] = {{1, State::DetectingProxy, true}, {2, State::DetectingProxy, false},
                {3, State::SigningIn, true},      {13, State::SigningIn, false},
                {14, State::SignedIn, true},      {15, State::SigningOut, true},
                {16, State::SignedOut, true},     {0, State::SignedOut, false}};
    int emitted = 0;
    size_t lines = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.core);
        window->sessionStateChange(nullptr, static_cast<SessionManagerBase::State>(row.core));
        EXPECT_EQ(window->getLoginState(), row.state);
        EXPECT_EQ(window->property("loginState").toInt(), static_cast<int>(row.state));
        emitted += row.changes ? 1 : 0;
        lines += row.changes ? 1 : 0;
        EXPECT_EQ(changed.count(), emitted);
        EXPECT_EQ(m_Log.count("Changing login state from "), lines);
    }
    EXPECT_TRUE(m_Log.contains("Changing login state from QML::LoginWindow::LoginState(SignedOut) to "
                               "QML::LoginWindow::LoginState(DetectingProxy)"));
    EXPECT_TRUE(m_Log.contains("ui/pc/libqml/components/loginwindow"));
    EXPECT_EQ(QML::LoginWindow::enumToString(static_cast<State>(9)),
              QStringLiteral("QML::LoginWindow::LoginState(9)"));
}

TEST_F(LoginWindowTest, SignOutAndExitShowTheWindowSigningOut) {
    QML::LoginWindow* window = make();
    window->sessionStateChange(nullptr, SessionManagerBase::Open);
    window->cbActionSignout();
    EXPECT_EQ(window->getLoginState(), State::SigningOut);
    EXPECT_TRUE(window->isVisible());
    EXPECT_TRUE(m_Log.contains("cbActionSignout"));

    // Exit with an empty password forgets the remember choice; the plain
    // Exit (the window was only just made) leaves it.
    for (bool check : {false, true}) {
        SCOPED_TRACE(check);
        setApp(QStringLiteral("login/savepassword"), true);
        delete m_Window.data();
        QML::LoginWindow* again = make();
        again->setUsername(QStringLiteral("nobody"));
        again->cbActionQuit(check);
        EXPECT_EQ(again->getLoginState(), State::SigningOut);
        EXPECT_TRUE(again->isVisible());
        EXPECT_EQ(app(QStringLiteral("login/savepassword")).toBool(), !check);
    }
}

TEST_F(LoginWindowTest, RememberedUsersAreThoseOfTheAddressDistinctAndSortedCaseSensitively) {
    QML::LoginWindow* window = make();
    EXPECT_FALSE(window->getShowTeqaField());
    EXPECT_EQ(window->getTeqaAddress(), kDm);
    EXPECT_EQ(window->getUsernames(), (QStringList{"Zed", "anna"}));
    EXPECT_FALSE(item("teqaAddressField")->isVisible());
    EXPECT_TRUE(item("usernameBox")->isEnabled());

    // An address given with spaces is compared first, then stored trimmed.
    QSignalSpy addressChanged(window, &QML::LoginWindow::teqaAddressChanged);
    window->setTeqaAddress(QStringLiteral("https://other.example "));
    EXPECT_EQ(window->getTeqaAddress(), QStringLiteral("https://other.example"));
    EXPECT_EQ(window->getUsernames(), QStringList{"Otto"});
    window->setTeqaAddress(QStringLiteral("https://other.example"));
    EXPECT_EQ(addressChanged.count(), 1);
    window->setTeqaAddress(QString());
    EXPECT_TRUE(window->getUsernames().isEmpty());
}

TEST_F(LoginWindowTest, WithoutABuiltInAddressTheFieldShowsTheStoredOne) {
    Corlen::Settings::KDefaultDmUrl.clear();
    // A user stored without an address is offered for none.
    store(QStringLiteral("nobody@x"), QStringLiteral("Nobody"), QString(), QStringLiteral("pw"));
    QML::LoginWindow* window = make();
    EXPECT_TRUE(window->getShowTeqaField());
    EXPECT_TRUE(window->getTeqaAddress().isEmpty());
    EXPECT_TRUE(window->getUsernames().isEmpty());
    EXPECT_TRUE(item("teqaAddressField")->isVisible());
    // Without an address there is nobody to sign in as: the user name, the
    // password and "Remember password" wait for one.
    EXPECT_FALSE(item("usernameBox")->isEnabled());
    EXPECT_FALSE(item("passwordField")->isEnabled());
    EXPECT_FALSE(item("rememberPasswordBox")->isEnabled());
    item("teqaAddressField")->setProperty("text", QStringLiteral("local:"));
    EXPECT_TRUE(item("usernameBox")->isEnabled());
    item("teqaAddressField")->setProperty("text", QString());
    EXPECT_FALSE(item("usernameBox")->isEnabled());
    EXPECT_TRUE(window->getUsernames().isEmpty());

    setApp(QStringLiteral("defaults/dm_config_file"), kDm);
    delete m_Window.data();
    window = make();
    EXPECT_EQ(item("teqaAddressField")->property("text").toString(), kDm);
    EXPECT_EQ(window->getUsernames(), (QStringList{"Zed", "anna"}));
    EXPECT_TRUE(item("usernameBox")->isEnabled());
    // Typing an address empties the user name.
    window->setUsername(QStringLiteral("anna@x"));
    item("teqaAddressField")->setProperty("text", QStringLiteral("https://other.example"));
    EXPECT_EQ(window->getTeqaAddress(), QStringLiteral("https://other.example"));
    EXPECT_TRUE(window->getUsername().isEmpty());
}

TEST_F(LoginWindowTest, TheLastUserComesBackWithThePasswordOnlyWhenRememberedForThisAddress) {
    setApp(QStringLiteral("login/username"), QStringLiteral("old"));
    setApp(QStringLiteral("login/displayname"), QStringLiteral("Old"));
    const struct {
        const char* user;
        bool savePassword;
        const char* password;
    } rows[] = {{"zed@x", true, "zed-pw"},
                {"zed@x", false, ""},
                {"otto@x", true, ""},  // stored for another server
                {"new@x", true, ""}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.user);
        SCOPED_TRACE(row.savePassword);
        Corlen::Settings::setLoginUsername(QString::fromUtf8(row.user));
        setApp(QStringLiteral("login/savepassword"), row.savePassword);
        setApp(QStringLiteral("login/autologin"), true);
        delete m_Window.data();
        QML::LoginWindow* window = make();
        EXPECT_EQ(window->getUsername(), QString::fromUtf8(row.user));
        EXPECT_EQ(window->getPassword(), QString::fromUtf8(row.password));
        EXPECT_EQ(window->getRememberPassword(), *row.password != '\0');
        EXPECT_TRUE(window->getAutologin());
        EXPECT_EQ(window->isAutoLoginEnabled(), *row.password != '\0');
        EXPECT_FALSE(app(QStringLiteral("login/username")).isValid());
        EXPECT_FALSE(app(QStringLiteral("login/displayname")).isValid());
    }
}

TEST_F(LoginWindowTest, AnotherUserNameClearsThePasswordAndBothBoxesStoredToo) {
    Corlen::Settings::setLoginUsername(QStringLiteral("zed@x"));
    setApp(QStringLiteral("login/savepassword"), true);
    setApp(QStringLiteral("login/autologin"), true);
    QML::LoginWindow* window = make();
    ASSERT_EQ(window->getPassword(), QStringLiteral("zed-pw"));
    ASSERT_TRUE(window->getRememberPassword());
    QSignalSpy password(window, &QML::LoginWindow::passwordChanged);
    QSignalSpy remember(window, &QML::LoginWindow::rememberPasswordChanged);
    QSignalSpy autologin(window, &QML::LoginWindow::autologinChanged);
    QSignalSpy name(window, &QML::LoginWindow::usernameChanged);

    window->setUsername(QStringLiteral("  anna@x "));
    EXPECT_EQ(window->getUsername(), QStringLiteral("anna@x"));
    EXPECT_TRUE(window->getPassword().isEmpty());
    EXPECT_FALSE(window->getRememberPassword());
    EXPECT_FALSE(window->getAutologin());
    EXPECT_EQ(password.count(), 1);
    EXPECT_EQ(remember.count(), 1);
    EXPECT_EQ(autologin.count(), 1);
    EXPECT_EQ(name.count(), 1);
    EXPECT_FALSE(app(QStringLiteral("login/savepassword")).toBool());
    EXPECT_FALSE(app(QStringLiteral("login/autologin")).toBool());
    // The boxes of the page follow.
    EXPECT_FALSE(item("rememberPasswordBox")->property("checked").toBool());
    EXPECT_FALSE(item("rememberPasswordBox")->isEnabled());

    // A change of the stored flag made elsewhere reaches the box.
    setApp(QStringLiteral("login/savepassword"), true);
    EXPECT_TRUE(window->getRememberPassword());
}

TEST_F(LoginWindowTest, WithoutACredentialsManagerTheFormStaysEmpty) {
    Corlen::Settings::setLoginUsername(QStringLiteral("zed@x"));
    QML::LoginWindow* window = make(nullptr);
    EXPECT_TRUE(m_Log.contains("m_CredentialsManager failed. Returning from failed assertion"));
    EXPECT_TRUE(window->getUsername().isEmpty()) << window->getUsername().toStdString();
    EXPECT_TRUE(window->getPassword().isEmpty());
    window->showLoginDialog(true, false);
    EXPECT_TRUE(window->getPassword().isEmpty());
}

TEST_F(LoginWindowTest, SignInStoresTheChoicesAndHandsTheFormOn) {
    Corlen::Settings::KDefaultDmUrl.clear();
    QML::LoginWindow* window = make();
    QSignalSpy signin(window, QOverload<QString, QString, QString>::of(&QML::LoginWindow::signin));
    window->setTeqaAddress(QStringLiteral(" https://dm2.example "));
    window->setUsername(QStringLiteral("carol"));
    window->setPassword(QStringLiteral("s3cret"));
    window->setRememberPassword(true);
    window->setAutologin(true);
    window->signin();
    ASSERT_EQ(signin.count(), 1);
    EXPECT_EQ(signin.at(0).at(0).toString(), QStringLiteral("carol"));
    EXPECT_EQ(signin.at(0).at(1).toString(), QStringLiteral("s3cret"));
    EXPECT_EQ(signin.at(0).at(2).toString(), QStringLiteral("https://dm2.example"));
    EXPECT_TRUE(app(QStringLiteral("login/savepassword")).toBool());
    EXPECT_TRUE(app(QStringLiteral("login/autologin")).toBool());
    EXPECT_EQ(app(QStringLiteral("defaults/dm_config_file")).toString(),
              QStringLiteral("https://dm2.example"));
    EXPECT_EQ(window->getLoginState(), State::SignedOut);  // the core moves it, not signin()

    // The page copies the field into the password first.
    item("passwordField")->setProperty("text", QStringLiteral("typed"));
    QMetaObject::invokeMethod(window->rootObject(), "signIn");
    ASSERT_EQ(signin.count(), 2);
    EXPECT_EQ(signin.at(1).at(1).toString(), QStringLiteral("typed"));
    for (const std::string& line : m_Log.messages()) {
        EXPECT_EQ(line.find("s3cret"), std::string::npos) << line;
        EXPECT_EQ(line.find("typed"), std::string::npos) << line;
    }
}

TEST_F(LoginWindowTest, OnlyAFreshStartSignsInByItselfAndOnlyWithARememberedPassword) {
    Corlen::Settings::setLoginUsername(QStringLiteral("zed@x"));
    setApp(QStringLiteral("login/autologin"), true);
    // Auto sign-in without a remembered password: nothing.
    setApp(QStringLiteral("login/savepassword"), false);
    QML::LoginWindow* window = make();
    QSignalSpy signin(window, QOverload<QString, QString, QString>::of(&QML::LoginWindow::signin));
    window->showLoginDialog(true, false);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(signin.count(), 0);

    setApp(QStringLiteral("login/savepassword"), true);
    delete m_Window.data();
    window = make();
    QSignalSpy again(window, QOverload<QString, QString, QString>::of(&QML::LoginWindow::signin));
    // After a session closed: shown again, never signing in by itself.
    window->sessionStateChange(nullptr, SessionManagerBase::Closing);
    window->cbSessionClosed();
    window->sessionStateChange(nullptr, SessionManagerBase::Closed);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->getPassword(), QStringLiteral("zed-pw"));
    EXPECT_EQ(again.count(), 0);
    window->showLoginDialog(true, false);
    ASSERT_EQ(again.count(), 1);
    EXPECT_EQ(again.at(0).at(0).toString(), QStringLiteral("zed@x"));
}

TEST_F(LoginWindowTest, ExitWhileSignedInShowsSigningOutAndKeepsTheForm) {
    Corlen::Settings::setLoginUsername(QStringLiteral("zed@x"));
    QML::LoginWindow* window = make();
    window->show();
    window->setUsername(QStringLiteral("anna@x"));
    window->setPassword(QStringLiteral("typed-pw"));
    window->sessionStateChange(nullptr, SessionManagerBase::Open);
    window->cbActionQuit();
    EXPECT_TRUE(item("progress")->isVisible());
    EXPECT_EQ(item("progressText")->property("text").toString(), QStringLiteral("Signing Out..."));
    EXPECT_FALSE(item("form")->isVisible());
    EXPECT_FALSE(item("signInButton")->isVisible());

    window->cbSessionClosed();
    window->sessionStateChange(nullptr, SessionManagerBase::Closed);
    EXPECT_EQ(window->getUsername(), QStringLiteral("anna@x"));
    EXPECT_EQ(window->getPassword(), QStringLiteral("typed-pw"));
}

TEST_F(LoginWindowTest, EachStateShowsItsPartOfThePage) {
    QML::LoginWindow* window = make();
    window->setUsername(QStringLiteral("anna@x"));
    window->setPassword(QStringLiteral("pw"));
    const struct {
        int core;
        bool form;
        bool button;
        const char* buttonText;
        const char* progress;
    } rows[] = {{0, true, true, "Sign In", nullptr},
                {1, false, true, "Cancel", "Fetching Proxy Settings..."},
                {3, false, true, "Cancel", "Signing In..."},
                {14, false, false, nullptr, nullptr},
                {15, false, false, nullptr, "Signing Out..."}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.core);
        window->sessionStateChange(nullptr, static_cast<SessionManagerBase::State>(row.core));
        EXPECT_EQ(item("form")->isVisible(), row.form);
        EXPECT_EQ(item("signInButton")->isVisible(), row.button);
        if (row.buttonText) {
            EXPECT_EQ(item("signInButton")->property("text").toString(), QString::fromUtf8(row.buttonText));
        }
        EXPECT_EQ(item("progress")->isVisible(), row.progress != nullptr);
        if (row.progress) {
            EXPECT_EQ(item("progressText")->property("text").toString(), QString::fromUtf8(row.progress));
        }
    }
    // Cancel from the button asks for the sign-out.
    QSignalSpy cancel(window, &QML::LoginWindow::signoutClicked);
    window->sessionStateChange(nullptr, SessionManagerBase::Connecting);
    QMetaObject::invokeMethod(item("signInButton"), "clicked");
    EXPECT_EQ(cancel.count(), 1);
}

TEST_F(LoginWindowTest, ReturnSignsInOnlyWithAnEnabledButtonSignedOutAndThePanelClosed) {
    QML::LoginWindow* window = make();
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    window->requestActivate();
    ASSERT_TRUE(TestSupport::spinUntil([window] { return QGuiApplication::focusWindow() == window; }));
    QSignalSpy signin(window, QOverload<QString, QString, QString>::of(&QML::LoginWindow::signin));
    QQuickItem* password = item("passwordField");
    auto pressReturn = [&] {
        password->forceActiveFocus();
        QTest::keyClick(static_cast<QWindow*>(window), Qt::Key_Return);
    };
    window->setUsername(QStringLiteral("anna@x"));
    pressReturn();  // no password: the button is disabled
    EXPECT_EQ(signin.count(), 0);
    ASSERT_TRUE(password->isEnabled());
    password->forceActiveFocus();
    for (char c : {'p', 'w'}) QTest::keyClick(static_cast<QWindow*>(window), c);
    EXPECT_EQ(window->getPassword(), QStringLiteral("pw"));
    window->showSettings();
    pressReturn();
    EXPECT_EQ(signin.count(), 0);
    window->hideSettings();
    window->sessionStateChange(nullptr, SessionManagerBase::Connecting);
    pressReturn();
    EXPECT_EQ(signin.count(), 0);
    window->sessionStateChange(nullptr, SessionManagerBase::Closed);
    QTest::keyClick(static_cast<QWindow*>(window), Qt::Key_Enter);
    ASSERT_EQ(signin.count(), 1);
    EXPECT_EQ(signin.at(0).at(1).toString(), QStringLiteral("pw"));
}

TEST_F(LoginWindowTest, ChangedPreferencesReReadAutoSignInOnlyWithARememberedPassword) {
    QML::LoginWindow* window = make();
    // Set behind the window's back (no settings object announces it).
    auto storeQuietly = [](bool on) {
        QSettings(Corlen::Settings::fileName(Corlen::Settings::Application), QSettings::IniFormat)
            .setValue(QStringLiteral("login/autologin"), on);
    };
    window->setUsername(QStringLiteral("anna@x"));
    storeQuietly(true);
    window->preferencesChanged();
    EXPECT_FALSE(window->getAutologin());  // no password
    window->setPassword(QStringLiteral("pw"));
    window->preferencesChanged();
    EXPECT_FALSE(window->getAutologin());  // not remembered
    window->setRememberPassword(true);
    window->preferencesChanged();
    EXPECT_TRUE(window->getAutologin());
}

TEST_F(LoginWindowTest, ASessionOpenedWithoutRememberingStoresTheEntryNotToSaveItsPassword) {
    QML::LoginWindow* window = make();
    window->setUsername(QStringLiteral("anna@x"));
    window->cbSessionOpened();
    CredentialsData entry = m_Manager.getCredentials(QStringLiteral("anna@x")).getCredentials(Platform);
    EXPECT_FALSE(entry.getSavePassword());
    EXPECT_EQ(entry.getDmUrl(), kDm);
    EXPECT_EQ(entry.getDisplayName(), QStringLiteral("anna"));

    window->setUsername(QStringLiteral("newcomer"));
    window->cbSessionOpened();
    entry = m_Manager.getCredentials(QStringLiteral("newcomer")).getCredentials(Platform);
    EXPECT_EQ(entry.getUsername(), QStringLiteral("newcomer"));
    EXPECT_FALSE(entry.getSavePassword());
    EXPECT_EQ(entry.getDmUrl(), kDm);

    // Remembering, the entry is left as it is.
    window->setUsername(QStringLiteral("zed@x"));
    window->setPassword(QStringLiteral("zed-pw"));
    window->setRememberPassword(true);
    window->cbSessionOpened();
    EXPECT_TRUE(m_Manager.getCredentials(QStringLiteral("zed@x")).getCredentials(Platform).getSavePassword());
}

TEST_F(LoginWindowTest, TheSettingsPanelOpensOnlySignedOutAndNamesItsHelp) {
    QML::LoginWindow* window = make();
    QSignalSpy visible(window, &QML::LoginWindow::settingsVisibleChanged);
    window->sessionStateChange(nullptr, SessionManagerBase::Connecting);
    window->showSettings();
    EXPECT_FALSE(window->getSettingsVisible());
    EXPECT_EQ(visible.count(), 0);
    const auto lines = m_Log.lines();
    const auto refused = std::find_if(lines.begin(), lines.end(), [](const Ovra::Test::CapturedLine& l) {
        return l.message.find("trying to open settings when not logged out") != std::string::npos;
    });
    ASSERT_NE(refused, lines.end());
    EXPECT_EQ(refused->level, Ovra::Test::LogCapture::error());

    EXPECT_EQ(window->getHelpContext(), QStringLiteral("loginWindow"));
    window->sessionStateChange(nullptr, SessionManagerBase::Closed);
    window->showSettings();
    EXPECT_TRUE(window->getSettingsVisible());
    EXPECT_TRUE(item("settingsLoader")->property("active").toBool());
    EXPECT_FALSE(item("mainArea")->isEnabled());
    EXPECT_TRUE(m_Log.contains("show settings in login window"));
    // The shown page names the help; a model without pages shows none.
    m_Model.activatePage(Utils::Settings::SettingsPageType::General);
    EXPECT_EQ(m_Model.getActivePage(), nullptr);
    EXPECT_EQ(window->getHelpContext(), QStringLiteral("loginWindow"));
    m_Model.configure(nullptr);
    ASSERT_NE(m_Model.getActivePage(), nullptr);
    EXPECT_EQ(window->getHelpContext(), QStringLiteral("general"));

    window->hideSettings();
    window->hideSettings();
    ASSERT_EQ(visible.count(), 3);
    EXPECT_TRUE(visible.at(0).at(0).toBool());
    EXPECT_FALSE(visible.at(1).at(0).toBool());
    EXPECT_FALSE(visible.at(2).at(0).toBool());
    EXPECT_EQ(window->getHelpContext(), QStringLiteral("loginWindow"));
    EXPECT_EQ(m_Log.count("hide settings in login window"), 2u);
}

TEST_F(LoginWindowTest, ForgotPasswordHandsOnlyWebAddressesToTheBrowser) {
    QList<QUrl> opened;
    Utils::Browser::setOpener([&opened](const QUrl& url) {
        opened << url;
        return true;
    });
    setApp(QStringLiteral("settings/language/active"), QStringLiteral("de"));
    const struct {
        const char* configured;
        bool opens;
    } rows[] = {{" https://127.0.0.1/forgot?realm=a ", true}, {"file:///etc/passwd", false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.configured);
        opened.clear();
        Corlen::Settings::KForgotPasswordUrl = QString::fromUtf8(row.configured);
        delete m_Window.data();
        QML::LoginWindow* window = make();
        EXPECT_TRUE(window->getShowPwHelpLink());
        EXPECT_TRUE(item("forgotPasswordLink")->isVisible());
        window->showPwHelp();
        EXPECT_TRUE(m_Log.contains("Opening pw help link: "));
        ASSERT_EQ(opened.size(), row.opens ? 1 : 0);
        if (row.opens) {
            EXPECT_EQ(opened.first().host(), QStringLiteral("127.0.0.1"));
            EXPECT_EQ(QUrlQuery(opened.first()).queryItemValue(QStringLiteral("lang")), QStringLiteral("de"));
            EXPECT_EQ(QUrlQuery(opened.first()).queryItemValue(QStringLiteral("realm")), QStringLiteral("a"));
        }
    }
    Corlen::Settings::KForgotPasswordUrl = QStringLiteral("   ");
    delete m_Window.data();
    make();
    EXPECT_FALSE(m_Window->getShowPwHelpLink());
    EXPECT_FALSE(item("forgotPasswordLink")->isVisible());
}

TEST_F(LoginWindowTest, ItIsFixedInSizeAndClosingDeletesItAfterSayingSo) {
    QML::LoginWindow* window = make();
    EXPECT_EQ(window->title(), QStringLiteral("Pondrel"));
    EXPECT_EQ(window->minimumSize(), QSize(285, 425));
    EXPECT_EQ(window->maximumSize(), QSize(285, 425));
    EXPECT_EQ(window->getVersionInfo(), QStringLiteral("Version: " PONDREL_VERSION));
    EXPECT_EQ(window->rootObject()->property("windowContext").toInt(), 16);  // the login window's
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QSignalSpy closed(window, &QML::LoginWindow::windowClosed);
    window->close();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(m_Window.isNull());  // deleted on the next turn
    EXPECT_TRUE(TestSupport::spinUntil([this] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return m_Window.isNull();
    }));
}

// The page's warnings, gathered while it loads.
QStringList* gWarnings = nullptr;
void gatherWarnings(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (gWarnings && type != QtDebugMsg && type != QtInfoMsg) gWarnings->append(text);
}

TEST_F(LoginWindowTest, ItsMenuBarBecomesTheApplicationsAndThePageBindsItsVoters) {
    QStringList warnings;
    gWarnings = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler(gatherWarnings);
    QML::LoginWindow* window = make();
    qInstallMessageHandler(previous);
    gWarnings = nullptr;
    for (const QString& warning : warnings)
        EXPECT_FALSE(warning.contains(QStringLiteral("qrc:/"))) << warning.toStdString();

    Utils::MenuBarHandler* handler = Utils::MenuBarHandler::getApplicationHandler();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->parent(), window);
    EXPECT_EQ(handler->getWindowContext(), 16u);
    ASSERT_NE(handler->getMenuModel(), nullptr);
    EXPECT_NE(handler->getVoterObject(Utils::MenuBar::ActionId::ESignIn, window->rootObject()), nullptr);
    EXPECT_EQ(handler->textFieldActionsHandler(), window->getTextFieldActionsHandler());
    EXPECT_EQ(window->rootObject()->property("menuModel").value<QObject*>(), handler->getMenuModel());
    // The handler made last wins, and the registration goes with it.
    QML::LoginWindow* second = new QML::LoginWindow(&m_Manager, &m_Model, nullptr);
    EXPECT_EQ(Utils::MenuBarHandler::getApplicationHandler()->parent(), second);
    delete second;
    EXPECT_EQ(Utils::MenuBarHandler::getApplicationHandler(), nullptr);
}

TEST_F(LoginWindowTest, TheFileMenuOffersSignInOrCancelByTheLoginState) {
    QML::LoginWindow* window = make();
    Utils::MenuBarHandler* handler = Utils::MenuBarHandler::getApplicationHandler();
    ASSERT_NE(handler, nullptr);
    Utils::Menu::MenuItem* signIn = handler->getMenuItem(Utils::MenuBar::ActionId::ESignIn);
    Utils::Menu::MenuItem* cancel = handler->getMenuItem(Utils::MenuBar::ActionId::ECancelSignIn);
    ASSERT_TRUE(signIn && cancel);
    EXPECT_EQ(signIn->getText(), QStringLiteral("&Sign In"));
    EXPECT_EQ(cancel->getText(), QStringLiteral("&Cancel Sign In"));
    EXPECT_TRUE(signIn->isVisible());
    EXPECT_FALSE(cancel->isVisible());
    QQuickItem* password = item("passwordField");
    QQuickItem* button = item("signInButton");
    ASSERT_TRUE(password && button);
    for (const char* text : {"pw", "", "secret"}) {
        password->setProperty("text", QString::fromLatin1(text));
        EXPECT_EQ(signIn->isEnabled(), button->isEnabled()) << text;
    }
    const struct {
        int core;
        bool signInShown;
        bool cancelShown;
    } rows[] = {{1, false, true}, {3, false, true}, {14, false, false}, {15, false, false}};
    for (const auto& row : rows) {
        window->sessionStateChange(nullptr, static_cast<SessionManagerBase::State>(row.core));
        EXPECT_EQ(signIn->isVisible(), row.signInShown) << row.core;
        EXPECT_EQ(cancel->isVisible(), row.cancelShown) << row.core;
    }
}

TEST_F(LoginWindowTest, TheFileMenusSignInAndCancelReachTheWindow) {
    QML::LoginWindow* window = make();
    Utils::MenuBarHandler* handler = Utils::MenuBarHandler::getApplicationHandler();
    ASSERT_NE(handler, nullptr);
    QSignalSpy signin(window, QOverload<QString, QString, QString>::of(&QML::LoginWindow::signin));
    QSignalSpy cancelled(window, &QML::LoginWindow::signoutClicked);
    window->setUsername(QStringLiteral("carol"));
    window->setPassword(QStringLiteral("s3cret"));
    handler->getMenuItem(Utils::MenuBar::ActionId::ESignIn)->trigger();
    ASSERT_EQ(signin.count(), 1);
    EXPECT_EQ(signin.at(0).at(0).toString(), QStringLiteral("carol"));
    EXPECT_EQ(signin.at(0).at(1).toString(), QStringLiteral("s3cret"));
    EXPECT_EQ(cancelled.count(), 0);
    handler->getMenuItem(Utils::MenuBar::ActionId::ECancelSignIn)->trigger();
    EXPECT_EQ(cancelled.count(), 1);
    EXPECT_EQ(signin.count(), 1);
}

TEST_F(LoginWindowTest, TheLinksFollowThePreferencesActionAndTheHelpAddress) {
    Corlen::Settings::KHelpFileUrl = QStringLiteral("https://127.0.0.1/help");
    QML::LoginWindow* window = make();
    EXPECT_TRUE(window->getShowHelpLink());
    EXPECT_TRUE(item("helpLink")->isVisible());
    EXPECT_FALSE(item("preferencesLink")->isVisible());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    QSignalSpy help(window, &QML::LoginWindow::showHelpClicked);
    click("helpLink");
    EXPECT_EQ(help.count(), 1);
    {
        auto* preferences = new QAction(nullptr);
        QSignalSpy triggered(preferences, &QAction::triggered);
        QSignalSpy linkChanged(window, &QML::LoginWindow::showPreferencesLinkChanged);
        window->setPreferencesAction(preferences);
        EXPECT_EQ(linkChanged.count(), 1);
        EXPECT_TRUE(item("preferencesLink")->isVisible());
        EXPECT_TRUE(item("loginLink")->isVisible());
        window->triggerPreferencesAction();
        EXPECT_EQ(triggered.count(), 1);
        delete preferences;
        EXPECT_EQ(linkChanged.count(), 2);
    }
    EXPECT_FALSE(window->getShowPreferencesLink());
    EXPECT_FALSE(item("preferencesLink")->isVisible());
    window->triggerPreferencesAction();  // a gone action is not reached
}

}  // namespace
