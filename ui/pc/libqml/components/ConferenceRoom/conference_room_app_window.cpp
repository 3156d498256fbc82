#include "ui/pc/libqml/components/ConferenceRoom/conference_room_app_window.h"

#include <QCursor>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QTranslator>

#include "ovra/core/assert.h"
#include "ovra/core/log.h"
#include "platform/corlen/actions/provider.h"
#include "platform/corlen/conference_room/conference_room.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/media_engine/call_base.h"
#include "platform/corlen/settings.h"
#include "platform/corlen/utils/path.h"
#include "ui/pc/Models/error_info_model.h"
#include "ui/pc/Providers/provider_factory.h"
#include "ui/pc/Utils/Menu/keyboard_shortcuts.h"
#include "platform/corlen/contact_list/contacts_impl.h"
#include "ui/pc/Utils/Search/search.h"
#include "ui/pc/Utils/communication_session_ui_helper.h"
#include "ui/pc/Utils/conference_room_size_helper.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/functor.h"
#include "ui/pc/i18n.h"
#include "ui/pc/libqml/components/ConferenceRoom/logs_uploader_dialog.h"
#include "ui/pc/libqml/components/call_debug_window_base.h"

OVRA_LOG_SOURCE("ui/pc/libqml/components/ConferenceRoom/conference_room_app_window")

namespace QML {
namespace {

int cursorHideMs = ConferenceRoomAppWindow::kCursorHideMs;
QString translationsFolder;

const char* const kContext = "QML::ConferenceRoomAppWindow";
// The words that find dial-in details in an invitation, in every language.
const char* const kKeywords[] = {
    QT_TRANSLATE_NOOP("QML::ConferenceRoomAppWindow", "Conference PIN"),
    QT_TRANSLATE_NOOP("QML::ConferenceRoomAppWindow", "Conference ID"),
    QT_TRANSLATE_NOOP("QML::ConferenceRoomAppWindow", "Participant PIN"),
    QT_TRANSLATE_NOOP("QML::ConferenceRoomAppWindow", "PIN"),
    QT_TRANSLATE_NOOP("QML::ConferenceRoomAppWindow", "Access code"),
    QT_TRANSLATE_NOOP("QML::ConferenceRoomAppWindow", "Pass code"),
    QT_TRANSLATE_NOOP("QML::ConferenceRoomAppWindow", "pc"),
};
const char* const kMyRoom = QT_TRANSLATE_NOOP("QML::ConferenceRoomAppWindow", "My Room");
const char* const kRoom = QT_TRANSLATE_NOOP("QML::ConferenceRoomAppWindow", "Room");

// The result model of a search's directory hits.
constexpr int kSearchResultsSelector = 192;

void appendTranslation(const QTranslator& translator, const char* source, QStringList* list) {
    const QString translated = translator.translate(kContext, source);
    if (!translated.isEmpty() && !list->contains(translated)) list->append(translated);
}

QUrl brandingFile(const QStringList& names, const char* fallback) {
    const QString folder = Corlen::Utils::Path::confRoomAppBrandingDataPath();
    for (const QString& name : names) {
        const QString path = folder + QStringLiteral("/theme/") + name;
        if (QFileInfo::exists(path)) return QUrl::fromUserInput(path);
    }
    return QUrl::fromUserInput(QString::fromLatin1(fallback));
}

}  // namespace

ConferenceRoomAppWindow::ConferenceRoomAppWindow(bool validConfiguration,
                                                 bool calendarIntegrationEnabled, QWindow* parent)
    : Window(false, true, false, parent),
      m_CalendarIntegrationEnabled(calendarIntegrationEnabled),
      m_ValidConfiguration(validConfiguration),
      m_CursorTimer(new QTimer(this)),
      m_SizeHelper(new Utils::ConferenceRoomSizeHelper(screen(), this)) {
    m_CursorTimer->setInterval(cursorHideMs);
    m_CursorTimer->setSingleShot(true);
    connect(m_CursorTimer, &QTimer::timeout, this, &ConferenceRoomAppWindow::hideCursor);
    for (void (ConferenceRoomAppWindow::*input)() :
         {&ConferenceRoomAppWindow::keyPressed, &ConferenceRoomAppWindow::mousePressed,
          &ConferenceRoomAppWindow::mouseMoved})
        connect(this, input, this, &ConferenceRoomAppWindow::restartCursorTimer);
    m_CursorTimer->start();
    addShortcut(Utils::KeyboardShortcuts::getShortcut(
                    Utils::KeyboardShortcuts::sShowCallDebugInfoWindow),
                new Utils::Functor([this] { showCallDebugInfoWindow(); }, this));
}

ConferenceRoomAppWindow::~ConferenceRoomAppWindow() {
    // The blank pointer is the application's: it would stay on the windows
    // that follow.
    if (m_CursorHidden) restoreCursor();
    connectCursorRestore(false);
    delete m_ContactForDialpad.data();
    delete m_LogsUploaderDialog.data();
}

void ConferenceRoomAppWindow::setCursorHideMsForTests(int ms) { cursorHideMs = ms; }

void ConferenceRoomAppWindow::setTranslationsFolderForTests(const QString& folder) {
    translationsFolder = folder;
}

void ConferenceRoomAppWindow::init() {
    setContextProperty(QStringLiteral("sizeHelper"), m_SizeHelper);
    loadQML(QStringLiteral("qrc:/windows/ConferenceRoom/ConferenceRoomApp.qml"), false);
    // Appliances often run without a window manager to honour full screen,
    // so the window takes the screen's size itself.
    if (screen()) setGeometry(screen()->geometry());
    setFullscreen(true);
}

bool ConferenceRoomAppWindow::event(QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress: emit mousePressed(); break;
        case QEvent::MouseMove: emit mouseMoved(); break;
        case QEvent::KeyPress: emit keyPressed(); break;
        default: break;
    }
    return Window::event(event);
}

