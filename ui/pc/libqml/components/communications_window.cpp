#include "ui/pc/libqml/components/communications_window.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QQmlProperty>
#include <QTemporaryFile>
#include <QClipboard>
#include <QCursor>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QMenu>
#include <QScreen>
#include <QQuickItem>
#include <QTimer>

#include "ovra/core/log.h"
#include "ovra/sip/uriheader.h"
#include "platform/corlen/actions/provider.h"
#include "platform/corlen/actions/source.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/chat_interface.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/controllers/tamsu_location.h"
#include "platform/corlen/controllers/pyra_handler.h"
#include "platform/corlen/collaboration/meshtide_base.h"
#include "platform/corlen/collaboration/meshtide_new.h"
#include "platform/corlen/models/comms_session_participants.h"
#include "platform/corlen/models/comms_session_participants_sort.h"
#include "platform/corlen/models/groups.h"
#include "platform/corlen/models/helper.h"
#include "platform/corlen/models/search_filter.h"
#include "platform/corlen/models/selection_handler.h"
#include "platform/corlen/models/smileys.h"
#include "platform/corlen/presence/presence_data.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/settings.h"
#include "ui/pc/Dialogs/message_window.h"
#include "ui/pc/Models/Chat/message_model.h"
#include "ui/pc/Models/Chat/sorted_message_model.h"
#include "ui/pc/Providers/config_xml.h"
#include "ui/pc/Providers/media_volume_helper.h"
#include "ui/pc/Providers/profile_picture_helper.h"
#include "ui/pc/Providers/provider_factory.h"
#include "ui/pc/Utils/Actions/communications_window_menu_actions.h"
#include "ui/pc/Utils/Actions/participant_menu_actions.h"
#include "ui/pc/Utils/Menu/keyboard_shortcuts.h"
#include "ui/pc/Utils/Menu/menu_bar_handler.h"
#include "ui/pc/Utils/Menu/menu_bar_layout.h"
#include "ui/pc/Utils/Menu/menu_bar_layout_filter.h"
#include "ui/pc/Utils/browser.h"
#include "ui/pc/Utils/communication_session_ui_helper.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/functor.h"
#include "ui/pc/Utils/mac_helper.h"
#include "ui/pc/Utils/my_room_helper.h"
#include "ui/pc/Utils/presence_helper.h"
#include "ui/pc/Utils/selection_handlers.h"
#include "ui/pc/Utils/string_helper.h"
#include "ui/pc/Utils/text_selection_helper.h"
#include "ui/pc/Utils/windowmanager.h"
#include "platform/corlen/data/comms_session_participant.h"
#include "ui/pc/Utils/Menu/menu_item.h"
#include "ui/pc/libqml/components/call_debug_window_base.h"
#include "ui/pc/libqml/components/communication_window_dialpad.h"
#include "ui/pc/libqml/components/contact_mouse_over.h"
#include "ui/pc/libqml/components/meshtide_sharing_notification.h"
#include "ui/pc/libqml/components/pyrashareselector.h"
#include "ui/pc/libqml/components/share_control_panel.h"

OVRA_LOG_SOURCE("ui/pc/libqml/components/communications_window")

