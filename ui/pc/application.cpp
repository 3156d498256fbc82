#include "ui/pc/application.h"

#include <QAction>
#include <QDrag>
#include <QMimeData>
#include <QPixmap>
#include <QSessionManager>
#include <QTranslator>

#include "ovra/core/log.h"
#include "platform/corlen/client.h"
#include "platform/corlen/models/smileys.h"
#include "platform/corlen/services/shortcut_dial_controller.h"
#include "platform/corlen/utils/path.h"
#include "platform/corlen/utils/system_info.h"
#include "ui/pc/Providers/menu_action_provider.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/drag_data.h"
#include "ui/pc/Utils/image_provider_helper.h"
#include "ui/pc/Utils/shared_qml_engine.h"
#include "ui/pc/i18n.h"
#include "ui/pc/libqml/components/loginwindow.h"
#include "ui/pc/libqml/components/mainwindow.h"

OVRA_LOG_SOURCE("ui/pc/application")

#ifndef PONDREL_ORGANIZATION_DOMAIN
#define PONDREL_ORGANIZATION_DOMAIN "halcyra.example"
#endif

namespace {

constexpr char kIdentifier[] = "VORQ";
constexpr char kVersion[] = "21.5.1.342";

bool gDragInProgress = false;

}  // namespace

// The program's resources live in a static library; nothing would pull them
// into the program unless asked for.
static void initializeResources() {
    Q_INIT_RESOURCE(resources);
    Q_INIT_RESOURCE(translations);
}

Application::Application(int& argc, char** argv)
    : QtSingleApplication(QLatin1String(kIdentifier), argc, argv) {
    initializeResources();
    m_ImageProviderHelper = new Utils::ImageProviderHelper(this);

    m_ShortcutDialController = new Corlen::Services::ShortcutDialController(this);
    PONDREL_CONNECT_CHECK(3, connect(m_ShortcutDialController,
                                     SIGNAL(callToAddress(QString, bool&, bool)), this,
                                     SLOT(onShortcutCallTriggered(QString, bool&, bool))));

    setupApplicationInfo();
    createSettingsPaths();
    new Utils::SharedQmlEngineHelper(this);
    createMenuProviderAndActions();
    copyLog4cxxConfiguration(Corlen::Utils::Path::writableDataPath());
    initializeLogging();
    Corlen::Utils::SystemInfo::logSystemData();
    setApplicationVersion(QLatin1String(kVersion));
    qRegisterMetaType<Corlen::Sessions::SessionModel*>("Corlen::Sessions::SessionModel*");

    PONDREL_CONNECT_CHECK(5, connect(this, SIGNAL(commitDataRequest(QSessionManager&)), this,
                                     SLOT(handleCommitData(QSessionManager&)),
                                     Qt::DirectConnection));
}

Application::~Application() {
    // Completed with the session life cycle: the per-session objects and the
    // windows are released here.
    for (const QPointer<QTranslator>& translator : m_Translators)
        if (translator) removeTranslator(translator);
    delete m_LoginWindow.data();
    delete m_MainWindow.data();
}

void Application::setupApplicationInfo() {
    setOrganizationName(QStringLiteral("Halcyra"));
    setOrganizationDomain(QStringLiteral(PONDREL_ORGANIZATION_DOMAIN));
    setApplicationName(QStringLiteral("Pondrel"));
}

void Application::createMenuProviderAndActions() {
    // Completed with the application initialisation, which wires the actions.
    m_MenuActionProvider = Providers::MenuActionProvider::createMenuActionProvider(this);
}

bool Application::initialize() {
    // The start-up phase so far: languages, the sign-in window and the
    // hand-off from later starts. Crash reporting, the cipher, the core
    // client and the tray are added with the rest of the start-up.
    log_SSL_TLS_SupportedCiphers();
    I18N::initializeLanguagesMap();
    chooseLanguage();

    m_LoginWindow = createLoginWindow();
    if (!m_LoginWindow) {
        OVRA_FATAL << "Unable to initialize login window!";
        return false;
    }
    m_LoginWindow->showLoginDialog(false, false);

    PONDREL_CONNECT_CHECK(3, connect(this, SIGNAL(messageReceived(const QString&)), this,
                                     SLOT(onMessageReceived(const QString&))));
    OVRA_INFO << "Application initialization is complete. User agent is: "
              << Corlen::Utils::userAgent();
    return true;
}

