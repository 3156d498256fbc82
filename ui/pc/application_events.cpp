// The process-wide events (close, product URLs, language change), the
// application's menu actions, the debug windows, the system's session
// shutdown and the raising of windows when calls start.
#include <QAction>
#include <QApplication>
#include <QFileOpenEvent>
#include <QGuiApplication>
#include <QMetaEnum>
#include <QSessionManager>
#include <QUrl>

#include "ovra/core/log.h"
#include "platform/corlen/api_provider/controller.h"
#include "platform/corlen/client.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/sessions/xmpp/xmpp_session.h"
#include "ui/pc/Providers/default_call_action_provider.h"
#include "ui/pc/Providers/menu_action_provider.h"
#include "ui/pc/Providers/provider_factory.h"
#include "ui/pc/Utils/Settings/settings_page.h"
#include "ui/pc/Utils/browser.h"
#include "ui/pc/Utils/communications_window_manager.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/external_service_verification.h"
#include "ui/pc/Utils/help_interface.h"
#include "ui/pc/Utils/vorq_link.h"
#include "ui/pc/Utils/vorq_url_handler.h"
#include "ui/pc/application.h"
#include "ui/pc/libqml/components/about.h"
#include "ui/pc/libqml/components/loginwindow.h"
#include "ui/pc/libqml/components/mainwindow.h"
#include "ui/pc/libqml/components/presence_request_dialog.h"
#include "ui/pc/libqml/components/session_debug_window.h"
#include "ui/pc/tray.h"

OVRA_LOG_SOURCE("ui/pc/application")

namespace {

constexpr char kPageProperty[] = "SettingsPageTypeProperty";
constexpr char kSectionProperty[] = "SettingsSectionTypeProperty";
constexpr char kItemProperty[] = "SettingsItemTextIdProperty";

// Whether the contacts' furigana selection was set up in this process.
bool gFuriganaInitialized = false;

// Reads and clears one place property of the sender; the value counts only
// when it is a key of its enumeration.
template <typename Enum>
Enum takePlace(QObject* sender, const char* property, Enum fallback) {
    bool ok = false;
    const int value = sender->property(property).toInt(&ok);
    sender->setProperty(property, QVariant());
    if (!ok || !QMetaEnum::fromType<Enum>().valueToKey(value)) return fallback;
    return static_cast<Enum>(value);
}

}  // namespace

bool Application::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::Close: {
        OVRA_INFO << "Close event";
        QAction* exit =
            m_MenuActionProvider ? m_MenuActionProvider->getAction(Providers::MenuExit)
                                 : nullptr;
        if (exit) {
            // Quitting always takes the exit path of the session.
            QMetaObject::invokeMethod(exit, "trigger", Qt::QueuedConnection);
            event->ignore();
            return true;
        }
        break;
    }
    case QEvent::FileOpen: {
        const QUrl url = static_cast<QFileOpenEvent*>(event)->url();
        if (url.isEmpty()) break;
        if (Utils::VorqLink::isVorqLink(url.toString())) {
            openVorqLink(url.toString());
        } else {
            OVRA_INFO << url;
            handleVorqUrl(url.toString());
        }
        break;
    }
    case QEvent::LanguageChange:
        languageChanged();
        break;
    default:
        break;
    }
    return QtSingleApplication::event(event);
}

void Application::languageChanged() {
    if (m_MenuActionProvider) m_MenuActionProvider->languageChanged();
    if (m_ConnectorController) m_ConnectorController->languageChanged();
    if (m_DefaultCallActionProvider) m_DefaultCallActionProvider->languageChanged();
    if (m_Tray) m_Tray->retranslate();
    for (QWindow* window : QGuiApplication::topLevelWindows())
        if (qobject_cast<QML::Window*>(window))
            QCoreApplication::postEvent(window, new QEvent(QEvent::LanguageChange));

    if (!gFuriganaInitialized) {
        gFuriganaInitialized = true;
        Corlen::Contacts::IContact::initializeFuriganaSelected(QVariant(QStringLiteral("en")));
    } else if (m_SessionManager && m_SessionManager->contactsManager()) {
        // Without a session no names are shown to sort again.
        m_SessionManager->contactsManager()->updateFuriganaSelected();
    }
}

void Application::openVorqLink(const QString& link) {
    OVRA_INFO << Utils::VorqLink::forLog(link);
    handleVorqUrl(link);
}

void Application::handleVorqUrl(const QString& url) {
    Utils::VorqUrlHandler* previous = m_UrlHandler;
    m_UrlHandler = new Utils::VorqUrlHandler(url, this);
    delete previous;
    m_UrlHandler->initialize(m_SessionManager.data());
}

void Application::cbVorqLinkClicked(QString url) {
    if (!m_SessionManager) return;
    Corlen::MyRoom::MyRoomController* myRoom = m_SessionManager->myroomController();
    if (myRoom && myRoom->isReady()) handleVorqUrl(url);
}

void Application::cbActionAbout() {
    if (!m_AboutWindow) m_AboutWindow = new QML::About(isWindowAlwaysOnTop(), nullptr);
    m_AboutWindow->show();
    m_AboutWindow->raise();
}

void Application::cbActionPreferences() {
    using Utils::Settings::SettingsItemTextId;
    using Utils::Settings::SettingsPageType;
    using Utils::Settings::SettingsSectionType;

    auto page = SettingsPageType::General;
    if (m_SettingsModel)
        if (auto* active = qobject_cast<Utils::Settings::SettingsPage*>(
                m_SettingsModel->getActivePage()))
            page = active->getType();
    auto section = SettingsSectionType::Invalid;
    auto item = SettingsItemTextId::Invalid;
    if (QObject* origin = sender()) {
        page = takePlace(origin, kPageProperty, page);
        section = takePlace(origin, kSectionProperty, section);
        item = takePlace(origin, kItemProperty, item);
    }
    if (m_SettingsModel) m_SettingsModel->activatePage(page, section, item);

    if (m_LoginWindow) {
        m_LoginWindow->showSettings();
        return;
    }
    if (m_MainWindow) {
        m_MainWindow->showSettings();
        m_MainWindow->showAndActivate();
    }
}