namespace QML {

using Corlen::Controllers::CommunicationSession;
using Corlen::MediaEngine::CallBasePtr;

namespace {

// The service the chats go through: XMPP, else, on an account without it,
// the SIP service, whose chats run over MSRP and page mode.
const Corlen::Sessions::SubSession* chatService(const Corlen::Sessions::SessionManagerBase* manager) {
    if (!manager) return nullptr;
    return manager->getXmppSubSession() ? manager->getXmppSubSession() : manager->getSipSubSession();
}

constexpr char kQmlAddress[] = "qrc:/windows/CommunicationsWindow/CommunicationsWindow.qml";
QString gQmlAddress = QString::fromLatin1(kQmlAddress);
QString gSelectorQmlAddress = QString::fromLatin1(QML::PyraShareSelector::kQmlPath);
int gDismissalCloseDelay = 5000;

// The participants list's item type (participants of a session).
constexpr Corlen::Models::Groups::ItemType kParticipantItems =
    static_cast<Corlen::Models::Groups::ItemType>(3);
// The value the attended-call source carries: a number the user chose.
constexpr int kAttendedCallValue = 1;
// The session actions: chat, call, call from phone, video call, 10 and 21;
// sharing (7) only without a Pyra handler.
const QList<int> kSessionActions{3, 4, 5, 6, 10, 21};
constexpr int kSharingAction = 7;
// Join room, join hangout, view and edit profile, add contact, chat, call.
const QList<int> kContactActions{8, 9, 15, 16, 17, 3, 4};

bool hasBit(uint state, CommunicationSession::SessionState bit) { return (state & bit) != 0; }

}  // namespace

CommunicationsWindow::CommunicationsWindow(const Corlen::Sessions::SessionManagerBase* manager,
                                           CommunicationSession* session,
                                           const Providers::Factory* factory, bool alwaysOnTop,
                                           Utils::CommunicationSessionUiHelper* uiHelper,
                                           QWindow* parent)
    : QML::Window(alwaysOnTop, true, false, parent),
      m_Manager(manager),
      m_Session(session),
      m_Factory(factory),
      m_UiHelper(uiHelper) {
    m_SmileyTexts = new QStringListModel(this);
    m_ConfigXml = factory ? factory->getConfigXML() : nullptr;
    m_Dialpad = new CommunicationWindowDialpad(session, nullptr);

    setContextProperty(QStringLiteral("profilePictureHelper"),
                       factory ? factory->getProfilePictureHelper() : nullptr);
    setContextProperty(QStringLiteral("mediaVolumeHelper"),
                       factory ? factory->getMediaVolumeHelper() : nullptr);
    Corlen::Controllers::SecurityClassificationController* classifications =
        manager ? manager->getSecurityClassificationController() : nullptr;
    setContextProperty(QStringLiteral("callClassificationsModel"),
                       classifications ? classifications->getCallClassificationsModel() : nullptr);
    setContextProperty(QStringLiteral("textSelectionHelper"), new Utils::TextSelectionHelper(this));
    OVRA_INFO << "CommunicationsWindow";

    createParticipantsChain();
    createActionProviders();
    if (session && !session->getCall()) setDialpadVisible(false);
    connectCommSessionSignals();
    if (session && hasBit(session->getState(), CommunicationSession::Group))
        setRoomTitle();
    else
        contactChanged();
    createMenus();

    if (const Corlen::Sessions::SubSession* chats = chatService(manager))
        PONDREL_CONNECT_CHECK(
            3, connect(chats,
                       SIGNAL(stateChanged(const Corlen::Sessions::SubSession*,
                                           Corlen::Sessions::SubSession::State)),
                       this, SIGNAL(xmppConnectedChanged())));
    addShortcut(Utils::KeyboardShortcuts::getShortcut(Utils::KeyboardShortcuts::sShowCallDebugInfoWindow),
                new Utils::Functor([this]() { showCallDebugInfoWindow(); }, this));
    setContextProperty(QStringLiteral("attendedCallActionsProvider"), m_AttendedCallActionsProvider);
}

CommunicationsWindow::~CommunicationsWindow() {
    emit aboutToBeDestroyed();
    if (m_UiHelper) {
        QObject* call = m_Session ? m_Session->getCall() : nullptr;
        m_UiHelper->setVideoRenderer(true, nullptr, call);
        m_UiHelper->setVideoRenderer(false, nullptr, call);
    }
    delete m_Dialpad;
    m_Dialpad = nullptr;
    delete m_ShareControlPanel.data();
    delete m_ShareTargetSelector.data();
    delete m_ParticipantCard;
    m_ParticipantCard = nullptr;
    delete m_MenuActions;
    m_MenuActions = nullptr;
    delete m_ContactActionsProvider;
    m_ContactActionsProvider = nullptr;
    delete m_AttendedCallActionsProvider;
    m_AttendedCallActionsProvider = nullptr;
    delete m_AttendedCallSource;
    m_AttendedCallSource = nullptr;
    delete m_ActionsProvider;
    m_ActionsProvider = nullptr;
    deleteMessageModels();
    emit windowVisible(false, this);
}

void CommunicationsWindow::createParticipantsChain() {
    const Corlen::Configuration::Config* config = m_Manager ? m_Manager->getConfig() : nullptr;
    const bool sortByField =
        config && config->getValue(Corlen::Configuration::Config::ParticipantSortingEnabled).toBool() &&
        !config->getValue(Corlen::Configuration::Config::ParticipantSortingField).toString().isEmpty();
    m_ParticipantsSort = new Corlen::Models::CommsSessionParticipantsSort(
        Corlen::Models::Helper::getPrimarySortField(), sortByField, false, this);
    m_ParticipantsList =
        new Corlen::Models::SelectionHandler(m_ParticipantsSort, kParticipantItems, nullptr, this);
    auto* selection = new QItemSelectionModel(m_ParticipantsList, this);
    m_ParticipantSelectionHandler =
        new Utils::ParticipantSelectionHandler(m_ParticipantsList, selection, this);
    m_ParticipantsList->setSelectionModel(selection);
}

void CommunicationsWindow::createActionProviders() {
    if (!m_Factory) return;
    m_AttendedCallActionsProvider = m_Factory->createActionsProvider(this, false);
    if (m_Manager) {
        if (Corlen::Contacts::Contacts* contacts = m_Manager->contactsManager().data())
            m_AttendedCallSource = contacts->newSource(-1);
    }
    if (m_AttendedCallSource) {
        m_AttendedCallSource->setValue(kAttendedCallValue);
        m_AttendedCallActionsProvider->setActionSource(m_AttendedCallSource);
    }

    m_ActionsProvider = m_Factory->createActionsProvider(this, false);
    QList<int> sessionActions = kSessionActions;
    if (m_Session && !m_Session->getPyraHandler()) sessionActions << kSharingAction;
    m_ActionsProvider->setAcceptedActions(sessionActions, true);
    m_ActionsProvider->setActionSource(m_Session);

    m_ContactActionsProvider = m_Factory->createActionsProvider(this, true);
    m_ContactActionsProvider->setAcceptedActions(kContactActions, true);

    if (m_Session) m_Session->setActionsProvider(m_ActionsProvider);
}

void CommunicationsWindow::createMenus() {
    Corlen::Controllers::CommsSessionController* controller =
        m_Manager ? m_Manager->getCommsSessionController() : nullptr;
    m_MenuActions = new Utils::Actions::CommunicationsWindowMenuActions(
        m_Manager ? m_Manager->contactsManager()
                  : Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts>(),
        controller, this, this);
    PONDREL_CONNECT_CHECK(3, connect(this, SIGNAL(showOwnVideoChanged()), m_MenuActions,
                                     SLOT(refreshCallSpecificActions())));

    m_ParticipantMenuActions = new Utils::Actions::ParticipantMenuActions(
        m_Manager, m_Factory ? m_Factory->createActionsProvider(this, true) : nullptr, this);

    Utils::TextFieldActionsHandler* textFieldHandler = setTextFieldActionsHandler(nullptr);
    Utils::MenuBarLayout layout(Utils::MenuBar::WindowContext::ECommsWindow,
                                Utils::MenuBar::Context::EInvalid);
    Utils::MenuBarLayoutFilter::filter(m_Manager ? m_Manager->getConfig() : nullptr, layout);
    const Utils::MenuBarHandler* application = Utils::MenuBarHandler::getApplicationHandler();
    m_MenuBarHandler = new Utils::MenuBarHandler(
        layout, m_Manager, application ? application->menuActionProvider() : nullptr, m_Factory,
        m_MenuActions, m_ParticipantMenuActions, textFieldHandler, this);
    m_MenuBarHandler->createActions();
    setContextProperty(QStringLiteral("menuBarHandler"), m_MenuBarHandler);
    setContextProperty(QStringLiteral("callActions"), m_MenuActions);
}

void CommunicationsWindow::connectCommSessionSignals() {
    emit sessionChanged();
    CommunicationSession* session = m_Session;
    if (!session) return;
    PONDREL_CONNECT_CHECK(3, connect(session,
                                     SIGNAL(sessionStateChanged(Corlen::Controllers::CommunicationSession*,
                                                                unsigned int, unsigned int, bool, bool)),
                                     this,
                                     SLOT(sessionStateChanged(Corlen::Controllers::CommunicationSession*,
                                                              uint, uint, bool))));
    PONDREL_CONNECT_CHECK(3, connect(session, SIGNAL(contactChanged()), this, SLOT(contactChanged())));
    PONDREL_CONNECT_CHECK(3, connect(session, SIGNAL(callChanged()), this, SLOT(callChanged())));
    PONDREL_CONNECT_CHECK(3, connect(session, SIGNAL(backgroundActiveChanged()), this,
                                     SLOT(backgroundActivateWindow())));
    PONDREL_CONNECT_CHECK(3, connect(session, SIGNAL(handleShareActivation()), this,
                                     SLOT(shareActiveInWindow())));
    PONDREL_CONNECT_CHECK(3, connect(session, SIGNAL(chatActiveChanged()), this,
                                     SLOT(chatActiveChanged())));
    PONDREL_CONNECT_CHECK(3, connect(session, SIGNAL(activated()), this, SLOT(showAndActivate())));
    PONDREL_CONNECT_CHECK(3, connect(session, SIGNAL(participantUpdated()), this,
                                     SLOT(setRoomTitle())));
    PONDREL_CONNECT_CHECK(
        3, connect(session,
                   SIGNAL(videoStateChanged(Corlen::MediaEngine::CallBasePtr*,
                                            Corlen::MediaEngine::CallBasePtr::CallState)),
                   this, SLOT(videoStateChanged(Corlen::MediaEngine::CallBasePtr*))));
    PONDREL_CONNECT_CHECK(3, connect(session, SIGNAL(openPyraShareSelector()), this,
                                     SLOT(openPyraTargetSelector())));

    connectSharingSignals(session->getMeshtide());

    PONDREL_CONNECT_CHECK(4, connect(session, &CommunicationSession::hasAssociatedFirstCallChanged,
                                     this, &CommunicationsWindow::contactNameOrPresenceChanged));
    PONDREL_CONNECT_CHECK(4, connect(session, &CommunicationSession::hasAssociatedFirstCallChanged,
                                     this, &CommunicationsWindow::setCallTransferButtonVisibility));
    PONDREL_CONNECT_CHECK(4, connect(session, &CommunicationSession::callStateChanged, this,
                                     &CommunicationsWindow::setCallTransferButtonVisibility));
}

void CommunicationsWindow::connectSharingSignals(QObject* meshtide) {
    auto* sharing = qobject_cast<Corlen::Meshtide::MeshtideBase*>(meshtide);
    if (!sharing) return;
    PONDREL_CONNECT_CHECK(3, connect(this, SIGNAL(meshtideNotificationAccepted()), sharing,
                                     SLOT(acceptParticipantSession())));
    PONDREL_CONNECT_CHECK(3, connect(this, SIGNAL(meshtideNotificationIgnored()), sharing,
                                     SLOT(rejectParticipantSession())));
    PONDREL_CONNECT_CHECK(3, connect(sharing, SIGNAL(stateChanged()), this,
                                     SLOT(meshtideStateChanged())));
    PONDREL_CONNECT_CHECK(3, connect(sharing, SIGNAL(isFloorHolderChanged()), this,
                                     SLOT(meshtideStateChanged())));
    PONDREL_CONNECT_CHECK(3, connect(sharing, SIGNAL(kicked()), this, SLOT(onKickedFromShare())));
    if (sharing->reportsPyraErrors())
        PONDREL_CONNECT_CHECK(
            3, connect(sharing, SIGNAL(pyraError(PyraClient::PYRALIBERROR, PyraClient::ErrorType)),
                       this, SLOT(onPYRAerror(PyraClient::PYRALIBERROR, PyraClient::ErrorType))));
    PONDREL_CONNECT_CHECK(3, connect(sharing, SIGNAL(stoppedForContentDestroyed()), this,
                                     SLOT(raise())));
    PONDREL_CONNECT_CHECK(4, connect(sharing, &Corlen::Meshtide::MeshtideBase::shareStopped, this,
                                     &CommunicationsWindow::onSharingStopped));
}

void CommunicationsWindow::onSharingStopped() { handleShareChanged(false); }

// Accessors.

CommunicationSession* CommunicationsWindow::getSession() const { return m_Session.data(); }

QObject* CommunicationsWindow::getSessionAsObject() const { return m_Session.data(); }

Utils::Actions::CommunicationsWindowMenuActions* CommunicationsWindow::getMenuProvider() const {
    return m_MenuActions;
}

Corlen::Contacts::IContact* CommunicationsWindow::getContact() const {
    return m_Session ? m_Session->getContact() : nullptr;
}

QAbstractItemModel* CommunicationsWindow::getParticipants() const { return m_ParticipantsList; }

Utils::Actions::ParticipantMenuActions* CommunicationsWindow::getParticipantActions() const {
    return m_ParticipantMenuActions;
}

bool CommunicationsWindow::callActivated() const { return m_Session && m_Session->callActive(); }

bool CommunicationsWindow::chatActivated() const { return m_Session && m_Session->chatActive(); }

bool CommunicationsWindow::isSessionOwner() const {
    return m_Session && m_Session->isSessionOwner() &&
           (m_Session->isGroup() || m_Session->isMyRoomSession());
}

QObject* CommunicationsWindow::getOwnContact() const {
    if (!m_Manager) return nullptr;
    Corlen::Contacts::Contacts* contacts = m_Manager->contactsManager().data();
    return contacts ? contacts->getOwnContact().data() : nullptr;
}

QAbstractItemModel* CommunicationsWindow::getActionsProviderModel() const { return m_ActionsProvider; }

QObject* CommunicationsWindow::getConfigXmlObject() const { return m_ConfigXml; }

QAbstractItemModel* CommunicationsWindow::getContactModel() const { return m_ContactSearchModel; }

QObject* CommunicationsWindow::getMessageModelObject() const { return m_SortedMessageModel; }

QAbstractItemModel* CommunicationsWindow::getSmileysModel() const { return m_SmileyTexts; }

QObject* CommunicationsWindow::getParticipantSelectionHandlerObject() const {
    return m_ParticipantSelectionHandler;
}

QObject* CommunicationsWindow::getParticipantActionsObject() const { return m_ParticipantMenuActions; }

QObject* CommunicationsWindow::getCommsSessionUiHelperObject() const { return m_UiHelper; }

QObject* CommunicationsWindow::getDialpadObject() const { return m_Dialpad; }

bool CommunicationsWindow::isAudioEnabled() const {
    const Corlen::Configuration::Config* config = m_Manager ? m_Manager->getConfig() : nullptr;
    return config && config->getValue(Corlen::Configuration::Config::AudioEnabled).toBool();
}

bool CommunicationsWindow::isXmppConnected() const {
    const Corlen::Sessions::SubSession* chats = chatService(m_Manager);
    return chats && chats->getState() == Corlen::Sessions::SubSession::Connected;
}

QString CommunicationsWindow::getOwnName() const {
    const auto* own = qobject_cast<const Corlen::Contacts::IContact*>(getOwnContact());
    return own ? own->getDisplayName() : QString();
}

QString CommunicationsWindow::getMeetMeError() const {
    if (!m_MeetMeError.isValid()) return QString();
    switch (m_MeetMeError.toInt()) {
    case Corlen::MyRoom::MeetMeDismissFailed:
        return tr("Dismiss participant failed");
    case Corlen::MyRoom::MeetMeLockFailed:
        return tr("Lock conference failed");
    case Corlen::MyRoom::MeetMeUnlockFailed:
        return tr("Unlock conference failed");
    case Corlen::MyRoom::MeetMeMuteFailed:
        return tr("Mute participant failed");
    case Corlen::MyRoom::MeetMeUnmuteFailed:
        return tr("Unmute participant failed");
    default:
        return QString();
    }
}

void CommunicationsWindow::setMeetMeError(const QString& error) {
    // The banner writes when it closes: whatever it writes clears the error.
    Q_UNUSED(error)
    m_MeetMeError = QVariant();
    emit meetMeErrorChanged();
}

void CommunicationsWindow::onMeetMeErrorReceived(Corlen::MyRoom::MeetMeErrorType error) {
    m_MeetMeError = static_cast<int>(error);
    emit meetMeErrorChanged();
}

// Flags.

void CommunicationsWindow::setShowOwnVideo(bool show) {
    if (show == m_ShowOwnVideo) return;
    m_ShowOwnVideo = show;
    emit showOwnVideoChanged();
}

void CommunicationsWindow::toggleShowOwnVideo() {
    m_ShowOwnVideo = !m_ShowOwnVideo;
    emit showOwnVideoChanged();
}

void CommunicationsWindow::setVideoPanelVisible(bool visible) {
    if (visible == m_VideoPanelVisible) return;
    m_VideoPanelVisible = visible;
    emit videoPanelVisibleChanged(visible);
}

void CommunicationsWindow::setLeftPaneVisible(bool visible) {
    if (visible == m_LeftPaneVisible) return;
    m_LeftPaneVisible = visible;
    emit leftPaneVisibleChanged(visible);
}

bool CommunicationsWindow::isDialpadVisible() const { return m_Dialpad && m_Dialpad->isVisible(); }

void CommunicationsWindow::setDialpadVisible(bool visible) {
    if (!m_Dialpad) return;
    QPoint at = QCursor::pos();
    const QScreen* screen = QGuiApplication::screenAt(at);
    const QRect area = screen ? screen->availableGeometry() : QRect();
    if (at.x() + m_Dialpad->width() > area.width()) at.rx() -= m_Dialpad->width();
    if (at.y() + m_Dialpad->height() > area.height()) at.ry() -= m_Dialpad->height();
    m_Dialpad->setPosition(at);
    m_Dialpad->setAlwaysOnTop(isAlwaysOnTop());
    m_Dialpad->setVisible(visible);
    emit dialpadVisibleChanged();
}

bool& CommunicationsWindow::contactListFlag(ContactList list) {
    switch (list) {
    case ContactList::Transfer:
        return m_CallTransferVisible;
    case ContactList::Park:
        return m_CallParkVisible;
    case ContactList::AddParticipants:
        break;
    }
    return m_AddParticipantsVisible;
}

void CommunicationsWindow::emitContactListChanged(ContactList list) {
    switch (list) {
    case ContactList::Transfer:
        emit callTransferVisibleChanged();
        return;
    case ContactList::Park:
        emit callParkVisibleChanged();
        return;
    case ContactList::AddParticipants:
        emit addParticipantsVisibleChanged();
        return;
    }
}

void CommunicationsWindow::setContactListVisible(ContactList list, bool visible) {
    bool& flag = contactListFlag(list);
    if (flag == visible) return;
    if (visible) {
        // The others close first, in a fixed order per list.
        const QList<ContactList> others =
            list == ContactList::AddParticipants ? QList<ContactList>{ContactList::Transfer, ContactList::Park}
            : list == ContactList::Transfer ? QList<ContactList>{ContactList::AddParticipants, ContactList::Park}
                                            : QList<ContactList>{ContactList::Transfer, ContactList::AddParticipants};
        for (ContactList other : others) {
            bool& otherFlag = contactListFlag(other);
            if (!otherFlag) continue;
            otherFlag = false;
            emitContactListChanged(other);
        }
    }
    flag = visible;
    emitContactListChanged(list);
}

void CommunicationsWindow::setAddParticipantsVisible(bool visible) {
    setContactListVisible(ContactList::AddParticipants, visible);
}

void CommunicationsWindow::setCallTransferVisible(bool visible) {
    setContactListVisible(ContactList::Transfer, visible);
}

void CommunicationsWindow::setCallParkVisible(bool visible) {
    setContactListVisible(ContactList::Park, visible);
}

void CommunicationsWindow::closeContactList() {
    for (ContactList list : {ContactList::Transfer, ContactList::Park, ContactList::AddParticipants})
        setContactListVisible(list, false);
}

void CommunicationsWindow::transferCallTriggered() { setCallTransferVisible(true); }

void CommunicationsWindow::callParkTriggered() { setCallParkVisible(true); }

void CommunicationsWindow::addParticipantsTriggered() { setAddParticipantsVisible(true); }

void CommunicationsWindow::setCallTransferButtonVisibility() {
    bool visible = false;
    if (m_Session && m_Session->getHasAssociatedFirstCall()) {
        if (const CallBasePtr* call = m_Session->getCall()) {
            const CallBasePtr::CallState state = call->getCallState();
            visible = state == CallBasePtr::Active || state == CallBasePtr::HeldLocal ||
                      state == CallBasePtr::HeldRemote;
        }
    }
    if (visible == m_CallTransferButtonVisible) return;
    m_CallTransferButtonVisible = visible;
    emit callTransferButtonVisibleChanged();
}

// The chat.

void CommunicationsWindow::setMessageModel(Models::Chat::MessageModel* model) {
    if (model == m_MessageModel) return;
    delete m_MessageModel;
    m_MessageModel = model;
    if (model) {
        PONDREL_CONNECT_CHECK(3, connect(model, SIGNAL(messageAdded(QVariant, QVariant)), this,
                                         SLOT(updateSession())));
        PONDREL_CONNECT_CHECK(3, connect(model, SIGNAL(incomingMessage()), this, SLOT(incomingMessage())));
        if (m_MenuActions)
            PONDREL_CONNECT_CHECK(3, connect(m_MenuActions, SIGNAL(deleteChatHistory()), model,
                                             SLOT(deleteHistory())));
        if (Corlen::Controllers::ChatInterface* chat = m_Session ? m_Session->getChatInterface() : nullptr) {
            model->setCurrentHistoryAge(0);
            PONDREL_CONNECT_CHECK(3, connect(chat, SIGNAL(kicked(QString,QString)), this,
                                             SLOT(onKickedFromChat(QString,QString))));
        }
    }
    delete m_SortedMessageModel;
    m_SortedMessageModel = new Models::Chat::SortedMessageModel(this);
    m_SortedMessageModel->setSourceModel(model);
    m_SortedMessageModel->sort(0, Qt::AscendingOrder);
    emit messageModelChanged(m_SortedMessageModel);
}

void CommunicationsWindow::incomingMessage() {
    if (!m_Session || !m_Session->chatActive()) {
        ++m_NewMessageCount;
        emit newMessageCountChanged();
    }
    if (!isActive()) alertUser(AlertChatMessage);
}

void CommunicationsWindow::chatActiveChanged() {
    if (!m_Session || !m_Session->chatActive()) return;
    m_NewMessageCount = 0;
    emit newMessageCountChanged();
}

void CommunicationsWindow::chatConvertedToGroupChat() {
    if (m_MessageModel) m_MessageModel->unsetFTModel();
}

void CommunicationsWindow::setHistoryAgeSelected(int modelValue) {
    OVRA_CHECK(m_MessageModel);
    if (m_MessageModel) m_MessageModel->setCurrentHistoryAge(modelValue);
}

bool CommunicationsWindow::shouldShowFtNotification() const {
    return m_MessageModel && m_MessageModel->shouldShowFtNotification();
}

void CommunicationsWindow::setSmileys(Ovra::Core::Refcounting::SmartPtr<Corlen::Models::SmileysPtr> smileys) {
    if (smileys.Raw() == m_Smileys.Raw()) return;
    m_Smileys = smileys;
    m_SmileyTexts->setStringList(smileys.Raw() ? smileys->codes() : QStringList());
    emit smileysChanged();
}

Ovra::Core::Refcounting::SmartPtr<Corlen::Models::SmileysPtr> CommunicationsWindow::getSmileys() const {
    return m_Smileys;
}

void CommunicationsWindow::messageSendingFailed() {
    Dialogs::MessageWindow::asynch_warning(
        tr("Error Sending Message",
           "ERROR TITLE for Your message could not be sent due to a network issue. Because of this "
           "some chat messages might not be visible in the history."),
        tr("Your message could not be sent due to a network issue. Because of this some chat messages "
           "might not be visible in the history.",
           "ERROR DESCRIPTION Your message could not be sent due to a network issue. Because of this "
           "some chat messages might not be visible in the history."),
        alwaysOnTopBoxes());
}

bool CommunicationsWindow::alwaysOnTopBoxes() const { return m_Factory && m_Factory->isWindowAlwaysOnTop(); }

void CommunicationsWindow::AddShareNotifications(bool isOwner) {
    OVRA_DEBUG << "message model: " << static_cast<const void*>(m_MessageModel);
    if (!m_MessageModel) return;
    Corlen::Meshtide::MeshtideBase* share = sharing();
    if (!share) return;
    m_MessageModel->connectMeshtideSignals(share, isOwner, m_Session && m_Session->getPyraHandler());
    if (isOwner)
        PONDREL_UNIQUE_CONNECT_CHECK(3, connect(share, SIGNAL(roomIsClosing(unsigned int)), this,
                                                SLOT(onRoomIsClosing(uint)), Qt::UniqueConnection));
    PONDREL_UNIQUE_CONNECT_CHECK(3, connect(share, SIGNAL(stoppedForContentDestroyed()), this,
                                            SLOT(onShareStoppedForContentDestroyed()), Qt::UniqueConnection));
}

void CommunicationsWindow::RemoveShareNotifications() {
    OVRA_DEBUG << "message model: " << static_cast<const void*>(m_MessageModel);
    Corlen::Meshtide::MeshtideBase* share = sharing();
    if (!share || !m_MessageModel) return;
    // The model hands the share's lines to its parts.
    share->disconnect(m_MessageModel);
    for (QObject* part : m_MessageModel->findChildren<QObject*>()) share->disconnect(part);
}

// Participants.

void CommunicationsWindow::setParticipants(Corlen::Models::CommsSessionParticipants* participants) {
    OVRA_CHECK(m_Session);
    if (!m_Session) return;
    if (m_ParticipantsSort->sourceModel() == participants) return;
    m_ParticipantsSort->setSourceModel(participants);
    m_ParticipantsSort->sort(0, Qt::AscendingOrder);
    m_ParticipantsList->setSourceModel(m_ParticipantsSort);

    // The list shows the new selection only through a new handler.
    Utils::ParticipantSelectionHandler* oldHandler = m_ParticipantSelectionHandler;
    QItemSelectionModel* oldSelection = m_ParticipantsList->getSelectionModel();
    auto* selection = new QItemSelectionModel(m_ParticipantsList, this);
    m_ParticipantSelectionHandler = new Utils::ParticipantSelectionHandler(m_ParticipantsList, selection, this);
    m_ParticipantsList->setSelectionModel(selection);
    emit participantsChanged();
    if (oldHandler) oldHandler->deleteLater();
    if (oldSelection) oldSelection->deleteLater();
    if (!participants) return;

    const Corlen::Configuration::Config* config = m_Manager ? m_Manager->getConfig() : nullptr;
    const bool videoRooms =
        config && config->getValue(Corlen::Configuration::Config::RoomsOverVideoService).toBool();
    if (m_Session->isOwnMyRoomSession() || (videoRooms && m_Session->isSessionOwner())) {
        PONDREL_CONNECT_CHECK(3, connect(participants, SIGNAL(errorReceived(Corlen::MyRoom::MeetMeErrorType)),
                                         this, SLOT(onMeetMeErrorReceived(Corlen::MyRoom::MeetMeErrorType))));
        if (m_ParticipantMenuActions)
            m_ParticipantMenuActions->setMeetMeTeqaActionsHandler(participants->getMeetMeTeqaActionsHandler());
    } else if (const Corlen::Controllers::ChatInterface* chat = m_Session->getChatInterface();
               chat && chat->isMultiUserChat()) {
        // A chat room's moderator hears of a dismissal the room refused.
        PONDREL_CONNECT_CHECK(3, connect(participants, SIGNAL(errorReceived(Corlen::MyRoom::MeetMeErrorType)),
                                         this, SLOT(onMeetMeErrorReceived(Corlen::MyRoom::MeetMeErrorType))));
    }
    if (m_ParticipantMenuActions) {
        PONDREL_CONNECT_CHECK(
            3, connect(participants,
                       SIGNAL(teqaActionsHandlerChanged(Corlen::MyRoom::MeetMeTeqaActionsHandler*)),
                       m_ParticipantMenuActions,
                       SLOT(setMeetMeTeqaActionsHandler(Corlen::MyRoom::MeetMeTeqaActionsHandler*))));
        m_ParticipantMenuActions->setParticipantModel(participants);
    }
    PONDREL_CONNECT_CHECK(3, connect(participants, SIGNAL(participantNameChanged(QString, QString)),
                                     m_ParticipantsSort, SLOT(invalidate())));
}

void CommunicationsWindow::primarySortFieldChanged() {
    m_ParticipantsSort->changePrimarySortField(Corlen::Models::Helper::getPrimarySortField());
    emit ownNameChanged();
}

QString CommunicationsWindow::getMyRoomInfo() {
    Corlen::Contacts::IContact* contact = getContact();
    if (!contact) return QString();
    const Corlen::Configuration::Config* config = m_Manager ? m_Manager->getConfig() : nullptr;
    const auto flag = [config](Corlen::Configuration::Config::Attribute attribute) {
        return config && config->getValue(attribute).toBool();
    };
    return Utils::MyRoomHelper::getMyRoomInfo(contact,
                                              flag(Corlen::Configuration::Config::ProjectRoomsEnabled),
                                              flag(Corlen::Configuration::Config::RoomsOverVideoService), true);
}

// Files.

QUrl CommunicationsWindow::getHomePath() { return QUrl::fromLocalFile(QDir::homePath()); }

bool CommunicationsWindow::openMessageLink(const QString& link) {
    const QUrl url(link);
    const QString scheme = url.scheme().toLower();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) return Utils::Browser::open(url);
    if (scheme == QLatin1String("mailto")) return QDesktopServices::openUrl(url);
    OVRA_WARN << "Refused to open the message link " << link;
    return false;
}

