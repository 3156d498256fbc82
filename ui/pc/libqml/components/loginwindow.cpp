#include "ui/pc/libqml/components/loginwindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QMetaEnum>
#include <QUrl>
#include <QtDebug>

#include <algorithm>

#include "ovra/core/assert.h"
#include "ovra/core/log.h"
#include "platform/corlen/settings.h"
#include "platform/corlen/utils/credentials/credentials_manager.h"
#include "platform/corlen/utils/settings_value_bool.h"
#include "ui/pc/Utils/Menu/menu_bar_handler.h"
#include "ui/pc/Utils/Menu/menu_bar_layout.h"
#include "ui/pc/Utils/Settings/settings_model.h"
#include "ui/pc/Utils/Settings/settings_page.h"
#include "ui/pc/Utils/application_menu.h"
#include "ui/pc/Utils/browser.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/forgot_pwd_link_helper.h"

OVRA_LOG_SOURCE("ui/pc/libqml/components/loginwindow")

namespace QML {

using Corlen::Sessions::SessionManagerBase;
using Corlen::Utils::Credentials::CredentialsData;
using Corlen::Utils::Credentials::Platform;
using Corlen::Utils::Credentials::UserCredentials;

namespace {

const QString kSavePassword = QStringLiteral("login/savepassword");
const QString kAutologin = QStringLiteral("login/autologin");
const QString kDmConfigFile = QStringLiteral("defaults/dm_config_file");

bool applicationFlag(const QString& key) {
    return Corlen::Settings(Corlen::Settings::Application).value(key, false).toBool();
}

void setApplicationValue(const QString& key, const QVariant& value) {
    Corlen::Settings(Corlen::Settings::Application).setValue(key, value);
}

}  // namespace

LoginWindow::LoginWindow(Corlen::Utils::Credentials::CredentialsManager* manager,
                         Utils::Settings::SettingsModel* model, QWindow* parent)
    : Window(false, true, false, parent), m_CredentialsManager(manager), m_SettingsModel(model) {
    setTitle(QCoreApplication::applicationName());

    setTextFieldActionsHandler(nullptr);
    const Utils::MenuBarLayout layout(Utils::MenuBar::WindowContext::ELoginWindow,
                                      Utils::MenuBar::Context::EInvalid);
    auto* menuBar = new Utils::MenuBarHandler(layout, Utils::applicationMenuActionProvider(),
                                              getTextFieldActionsHandler(), this);
    menuBar->createMenuBar();
    setContextProperty(QStringLiteral("menuBarHandler"), menuBar);

    // Both boxes are stored the moment they change, and a change of the
    // stored value made elsewhere reaches the box.
    auto* savePassword = new Corlen::Utils::SettingsValueBool(
        Corlen::Settings::Application, kSavePassword, applicationFlag(kSavePassword), this);
    auto* autologin = new Corlen::Utils::SettingsValueBool(
        Corlen::Settings::Application, kAutologin, applicationFlag(kAutologin), this);
    PONDREL_CONNECT_CHECK(3, connect(savePassword, SIGNAL(valueChanged(bool)), this,
                                     SLOT(setRememberPassword(bool))));
    PONDREL_CONNECT_CHECK(3, connect(autologin, SIGNAL(valueChanged(bool)), this,
                                     SLOT(setAutologin(bool))));
    PONDREL_CONNECT_CHECK(3, connect(this, SIGNAL(rememberPasswordChanged(bool)), savePassword,
                                     SLOT(setValue(bool))));
    PONDREL_CONNECT_CHECK(3, connect(this, SIGNAL(autologinChanged(bool)), autologin,
                                     SLOT(setValue(bool))));
}

LoginWindow::~LoginWindow() = default;

bool LoginWindow::activate() {
    qDebug() << "Loading QML";
    if (!loadQML(QStringLiteral("qrc:/windows/LoginWindow/LoginWindow.qml"), true)) return false;
    initTeqaAddress();
    initLoginUser();
    return true;
}

void LoginWindow::setPreferencesAction(QAction* action) {
    m_PreferencesAction = action;
    // The link goes with the action.
    if (action)
        connect(action, &QObject::destroyed, this, &LoginWindow::showPreferencesLinkChanged,
                Qt::UniqueConnection);
    emit showPreferencesLinkChanged();
}

QAction* LoginWindow::preferencesAction() const { return m_PreferencesAction; }

void LoginWindow::setUsername(const QString& name) {
    if (name == m_Username) return;
    m_Username = name.trimmed();
    setPassword(QString());
    setRememberPassword(false);
    setAutologin(false);
    emit usernameChanged();
}

void LoginWindow::setPassword(const QString& password) {
    if (password == m_Password) return;
    m_Password = password;
    emit passwordChanged();
}

void LoginWindow::setAutologin(bool autologin) {
    if (autologin == m_Autologin) return;
    m_Autologin = autologin;
    emit autologinChanged(autologin);
}

void LoginWindow::setRememberPassword(bool remember) {
    if (remember == m_RememberPassword) return;
    m_RememberPassword = remember;
    emit rememberPasswordChanged(remember);
}

void LoginWindow::setShowTeqaField(bool show) {
    if (show == m_ShowTeqaField) return;
    m_ShowTeqaField = show;
    emit showTeqaFieldChanged();
}

void LoginWindow::setTeqaAddress(const QString& text) {
    if (text == m_TeqaAddress) return;
    m_TeqaAddress = text.trimmed();
    emit teqaAddressChanged();
    updateUserNames();
}

void LoginWindow::setSettingsVisible(bool visible) {
    if (visible == m_SettingsVisible) return;
    m_SettingsVisible = visible;
    emit settingsVisibleChanged(visible);
}

QString LoginWindow::getVersionInfo() const {
    return tr("Version: %1").arg(QStringLiteral(PONDREL_VERSION));
}

bool LoginWindow::getShowHelpLink() const { return !Corlen::Settings::KHelpFileUrl.isEmpty(); }

bool LoginWindow::getShowPwHelpLink() const {
    const QString address = Corlen::Settings::KForgotPasswordUrl.trimmed();
    OVRA_TRACE << "Pwd help link: " << address;
    return !address.isEmpty();
}

QObject* LoginWindow::getSettingsModel() const { return m_SettingsModel.data(); }

QString LoginWindow::enumToString(LoginState state) {
    const QMetaEnum meta = QMetaEnum::fromType<LoginState>();
    const char* key = meta.valueToKey(state);
    return QStringLiteral("%1::%2(%3)")
        .arg(QString::fromLatin1(meta.scope()), QString::fromLatin1(meta.name()),
             key ? QString::fromLatin1(key) : QString::number(state));
}

void LoginWindow::initTeqaAddress() {
    if (!Corlen::Settings::KDefaultDmUrl.isEmpty()) {
        setShowTeqaField(false);
        setTeqaAddress(Corlen::Settings::KDefaultDmUrl);
        return;
    }
    const QString stored =
        Corlen::Settings(Corlen::Settings::Application).value(kDmConfigFile, QString()).toString();
    setShowTeqaField(true);
    setTeqaAddress(stored);
}

void LoginWindow::updateUserNames() {
    m_Usernames.clear();
    // The users of this server address only; without an address, none.
    if (m_CredentialsManager && !m_TeqaAddress.isEmpty()) {
        for (const UserCredentials& user : m_CredentialsManager->getAllCredentials()) {
            const CredentialsData entry = user.getCredentials(Platform);
            if (entry.getDmUrl() != m_TeqaAddress) continue;
            // An entry the core has no display name for is offered by its
            // user name: an empty entry could only empty the field.
            const QString name = entry.getDisplayName();
            m_Usernames.append(name.isEmpty() ? entry.getUsername() : name);
        }
    }
    m_Usernames.removeDuplicates();
    std::sort(m_Usernames.begin(), m_Usernames.end());
    emit usernamesChanged();
}

QString LoginWindow::getPasswordForUsername(const QString& name) const {
    if (name.isEmpty() || !m_CredentialsManager) return QString();
    QString fullUri = name;
    Corlen::Utils::Credentials::CredentialsManager::toFullUri(fullUri);
    if (!m_CredentialsManager->hasCredentials(fullUri)) return QString();
    const CredentialsData entry = m_CredentialsManager->getCredentials(fullUri).getCredentials(Platform);
    // A password stored for another server is never offered.
    if (!entry.getDmUrl().isEmpty() && !m_TeqaAddress.isEmpty() && entry.getDmUrl() != m_TeqaAddress)
        return QString();
    return entry.getPassword();
}

void LoginWindow::initLoginUser() {
    OVRA_ASSERT_RETURN(m_CredentialsManager);
    updateUserNames();
    Corlen::Settings settings(Corlen::Settings::Application);
    settings.remove(QStringLiteral("login/username"));
    settings.remove(QStringLiteral("login/displayname"));

    setUsername(Corlen::Settings::getLoginUsername(m_CredentialsManager, false));
    QString password = getPasswordForUsername(m_Username);
    setAutologin(applicationFlag(kAutologin));
    setRememberPassword(!password.isEmpty() && applicationFlag(kSavePassword));
    if (!m_RememberPassword) password.clear();
    setPassword(password);
}

void LoginWindow::showLoginDialog(bool allowAutoSignIn, bool noRaise) {
    showNormal();
    if (!noRaise) raise();
    // Typing goes to the form at once, also without a window manager.
    requestActivate();
    if (m_CredentialsManager &&
        Corlen::Settings::getLoginUsername(m_CredentialsManager, false) == m_Username &&
        applicationFlag(kSavePassword))
        setPassword(getPasswordForUsername(m_Username));
    if (allowAutoSignIn && m_Autologin && !m_Password.isEmpty()) signin();
}

void LoginWindow::signin() {
    OVRA_INFO;
    setApplicationValue(kAutologin, m_Autologin);
    setApplicationValue(kSavePassword, m_RememberPassword);
    if (!m_TeqaAddress.isEmpty()) setApplicationValue(kDmConfigFile, m_TeqaAddress);
    emit signin(m_Username, m_Password, m_TeqaAddress);
}

void LoginWindow::sessionStateChange(SessionManagerBase*, SessionManagerBase::State state) {
    const int core = state;
    LoginState next = SignedOut;
    if (core == 1 || core == 2)
        next = DetectingProxy;
    else if (core >= 3 && core <= 13)
        next = SigningIn;
    else if (core == 14)
        next = SignedIn;
    else if (core == 15)
        next = SigningOut;
    setLoginState(next);
}

void LoginWindow::setLoginState(LoginState state) {
    if (state == m_LoginState) return;
    OVRA_INFO << "Changing login state from " << enumToString(m_LoginState) << " to "
              << enumToString(state);
    m_LoginState = state;
    emit loginStateChanged();
}

void LoginWindow::cbActionSignout() {
    OVRA_INFO;
    setLoginState(SigningOut);
    show();
}

void LoginWindow::cbActionQuit(bool checkSavePassword) {
    OVRA_INFO;
    setLoginState(SigningOut);
    if (checkSavePassword && m_Password.isEmpty()) setApplicationValue(kSavePassword, false);
    m_Quitting = true;
    show();
}

void LoginWindow::cbSessionClosed() {
    // Quitting: the form stays as it was until the program ends.
    if (m_Quitting) return;
    initTeqaAddress();
    initLoginUser();
    showLoginDialog(false, true);
}

void LoginWindow::cbSessionOpened() {
    if (m_RememberPassword || !m_CredentialsManager) return;
    QString fullUri = m_Username;
    Corlen::Utils::Credentials::CredentialsManager::toFullUri(fullUri);
    UserCredentials user = m_CredentialsManager->getCredentials(fullUri);
    CredentialsData entry;
    if (user.has(Platform))
        entry = user.getCredentials(Platform);
    else
        entry.setUsername(m_Username);
    entry.setSavePassword(false);
    entry.setDmUrl(m_TeqaAddress);
    user.setCredentials(Platform, entry);
    m_CredentialsManager->updateCredentials(user);
}

void LoginWindow::preferencesChanged() {
    if (!m_Password.isEmpty() && m_RememberPassword) setAutologin(applicationFlag(kAutologin));
}

void LoginWindow::showSettings() {
    if (m_LoginState != SignedOut) {
        OVRA_ERROR << "trying to open settings when not logged out";
        return;
    }
    OVRA_INFO << "show settings in login window";
    m_SettingsVisible = true;
    emit settingsVisibleChanged(true);
}

void LoginWindow::hideSettings() {
    OVRA_INFO << "hide settings in login window";
    m_SettingsVisible = false;
    emit settingsVisibleChanged(false);
}

void LoginWindow::triggerPreferencesAction() {
    if (m_PreferencesAction) m_PreferencesAction->trigger();
}

void LoginWindow::showPwHelp() {
    const QUrl address = Utils::ForgotPwdLinkHelper::getForgotPasswordLink();
    OVRA_INFO << "Opening pw help link: " << address.toString();
    // Only http and https reach the browser: the address is configuration.
    Utils::Browser::open(address);
}

QString LoginWindow::getHelpContext() const {
    if (m_SettingsVisible && m_SettingsModel) {
        if (auto* page = qobject_cast<Utils::Settings::SettingsPage*>(m_SettingsModel->getActivePage())) {
            if (!page->getHelpContext().isEmpty()) return page->getHelpContext();
        }
    }
    return QStringLiteral("loginWindow");
}

bool LoginWindow::handleClose() {
    emit windowClosed();
    return true;
}

QSize LoginWindow::componentMinimumSize() const { return QSize(285, 425); }

QSize LoginWindow::componentMaximumSize() const { return QSize(285, 425); }

}  // namespace QML