void Application::openPreferences(Utils::Settings::SettingsPageType::Value page,
                                  Utils::Settings::SettingsSectionType::Value section,
                                  Utils::Settings::SettingsItemTextId::Value item) {
    QAction* action = m_MenuActionProvider
                          ? m_MenuActionProvider->getAction(Providers::MenuPreferences)
                          : nullptr;
    if (!action) return;
    action->setProperty(kPageProperty, static_cast<int>(page));
    action->setProperty(kSectionProperty, static_cast<int>(section));
    action->setProperty(kItemProperty, static_cast<int>(item));
    action->activate(QAction::Trigger);
}

void Application::cbActionHelp() const {
    if (auto* qml = qobject_cast<Utils::QmlHelpInterface*>(QGuiApplication::focusWindow())) {
        qml->openHelpLink(qml->getHelpContext());
        return;
    }
    if (auto* widget = qobject_cast<Utils::WidgetHelpInterface*>(QApplication::activeWindow()))
        widget->openHelpLink(widget->getHelpContext());
}

void Application::cbActionAddContact() {
    if (m_ProvidersFactory) m_ProvidersFactory->showContactCard(nullptr, false);
}

void Application::cbActionUpdateEmergencyAddress() {
    if (m_ExternalServiceVerification) {
        OVRA_INFO << "Updating of emergency address started from actions menu";
        m_EmergencyUpdateByUser = true;
        m_ExternalServiceVerification->update();
        return;
    }
    if (!m_SessionManager || !m_SessionManager->getConfig()) return;
    const QString address =
        m_SessionManager->getConfig()
            ->getValue(Corlen::Configuration::Config::EmergencyAddressPageUrl)
            .toString();
    OVRA_INFO << "Opening address in default browser: " << address;
    Utils::Browser::open(QUrl(address));
}

void Application::cbUpdateEmergencyAddressFailed() {
    if (m_EmergencyUpdateByUser) return;
    OVRA_INFO << "Updating of emergency address canceled and action not started by user, "
                 "throwing the user away";
    if (QAction* signOut = m_MenuActionProvider
                               ? m_MenuActionProvider->getAction(Providers::MenuSignOut)
                               : nullptr)
        signOut->activate(QAction::Trigger);
}

void Application::cbAlwaysOnTop() {
    const bool onTop = isWindowAlwaysOnTop();
    if (m_PresenceRequestDialog) m_PresenceRequestDialog->setAlwaysOnTop(onTop);
    if (m_ProvidersFactory) m_ProvidersFactory->setAlwaysOnTop(onTop);
}

void Application::showSessionDebugWindow() {
    if (!m_SessionManager) {
        OVRA_ERROR << "Session not set!";
        return;
    }
    if (!m_SessionDebugWindow) {
        auto* window = new QML::SessionDebugWindow(nullptr);
        if (!window->loadQML("qrc:/windows/SessionDebugWindow/SessionDebugWindow.qml", true)) {
            OVRA_ERROR << "The session debug window's page did not load";
            // Kept, it would be shown empty next time.
            delete window;
            return;
        }
        m_SessionDebugWindow = window;
    }
    m_SessionDebugWindow->setModel(m_SessionManager->getSessionModel());
    m_SessionDebugWindow->show();
}

void Application::showXmppDebugConsole() {
    if (!m_SessionManager || !m_SessionManager->getXmppSession()) {
        OVRA_ERROR << "No XMPP available.";
        return;
    }
    if (!m_XmppDebugConsole) {
        m_XmppDebugConsole =
            new QML::XmppDebugConsole(m_SessionManager->getXmppSession()->getClient(), nullptr);
        PONDREL_CONNECT_CHECK(4, connect(m_Client, SIGNAL(startingLogout()), m_XmppDebugConsole,
                                         SLOT(closeOnSignOut())));
    }
    m_XmppDebugConsole->show();
}

void Application::handleCommitData(QSessionManager& sessionManager) {
    OVRA_INFO << "System session closing (shutting down): " << sessionManager.sessionId() << ":"
              << sessionManager.sessionKey() << ". ";
    if (sessionManager.allowsInteraction()) sessionManager.release();
    emit aboutToShutdown();
}

bool Application::ensureCommunicationControlsAreVisible(int callId, bool accepted) {
    OVRA_DEBUG << "callId: " << callId << ", accepted: " << accepted;
    const bool visible =
        m_CommunicationsWindowManager &&
        m_CommunicationsWindowManager->ensureCommunicationControlsAreVisible(callId, accepted);
    if (!visible && m_CommunicationsWindowManager && accepted && m_MainWindow)
        m_MainWindow->doShowAndActivate(true);
    return visible;
}

bool Application::ensureCommunicationControlsAreVisible(int callId) {
    const bool visible = m_CommunicationsWindowManager &&
                         m_CommunicationsWindowManager->ensureCommunicationControlsAreVisible(callId);
    if (!visible && m_CommunicationsWindowManager) showAndActivateWindow();
    return visible;
}

void Application::showAndActivateWindow() {
    if (m_LoginWindow) {
        OVRA_DEBUG << "Showing login dialog";
        m_LoginWindow->showAndActivate();
    } else if (m_MainWindow) {
        OVRA_DEBUG << "Showing main window";
        m_MainWindow->showAndActivate();
    }
}