void CommunicationsWindow::fileSelected(QUrl file) {
    // The core refuses a prohibited extension itself and tells the chat.
    if (Corlen::Controllers::ChatInterface* chat = m_Session ? m_Session->getChatInterface() : nullptr)
        emit startFileTransfer(chat, file.toLocalFile());
}

QList<QUrl> CommunicationsWindow::acceptedFilesToTransfer(const QList<QUrl>& urls) const {
    const Corlen::Controllers::FtController* transfers = m_Manager ? m_Manager->getFtController() : nullptr;
    QList<QUrl> accepted;
    for (const QUrl& dropped : urls) {
        const QUrl url = dropped.path().startsWith(QLatin1String("/.file/id="))
                             ? Utils::MacHelper::convertUrl(dropped)
                             : dropped;
        const QString path = url.toLocalFile();
        if (transfers && transfers->isAcceptedFile(path))
            accepted << url;
        else
            OVRA_INFO << "Rejected sending of the file " << path << " because of a forbidden extension";
    }
    return accepted;
}

void CommunicationsWindow::handleDroppedFiles(QList<QUrl> urls) {
    const QList<QUrl> accepted = acceptedFilesToTransfer(urls);
    for (const QUrl& url : accepted) {
        OVRA_INFO << "File URL Path: " << url.toString();
        if (m_Session) m_Session->fileDropped(url);
    }
    if (accepted.size() < urls.size() && m_MessageModel) m_MessageModel->onFtRejectedByExtension();
}

