#include "platform/corlen/sessions/sip/sip_session.h"

#include <QDir>
#include <QHostAddress>
#include <QHostInfo>
#include <QStandardPaths>

#include "ovra/core/log.h"
#include "ovra/events/eventloop.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/uriheader.h"
#include "ovra/sip/uriparser.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/contact_list/party_contact.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/controllers/executive_handler.h"
#include "platform/corlen/databases/comms.h"
#include "platform/corlen/account_settings/availability_rules.h"
#include "platform/corlen/sessions/sip/call_service_contacts.h"
#include "platform/corlen/sip_service/further_contacts.h"
#include "platform/corlen/media_engine/call_controller.h"
#include "platform/corlen/media_engine/media_handlers.h"
#include "platform/corlen/presence/presence_data.h"
#include "platform/corlen/sessions/sip/call_history_recorder.h"
#include "platform/corlen/sessions/sip/call_video.h"
#include "platform/corlen/sessions/sip/utils/mwi_holder.h"
#include "platform/corlen/sessions/sip/monitored_lines.h"
#include "platform/corlen/sessions/sip/shared_line.h"
#include "platform/corlen/sessions/sip/conference_sessions.h"
#include "platform/corlen/sessions/sip/sip_calls.h"
#include "platform/corlen/sessions/sip/sip_chats.h"
#include "platform/corlen/sessions/sip/sip_message_chats.h"
#include "platform/corlen/sip_service/chat_sessions.h"
#include "platform/corlen/sip_service/file_transfers.h"
#include "platform/corlen/sip_service/message_waiting_watch.h"
#include "platform/corlen/sip_service/presence_publisher.h"
#include "platform/corlen/sip_service/presence_watch.h"
#include "platform/corlen/sip_service/registration_keeper.h"
#include "platform/corlen/sip_service/stack_setup.h"
#include "platform/corlen/utils/string_conversion.h"

OVRA_LOG_SOURCE("corlen/sessions/sip")