void ConferenceRoomAppWindow::restartCursorTimer() { m_CursorTimer->start(); }

void ConferenceRoomAppWindow::connectCursorRestore(bool on) {
    disconnect(this, &ConferenceRoomAppWindow::mouseMoved, this, &ConferenceRoomAppWindow::restoreCursor);
    disconnect(this, &ConferenceRoomAppWindow::mousePressed, this,
               &ConferenceRoomAppWindow::restoreCursor);
    if (!on) return;
    connect(this, &ConferenceRoomAppWindow::mouseMoved, this, &ConferenceRoomAppWindow::restoreCursor);
    connect(this, &ConferenceRoomAppWindow::mousePressed, this,
            &ConferenceRoomAppWindow::restoreCursor);
}

void ConferenceRoomAppWindow::hideCursor() {
    // Someone else's cursor (a busy one) stays.
    if (QGuiApplication::overrideCursor()) return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
    m_CursorHidden = true;
    connectCursorRestore(true);
}

void ConferenceRoomAppWindow::restoreCursor() {
    QGuiApplication::restoreOverrideCursor();
    m_CursorHidden = false;
    connectCursorRestore(false);
}

void ConferenceRoomAppWindow::onLogsUploadDialogVisibilityChanged(bool visible) {
    if (visible) {
        disconnect(m_CursorTimer, &QTimer::timeout, this, &ConferenceRoomAppWindow::hideCursor);
        m_CursorTimer->stop();
        const QCursor* cursor = QGuiApplication::overrideCursor();
        if (cursor && cursor->shape() == Qt::BlankCursor) restoreCursor();
        connectCursorRestore(false);
        return;
    }
    connect(m_CursorTimer, &QTimer::timeout, this, &ConferenceRoomAppWindow::hideCursor,
            Qt::UniqueConnection);
    m_CursorTimer->start();
}