void CommunicationsWindow::showProhibitedExtensionsClicked() {
    const Corlen::Configuration::Config* config = m_Manager ? m_Manager->getConfig() : nullptr;
    const QStringList prohibited =
        config ? config->getValue(Corlen::Configuration::Config::ProhibitedFileExtensions).toStringList()
               : QStringList();
    Dialogs::MessageWindow::asynch_warning(
        tr("File Type Not Allowed"),
        tr("Following file types are not allowed\n\n%1").arg(prohibited.join(QStringLiteral(", "))),
        alwaysOnTopBoxes());
}

void CommunicationsWindow::insertFileIntoCall(QString file) {
    if (file.isEmpty()) {
        auto* dialog = new QFileDialog(nullptr, tr("Select File to Send..."), QString(), tr("*.wav *.amr"));
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setModal(false);
        PONDREL_CONNECT_CHECK(3, connect(dialog, SIGNAL(fileSelected(const QString&)), this,
                                         SLOT(fileSelectedToInsert(const QString&))));
        dialog->show();
        return;
    }
    QFile source(file);
    if (!source.open(QIODevice::ReadOnly)) return;
    // The copy is removed on return: a receiver takes it during the signal.
    QTemporaryFile copy(QDir::tempPath() + QStringLiteral("/sound_XXXXXX.") + QFileInfo(file).suffix());
    if (!copy.open()) return;
    copy.write(source.readAll());
    source.close();
    copy.flush();
    emit startPlayingFileIntoCall(copy.fileName());
}