namespace Corlen {
namespace Sessions {
namespace Sip {

using MediaEngine::CallBasePtr;
using ServiceSupport::Availability;
using Error = SessionManagerBase::Error;

namespace {

SipSession::Resolver& resolver() {
    static SipSession::Resolver lookup = [](const QString& host, std::function<void(QString)> done) {
        QHostInfo::lookupHost(host, [done](const QHostInfo& info) {
            for (const QHostAddress& address : info.addresses())
                if (address.protocol() == QAbstractSocket::IPv4Protocol) return done(address.toString());
            done(info.addresses().isEmpty() ? QString() : info.addresses().first().toString());
        });
    };
    return lookup;
}

std::string text(const QString& s) { return s.toStdString(); }

// The windows' handle of a call that still runs; null once it went.
MediaEngine::Call strongOf(const QWeakPointer<MediaEngine::CallBasePtr>& handle) {
    MediaEngine::Call call;
    static_cast<QSharedPointer<MediaEngine::CallBasePtr>&>(call) = handle.toStrongRef();
    return call;
}

bool watchable(const QString& uri) {
    return SipService::ServerAddress::isSipAddress(uri) && uri.contains('@');
}

// The library's loop runs on this thread's Qt loop. The first session that
// needs it starts it when the host has not, and the last one to let go of
// the library shuts what the sessions started down.
int gLoopUsers = 0;
bool gLoopStartedHere = false;

void holdLoop() {
    if (!Ovra::Events::_globalEventloop) {
        Ovra::Events::Initialize();
        gLoopStartedHere = true;
    }
    ++gLoopUsers;
}

void releaseLoop() {
    if (--gLoopUsers > 0 || !gLoopStartedHere) return;
    gLoopStartedHere = false;
    // What the released objects queued (a transaction's failure that ends
    // its owner) runs first: dropped, it would leave them holding each other.
    while (Ovra::Events::_globalEventloop->ExecuteNextEvent()) {
    }
    Ovra::Events::Shutdown();
}

// What a call to the contact dials: the field the action names, else the
// contact's own address, else its first number (a directory's people come
// with numbers only).
QString callAddressOf(const Contacts::IContact& contact, Contacts::Properties::Key key) {
    for (const QString& address : {contact.getProperty(key).toString(), contact.getCallUri(), contact.workPhone(),
                                   contact.mobilePhone(), contact.homePhone()})
        if (!address.trimmed().isEmpty()) return address;
    return QString();
}

// The SIP row of the session's sub-sessions: its Stop and Start take the
// registration down and up.
class RegistrationSubSession : public SubSession {
public:
    explicit RegistrationSubSession(SipSession& session)
        : SubSession(QStringLiteral("SIP"), &session, SubSession::SIP), m_Session(session) {}
    void start() override { m_Session.restartRegistration(); }
    void stop() override { m_Session.stopRegistration(); }

private:
    SipSession& m_Session;
};

}  // namespace

SipSession::SipSession(Account account, SipService::Timings timings, QObject* parent)
    : QObject(parent),
      m_Account(std::move(account)),
      m_Timings(timings),
      m_SubSession(new RegistrationSubSession(*this)) {
    m_SignOutDeadline.setSingleShot(true);
    connect(&m_SignOutDeadline, &QTimer::timeout, this, &SipSession::finishSignOut);
}

SipSession::~SipSession() {
    endCallsAndStack();
    releaseLibrary();
}

void SipSession::setResolver(Resolver lookup) { resolver() = std::move(lookup); }

void SipSession::start() {
    m_SubSession->setState(SubSession::Connecting);
    if (!m_HoldsLoop) holdLoop();
    m_HoldsLoop = true;
    const QString host = m_Account.server.host;
    if (!QHostAddress(host).isNull()) {
        startStack(host);
        return;
    }
    QPointer<SipSession> self(this);
    resolver()(host, [self](QString ip) {
        if (!self) return;
        if (ip.isEmpty()) {
            OVRA_WARN << "SIP server name not found: " << self->m_Account.server.host;
            self->fail(SessionManagerBase::ServerUnreachable);
            return;
        }
        self->startStack(ip);
    });
}

void SipSession::startStack(const QString& ip) {
    SipService::StackOptions options;
    options.domain = text(m_Account.user.domain);
    options.user = text(m_Account.user.user);
    options.password = text(m_Account.password);
    options.serverHost = text(m_Account.server.host);
    options.serverIp = text(ip);
    options.serverPort = m_Account.server.port;
    options.firstPort = m_Account.localFirstPort;
    options.tls = m_Account.server.transport == SipService::Transport::Tls;
    options.tcp = m_Account.server.transport == SipService::Transport::Tcp;
    options.t1 = m_Timings.t1Ms;
    options.t2 = m_Timings.t2Ms;
    options.t4 = m_Timings.t4Ms;
    m_Stack = Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::StackPtr>(new Ovra::Sip::StackPtr);
    if (!SipService::StackSetup::start(m_Stack, options)) {
        OVRA_WARN << "The SIP stack did not start";
        fail(SessionManagerBase::ConnectionFailed);
        return;
    }
    m_Registration = newRegistration();
    m_Publisher.reset(new SipService::PresencePublisher(m_Stack, text(m_Account.user.addressOfRecord())));
    m_Calls = new SipCalls(m_Stack, m_Account.user.domain, this);
    m_Calls->setMediaSettings(m_Account.media);
    m_Calls->setSettingsSource([this]() -> const Services::CallSettingsHandler* {
        return m_Session ? m_Session->getCallSettingsHandler() : nullptr;
    });
    m_Calls->setAvailabilitySource([this] { return availabilityRule(); });
    m_Calls->setAssistsCheck([this](const Ovra::Sip::UriPtr& executive) { return assists(executive); });
    startFileTransfers();
    OVRA_INFO << "Registering " << m_Account.user.addressOfRecord() << " at "
              << m_Account.server.host << ":" << static_cast<int>(options.serverPort);
    if (!m_Registration->start()) fail(SessionManagerBase::ConnectionFailed);
}

std::unique_ptr<SipService::RegistrationKeeper> SipSession::newRegistration() {
    SipService::RegistrationKeeper::Listener listener;
    listener.registered = [this] { onRegistered(); };
    listener.refused = [this](int status) { onRefused(status); };
    listener.lost = [this] { onLost(); };
    listener.removed = [this] {
        m_Unregistered = true;
        if (m_RegistrationStopped && !m_SigningOut) m_SubSession->setState(SubSession::Disconnected);
        maybeFinishSignOut();
    };
    return std::make_unique<SipService::RegistrationKeeper>(m_Stack, m_Timings.registerExpiresSeconds,
                                                            m_Timings.retryFirstMs, m_Timings.retryCapMs,
                                                            listener);
}

void SipSession::stopRegistration() {
    if (!m_Registration || m_RegistrationStopped || m_SigningOut || m_Closed) return;
    OVRA_INFO << "Registration taken down on request";
    m_RegistrationStopped = true;
    if (m_Reconnecting) {
        m_Reconnecting = false;
        m_SubSession->setReconnectionActive(false);
        emit reconnectingChanged(false);
    }
    m_SubSession->setState(SubSession::Disconnecting);
    m_Registration->stop(m_Timings.signOutWaitMs);
}

void SipSession::restartRegistration() {
    // Only once the removal is over: the old keeper may still be waiting
    // for its answer.
    if (!m_RegistrationStopped || !m_Unregistered || m_SigningOut || m_Closed) return;
    OVRA_INFO << "Registering again on request";
    m_RegistrationStopped = false;
    m_Unregistered = false;
    m_SubSession->setState(SubSession::Connecting);
    m_Registration = newRegistration();
    if (!m_Registration->start()) fail(SessionManagerBase::ConnectionFailed);
}

void SipSession::fail(Error error) {
    if (!m_Stack.isNull()) {
        delete m_ServiceContacts;
        m_ServiceContacts = nullptr;
        m_FurtherContacts.reset();
        delete m_Calls;
        m_Calls = nullptr;
        dropFileTransfers();
        m_Registration.reset();
        m_Publisher.reset();
        m_Stack->Terminate();
        m_Closed = true;
    }
    m_SubSession->setState(SubSession::Failed);
    emit failed(error);
}

void SipSession::onRegistered() {
    m_SubSession->setReconnectionActive(false);
    m_SubSession->setState(SubSession::Connected);
    if (!m_Opened) {
        m_Opened = true;
        OVRA_INFO << "Registered";
        emit opened();
        return;
    }
    // A new registration after a lost one: the server may have forgotten
    // the publication and the subscriptions with it.
    OVRA_INFO << "Registered again";
    m_Publisher->republish();
    for (SipService::PresenceWatch* watch : qAsConst(m_Watches)) {
        watch->stop();
        watch->start();
    }
    if (m_Lines) m_Lines->restart();
    if (m_SharedLine) m_SharedLine->restart();
    if (m_Reconnecting) {
        m_Reconnecting = false;
        emit reconnectingChanged(false);
    }
}

void SipSession::onRefused(int status) {
    OVRA_WARN << "Registration refused: " << status;
    if (status == 401 || status == 403 || status == 407)
        fail(SessionManagerBase::AuthenticationFailed);
    else if (status == 0 || status == 408 || status == 503)
        fail(SessionManagerBase::ConnectionFailed);
    else
        fail(SessionManagerBase::ServerUnreachable);
}

void SipSession::onLost() {
    OVRA_WARN << "Registration lost; registering again";
    if (m_Reconnecting) return;
    m_Reconnecting = true;
    m_SubSession->setReconnectionActive(true);
    m_SubSession->setState(SubSession::Connecting);
    emit reconnectingChanged(true);
}

void SipSession::attach(SessionManagerBase& session) {
    m_Session = &session;
    session.setSubSession(m_SubSession);
    if (Controllers::CommsSessionController* comms = session.getCommsSessionController())
        connect(comms, &Controllers::CommsSessionController::callRequested, this, &SipSession::onCallRequested);
    if (m_Calls) {
        connect(m_Calls, &SipCalls::callAdded, this, [this](SipCall* call, bool incoming) { present(call, incoming); });
        if (Controllers::CommsSessionController* comms = session.getCommsSessionController())
            m_Conferences = new ConferenceSessions(
                *m_Calls, *comms, session.contactsManager().data(),
                [](const Contacts::IContact& contact) { return callAddressOf(contact, Contacts::Properties::Key(0)); },
                this);
        // Read at each end: the program may open the history again.
        new CallHistoryRecorder(*m_Calls, [this](const HistoryService::HistoryRecord& record) {
            if (Databases::Comms* history = m_Session ? m_Session->getCommsDb() : nullptr) history->record(record);
        }, m_Calls);
        // The Media page's devices are the system's, and its choice moves
        // the calls.
        MediaEngine::CallControllerBase* controller = session.getCallController();
        if (auto* audio = qobject_cast<MediaEngine::MediaHandlerAudio*>(
                controller ? controller->GetMediaHandlerAudio() : nullptr))
            audio->useEngine(&m_Calls->audioEngine());
        if (auto* video = qobject_cast<MediaEngine::MediaHandlerVideo*>(
                controller ? controller->GetMediaHandlerVideo() : nullptr))
            video->useEngine(&m_Calls->videoEngine());
    }
    // The row first: the chat's window and toast show the offer it holds.
    if (Controllers::FtController* ft = session.getFtController()) ft->useService(m_Files);
    if (m_Carrier && !m_MessageChats) {
        m_MessageChats = new SipMessageChats(session, *m_Carrier, m_Account.historyFolder,
                                             m_Account.user.addressOfRecord(), this);
        m_Carrier->startDelivering();
    }
    if (m_Files && !m_Chats) m_Chats = new SipChats(session, m_Files, m_MessageChats, this);
    watchMessageWaiting();
    followSharedLine();
    bindFurtherContacts();
    const Corlen::Utils::SharedPointer<Contacts::Contacts> contacts = session.contactsManager();
    if (!contacts) return;
    m_OwnPresence = contacts->getPresenceData();
    if (m_OwnPresence) {
        // Signed in is available until the user says otherwise.
        if (availabilityOf(m_OwnPresence->internalPresence()) == Availability::Unknown)
            m_OwnPresence->setInternalPresence(Presence::AvailableState);
        connect(m_OwnPresence, &Presence::PresenceData::internalPresenceChanged, this,
                &SipSession::publishOwnPresence);
        publishOwnPresence();
    }
    if (session.getBlfHolder() && !m_Account.monitoredUsers.isEmpty() && !m_Stack.isNull())
        m_Lines.reset(new MonitoredLines(m_Stack, m_Timings, contacts.data(), session.getBlfHolder().data(),
                                         m_Account.monitoredUsers));
    for (Contacts::IContact* contact : contacts->getContacts()) follow(*contact);
    // By signature: the source type is only declared.
    connect(contacts.data(),
            SIGNAL(contactAdded(Corlen::Contacts::IContact&, const Corlen::Contacts::Sources::ISource*)),
            this, SLOT(onContactAdded(Corlen::Contacts::IContact&)));
    connect(contacts.data(),
            SIGNAL(contactRemoved(Corlen::Contacts::IContact&, const Corlen::Contacts::Sources::ISource*)),
            this, SLOT(onContactRemoved(Corlen::Contacts::IContact&)));
}

QString SipSession::onBehalfOf() const {
    const Controllers::ExecutiveHandler* executives = m_Session ? m_Session->getExecutiveHandler() : nullptr;
    const Contacts::ContactPtr executive = executives ? executives->getExecutiveCallContact() : Contacts::ContactPtr();
    const Corlen::Utils::SharedPointer<Contacts::Contacts> contacts = m_Session->contactsManager();
    // Chosen as oneself: the user's own identity.
    if (!executive || (contacts && executive.data() == contacts->getOwnContact(0))) return QString();
    return callAddressOf(*executive, Contacts::Properties::Key(0));
}

bool SipSession::assists(const Ovra::Sip::UriPtr& executive) const {
    const Corlen::Utils::SharedPointer<Contacts::Contacts> contacts =
        m_Session ? m_Session->contactsManager() : Corlen::Utils::SharedPointer<Contacts::Contacts>();
    const QAbstractItemModel* executives = contacts ? contacts->getExecutivesModel() : nullptr;
    const Contacts::IContact* own = contacts ? contacts->getOwnContact(0) : nullptr;
    const auto same = [](const Ovra::Bytes& one, const Ovra::Bytes& other) {
        return BTQS(one).compare(BTQS(other), Qt::CaseInsensitive) == 0;
    };
    for (int row = 0; executives && row < executives->rowCount(); ++row) {
        const auto* listed = qobject_cast<const Contacts::IContact*>(
            executives->index(row, 0).data(Contacts::Contacts::ContactRole).value<QObject*>());
        if (!listed || listed == own) continue;
        const Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::UriPtr> address =
            Ovra::Sip::parseUri(QSTB(callAddressOf(*listed, Contacts::Properties::Key(0))));
        if (!address.isNull() && same(address->Username(), executive.Username()) &&
            same(address->Domain(), executive.Domain()))
            return true;
    }
    return false;
}

IncomingCallRules::AvailabilityRule SipSession::availabilityRule() const {
    IncomingCallRules::AvailabilityRule applied;
    const Services::AvailabilityRules* rules = Services::AvailabilityRules::of(m_Session.data());
    if (!rules || !m_OwnPresence) return applied;
    const int state = stateOf(availabilityOf(m_OwnPresence->internalPresence()));
    const Services::AvailabilityRules::Rule rule = rules->ruleFor(state);
    if (rule.action == Services::PresenceRulesData::ForwardTo) {
        applied.kind = IncomingCallRules::AvailabilityRule::Forward;
        applied.target = rule.param;
    } else if (rule.action == Services::PresenceRulesData::SilentAlertMode) {
        applied.kind = IncomingCallRules::AvailabilityRule::Silent;
    }
    return applied;
}

void SipSession::bindFurtherContacts() {
    if (!m_Calls || m_Stack.isNull() || m_FurtherContacts || !m_Session) return;
    m_FurtherContacts.reset(new SipService::FurtherContacts(
        m_Stack, m_Timings.registerExpiresSeconds, [this](const QString& contact, int status, const QString& reason) {
            if (m_ServiceContacts) m_ServiceContacts->refused(contact, status, reason);
        }));
    const unsigned short port = m_Account.server.port ? m_Account.server.port
                                                      : SipService::ServerAddress::defaultPort(m_Account.server.transport);
    const QString transport = m_Account.server.transport == SipService::Transport::Tls   ? QStringLiteral(";transport=tls")
                              : m_Account.server.transport == SipService::Transport::Tcp ? QStringLiteral(";transport=tcp")
                                                                                       : QString();
    m_ServiceContacts = new CallServiceContacts(m_Session->getSimultaneousRingController(),
                                                m_Session->getVantrelAnywhereController(), *m_Calls,
                                                m_Account.user.domain,
                                                QStringLiteral("%1:%2%3").arg(m_Account.server.host).arg(port).arg(transport),
                                                *m_FurtherContacts, this);
}

void SipSession::startFileTransfers() {
    SipService::FileTransfers::Options options;
    options.downloadFolder = m_Account.downloadFolder;
    if (options.downloadFolder.isEmpty())
        options.downloadFolder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    QDir().mkpath(options.downloadFolder);
    m_Files = new SipService::FileTransfers(m_Stack, options, this);
    if (!m_Files->start()) {
        OVRA_WARN << "No file transfers and no chats: no MSRP port";
        return;
    }
    m_Carrier = new SipService::ChatSessions(m_Stack, m_Files->msrpStack(), m_Account.user.addressOfRecord(), this);
}

void SipSession::dropFileTransfers() {
    // The chats go before their carrier, and it before the MSRP stack.
    delete m_MessageChats;
    m_MessageChats = nullptr;
    delete m_Carrier;
    m_Carrier = nullptr;
    delete m_Files;
    m_Files = nullptr;
}

void SipSession::publishOwnPresence() {
    if (!m_OwnPresence || !m_Publisher || m_SigningOut) return;
    const Availability availability = availabilityOf(m_OwnPresence->internalPresence());
    if (availability != Availability::Unknown) m_Publisher->publish(availability);
}

void SipSession::watch(Contacts::IContact& contact) {
    const QString uri = contact.getCallUri().trimmed();
    if (m_Watches.contains(&contact) || !watchable(uri) || m_Stack.isNull() || m_SigningOut) return;
    if (!contact.getPresenceData()) contact.setPresenceData(new Presence::PresenceData(&contact));
    QPointer<Contacts::IContact> guarded(&contact);
    auto* watch = new SipService::PresenceWatch(
        m_Stack, text(uri), static_cast<int>(m_Timings.subscribeExpiresSeconds),
        m_Timings.retryFirstMs, m_Timings.retryCapMs, [guarded](Availability availability) {
            if (!guarded || !guarded->getPresenceData()) return;
            Presence::PresenceData* presence = guarded->getPresenceData();
            presence->setOnline(availability != Availability::Offline);
            presence->setInternalPresence(stateOf(availability));
            presence->setInitialPresenceReceived(true);
        });
    m_Watches.insert(&contact, watch);
    Contacts::IContact* key = &contact;
    // The watch may be gone already: the sign-out releases every watch.
    connect(&contact, &QObject::destroyed, this, [this, key]() {
        SipService::PresenceWatch* watched = m_Watches.take(key);
        if (!watched) return;
        watched->stop();
        delete watched;
    });
    if (!watch->start()) OVRA_WARN << "No presence subscription for " << uri;
}

void SipSession::follow(Contacts::IContact& contact) {
    Contacts::IContact* followed = &contact;
    connect(followed, &Contacts::IContact::callUriChanged, this, [this, followed] {
        unwatch(*followed);
        watch(*followed);
    });
    watch(contact);
}

void SipSession::onContactAdded(Contacts::IContact& contact) { follow(contact); }

void SipSession::onContactRemoved(Contacts::IContact& contact) {
    disconnect(&contact, &Contacts::IContact::callUriChanged, this, nullptr);
    unwatch(contact);
}

void SipSession::unwatch(Contacts::IContact& contact) {
    SipService::PresenceWatch* watch = m_Watches.take(&contact);
    if (!watch) return;
    disconnect(&contact, &QObject::destroyed, this, nullptr);
    watch->stop();
    delete watch;
}

void SipSession::watchMessageWaiting() {
    if (m_Account.messageSummaryAccount.isEmpty() || m_Stack.isNull() || m_MessageWaiting) return;
    QPointer<SessionManagerBase> session(m_Session);
    m_MessageWaiting.reset(new SipService::MessageWaitingWatch(
        m_Stack, m_Timings.retryFirstMs, m_Timings.retryCapMs,
        [session](const SipService::MessageWaitingWatch::Counts& counts) {
            if (Utils::MwiHolder* holder = session ? session->getMwiHolder().data() : nullptr)
                holder->report(counts.newVoice, counts.newVideo);
        }));
    if (!m_MessageWaiting->start()) OVRA_WARN << "The message summary subscription did not start";
}

void SipSession::followSharedLine() {
    if (!m_Account.sharedLine || m_Stack.isNull() || m_SharedLine) return;
    QPointer<SessionManagerBase> session(m_Session);
    m_SharedLine.reset(new SharedLine(m_Stack, [session] {
        if (session) emit session->forceLogout();
    }));
    if (!m_SharedLine->start()) OVRA_WARN << "The shared line's subscription did not start";
}

void SipSession::onCallRequested(const QList<Contacts::ContactPtr>& contacts, Contacts::Properties::Key key,
                                 Actions::Action::Id action) {
    if (!m_Calls || m_SigningOut) return;
    if (action != Actions::Action::Call && action != Actions::Action::VideoCall) return;
    const bool video = action == Actions::Action::VideoCall;
    for (const Contacts::ContactPtr& contact : contacts) {
        if (!contact) continue;
        // A dial string is used once, as the call action it was set for.
        const bool dialled = contact->isDialStringUsed();
        contact->setDialStringUsed(false);
        if (dialled && m_Lines && m_Session) {
            if (const std::optional<Contacts::BlfController::Pickup> pickup =
                    m_Lines->pickupFor(contact->getDialString(), m_Session->getCallPickupCode())) {
                OVRA_INFO << "Picking up a monitored line's call";
                m_Calls->pickUp(pickup->caller, pickup->dialog);
                continue;
            }
        }
        const QString address = dialled ? contact->getDialString() : callAddressOf(*contact, key);
        // Video for a contact already in a call adds or removes the call's video.
        if (SipCall* running = video ? runningCallTo(address) : nullptr) {
            if (!running->setVideo(!running->isVideo())) OVRA_INFO << "The call's video cannot change now";
            continue;
        }
        if (!m_Calls->placeCall(address, video, onBehalfOf())) OVRA_WARN << "Nothing to call for the contact";
    }
}

SipCall* SipSession::runningCallTo(const QString& typed) const {
    const QString address = m_Calls->addressFor(typed);
    for (SipCall* call : m_Calls->calls()) {
        const Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::UriPtr> remote = call->getRemoteUri();
        if (remote.isNull() || call->getCallState() == CallBasePtr::Ended) continue;
        const Ovra::Bytes uri = remote->toString(false);
        if (QString::fromUtf8(uri.Ptr(), static_cast<int>(uri.Length())).compare(address, Qt::CaseInsensitive) == 0)
            return call;
    }
    return nullptr;
}

void SipSession::present(SipCall* call, bool incoming) {
    if (!m_Session) return;
    Controllers::CommsSessionController* comms = m_Session->getCommsSessionController();
    MediaEngine::CallControllerBase* controller = m_Session->getCallController();
    auto* communication = new Controllers::CommunicationSession(comms);
    communication->setCall(call);
    // The menus' transfer entries name their sessions by it.
    communication->setUri(UTQS(call->getRemoteUri(), false));
    communication->setCallActive(true);
    communication->setState(Controllers::CommunicationSession::Call);
    // The call itself (its button ends it while it runs) and video for the
    // call: answering with it, adding and removing it.
    communication->setActions(
        {Actions::ActionData(Actions::Action::Call), Actions::ActionData(Actions::Action::VideoCall)});
    // Our calls can be handed on: REFER to an address, or with Replaces.
    communication->setTransferBySelf(true);
    if (Contacts::IContact* party = partyOf(*call)) communication->setContact(party);
    if (m_Chats) m_Chats->carryDrops(communication);
    // Weak: the handle lives in the windows and the engine's list only.
    const QWeakPointer<CallBasePtr> handle = m_Calls->handleOf(call);
    if (controller) {
        controller->addCall(strongOf(handle));
        controller->setInCallCallObject(call);
        controller->reportActiveCalls(true);
    }
    QPointer<Controllers::CommunicationSession> guarded(communication);
    QPointer<Controllers::CommsSessionController> guardedComms(comms);
    QPointer<MediaEngine::CallControllerBase> guardedController(controller);
    // The call helper's ringers and toasts follow the session.
    connect(call, &CallBasePtr::opened, communication, &Controllers::CommunicationSession::opened);
    connect(call, &CallBasePtr::closed, communication, &Controllers::CommunicationSession::closed);
    connect(call, &CallBasePtr::stateChanged, communication, [communication, call, handle] {
        if (call->getCallState() == CallBasePtr::Ringing) emit communication->ringing(strongOf(handle));
    });
    connect(call, &SipCall::answerWaitsForConfirmation, this, [this, guardedController, handle, call] {
        SipCall* active = m_Calls ? m_Calls->activeCallBesides(call) : nullptr;
        if (guardedController)
            emit guardedController->confirmIncomingCall(strongOf(handle),
                                                        active ? m_Calls->handleOf(active) : MediaEngine::Call());
    });
    // A number is a blind transfer; none hands the call to the party of the
    // associated session's call (attended).
    connect(communication, &Controllers::CommunicationSession::callTransferRequested, call,
            [this, communication, call](const QString& number) {
                if (number.isEmpty()) {
                    auto* other = qobject_cast<Controllers::CommunicationSession*>(
                        communication->getCallTransferAssociatedSession());
                    call->transferTo(other ? qobject_cast<SipCall*>(other->getCall()) : nullptr);
                } else {
                    call->transfer(m_Calls ? m_Calls->addressFor(number) : number);
                }
            });
    // The consultation call of an attended transfer: placing it holds this
    // one, and its window offers to hand this call to its party.
    connect(communication, &Controllers::CommunicationSession::secondCallRequested, this,
            [this, guarded, guardedComms](const QString& number, bool audioOnly) {
                SipCall* second = m_Calls && guarded ? m_Calls->placeCall(number, !audioOnly) : nullptr;
                Controllers::CommunicationSession* consultation =
                    second && guardedComms ? guardedComms->getSession(m_Calls->handleOf(second)) : nullptr;
                if (consultation) associateForTransfer(*guarded, *consultation);
            });
    // The windows follow the call's video, and the far end's wish to add it.
    connect(call, &CallBasePtr::videoStateChanged, communication,
            [communication, call] { emit communication->videoStateChanged(call, call->getVideoState()); });
    connect(call, &SipCall::videoRequested, communication,
            [communication, handle] { emit communication->addVideoRequest(strongOf(handle)); });
    // A video call without a camera (none, or busy) shows the peer only.
    if (call->video() && controller)
        connect(call->video(), &CallVideo::noCamera, controller, &MediaEngine::CallControllerBase::failedToStartVideo);
    connect(call, &SipCall::transferFinished, communication, [communication, handle](bool succeeded, int status) {
        if (succeeded)
            emit communication->transferDone();
        else
            emit communication->transferFailed(strongOf(handle), status);
    });
    connect(call, &SipCall::closed, this, [this, guardedComms, guardedController, call, handle] {
        if (guardedController) guardedController->removeCall(strongOf(handle));
        if (guardedController && guardedController->getInCallCallObject() == call) {
            guardedController->setInCallCallObject(nullptr);
            guardedController->reportActiveCalls(m_Calls && m_Calls->calls().size() > 1);
        }
        // The session showing the call ends with it: its own, or the one a
        // conference left it in; not one that shows a conference now.
        Controllers::CommunicationSession* showing = nullptr;
        for (Controllers::CommunicationSession* session :
             guardedComms ? guardedComms->commsList() : QList<Controllers::CommunicationSession*>())
            if (session->getCall() == call) showing = session;
        if (showing && guardedComms) guardedComms->endSession(showing);
        if (showing) showing->deleteLater();
    });
    if (m_Conferences) m_Conferences->offer(*communication);
    if (comms) comms->announceSession(communication, incoming);
    if (incoming && controller) emit controller->incomingCall(strongOf(handle));
}

void SipSession::associateForTransfer(Controllers::CommunicationSession& first,
                                      Controllers::CommunicationSession& second) {
    first.setCallTransferAssociatedSession(&second, true);
    first.setHasAssociatedSecondCall(true);
    second.setCallTransferAssociatedSession(&first, false);
    second.setHasAssociatedFirstCall(true);
    // Without the second call the first may consult again.
    connect(&second, &QObject::destroyed, &first, [&first] {
        first.setHasAssociatedSecondCall(false);
        first.setCallTransferAssociatedSession(nullptr, false);
    });
}

// The listed contact with the call's remote address, else a temporary one
// named as the call names the other party.
Contacts::IContact* SipSession::partyOf(const SipCall& call) {
    Contacts::Contacts* contacts = m_Session ? m_Session->contactsManager().data() : nullptr;
    if (!contacts) return nullptr;
    return Contacts::partyContact(*contacts, UTQS(call.getRemoteUri(), false), call.getCallerName());
}

void SipSession::signOut() {
    if (m_SigningOut) return;
    m_SigningOut = true;
    if (m_Calls)
        for (SipCall* call : m_Calls->calls()) call->close();
    if (m_Files) m_Files->hangUpAll();
    if (m_Carrier) m_Carrier->closeAll();
    if (m_Stack.isNull() || m_Closed) {
        QTimer::singleShot(0, this, &SipSession::finishSignOut);
        return;
    }
    m_SignOutDeadline.start(m_Timings.signOutWaitMs);
    for (SipService::PresenceWatch* watch : qAsConst(m_Watches)) watch->stop();
    if (m_MessageWaiting) m_MessageWaiting->stop();
    if (m_Lines) m_Lines->stop();
    if (m_SharedLine) m_SharedLine->stop();
    m_Publisher->withdraw([this] {
        m_Withdrawn = true;
        maybeFinishSignOut();
    });
    delete m_ServiceContacts;
    m_ServiceContacts = nullptr;
    if (m_FurtherContacts) {
        m_FurtherContacts->withdraw([this] {
            m_FurtherWithdrawn = true;
            maybeFinishSignOut();
        });
    } else {
        m_FurtherWithdrawn = true;
    }
    m_Registration->stop(m_Timings.signOutWaitMs);
}

void SipSession::maybeFinishSignOut() {
    if (m_SigningOut && m_Unregistered && m_Withdrawn && m_FurtherWithdrawn) finishSignOut();
}

void SipSession::finishSignOut() {
    if (m_SignOutFinished) return;
    m_SignOutFinished = true;
    m_SignOutDeadline.stop();
    endCallsAndStack();
    m_Closed = true;
    m_SubSession->setState(SubSession::Disconnected);
    // Nothing outlives the sign-out: a removal still unanswered lets go of
    // the stack now, not when its transaction gives up. Queued, as this may
    // run inside the keeper's own callback.
    QMetaObject::invokeMethod(this, [this] { releaseLibrary(); }, Qt::QueuedConnection);
    QMetaObject::invokeMethod(this, &SipSession::closed, Qt::QueuedConnection);
}

void SipSession::endCallsAndStack() {
    delete m_ServiceContacts;
    m_ServiceContacts = nullptr;
    delete m_Calls;
    m_Calls = nullptr;
    dropFileTransfers();
    if (!m_Stack.isNull() && !m_Closed) m_Stack->Terminate();
}

void SipSession::releaseLibrary() {
    // The contacts outlive their watches now: they must not delete them again.
    for (auto it = m_Watches.cbegin(); it != m_Watches.cend(); ++it)
        disconnect(it.key(), &QObject::destroyed, this, nullptr);
    qDeleteAll(m_Watches);
    m_Watches.clear();
    m_MessageWaiting.reset();
    m_Lines.reset();
    m_SharedLine.reset();
    m_Publisher.reset();
    m_FurtherContacts.reset();
    m_Registration.reset();
    m_Stack = nullptr;
    if (m_HoldsLoop) releaseLoop();
    m_HoldsLoop = false;
}

int SipSession::stateOf(Availability availability) {
    switch (availability) {
    case Availability::Available:
        return Presence::AvailableState;
    case Availability::Away:
        return Presence::AwayState;
    case Availability::Busy:
        return Presence::BusyState;
    case Availability::DoNotDisturb:
        return Presence::DoNotDisturbState;
    case Availability::Offline:
        return Presence::OfflineState;
    case Availability::Unknown:
        break;
    }
    return Presence::UnknownState;
}

Availability SipSession::availabilityOf(int state) {
    switch (state) {
    case 9:
    case 12:
        return Availability::Available;
    case 4:
    case 7:
    case 8:
        return Availability::Away;
    case 13:
    case 19:
    case 20:
    case 21:
        return Availability::Busy;
    case 18:
        return Availability::DoNotDisturb;
    case 2:
    case 3:
        return Availability::Offline;
    default:
        return Availability::Unknown;
    }
}

}  // namespace Sip
}  // namespace Sessions
}  // namespace Corlen