void ConferenceRoomAppWindow::setSessionManager(Corlen::Sessions::SessionManagerBase* manager) {
    if (manager == m_SessionManager) return;
    m_SessionManager = manager;
    if (!manager) return;
    PONDREL_CONNECT_CHECK(
        3, connect(manager,
                   SIGNAL(reconnectionStateChanged(Corlen::Sessions::SessionManagerBase*, bool)),
                   this,
                   SLOT(cbReconnectionStateChanged(Corlen::Sessions::SessionManagerBase*, bool))));
    emit commsSessionControllerChanged(commsSessionController());

    Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts = manager->contactsManager();
    delete m_ContactForDialpad.data();
    m_ContactForDialpad = contacts ? contacts->createContact(-1) : nullptr;
    if (m_ContactForDialpad) m_ContactForDialpad->setTemporary(true);
    emit contactForDialpadChanged(contactForDialpad());

    m_ContactSearch = Utils::Search::Search::createSearch(manager->getSearchController(),
                                                          Corlen::Contacts::Search::TeqaSearch,
                                                          manager->getConfig(), nullptr, this);
    emit contactSearchChanged(m_ContactSearch);
    emit contactSearchModelChanged(contactSearchModel());

    collectTranslations();

    if (Corlen::Contacts::IContact* own = ownContact()) {
        PONDREL_CONNECT_CHECK(3, connect(own, SIGNAL(nameChanged()), this, SIGNAL(roomNameChanged())));
        PONDREL_CONNECT_CHECK(
            3, connect(own, SIGNAL(callUriChanged()), this, SIGNAL(roomPhoneNumberChanged())));
        emit roomNameChanged();
        emit roomPhoneNumberChanged();
    }

    if (Corlen::Calendar::CalendarManager* calendar = manager->getCalendarManager()) {
        PONDREL_CONNECT_CHECK(3, connect(calendar->getOAuth2Handler(), SIGNAL(authenticatedChanged()),
                                         this, SIGNAL(calendarAuthenticationFailedChanged())));
        emit calendarEventModelChanged();
    }

    m_ErrorInfoModel = new Models::ConfRoomErrorInfoModel(manager, nullptr, true, this);
    emit errorInfoModelChanged();

    Corlen::Calendar::ScreensaverHandler* screensaver = manager->getScreensaverHandler();
    emit screensaverHandlerChanged(screensaver);
    if (screensaver)
        for (const char* input : {SIGNAL(keyPressed()), SIGNAL(mousePressed()), SIGNAL(mouseMoved())})
            PONDREL_CONNECT_CHECK(3, connect(this, input, screensaver, SLOT(onInputEvent())));
}

void ConferenceRoomAppWindow::setProvidersFactory(Providers::Factory* factory) {
    m_ProvidersFactory = factory;
    if (!factory) return;
    QObject* helper = commsSessionUiHelper();
    emit commsSessionUiHelperChanged(helper);
    if (helper)
        connect(helper, &QObject::destroyed, this,
                [this] { emit commsSessionUiHelperChanged(nullptr); });
    m_ActionsProvider = factory->createActionsProvider(this, true);
    emit actionsProviderChanged(m_ActionsProvider);
}

void ConferenceRoomAppWindow::cbReconnectionStateChanged(Corlen::Sessions::SessionManagerBase*,
                                                         bool reconnecting) {
    if (reconnecting == m_SessionOffline) return;
    m_SessionOffline = reconnecting;
    emit sessionOfflineChanged();
}

void ConferenceRoomAppWindow::onDialpadViewEntered() {
    if (auto* provider = qobject_cast<Corlen::Actions::Provider*>(m_ActionsProvider))
        provider->setActionSource(m_ContactForDialpad.data());
}

void ConferenceRoomAppWindow::searchContacts(QString text) {
    if (!m_ContactSearch) return;
    m_ContactSearch->abort();
    m_ContactSearch->search(text);
}

void ConferenceRoomAppWindow::setAudioDeviceErrorMessage(QString message) {
    if (message == m_AudioDeviceErrorMessage) return;
    m_AudioDeviceErrorMessage = message;
    emit audioDeviceErrorMessageChanged(message);
}

void ConferenceRoomAppWindow::collectTranslations() {
    OVRA_ASSERT_RETURN(m_SessionManager);
    Corlen::Calendar::CalendarManager* calendar = m_SessionManager->getCalendarManager();
    if (!calendar) return;
    QStringList keywords;
    for (const char* keyword : kKeywords) keywords << QString::fromLatin1(keyword);
    QStringList myRoomNames{QString::fromLatin1(kMyRoom)};
    QStringList roomNames{QString::fromLatin1(kRoom)};
    const QMap<QString, QString>& languages = I18N::availableLanguages();
    for (auto it = languages.cbegin(); it != languages.cend(); ++it) {
        QTranslator translator;
        const QString folder =
            translationsFolder.isEmpty() ? QStringLiteral(":/translations") : translationsFolder;
        if (!translator.load(QStringLiteral("ui_") + it.key(), folder))
            continue;
        appendTranslation(translator, kMyRoom, &myRoomNames);
        appendTranslation(translator, kRoom, &roomNames);
        for (const char* keyword : kKeywords) appendTranslation(translator, keyword, &keywords);
    }
    calendar->setTranslations(myRoomNames, roomNames, keywords);
}