void CommunicationsWindow::fileSelectedToInsert(QString fname) { emit startPlayingFileIntoCall(fname); }

// Contact lists.

void CommunicationsWindow::searchTextChanged(QString text) {
    if (!m_ContactSearchModel) {
        OVRA_ERROR << "searchTextChanged" << " " << "Searching without m_SearchFilter.";
        return;
    }
    m_ContactSearchModel->setFilterRegExp(text);
}

void CommunicationsWindow::addParticipantClicked(QString uri, int contactId) {
    emit addParticipant(m_Session, uri, contactId);
}

void CommunicationsWindow::setAttendedCallNumber(QString number) {
    if (m_AttendedCallSource) m_AttendedCallSource->setNumber(number);
}

// Session changes.

void CommunicationsWindow::updateSession() {
    if (!m_Session || !m_Manager) return;
    if (Corlen::Controllers::CommsSessionController* controller = m_Manager->getCommsSessionController())
        controller->updateSession(m_Session);
}

void CommunicationsWindow::callChanged() {
    if (m_Session && !m_Session->getCall()) setDialpadVisible(false);
}

void CommunicationsWindow::deleteMessageModels() {
    delete m_SortedMessageModel;
    m_SortedMessageModel = nullptr;
    delete m_MessageModel;
    m_MessageModel = nullptr;
}

void CommunicationsWindow::sessionStateChanged(CommunicationSession* session, uint oldState,
                                               uint newState, bool incoming) {
    Q_UNUSED(session)
    if (newState == 0) return;
    if (hasBit(newState, CommunicationSession::Group))
        setRoomTitle();
    else if (getContact())
        contactNameOrPresenceChanged();
    if (hasBit(oldState, CommunicationSession::Chat) && !hasBit(newState, CommunicationSession::Chat) &&
        m_MessageModel) {
        deleteMessageModels();
        emit messageModelChanged(nullptr);
    }
    if (newState >= oldState && !isActive() && !incoming) {
        raise();
        requestActivate();
    }
}

// Titles.

void CommunicationsWindow::setTitle(const QString& title) { Window::setTitle(title); }

QString CommunicationsWindow::getTitle() const { return Window::getTitle(); }

void CommunicationsWindow::setRoomTitle() {
    if (!m_Session || !m_UiHelper) return;
    const QString title = m_UiHelper->getFormCommunicationTitle(m_Session.data());
    OVRA_DEBUG << "room title of a session: " << title;
    setTitle(title);
}

void CommunicationsWindow::onContactDisplayNameChanged() { setRoomTitle(); }

void CommunicationsWindow::contactChanged() {
    if (!m_Session) return;
    Corlen::Contacts::IContact* contact = m_Session->getContact();
    if (contact) {
        connect(contact, &Corlen::Contacts::IContact::nameChanged, this,
                &CommunicationsWindow::contactNameOrPresenceChanged, Qt::UniqueConnection);
        if (contact->hasCallDisplayName())
            PONDREL_UNIQUE_CONNECT_CHECK(
                41, connect(contact, SIGNAL(callDisplayNameChanged()), this,
                           SLOT(onContactDisplayNameChanged()), Qt::UniqueConnection));
    }
    if (hasBit(m_Session->getState(), CommunicationSession::Group)) return;
    if (contact && contact->getPresenceData())
        connect(contact->getPresenceData(), &Corlen::Presence::PresenceData::presenceStateChanged,
                this, &CommunicationsWindow::contactNameOrPresenceChanged, Qt::UniqueConnection);
    contactNameOrPresenceChanged();
}

QString CommunicationsWindow::contactTitle(const CommunicationSession* session,
                                           Corlen::Contacts::IContact* contact) const {
    CallBasePtr* call = session->getCall();
    const bool executive = call && call->isExecutiveCall();
    QString name = contact->getDisplayName();
    if (executive && call->isIncoming()) name = Utils::CommunicationSessionUiHelper::remoteCallerName(call);

    const Corlen::Presence::PresenceData* presence = contact->getPresenceData();
    QString title = name;
    if (executive) {
        if (m_UiHelper) m_UiHelper->composeTitleForExecutiveCall(title, call);
    } else if (presence && !presence->getIdentity().isEmpty()) {
        const Utils::PresenceHelper* helper = m_Factory ? m_Factory->getPresenceHelper() : nullptr;
        QString availability =
            helper ? helper->availabilityText(presence->internalPresence(), false, false) : QString();
        if (availability.isEmpty()) availability = tr("Unknown");
        title = tr("%1 (%2)").arg(name, availability);
    }
    return title;
}

void CommunicationsWindow::contactNameOrPresenceChanged() {
    if (!m_Session) {
        OVRA_ERROR << "No session!";
        return;
    }
    const Corlen::Controllers::ChatInterface* chat = m_Session->getChatInterface();
    if (m_Session->isMyRoomSession() || m_Session->isGroup() || (chat && chat->isBroadcast())) {
        setRoomTitle();
        return;
    }
    Corlen::Contacts::IContact* contact = m_Session->getContact();
    if (!contact || hasBit(m_Session->getState(), CommunicationSession::Group)) return;
    QString title = contactTitle(m_Session, contact);
    if (m_Session->getHasAssociatedFirstCall()) title = tr("%1: %2").arg(tr("Transfer Call"), title);
    OVRA_DEBUG << "contact title of a session: " << title;
    setTitle(title);
}

// Activation.

bool CommunicationsWindow::Activate() {
    OVRA_INFO << "CommunicationsWindow::Activate";
    if (!loadQML(gQmlAddress, false)) return false;
    // The page does not size the window: it opens at least at its minimum,
    // also where no window manager enforces the minimum it now announces.
    setMinMaxSizes();
    if (QObject* frame = rootObject()) {
        QQmlProperty(frame, QStringLiteral("minimumWidth")).connectNotifySignal(this, SLOT(followFrameMinimum()));
        QQmlProperty(frame, QStringLiteral("minimumHeight")).connectNotifySignal(this, SLOT(followFrameMinimum()));
    }
    followFrameMinimum();
    if (m_Dialpad) {
        m_Dialpad->loadQML(QStringLiteral("qrc:/windows/CommunicationsWindow/Dialpad/Dialpad.qml"), true);
        m_Dialpad->makeFrameless();
    }
    OVRA_INFO << "CommunicationsWindow::Activate";
    if (Corlen::Controllers::CommsSessionController* controller =
            m_Manager ? m_Manager->getCommsSessionController() : nullptr)
        PONDREL_CONNECT_CHECK(3, connect(this, SIGNAL(dropped()), controller, SIGNAL(droppedOnCommunication())));
    if (m_Dialpad)
        PONDREL_CONNECT_CHECK(3, connect(m_Dialpad, SIGNAL(dialpadVisibleChanged()), this,
                                         SIGNAL(dialpadVisibleChanged())));
    QObject* root = rootObject();
    PONDREL_CONNECT_CHECK(3, connect(this, SIGNAL(openFileSelectionDialog()), root,
                                     SLOT(openFileSelectionDialog())));
    PONDREL_CONNECT_CHECK(3, connect(root, SIGNAL(preferencesActivated()), this, SLOT(openPreferences())));
    PONDREL_CONNECT_CHECK(3, connect(root, SIGNAL(doubleClicked()), this, SLOT(toggleFullScreen())));
    PONDREL_CONNECT_CHECK(3, connect(root, SIGNAL(escapePressed()), this, SLOT(exitFullScreen())));
    Utils::WindowManager::positionCascadingWindow(this);
    return true;
}

bool CommunicationsWindow::ActivateCall() {
    if (m_MenuActions) m_MenuActions->activateCall();
    OVRA_INFO << "CommunicationsWindow::ActivateCall";
    if (m_ContactSearchModel) m_ContactSearchModel->deleteLater();
    Corlen::Contacts::Contacts* contacts = m_Manager ? m_Manager->contactsManager().data() : nullptr;
    m_ContactSearchModel = new Corlen::Models::SearchFilter(
        contacts ? contacts->getContactsModel(Corlen::Contacts::Contacts::kAllContactsQuery) : nullptr,
        false, this);
    m_ContactSearchModel->setFilterCaseSensitivity(Qt::CaseInsensitive);
    m_ContactSearchModel->setDynamicSortFilter(true);
    m_ContactSearchModel->sort(0, Qt::AscendingOrder);
    emit contactModelChanged();
    return true;
}

bool CommunicationsWindow::ActivateChat() {
    Corlen::Controllers::ChatInterface* chat = m_Session ? m_Session->getChatInterface() : nullptr;
    if (!chat) return true;
    if (chat->isMultiUserChat())
        PONDREL_CONNECT_CHECK(4, connect(chat, &Corlen::Controllers::ChatInterface::subjectChanged, this,
                                         &CommunicationsWindow::setRoomTitle, Qt::UniqueConnection));
    else if (m_Session->getContact())
        setSessionContactToPresenceController(true);
    return true;
}

bool CommunicationsWindow::chatIsMultiUser() const {
    const Corlen::Controllers::ChatInterface* chat = m_Session ? m_Session->getChatInterface() : nullptr;
    return chat && chat->isMultiUserChat();
}