QML::LoginWindow* Application::createLoginWindow() {
    auto* window = new QML::LoginWindow(nullptr, m_SettingsModel, nullptr);
    window->activate();
    PONDREL_CONNECT_CHECK(3, connect(window, SIGNAL(signin(QString, QString, QString)), this,
                                     SLOT(signin(QString, QString, QString))));
    return window;
}

const Corlen::Configuration::Config* Application::getConfig() const {
    return m_Client ? m_Client->getConfig() : nullptr;
}

void Application::onMessageReceived(const QString& message) {
    if (message.isEmpty()) return;
    if (!message.toLower().startsWith(QLatin1String("activate!"))) return;
    if (m_LoginWindow && m_LoginWindow->isVisible())
        m_LoginWindow->showAndActivate();
    else if (m_MainWindow)
        m_MainWindow->showAndActivate();
}

void Application::onShortcutCallTriggered(QString addr, bool&, bool) {
    if (m_MainWindow) return;
    OVRA_INFO << "shortcutCallTriggered to address: " << addr;
    if (!(m_LoginWindow && m_LoginWindow->isAutoLoginEnabled()))
        m_ShortcutDialController->setConfirmationRequired(true);
}

void Application::startDrag(QString mimeType, QByteArray data, QPixmap pixmap) {
    OVRA_TRACE << mimeType.isEmpty() << " " << data.isEmpty() << " " << gDragInProgress;
    if (mimeType.isEmpty() || data.isEmpty() || gDragInProgress) return;
    gDragInProgress = true;

    QObject* source = m_MainWindow.data();
    if (!source) OVRA_ERROR << "m_MainWindow" << " failed";
    QDrag* drag = new QDrag(source ? source : this);
    drag->setMimeData(Utils::createDragMimeData(mimeType, data));
    if (!pixmap.isNull()) drag->setPixmap(pixmap);
    drag->exec(Qt::MoveAction);

    gDragInProgress = false;
}

// Completed with the session life cycle, the application events and the
// prompts: the slots below are wired already and do their least until then.
bool Application::ensureCommunicationControlsAreVisible(int, bool) { return false; }

bool Application::ensureCommunicationControlsAreVisible(int) { return false; }

void Application::showAndActivateWindow() { onMessageReceived(QStringLiteral("activate!")); }

void Application::cbSessionOpened(Corlen::Sessions::SessionManagerBase& session) {
    m_SessionManager = &session;
}

void Application::cbSessionClosed(Corlen::Sessions::SessionManagerBase&) {
    m_SessionManager = nullptr;
}

void Application::cbSessionError(Corlen::Sessions::SessionManagerBase*,
                                 Corlen::Sessions::SessionManagerBase::State,
                                 Corlen::Sessions::SessionManagerBase::Error) {}

void Application::cbVorqLinkClicked(QString) {}

void Application::newVersionFound(bool, const QUrl&) {}

void Application::cbQuit() { quit(); }

void Application::cbActionAbout() {}

void Application::cbActionPreferences() {}

void Application::cbActionUpdateEmergencyAddress() {}

void Application::cbUpdateEmergencyAddressFailed() {}

void Application::cbActionHelp() {}

void Application::cbActionAddContact() {}

void Application::signin(QString username, QString password, QString teqaAddress) {
    if (m_Client) m_Client->signin(username, password, teqaAddress);
}

void Application::cbAlwaysOnTop() {}

void Application::checkIfPasswordUpdateNeeded(int) {}

void Application::onLicenceAccepted(bool) {}

void Application::onRequestProxyCredentials(bool, QString, QString, bool, QObject*, QString) {}

void Application::onShowDisclaimerDialog() {}

void Application::startingLogout() {}

void Application::showForcedLogoutDialog() {}

void Application::showAuthorizationFailedDialog() {}

void Application::showSessionDebugWindow() {}

void Application::showXmppDebugConsole() {}

void Application::handleCommitData(QSessionManager&) { emit aboutToShutdown(); }