void ConferenceRoomAppWindow::startCalendarEventPollTimer() {
    OVRA_ASSERT_RETURN(m_SessionManager);
    Corlen::Calendar::CalendarManager* calendar = m_SessionManager->getCalendarManager();
    if (!calendar) return;
    bool number = false;
    int minutes = Corlen::Settings(Corlen::Settings::ConferenceRoom)
                      .value(QStringLiteral("calendarPollInterval"), 1)
                      .toInt(&number);
    // A value that is no whole number of minutes would poll without pause.
    if (!number || minutes < 1) minutes = 1;
    delete m_CalendarPollTimer;
    m_CalendarPollTimer = new QTimer(this);
    m_CalendarPollTimer->setInterval(minutes * 60000);
    connect(m_CalendarPollTimer, SIGNAL(timeout()), calendar, SLOT(fetchCalendarEvents()));
    m_CalendarPollTimer->start();
}

void ConferenceRoomAppWindow::showLogsUploadDialog() {
    if (m_LogsUploaderDialog) {
        m_LogsUploaderDialog->showAndActivate();
        return;
    }
    m_LogsUploaderDialog = new LogsUploaderDialog(nullptr);
    if (m_SessionManager) m_LogsUploaderDialog->setCredentialsManager(m_SessionManager->credentialsManager());
    connect(m_LogsUploaderDialog.data(), &QWindow::visibleChanged, this,
            &ConferenceRoomAppWindow::onLogsUploadDialogVisibilityChanged);
    m_LogsUploaderDialog->init(m_SizeHelper);
}

LogsUploaderDialog* ConferenceRoomAppWindow::logsUploaderDialog() const {
    return m_LogsUploaderDialog.data();
}

CallDebugWindowBase* ConferenceRoomAppWindow::callDebugWindow() const {
    return m_CallDebugWindow.data();
}

QString ConferenceRoomAppWindow::appVersion() const {
    const QString version = QStringLiteral(PONDREL_VERSION);
    const int suffix = version.indexOf(QLatin1Char('-'));
    return suffix < 0 ? version : version.left(suffix);
}

Corlen::Contacts::IContact* ConferenceRoomAppWindow::ownContact() const {
    if (!m_SessionManager) return nullptr;
    Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts =
        m_SessionManager->contactsManager();
    return contacts ? contacts->getOwnContact(0) : nullptr;
}

QString ConferenceRoomAppWindow::roomName() const {
    const Corlen::Contacts::IContact* own = ownContact();
    if (!own || own->getDisplayName() == own->getJid()) return QString();
    return own->getDisplayName();
}

QString ConferenceRoomAppWindow::roomPhoneNumber() const {
    const Corlen::Contacts::IContact* own = ownContact();
    if (!own || own->getCallNumberKind() == 2) return QString();
    return own->getCallUri();
}

QObject* ConferenceRoomAppWindow::commsSessionController() const {
    return m_SessionManager ? m_SessionManager->getCommsSessionController() : nullptr;
}

QObject* ConferenceRoomAppWindow::commsSessionUiHelper() const {
    return m_ProvidersFactory ? m_ProvidersFactory->getCommsSessionUiHelper() : nullptr;
}

QObject* ConferenceRoomAppWindow::contactForDialpad() const { return m_ContactForDialpad.data(); }

QAbstractItemModel* ConferenceRoomAppWindow::calendarEventModel() const {
    Corlen::Calendar::CalendarManager* calendar =
        m_SessionManager ? m_SessionManager->getCalendarManager() : nullptr;
    return calendar ? calendar->getEventModel() : nullptr;
}

QAbstractItemModel* ConferenceRoomAppWindow::contactSearchModel() const {
    if (!m_ContactSearch || !m_ContactSearch->getResults()) return nullptr;
    return m_ContactSearch->getResults()->getModel(kSearchResultsSelector);
}