void CommunicationsWindow::setSessionContactToPresenceController(bool add) {
    Corlen::Contacts::IContact* contact = getContact();
    Corlen::Controllers::IPresenceController* presenceCtrl =
        m_Manager ? m_Manager->getPresenceController() : nullptr;
    OVRA_CHECK(contact && presenceCtrl);
    if (!contact || !presenceCtrl) return;
    const Corlen::Presence::PresenceData* presence = contact->getPresenceData();
    // Only a contact whose presence nobody watches yet.
    if (!presence || presence->internalPresence() != 0) return;
    if (!add) {
        presenceCtrl->removeContactPresence(contact);
        return;
    }
    presenceCtrl->addContactPresence(contact);
    if (Corlen::Controllers::ChatInterface* chat = m_Session->getChatInterface()) chat->refreshPresence();
}

Corlen::Meshtide::MeshtideBase* CommunicationsWindow::sharing() const {
    return m_Session ? qobject_cast<Corlen::Meshtide::MeshtideBase*>(m_Session->getMeshtide()) : nullptr;
}

void CommunicationsWindow::showAndActivate() {
    if (geometry().topLeft() == QPoint(0, 0)) Utils::WindowManager::positionCascadingWindow(this);
    Corlen::Meshtide::MeshtideBase* share = sharing();
    if (share && share->reportsPyraErrors() && share->getState() == Corlen::Meshtide::MeshtideBase::Leaving)
        share->completeLeaving();
    Window::showAndActivate();
}

void CommunicationsWindow::backgroundActivateWindow() {
    OVRA_TRACE << "backgroundActivateWindow";
    Utils::WindowManager::forceRaiseAllWindowsInFront(this);
}

// Attention.

void CommunicationsWindow::alertUser(AlertType kind) {
    m_AlertKinds |= kind;
    if (kind == AlertChatMessage) emit playIncomingMessageSound();
    alert(0);
    if (!isActive()) m_AlertPending = true;
}

void CommunicationsWindow::handleWindowActivated() {
    m_AlertPending = false;
    m_AlertKinds = 0;
}

bool CommunicationsWindow::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::FocusIn:
    case QEvent::WindowActivate:
        handleWindowActivated();
        break;
    case QEvent::LanguageChange:
        contactNameOrPresenceChanged();
        break;
    case QEvent::ActivationChange:
        if (m_ParticipantCard && !isActive()) {
            m_ParticipantCard->hide();
            m_ParticipantCard->deleteLater();
            m_ParticipantCard = nullptr;
        }
        break;
    case QEvent::WindowStateChange:
        if (m_Dialpad) m_Dialpad->hideMe();
        break;
    default:
        break;
    }
    return Window::event(event);
}

void CommunicationsWindow::showEvent(QShowEvent* event) {
    Window::showEvent(event);
    emit windowVisible(true, this);
}

void CommunicationsWindow::hideEvent(QHideEvent* event) {
    Window::hideEvent(event);
    emit windowVisible(false, this);
}

// Full screen and video.

void CommunicationsWindow::toggleFullScreen() {
    const Corlen::Meshtide::MeshtideBase* share = sharing();
    if (share && share->getState() == Corlen::Meshtide::MeshtideBase::ViewingShare) {
        if (isFullScreen() || visibility() == QWindow::Maximized)
            showNormal();
        else
            showMaximized();
        return;
    }
    setFullscreen(!isFullScreen());
}

void CommunicationsWindow::exitFullScreen() {
    if (isFullScreen()) setFullscreen(false);
}

void CommunicationsWindow::videoStateChanged(CallBasePtr* call) {
    if (!m_Session || !call) return;
    const Corlen::Meshtide::MeshtideBase* share = sharing();
    if (call->getVideoState() == CallBasePtr::Active && share &&
        share->getState() == Corlen::Meshtide::MeshtideBase::ViewingShare && m_ShowOwnVideo)
        setShowOwnVideo(false);
}

// Closing.

bool CommunicationsWindow::handleClose() {
    bool goOn = true;
    if (m_Session) {
        if (m_Session->getChatInterface() && !chatIsMultiUser()) setSessionContactToPresenceController(false);
        if (canWindowBeClosed()) {
            disconnect(m_Session, nullptr, this, nullptr);
            m_Session->close();
            m_CloseConfirmed = false;
        } else {
            OVRA_INFO << "We have an ongoing call, are you sure you wish to close?";
            openCloseConfirmation(m_Session->isSessionOwner() &&
                                  (m_Session->isGroup() || m_Session->isMyRoomSession()));
            goOn = false;
        }
    }
    if (m_ShareTargetSelector) m_ShareTargetSelector->deleteLater();
    return goOn;
}

bool CommunicationsWindow::canWindowBeClosed() const {
    if (!m_Session) return true;
    bool sharingAllows = true;
    if (const Corlen::Meshtide::MeshtideBase* share = sharing()) {
        const Corlen::Meshtide::MeshtideBase::State state = share->getState();
        if (state == Corlen::Meshtide::MeshtideBase::ShareEnded)
            sharingAllows = share->isFloorHolder();
        else if (state != Corlen::Meshtide::MeshtideBase::None && state != Corlen::Meshtide::MeshtideBase::Error)
            sharingAllows = false;
    }
    const bool confirm = Corlen::Settings(Corlen::Settings::User)
                             .value(QStringLiteral("settings/confirmations/endCommunication"), true)
                             .toBool();
    const bool answered = !confirm || m_CloseConfirmed;
    if (m_Session->callActive()) return answered;
    if (!m_Session->isSessionOwner() || !(m_Session->isGroup() || m_Session->isMyRoomSession()) ||
        sharingAllows)
        return true;
    return answered;
}

void CommunicationsWindow::openCloseConfirmation(bool ownerOfGroup) {
    if (m_CloseConfirmation) {
        m_CloseConfirmation->activateWindow();
        m_CloseConfirmation->raise();
        return;
    }
    OVRA_INFO << "Querying confirmation!";
    const QString text =
        ownerOfGroup ? tr("Closing this window will end the communication (stop any sharing and end any "
                          "call). In some configurations closing this window will end the communication "
                          "for all participants.")
                     : tr("Closing this window will end the communication.");
    m_CloseConfirmation = Dialogs::MessageWindow::asynch_question(
        tr("Ending Communication"), text, alwaysOnTopBoxes(),
        QDialogButtonBox::Cancel, false, false);
    m_CloseConfirmation->addButton(tr("End"), QDialogButtonBox::AcceptRole, false);
    PONDREL_CONNECT_CHECK(3, connect(m_CloseConfirmation, SIGNAL(messageAccepted(bool)), this,
                                     SLOT(cbCloseConfirmed())));
    PONDREL_CONNECT_CHECK(3, connect(m_CloseConfirmation, SIGNAL(messageRejected(bool)), this,
                                     SLOT(cbCloseRejected())));
    PONDREL_CONNECT_CHECK(3, connect(this, SIGNAL(destroyed(QObject*)), m_CloseConfirmation, SLOT(close())));
}

void CommunicationsWindow::cbCloseConfirmed() {
    OVRA_INFO << "Confirmed!";
    disconnectDialogSignaling();
    m_CloseConfirmed = true;
    close();
}

void CommunicationsWindow::cbCloseRejected() {
    OVRA_INFO << "Rejected!";
    disconnectDialogSignaling();
}

void CommunicationsWindow::disconnectDialogSignaling() {
    OVRA_INFO << "Disconnecting dialog signaling!";
    if (m_CloseConfirmation) {
        disconnect(m_CloseConfirmation, SIGNAL(messageAccepted(bool)), this, SLOT(cbCloseConfirmed()));
        disconnect(m_CloseConfirmation, SIGNAL(messageRejected(bool)), this, SLOT(cbCloseRejected()));
    }
    m_CloseConfirmation = nullptr;
}

// Dismissal.

void CommunicationsWindow::onKickedFromChat(QString kickerName, QString reason) {
    const bool share = m_Session && m_Session->meshtideActive();
    const QString title = share ? tr("Dismissed from Chat and Share") : tr("Dismissed from Chat");
    QString text = share ? tr("You have been dismissed from chat and share by %1.").arg(kickerName)
                         : tr("You have been dismissed from chat by %1.").arg(kickerName);
    if (!reason.trimmed().isEmpty()) text += QLatin1Char('\n') + tr("Reason: %1").arg(reason.trimmed());
    if (!createNewDismissedDialog(title, text)) {
        m_DismissedDialog->setWindowTitle(title);
        m_DismissedDialog->setText(text);
    }
    handleDismissedFromSession();
}

Dialogs::MessageWindow* CommunicationsWindow::getDismissalBox() const { return m_DismissedDialog; }

bool CommunicationsWindow::createNewDismissedDialog(const QString& title, const QString& text) {
    if (m_DismissedDialog) return false;
    m_DismissedDialog = new Dialogs::MessageWindow(nullptr, title, text, false,
                                                   QStyle::SP_MessageBoxInformation, QDialogButtonBox::Ok,
                                                   alwaysOnTopBoxes(), false,
                                                   false);
    return true;
}

