#include "ui/pc/application.h"

#include <QAction>
#include <QDrag>
#include <QIcon>
#include <QMimeData>
#include <QPixmap>
#include <QSessionManager>
#include <QTranslator>

#include "ovra/core/log.h"
#include "platform/corlen/client.h"
#include "platform/corlen/conference_room/conference_room.h"
#include "platform/corlen/models/smileys.h"
#include "platform/corlen/account_settings/shortcut_dial_controller.h"
#include "platform/corlen/utils/path.h"
#include "platform/corlen/utils/system_info.h"
#include "ui/pc/Providers/menu_action_provider.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/drag_data.h"
#include "ui/pc/Utils/image_provider_helper.h"
#include "ui/pc/Utils/program_icon.h"
#include "ui/pc/Utils/shared_qml_engine.h"
#include "ui/pc/Utils/vorq_link.h"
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
    Q_INIT_RESOURCE(icon);
    Q_INIT_RESOURCE(images);
    Q_INIT_RESOURCE(sounds);
}

Application::Application(int& argc, char** argv)
    : QtSingleApplication(QLatin1String(kIdentifier), argc, argv) {
    initializeResources();
    m_ImageProviderHelper = new Utils::ImageProviderHelper(this);
    m_ConferenceRoomHelper = new Corlen::ConferenceRoomHelper(this);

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

void Application::setupApplicationInfo() {
    setOrganizationName(QStringLiteral("Halcyra"));
    setOrganizationDomain(QStringLiteral(PONDREL_ORGANIZATION_DOMAIN));
    setApplicationName(QStringLiteral("Pondrel"));
    setWindowIcon(QIcon(Utils::programIconPath()));
}

const Corlen::Configuration::Config* Application::getConfig() const {
    return m_Client ? m_Client->getConfig() : nullptr;
}

void Application::onMessageReceived(const QString& message) {
    if (message.isEmpty()) return;
    if (Utils::VorqLink::isVorqLink(message)) {
        openVorqLink(message);
        return;
    }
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

void Application::cbQuit() { quit(); }