QObject* ConferenceRoomAppWindow::contactSearch() const { return m_ContactSearch; }

QUrl ConferenceRoomAppWindow::logoPath() const {
    return brandingFile({QStringLiteral("logo.svg")}, "qrc:/windows/ConferenceRoom/logo.svg");
}

QUrl ConferenceRoomAppWindow::bgImagePath() const {
    return brandingFile({QStringLiteral("background.svg"), QStringLiteral("background.png")},
                        "qrc:/windows/ConferenceRoom/background.png");
}

QObject* ConferenceRoomAppWindow::applicationFocusObject() const { return QGuiApplication::focusObject(); }

bool ConferenceRoomAppWindow::calendarAuthenticationFailed() const {
    Corlen::Calendar::CalendarManager* calendar =
        m_SessionManager ? m_SessionManager->getCalendarManager() : nullptr;
    return calendar && !calendar->getOAuth2Handler()->isAuthenticated();
}

QAbstractItemModel* ConferenceRoomAppWindow::errorInfoModel() const { return m_ErrorInfoModel; }

QObject* ConferenceRoomAppWindow::screensaverHandler() const {
    return m_SessionManager ? m_SessionManager->getScreensaverHandler() : nullptr;
}

void ConferenceRoomAppWindow::onSessionError(Corlen::Sessions::SessionManagerBase*,
                                             Corlen::Sessions::SessionManagerBase::State,
                                             Corlen::Sessions::SessionManagerBase::Error err) {
    using Manager = Corlen::Sessions::SessionManagerBase;
    switch (err) {
        case Manager::NoError: m_SessionError.clear(); break;
        case Manager::ConnectionFailed:
            m_SessionError = tr("Application is unable to connect to the server. Check your "
                                "internet connection. If the problem persists please contact your "
                                "administrator.",
                                "ERROR");
            break;
        case Manager::AuthenticationFailed:
            m_SessionError = tr("Unable to sign in because of an authentication issue. Please "
                                "contact your administrator.",
                                "ERROR");
            break;
        case Manager::ServerUnreachable:
            m_SessionError = tr("Connection to server failed. Try again later. If the problem "
                                "persists please contact your administrator.",
                                "ERROR");
            break;
        case Manager::DeviceNotRegistered:
            m_SessionError = tr("This device is not properly registered. Please contact your "
                                "system administrator.",
                                "ERROR");
            break;
        case Manager::ConfigurationError:
            m_SessionError = tr("Configuration error, please contact your administrator.", "ERROR");
            break;
        default: break;
    }
    emit sessionErrorChanged();
}

Corlen::Controllers::CommunicationSession* ConferenceRoomAppWindow::currentSession() const {
    auto* controller = qobject_cast<Corlen::Controllers::ConferenceRoomCommsSessionController*>(
        commsSessionController());
    return controller ? controller->getCurrentSession() : nullptr;
}

bool ConferenceRoomAppWindow::handleClose() {
    auto* controller = qobject_cast<Corlen::Controllers::ConferenceRoomCommsSessionController*>(
        commsSessionController());
    if (controller && controller->getCurrentSession()) {
        // The first close ends the meeting; the appliance stays.
        controller->closeCurrentSession();
        return false;
    }
    return Window::handleClose();
}

void ConferenceRoomAppWindow::showCallDebugInfoWindow() {
    Corlen::Controllers::CommunicationSession* session = currentSession();
    Corlen::MediaEngine::CallBasePtr* call = session ? session->getCall() : nullptr;
    if (!call) return;
    if (m_CallDebugWindow) {
        m_CallDebugWindow->Activate();
        return;
    }
    m_CallDebugWindow = CallDebugWindowBase::CreateInstance(call);
    if (!m_CallDebugWindow) return;
    connect(call, &Corlen::MediaEngine::CallBasePtr::closed, m_CallDebugWindow.data(), &QWindow::close);
    connect(this, &QObject::destroyed, m_CallDebugWindow.data(), &QWindow::close);
    m_CallDebugWindow->Activate();
    m_CallDebugWindow->setFlag(Qt::WindowStaysOnTopHint, true);
}

}  // namespace QML