void CommunicationsWindow::handleDismissedFromSession() {
    OVRA_CHECK(m_DismissedDialog);
    m_CloseConfirmed = true;
    if (m_Session) {
        m_Session->closeMeshtide();
        m_Session->closeChat();
    }
    if (m_DismissedDialog) {
        m_DismissedDialog->show();
        m_DismissedDialog->activateWindow();
    }
    QTimer::singleShot(gDismissalCloseDelay, this, &QWindow::close);
}

void CommunicationsWindow::setQmlAddress(const QString& address) {
    gQmlAddress = address.isEmpty() ? QString::fromLatin1(kQmlAddress) : address;
}

void CommunicationsWindow::setDismissalCloseDelay(int milliseconds) { gDismissalCloseDelay = milliseconds; }

// Room for the footer, the panes' minimum widths and a few lines of chat.
QSize CommunicationsWindow::componentMinimumSize() const { return QSize(420, 309); }

void CommunicationsWindow::followFrameMinimum() {
    QSize minimum = componentMinimumSize();
    if (const QObject* frame = rootObject())
        minimum = minimum.expandedTo(
            QSize(frame->property("minimumWidth").toInt(), frame->property("minimumHeight").toInt()));
    setMinimumSize(minimum);
    if (width() < minimum.width() || height() < minimum.height()) resize(size().expandedTo(minimum));
}

QString CommunicationsWindow::getHelpContext() const { return getActiveWindowContext(); }

QString CommunicationsWindow::getActiveWindowContext() const {
    QString context = QStringLiteral("comm");
    const Corlen::Controllers::CommunicationSession* session = m_Session;
    if (!session) return context;
    const Corlen::MediaEngine::CallBasePtr* call = session->getCall();
    const bool video = call && call->getMediaType() == Corlen::MediaEngine::CallBasePtr::VideoMedia;
    if (session->chatActive()) context += QStringLiteral("|chat");
    if (session->callActive() && !video) context += QStringLiteral("|call");
    if (session->meshtideActive()) context += QStringLiteral("|share");
    if (session->isMyRoomSession()) context += QStringLiteral("|myroom");
    if (video) context += QStringLiteral("|video");
    return context;
}

void CommunicationsWindow::openPreferences() {
    using namespace Utils::Settings;
    emit preferencesActivated(SettingsPageType::Advanced, SettingsSectionType::Credentials,
                              SettingsItemTextId::MyRoomDialInNumber);
}

// Menus.

void CommunicationsWindow::setOptionsMenuVisible(bool visible) {
    if (visible == m_OptionsMenuVisible) return;
    m_OptionsMenuVisible = visible;
    emit optionsMenuVisibleChanged();
}

void CommunicationsWindow::setOwnParticipantMenuVisible(bool visible) {
    if (visible == m_OwnParticipantMenuVisible) return;
    m_OwnParticipantMenuVisible = visible;
    emit ownParticipantMenuVisibleChanged();
}

void CommunicationsWindow::showOptionsMenu() {
    QMenu* menu = m_MenuActions ? m_MenuActions->createMenu() : nullptr;
    if (menu)
        PONDREL_CONNECT_CHECK(4, connect(menu, SIGNAL(aboutToHide()), this, SLOT(optionsMenuAboutToHide())));
    // An empty menu never opens, so it never reports hiding either.
    setOptionsMenuVisible(menu && !menu->isEmpty());
    if (menu) openMenu(menu, QPoint(0, 0), true);
}

void CommunicationsWindow::optionsMenuAboutToHide() { setOptionsMenuVisible(false); }

void CommunicationsWindow::showParticipantPopupMenu(QList<QObject*> objects) {
    if (!m_ParticipantMenuActions) return;
    QList<Corlen::Data::CommsSessionParticipant*> participants;
    for (QObject* object : objects)
        if (auto* participant = qobject_cast<Corlen::Data::CommsSessionParticipant*>(object))
            participants << participant;
    openMenu(m_ParticipantMenuActions->createParticipantMenu(m_Session, participants), QPoint(0, 0), true);
}

void CommunicationsWindow::showOwnParticipantPopupMenu() {
    auto* menu = new QMenu;
    if (m_ParticipantMenuActions) m_ParticipantMenuActions->addOwnParticipantMenuActions(menu, m_Session);
    PONDREL_CONNECT_CHECK(4, connect(menu, SIGNAL(aboutToHide()), this, SLOT(ownParticipantMenuAboutToHide())));
    setOwnParticipantMenuVisible(!menu->isEmpty());
    openMenu(menu, QPoint(0, 0), true);
}

void CommunicationsWindow::ownParticipantMenuAboutToHide() { setOwnParticipantMenuVisible(false); }

void CommunicationsWindow::triggerParticipantAction(QVariant participant, int actionId) {
    auto* target = qobject_cast<Corlen::Data::CommsSessionParticipant*>(participant.value<QObject*>());
    if (!target || !m_ContactActionsProvider) return;
    m_ContactActionsProvider->setActionSource(target->getContact());
    m_ContactActionsProvider->triggerAction(actionId);
}

void CommunicationsWindow::callClassificationsMenuTriggered(Utils::Menu::MenuItem* item) {
    if (!item) return;
    const QString data = item->getData().toString();
    if (m_Session) m_Session->setCurrentCallSecurityClassification(data.isEmpty() ? item->getText() : data);
}

// The participant card and the dial pad.

void CommunicationsWindow::showParticipantMouseOver(QVariant participant) {
    auto* target = qobject_cast<Corlen::Data::CommsSessionParticipant*>(participant.value<QObject*>());
    if (!target || QGuiApplication::focusWindow() != this) return;
    if (m_ParticipantCard) m_ParticipantCard->deleteLater();
    m_ParticipantCard = new ContactMouseOver(m_Factory, nullptr);
    if (m_Factory)
        m_ParticipantCard->setContextProperty(QStringLiteral("profilePictureHelper"),
                                              m_Factory->getProfilePictureHelper());
    m_ParticipantCard->activate();
    m_ParticipantCard->setTooltipFlags();
    m_ParticipantCard->setContact(target->getContact());
    m_ParticipantCard->setAffiliation(target->getChatAffiliation());
    PONDREL_CONNECT_CHECK(4, connect(target, SIGNAL(chatAffiliationChanged(int)), m_ParticipantCard,
                                     SLOT(setAffiliation(int))));
    const QPoint mouse = QCursor::pos();
    const QScreen* screen = QGuiApplication::screenAt(mouse);
    const QRect area = screen ? screen->availableGeometry() : QRect();
    const int width = m_ParticipantCard->width();
    const int height = m_ParticipantCard->height();
    const int dx = mouse.x() + width + 5 > area.width() ? -(width + 5) : 5;
    const int dy = mouse.y() + height > area.height() ? -height : 0;
    m_ParticipantCard->setPosition(QCursor::pos() + QPoint(dx, dy));
    m_ParticipantCard->show();
    m_ParticipantCard->raise();
}

void CommunicationsWindow::hideParticipantMouseOver() {
    if (!m_ParticipantCard) return;
    m_ParticipantCard->hide();
    m_ParticipantCard->deleteLater();
    m_ParticipantCard = nullptr;
}

// The debug window.

void CommunicationsWindow::showCallDebugInfoWindow() {
    Corlen::MediaEngine::CallBasePtr* call = m_Session ? m_Session->getCall() : nullptr;
    if (!call || call->getType() == Corlen::MediaEngine::CallBasePtr::TeqaCall ||
        call->getType() == Corlen::MediaEngine::CallBasePtr::TeqaConference)
        return;
    if (auto* open = qobject_cast<CallDebugWindowBase*>(m_CallDebugWindow.data())) {
        open->showAndActivate();
        return;
    }
    CallDebugWindowBase* debug = CallDebugWindowBase::CreateInstance(call);
    if (!debug) return;
    PONDREL_CONNECT_CHECK(4, connect(this, SIGNAL(destroyed()), debug, SLOT(close())));
    debug->Activate();
    m_CallDebugWindow = debug;
}

// Sharing.

Corlen::Meshtide::MeshtideNew* CommunicationsWindow::newSharing() const {
    return qobject_cast<Corlen::Meshtide::MeshtideNew*>(sharing());
}

bool CommunicationsWindow::meshtideActivated() const { return sharing() != nullptr; }

Corlen::Meshtide::WindowModel* CommunicationsWindow::windowModel() const {
    Corlen::Meshtide::MeshtideNew* share = newSharing();
    return share ? share->getWindowModel() : nullptr;
}

void CommunicationsWindow::updateSuppressionList(qint64 windowId, bool add) const {
    if (Corlen::Meshtide::WindowModel* model = windowModel())
        model->updateSuppressionList(windowId, add);
}

namespace {
qint64 windowNumber(const QWindow* window) {
    if (!window || !window->handle()) return -1;
    return Utils::MacHelper::windowId(static_cast<unsigned int>(window->winId()));
}
}  // namespace

qint64 CommunicationsWindow::shareControlPanelWinId() const { return windowNumber(m_ShareControlPanel); }

QObject* CommunicationsWindow::getShareTargetSelector() const { return m_ShareTargetSelector; }

QObject* CommunicationsWindow::getShareControlPanel() const { return m_ShareControlPanel; }

qint64 CommunicationsWindow::shareSelectorWinId() const { return windowNumber(m_ShareTargetSelector); }

void CommunicationsWindow::setShareSelectorQmlAddress(const QString& address) {
    gSelectorQmlAddress = address.isEmpty() ? QString::fromLatin1(PyraShareSelector::kQmlPath) : address;
}

