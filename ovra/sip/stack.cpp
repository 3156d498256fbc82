#include "ovra/sip/stack.h"

#include "ovra/core/assert.h"
#include "ovra/sip/sip_log.h"
#include "ovra/net/qt/factory.h"
#include "ovra/sip/dialog.h"
#include "ovra/sip/ist.h"
#include "ovra/sip/received_checks.h"
#include "ovra/sip/sessions/manager/ss_session_manager.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack_observer.h"
#include "ovra/sip/transaction.h"
#include "ovra/sip/transactions/trans_base.h"
#include "ovra/sip/transactions/trans_ict.h"
#include "ovra/sip/transactions/trans_nict.h"
#include "ovra/sip/transactions/trans_nist.h"
#include "ovra/sip/transport.h"
#include "ovra/sip/utils/sip_base.h"

OVRA_LOG_SOURCE("ovra/sip/stack")

namespace Ovra {
namespace Sip {

using Core::Refcounting::SmartPtr;

namespace {

constexpr unsigned short kPortsTried = 20;

Bytes topBranch(const MessagePtr& message) {
    if (message.getVias().isEmpty()) return Bytes();
    const SmartPtr<Headers::ViaPtr>& top = *message.getVias().begin();
    return top.isNull() ? Bytes() : top.Raw()->Branch();
}

// The request a second-generation transaction of a known kind carries.
const RequestPtr* requestOf(const Transactions::BasePtr& transaction) {
    switch (transaction.type()) {
        case 1: return static_cast<const Transactions::NictPtr&>(transaction).m_Request.Raw();
        case 2: return static_cast<const Transactions::NistPtr&>(transaction).m_Request.Raw();
        case 3: return static_cast<const Transactions::IctPtr&>(transaction).request().Raw();
        default: return nullptr;
    }
}

// The second generation compares branches byte for byte. Kinds of other
// bases stay unfiled and see every message.
Bytes secondGenerationBranch(const Transactions::BasePtr& transaction) {
    const RequestPtr* request = requestOf(transaction);
    return request ? topBranch(*request) : Bytes();
}

// The first generation compares lower-cased branches.
Bytes firstGenerationBranch(const Transaction& transaction) {
    return transaction.Matcher().Branch();
}

Bytes dialogCallId(const Dialog& dialog) {
    return dialog.m_CallId;
}

}  // namespace

StackPtr::StackPtr()
    : m_ActiveTransactions(&secondGenerationBranch),
      m_Transactions(&firstGenerationBranch),
      m_Dialogs(&dialogCallId),
      m_TransportLayer(nullptr),
      m_Observer(nullptr),
      m_RportPort(0),
      m_DialogManager(nullptr) {}

StackPtr::~StackPtr() {
    OVRA_SIP_LOG(LevelInfo) << "SIP stack destroyed";
    delete m_DialogManager;
    m_DialogManager = nullptr;
    deleteTransportLayer();
}

void StackPtr::deleteTransportLayer() {
    TransportLayer* layer = m_TransportLayer;
    m_TransportLayer = nullptr;
    TransportLayer::Release(layer);
}

bool StackPtr::Initialize(SmartPtr<Net::FactoryPtr>& factory, bool tls, int port) {
    m_NetFactory = factory;
    deleteTransportLayer();
    m_TransportLayer = new TransportLayer;
    if (!m_TransportLayer->Initialize(this, factory) ||
        !m_TransportLayer->InitializeNetwork(static_cast<unsigned short>(port), kPortsTried, tls)) {
        deleteTransportLayer();
        return false;
    }
    if (!m_ServerSettings.reuseTCPConnections()) m_TransportLayer->setReuseTCPConnections(false);
    if (!m_ServerSettings.useRport()) m_TransportLayer->setDisableRport(true);
    Events::Connect(m_TransportLayer->responseReceived, this, &StackPtr::incomingResponse);
    Events::Connect(m_TransportLayer->requestReceived, this, &StackPtr::incomingRequest);
    // A second Initialize without Terminate starts a fresh manager too.
    delete m_DialogManager;
    m_DialogManager = new Dialogs::ManagerPtr;
    m_DialogManager->Initialize(this);
    OVRA_SIP_LOG(LevelInfo) << "SIP stack initialized";
    return true;
}

void StackPtr::Terminate() {
    m_RportHost = Bytes();
    m_RportPort = 0;
    // Nothing ended from here on counts as a lost proxy.
    m_UnansweredTransactions.Clear();
    endTransactionsAndUsages();
    m_ServiceRoutes.Clear();

    // Closing the sessions still open sends their BYEs. Every session still
    // registered holds the stack until its closing timer, which would never
    // run once the loop is gone: it lets go now. The BYEs' transactions hold
    // the stack too, so they are ended last, or the stack is never freed.
    delete m_DialogManager;
    m_DialogManager = nullptr;
    endDialogs();
    endTransactionsAndUsages();

    if (m_TransportLayer) {
        m_TransportLayer->stopTCPKeepalive();
        m_TransportLayer->stopUDPKeepalive();
        deleteTransportLayer();
    }
}

void StackPtr::endTransactionsAndUsages() {
    const auto activeTransactions = m_ActiveTransactions.members();
    for (const SmartPtr<Transactions::BasePtr>& t : activeTransactions)
        t->terminated(t, Events::CallDirect);
    m_ActiveTransactions.Clear();
    m_CompletedNists.clear();

    const auto transactions = m_Transactions.members();
    for (const SmartPtr<Transaction>& t : transactions) {
        t->terminated(t.Raw(), Events::CallDirect);
        t->Terminate();
    }
    m_Transactions.Clear();
    m_ServerRecords.clear();

    const auto usages = m_ActiveDialogs;
    for (const SmartPtr<Utils::BasePtr>& u : usages) u->terminated(u, Events::CallDirect);
    m_ActiveDialogs.Clear();
}

void StackPtr::endDialogs() {
    // A session leaves the registry itself as it ends.
    const auto dialogs = m_Dialogs.members();
    for (const SmartPtr<Dialog>& dialog : dialogs) dialog->endWithStack();
    m_Dialogs.Clear();
    m_FinishedDialogs.clear();
}

void StackPtr::setServerSettings(const ServerSettings& settings) {
    m_ServerSettings = settings;
    if (!m_TransportLayer) return;
    m_TransportLayer->setReuseTCPConnections(m_ServerSettings.reuseTCPConnections());
    m_TransportLayer->setDisableRport(!m_ServerSettings.useRport());
}

void StackPtr::setIdentity(const Identity& identity) { m_Identity = identity; }

void StackPtr::addAuthenticator(const SmartPtr<AuthenticatorPtr>& authenticator) {
    m_Authenticators.Append(authenticator);
}

SmartPtr<AuthenticatorPtr> StackPtr::getAuthenticator(const Bytes& realm, AuthType kind) const {
    for (const SmartPtr<AuthenticatorPtr>& a : m_Authenticators)
        if (!a.isNull() && a->Kind() == kind && a->Realm() == realm) return a;
    for (const SmartPtr<AuthenticatorPtr>& a : m_Authenticators)
        if (!a.isNull() && a->Kind() == kind && a->Realm() == "*") return a;
    return SmartPtr<AuthenticatorPtr>();
}

void StackPtr::startKeepalive() {
    if (!m_TransportLayer) return;
    const ServerSettings& s = m_ServerSettings;
    if (s.useTCPKeepalive())
        m_TransportLayer->startTCPKeepalive(s.getTCPKeepaliveInterval(),
                                            s.getTCPKeepalivePayload());
    if (s.useUDPKeepalive())
        m_TransportLayer->startUDPKeepalive(s.getUDPKeepaliveInterval(),
                                            s.getUDPKeepalivePayload(), s.getAddress());
}

void StackPtr::stopKeepalive() {
    if (!m_TransportLayer) return;
    m_TransportLayer->stopTCPKeepalive();
    m_TransportLayer->stopUDPKeepalive();
}

Net::Address StackPtr::listeningAddress() const {
    if (!m_TransportLayer) return Net::Address();
    return m_TransportLayer->listeningAddress(m_ServerSettings.getAddress());
}

void StackPtr::emitProxyLost(const Bytes& identification) {
    OVRA_ERROR << "Emitting proxy lost due to proxy not responding to: " << identification;
    proxyLost(SmartPtr<StackPtr>(this), Events::CallDirect);
}

void StackPtr::addTransaction(SmartPtr<Transaction> transaction) {
    if (transaction.isNull()) return;
    if (m_Transactions.Contains(transaction)) {
        // Registered again after a new branch: filed under the new one.
        m_Transactions.refile(transaction);
        return;
    }
    m_Transactions.Append(transaction);
    const int kind = transaction->type();
    if (kind == 0 || kind == 2) m_UnansweredTransactions.Append(transaction.Raw());
    Events::Connect(transaction->terminated, this, &StackPtr::removeTransaction);
    if (m_Observer) m_Observer->transaction_added(transaction.Raw());
}

void StackPtr::removeTransaction(Transaction* transaction) {
    if (transaction)
        OVRA_TRACE << "Type: " << transaction->type();
    else
        OVRA_TRACE << "Type: NULL";
    // Held while it leaves: the registry may hold its last reference.
    const SmartPtr<Transaction> held(transaction);
    if (m_Transactions.Remove(held) == 0) return;
    OVRA_SIP_LOG(LevelInfo) << "Removing transaction from SIP stack";
    if (m_Observer) m_Observer->transaction_removed(transaction);
    if (m_UnansweredTransactions.Remove(transaction) > 0)
        emitProxyLost(transaction->transactionIdentifyRequest());
}

void StackPtr::registerTransaction(const SmartPtr<Transactions::BasePtr>& transaction) {
    const SmartPtr<Transactions::BasePtr>& b = transaction;
    OVRA_ASSERT(!m_ActiveTransactions.Contains(b), "DOUBLE");
    if (b.isNull()) return;
    m_ActiveTransactions.Append(b);
    const int kind = b->type();
    if (kind == 3 || kind == 1) m_UnansweredTransactions.Append(b.Raw());
    Events::Connect(b->terminated, this, &StackPtr::cbTransactionTerminated);
}

void StackPtr::cbTransactionTerminated(SmartPtr<Transactions::BasePtr> transaction) {
    if (transaction.isNull()) {
        OVRA_TRACE << "Type: NULL";
        return;
    }
    OVRA_TRACE << "Type: " << transaction->type();
    if (m_ActiveTransactions.Remove(transaction) == 0) OVRA_ERROR << "Transaction does not exist!";
    if (m_UnansweredTransactions.Remove(transaction.Raw()) == 0) return;
    if (transaction->type() == 1) {
        const auto* nict = static_cast<const Transactions::NictPtr*>(transaction.Raw());
        if (!nict->m_Request.isNull() && nict->m_Request->getMethod() == "PUBLISH") {
            OVRA_INFO << "PUBLISH terminated, not emitting proxyLost";
            return;
        }
    }
    emitProxyLost(transaction->transactionIdentifyRequest());
}

void StackPtr::registerDialog(const SmartPtr<Utils::BasePtr>& usage) {
    const SmartPtr<Utils::BasePtr>& b = usage;
    OVRA_ASSERT(!m_ActiveDialogs.Contains(b), "DOUBLE");
    if (b.isNull()) return;
    m_ActiveDialogs.Append(b);
    Events::Connect(b->terminated, this, &StackPtr::cbDialogTerminated);
}

void StackPtr::cbDialogTerminated(SmartPtr<Utils::BasePtr> usage) {
    if (m_ActiveDialogs.Remove(usage) == 0) OVRA_ERROR << "Dialog does not exist!";
}

void StackPtr::addDialog(SmartPtr<Dialog> dialog) { m_Dialogs.Append(dialog); }

void StackPtr::removeDialog(SmartPtr<Dialog> dialog) {
    if (m_Dialogs.Remove(dialog) > 0) OVRA_SIP_LOG(LevelInfo) << "Removing dialog binding";
}

void StackPtr::requestFailover() {
    OVRA_INFO << "Failover requested!";
    proxyLost(SmartPtr<StackPtr>(this), Events::CallDirect);
}

// Routing ---------------------------------------------------------------------

namespace {

const char kFileTransferType[] = "application/x-ovra-FileTransfer+xml";

bool isMinimalImpact(const ResponsePtr& response) {
    return response.getMethod() == "BYE" &&
           response.ReasonPhrase().caseInsensitiveAsciiCompare(Bytes("Minimal Impact"));
}

// Only our own server may assert who a request comes from (RFC 3325): from
// anywhere else P-Asserted-Identity and Remote-Party-ID go, before any
// transaction, dialog or listener reads them.
void dropUntrustedIdentities(RequestPtr& request, const ServerSettings& settings) {
    const Bytes partyId("remote-party-id");
    if (request.getPAssertedIdentities().isEmpty() && !request.getCustomHeaders().Contains(partyId))
        return;
    const Bytes received = receivedFrom(request);
    if (!received.isEmpty() && received == settings.getAddress().IP()) return;
    OVRA_INFO << "P-Asserted-Identity from untrusted source ignored: " << received;
    request.getPAssertedIdentities() = UriHeaderList();
    request.getCustomHeaders().Unset(partyId);
}

}  // namespace

void StackPtr::incomingRequest(SmartPtr<RequestPtr> request) {
    if (request.isNull()) return;
    dropUntrustedIdentities(*request.Raw(), m_ServerSettings);
    bool accepted = true;
    incomingRequestFilter(request, accepted, Events::CallDirect);
    if (!accepted) return;
    OVRA_SIP_LOG(LevelInfo) << "Processing incoming request";

    const TransactionMatcher key(request.Raw());
    const SmartPtr<Transaction> first = m_Transactions.findFirst(
        key.Branch(), [&key](const Transaction& t) { return t.Matcher() == key; });
    if (!first.isNull()) {
        OVRA_SIP_LOG(LevelInfo) << "Matching to request";
        first->receivedRequest(request);
        return;
    }
    if (m_ServerRecords.absorb(request, *this)) return;
    const SmartPtr<Transactions::BasePtr> second = m_ActiveTransactions.findFirst(
        topBranch(*request.Raw()),
        [&request](const Transactions::BasePtr& t) { return t.matchesRequest(request); });
    if (!second.isNull()) {
        second->receivedRequest(request);
        return;
    }
    if (m_CompletedNists.absorb(request, *this)) return;
    const auto usages = m_ActiveDialogs;
    for (const SmartPtr<Utils::BasePtr>& usage : usages) {
        if (usage.isNull() || !usage->matchesRequest(request)) continue;
        usage->handleRequest(request);
        return;
    }
    const SmartPtr<Dialog> dialog = m_Dialogs.findFirst(
        request->getCallId(), [&request](const Dialog& d) { return d.Matches(request); });
    if (!dialog.isNull()) {
        dialog->newRequestWithinDialog(request);
        return;
    }
    if (m_FinishedDialogs.absorb(request, *this)) return;

    if (!addressedToUs(request)) {
        OVRA_INFO << "This message is not for us, ignoring";
        return;
    }
    bool unclaimed = true;
    unmatchedRequest(request, unclaimed, Events::CallDirect);
    if (!unclaimed) return;
    if (request->getMethod() == "INVITE")
        acceptInvite(request);
    else
        answerUnclaimedRequest(request);
}

// Held by nobody but the registry and the caller, a completed transaction
// leaves as a record of what its retransmissions need.
void StackPtr::keepOnlyTheRetransmission(const SmartPtr<Transactions::NistPtr>& server) {
    server->keepOnlyTheRetransmission();
    const size_t registryAndCaller = 2;
    if (server->ReferenceCount() != registryAndCaller || !m_CompletedNists.file(*server.Raw())) return;
    m_ActiveTransactions.Remove(SmartPtr<Transactions::BasePtr>(server.Raw()));
}

void StackPtr::answerUnclaimedRequest(const SmartPtr<RequestPtr>& request) {
    const Bytes& method = request->getMethod();
    // Nobody takes an answer to an ACK, and it has nobody to offer it to.
    if (method == "ACK") {
        OVRA_SIP_LOG(LevelInfo) << "Dropping ACK that matches nothing";
        return;
    }
    SmartPtr<Transactions::NistPtr> server(new Transactions::NistPtr);
    if (!server->Initialize(SmartPtr<StackPtr>(this), request)) return;
    newRequest(server, Events::CallDirect);
    // Whoever answered at once is done with the request by now.
    if (server->m_Handled) {
        keepOnlyTheRetransmission(server);
        return;
    }

    SmartPtr<ResponsePtr> response = request->generateResponse();
    if (!response->getTo().isNull() && response->getTo()->Tag().isEmpty())
        response->getTo()->generateTag();
    if (method == "NOTIFY") {
        response->setStatusCode(481);
        response->setReasonPhrase(Bytes("Subscription does not exist"));
    } else if (method == "BYE") {
        response->setStatusCode(481);
        response->setReasonPhrase(Bytes("Call does not exist"));
    } else if (method == "CANCEL") {
        response->setStatusCode(481);
        response->setReasonPhrase(Bytes("Call Leg/Transaction Does Not Exist"));
    } else if (!isKnownMethod(method)) {
        response->setStatusCode(501);
        response->setReasonPhrase(Bytes("Not Implemented"));
    } else {
        response->setStatusCode(480);
        response->setReasonPhrase(Bytes("No handlers installed"));
    }
    server->sendResponse(response);
    keepOnlyTheRetransmission(server);
}

void StackPtr::acceptInvite(const SmartPtr<RequestPtr>& request) {
    SmartPtr<IST> ist(new IST);
    if (!ist->Initialize(SmartPtr<StackPtr>(this), request)) return;
    const bool dialogCreating = request->getTo().isNull() || request->getTo()->Tag().isEmpty();
    if (!dialogCreating) {
        SmartPtr<ResponsePtr> response = request->generateResponse();
        response->setStatusCode(481);
        response->setReasonPhrase(Bytes("Call Leg/Transaction Does Not Exist"));
        ist->sendResponse(response);
        return;
    }
    const Bytes& type = request->getContentType().Value();
    if (type.Find(kFileTransferType, 0, case_insensitive) >= 0)
        fileTransferInvite(ist, Events::CallDirect);
    else if (m_DialogManager)
        m_DialogManager->cbInviteReceived(ist);
}

void StackPtr::incomingResponse(SmartPtr<ResponsePtr> response) {
    if (response.isNull()) return;
    const SmartPtr<Transactions::BasePtr> second = m_ActiveTransactions.findFirst(
        topBranch(*response.Raw()),
        [&response](const Transactions::BasePtr& t) { return t.matchesResponse(response); });
    if (!second.isNull()) {
        m_UnansweredTransactions.Remove(second.Raw());
        second->receivedResponse(response);
        if (isMinimalImpact(*response.Raw())) {
            OVRA_INFO << "Minimal impact received. Emitting refresh to interested parties";
            refresh(Events::CallQueued);
        }
        return;
    }
    const TransactionMatcher key(response.Raw());
    const SmartPtr<Transaction> first = m_Transactions.findFirst(
        key.Branch(), [&key](const Transaction& t) { return t.Matcher() == key; });
    if (!first.isNull()) {
        OVRA_SIP_LOG(LevelInfo) << "Matching to request";
        m_UnansweredTransactions.Remove(first.Raw());
        first->receivedResponse(response);
        return;
    }
    OVRA_SIP_LOG(LevelInfo) << "Passing response up to UA";
    unmatchedResponse(response, Events::CallQueued);
}

namespace {

bool sameUri(const SmartPtr<UriPtr>& a, const SmartPtr<UriPtr>& b) { return !(a < b) && !(b < a); }

const Bytes& userOf(const SmartPtr<UriPtr>& uri) {
    static const Bytes kNone;
    return uri.isNull() ? kNone : uri.Raw()->Username();
}

}  // namespace

bool StackPtr::belongsToUs(const SmartPtr<UriPtr>& uri) const {
    return sameUri(uri, m_Identity.m_Uri) || sameUri(uri, m_Identity.getAssocSip()) ||
           sameUri(uri, m_Identity.m_AssocTelUri);
}

bool StackPtr::addressedToUs(const SmartPtr<RequestPtr>& request) const {
    if (request.isNull()) return false;
    const Bytes& user = userOf(request->getUri());
    if (user == userOf(m_Identity.m_Uri)) return true;
    for (const SmartPtr<UriHeaderPtr>& associated : m_Identity.m_AssociatedUris)
        if (!associated.isNull() && user == userOf(associated->getUri())) return true;
    return false;
}

SmartPtr<RequestPtr> StackPtr::createRequest(const Bytes& method) {
    SmartPtr<RequestPtr> request(new RequestPtr);
    request->setMethod(method);
    if (m_ServerSettings.useMediasec()) addSecurityHeaders(request);
    return request;
}

void StackPtr::addSecurityHeaders(SmartPtr<RequestPtr>& request) const {
    if (request.isNull()) return;
    if (request->getMethod() == "REGISTER")
        request->addCustomHeader(Bytes("Security-Client"), Bytes("sdes-srtp;mediasec"));
    request->getRequire().Append(Bytes("mediasec"));
    request->addCustomHeader(Bytes("Proxy-Require"), Bytes("mediasec"));
    addSecurityVerifyHeaders(request);
}

void StackPtr::addSecurityVerifyHeaders(SmartPtr<RequestPtr>& request) const {
    if (request.isNull()) return;
    for (const Bytes& value : m_SecurityServerValues)
        request->addCustomHeader(Bytes("Security-Verify"), value);
}

void StackPtr::setSecurityServerValues(const Container::List<Bytes>& values) {
    m_SecurityServerValues = values;
}

void StackPtr::setRportAddress(const Bytes& host, int port) {
    m_RportHost = host;
    m_RportPort = port;
}

SmartPtr<UriHeaderPtr> StackPtr::getOurContactHeader() const {
    SmartPtr<UriHeaderPtr> contact(new UriHeaderPtr);
    UriPtr& uri = *contact->getUri().Raw();
    uri.setUsername(userOf(m_Identity.m_Uri));
    uri.setPrefix(Bytes("sip"));
    const Net::Address local = listeningAddress();
    OVRA_DEBUG << "dbg-rport12 host: " << m_RportHost << ", port: " << m_RportPort;
    uri.setPort(m_RportPort > 0 ? m_RportPort : local.getPort());
    if (!m_RportHost.isEmpty())
        uri.setDomain(m_RportHost);
    else
        uri.setDomain(local);
    return contact;
}

}  // namespace Sip
}  // namespace Ovra