void CommunicationsWindow::setPyraError(const QString& error) {
    if (error == m_PyraError) return;
    m_PyraError = error;
    emit pyraErrorChanged();
}

void CommunicationsWindow::openPyraTargetSelector() {
    OVRA_TRACE << "openPyraTargetSelector";
    Corlen::Meshtide::MeshtideNew* share = newSharing();
    if (share) {
        share->prepareShareTargets();
        share->setPreparingShare();
    }
    if (!m_ShareTargetSelector) {
        auto* selector = new PyraShareSelector(m_Session, isAlwaysOnTop());
        const bool selectorLoaded = selector->loadQML(gSelectorQmlAddress, true);
        if (!selectorLoaded) {
            delete selector;
            // Nothing is being prepared without a selector.
            if (share) share->unsetPreparingShare();
        }
        OVRA_ASSERT_RETURN(selectorLoaded);
        m_ShareTargetSelector = selector;
        auto* spaces = new Utils::SpaceChangeNotification(selector);
        if (share)
            PONDREL_CONNECT_CHECK(3, connect(spaces, SIGNAL(spaceChanged()), share, SLOT(updateScrapers())));
        PONDREL_CONNECT_CHECK(3, connect(selector, SIGNAL(cancelled()), selector, SLOT(deleteLater())));
        PONDREL_CONNECT_CHECK(3, connect(selector, SIGNAL(accepted()), selector, SLOT(deleteLater())));
        PONDREL_CONNECT_CHECK(3, connect(selector, SIGNAL(accepted()), this, SLOT(openShareControlPanel())));
        if (share)
            PONDREL_CONNECT_CHECK(3, connect(selector, SIGNAL(destroyed()), share, SLOT(unsetPreparingShare())));
        PONDREL_CONNECT_CHECK(3, connect(selector, SIGNAL(destroyed()), this, SLOT(shareSelectorDestroyed())));
    }
    PyraShareSelector* selector = m_ShareTargetSelector;
    if (!selector->isVisible()) {
        if (QScreen* own = screen()) selector->setScreen(own);
        const QRect frame = geometry();
        selector->setPosition((frame.left() + frame.right()) / 2 - selector->width() / 2,
                              (frame.top() + frame.bottom()) / 2 - selector->height() / 2);
    }
    selector->showAndActivate();
    if (windowModel()) {
        m_SuppressedSelectorId = shareSelectorWinId();
        updateSuppressionList(m_SuppressedSelectorId, true);
    }
    // Only a selection that paused the running share resumes it when cancelled.
    disconnect(selector, SIGNAL(cancelled()), this, SLOT(shareSelectorCancelled()));
    Corlen::Meshtide::MeshtideBase* base = sharing();
    if (base && base->getState() == Corlen::Meshtide::MeshtideBase::Sharing) {
        if (share) share->stopShare();
        PONDREL_CONNECT_CHECK(3, connect(selector, SIGNAL(cancelled()), this, SLOT(shareSelectorCancelled())));
    }
}

void CommunicationsWindow::closePyraTargetSelector() {
    OVRA_TRACE << "closePyraTargetSelector";
    if (m_ShareTargetSelector) m_ShareTargetSelector->deleteLater();
}

void CommunicationsWindow::shareSelectorCancelled() {
    Corlen::Meshtide::MeshtideBase* base = sharing();
    auto* handler = qobject_cast<Corlen::Controllers::PyraHandler*>(m_Session ? m_Session->getPyraHandler() : nullptr);
    if (!base || !handler || base->getState() != Corlen::Meshtide::MeshtideBase::SharePaused) return;
    if (handler->isSessionOwner())
        handler->startShare();
    else
        handler->requestSharePass();
}

void CommunicationsWindow::shareSelectorDestroyed() {
    if (m_SuppressedSelectorId == -1) return;
    // A number of a window that is gone could later name another program's.
    updateSuppressionList(m_SuppressedSelectorId, false);
    m_SuppressedSelectorId = -1;
}

void CommunicationsWindow::openShareControlPanel() {
    if (m_ShareControlPanel) {
        m_ShareControlPanel->show();
    } else {
        auto* panel = new ShareControlPanel(m_Session, m_UiHelper);
        m_ShareControlPanel = panel;
        if (Corlen::Meshtide::MeshtideBase* share = sharing()) {
            PONDREL_CONNECT_CHECK(3, connect(share, SIGNAL(pyraError(PyraClient::PYRALIBERROR, PyraClient::ErrorType)),
                                             this, SLOT(onShareStopped())));
            PONDREL_CONNECT_CHECK(3, connect(share, SIGNAL(shareStopped()), this, SLOT(onShareStopped())));
        }
        if (QObject* handler = m_Session ? m_Session->getPyraHandler() : nullptr)
            PONDREL_CONNECT_CHECK(
                3, connect(handler, SIGNAL(stoppedOnError(Corlen::Sessions::Xmpp::PyraShareIq::Details)), this,
                           SLOT(onShareStopped())));
        PONDREL_CONNECT_CHECK(3, connect(panel, SIGNAL(showShareSelector()), this, SLOT(openPyraTargetSelector()),
                                         Qt::QueuedConnection));
        PONDREL_CONNECT_CHECK(3, connect(panel, SIGNAL(destroyed(QObject*)), this, SLOT(shareControlPanelClosed())));
        panel->makeFrameless();
        if (QScreen* own = screen()) panel->positionToScreen(own->availableGeometry());
        panel->show();
        if (windowModel()) updateSuppressionList(shareControlPanelWinId(), true);
    }
    if (!(windowStates() & Qt::WindowMinimized)) showAndActivate();
}

void CommunicationsWindow::shareControlPanelClosed() {
    Corlen::Meshtide::MeshtideNew* share = newSharing();
    if (share && share->isOwner() && share->getState() == Corlen::Meshtide::MeshtideBase::Sharing)
        share->stopOwnShare();
}

void CommunicationsWindow::onShareStopped() {
    ShareControlPanel* panel = m_ShareControlPanel;
    if (!panel) return;
    if (windowModel()) updateSuppressionList(shareControlPanelWinId(), false);
    // Closed here, the panel ends nothing.
    disconnect(panel, SIGNAL(destroyed(QObject*)), this, SLOT(shareControlPanelClosed()));
    panel->close();
    m_ShareControlPanel = nullptr;
}

void CommunicationsWindow::meshtideStateChanged() {
    Corlen::Meshtide::MeshtideNew* share = newSharing();
    const Corlen::Sessions::SubSession* shareSession = share ? share->getPyraSession() : nullptr;
    if (shareSession && shareSession->getState() == Corlen::Sessions::SubSession::Connected) setPyraError(QString());
    Corlen::Meshtide::MeshtideBase* base = sharing();
    if (!base) return;
    if (base->getState() == Corlen::Meshtide::MeshtideBase::Sharing)
        openShareControlPanel();
    else if (base->getState() == Corlen::Meshtide::MeshtideBase::ViewingShare)
        closePyraTargetSelector();
}

void CommunicationsWindow::handleShareChanged(bool shareStarted) {
    if (shareStarted) {
        setShowOwnVideo(false);
        if (!isFullScreen()) showMaximized();
        return;
    }
    if (isFullScreen()) setFullscreen(false);
    showNormal();
    setShowOwnVideo(true);
}

void CommunicationsWindow::onPYRAerror(PyraClient::PYRALIBERROR error, PyraClient::ErrorType type) {
    const unsigned int code = static_cast<unsigned int>(error);
    QString text;
    if (type == PyraClient::ErrorShare)
        text = Utils::StringHelper::pyraShareErrors(code);
    else if (type == PyraClient::ErrorRoom)
        text = Utils::StringHelper::pyraRoomErrors(code);
    else
        text = Utils::StringHelper::pyraGeneralErrors(code);
    if (text.isEmpty()) return;
    OVRA_INFO << "Showing error for error code " << code << " and type " << static_cast<int>(type);
    setPyraError(text);
}

void CommunicationsWindow::onShareStoppedForContentDestroyed() {
    setPyraError(tr("Unable to continue share, selected application or screen not available.", "ERROR"));
}

void CommunicationsWindow::onRoomIsClosing(uint seconds) {
    setPyraError(tr("Your share will close in %1 minute(s) due to inactivity unless you continue using the "
                    "share before that.",
                    "ERROR")
                     .arg(seconds / 60));
}

void CommunicationsWindow::onKickedFromShare() {
    if (createNewDismissedDialog(tr("Dismissed from Share"), tr("You have been dismissed from share.")))
        handleDismissedFromSession();
}

void CommunicationsWindow::shareActiveInWindow() {
    if (!isActive()) alertUser(AlertShareActivation);
}

void CommunicationsWindow::copyShareLink() {
    if (Corlen::Meshtide::MeshtideNew* share = newSharing())
        QGuiApplication::clipboard()->setText(share->getJoinLink());
}

void CommunicationsWindow::showSharingNotification() {
    auto* notice = new MeshtideSharingNotification();
    notice->makeFrameless();
    notice->show();
    const QRect area = Utils::WindowManager::activeScreenRect();
    notice->setPosition(area.left() + (area.width() - notice->width()) / 2,
                        area.top() + (area.height() - notice->height()) / 2);
}

}  // namespace QML
