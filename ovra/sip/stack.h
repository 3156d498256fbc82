#pragma once

#include "ovra/container/list.h"
#include "ovra/core/refcount.h"
#include "ovra/events/object.h"
#include "ovra/events/signal.h"
#include "ovra/net/qt/address.h"
#include "ovra/sip/address_watch.h"
#include "ovra/sip/authenticator.h"
#include "ovra/sip/finished_dialogs.h"
#include "ovra/sip/identity.h"
#include "ovra/sip/server_records.h"
#include "ovra/sip/server_settings.h"
#include "ovra/sip/transaction_registry.h"
#include "ovra/sip/transactions/trans_nist.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Net {
class FactoryPtr;
}

namespace Sip {

class Dialog;
class IST;
class RequestPtr;
class ResponsePtr;
class StackObserver;
class Transaction;
class TransportLayer;
class UriHeaderPtr;
class UriPtr;

namespace Dialogs {
class ManagerPtr;
}
namespace Transactions {
class BasePtr;
class NistPtr;
}  // namespace Transactions
namespace Utils {
class BasePtr;
}

// The SIP stack: settings, identity and credentials, the transport layer
// and the INVITE session manager, and the registries through which an
// incoming message finds its transaction, usage or dialog. Shared by
// counted reference with everything that sends through it.
class StackPtr : public Events::Object, public Core::RefCountable {
public:
    template <class T>
    using SmartPtr = Core::Refcounting::SmartPtr<T>;

    StackPtr();
    ~StackPtr() override;

    StackPtr(const StackPtr&) = delete;
    StackPtr& operator=(const StackPtr&) = delete;

    // tls chooses TLS for the stream transport; the ports from port on are
    // tried, twenty at most.
    bool Initialize(SmartPtr<Net::FactoryPtr>& factory, bool tls, int port);
    // Ends every registered object, the INVITE sessions' dialogs too, and
    // releases the network; Initialize may be called again.
    void Terminate();

    void setServerSettings(const ServerSettings& settings);
    void setIdentity(const Identity& identity);
    Identity& getIdentity() { return m_Identity; }
    const Identity& getIdentity() const { return m_Identity; }
    void addAuthenticator(const SmartPtr<AuthenticatorPtr>& authenticator);
    void clearAuthenticators() { m_Authenticators.Clear(); }
    // The first of the realm and kind, else the first "*" of the kind.
    SmartPtr<AuthenticatorPtr> getAuthenticator(const Bytes& realm, AuthType kind) const;
    void setObserver(StackObserver* observer) { m_Observer = observer; }

    void startKeepalive();
    void stopKeepalive();
    // Seen from the settings' server address; empty without network.
    Net::Address listeningAddress() const;
    Dialogs::ManagerPtr* getDialogManager() { return m_DialogManager; }
    const Dialogs::ManagerPtr* getDialogManager() const { return m_DialogManager; }

    // First-generation transactions.
    void addTransaction(SmartPtr<Transaction> transaction);
    void removeTransaction(Transaction* transaction);
    // Second-generation transactions.
    void registerTransaction(const SmartPtr<Transactions::BasePtr>& transaction);
    void cbTransactionTerminated(SmartPtr<Transactions::BasePtr> transaction);
    // Dialog usages.
    void registerDialog(const SmartPtr<Utils::BasePtr>& usage);
    void cbDialogTerminated(SmartPtr<Utils::BasePtr> usage);
    // Dialogs of the INVITE sessions.
    void addDialog(SmartPtr<Dialog> dialog);
    void removeDialog(SmartPtr<Dialog> dialog);
    void requestFailover();

    // Where received messages enter the stack: each goes to the first
    // transaction, usage or dialog that owns it, else to the services, the
    // session manager or a default answer.
    void incomingRequest(SmartPtr<RequestPtr> request);
    void incomingResponse(SmartPtr<ResponsePtr> response);
    // User parts only: own URI or any associated URI, whatever the host.
    bool addressedToUs(const SmartPtr<RequestPtr>& request) const;
    bool belongsToUs(const SmartPtr<UriPtr>& uri) const;

    // A request of that method with the media-security headers when they
    // are switched on.
    SmartPtr<RequestPtr> createRequest(const Bytes& method);
    void addSecurityHeaders(SmartPtr<RequestPtr>& request) const;
    void addSecurityVerifyHeaders(SmartPtr<RequestPtr>& request) const;
    void setSecurityServerValues(const Container::List<Bytes>& values);
    const Container::List<Bytes>& getSecurityServerValues() const {
        return m_SecurityServerValues;
    }
    // The address the registrar sees us at; an empty host and port 0 forget it.
    void setRportAddress(const Bytes& host, int port);
    // A new Contact for us, under the learned address where there is one.
    SmartPtr<UriHeaderPtr> getOurContactHeader() const;

    TransactionRegistry<Transactions::BasePtr> m_ActiveTransactions;
    // Answered requests that only a retransmission still concerns.
    Transactions::NistRecords m_CompletedNists;
    Container::List<SmartPtr<Utils::BasePtr>> m_ActiveDialogs;
    TransactionRegistry<Transaction> m_Transactions;
    // What the first-generation server transactions that answered leave
    // for late retransmissions.
    ServerRecords m_ServerRecords;
    // Filed by Call-ID: a request is offered only to the dialogs of its call.
    TransactionRegistry<Dialog> m_Dialogs;
    // Dialogs that ended, for what still comes in them until 64*T1.
    FinishedDialogs m_FinishedDialogs;
    // Client transactions without any response yet.
    AddressWatch m_UnansweredTransactions;
    TransportLayer* m_TransportLayer;
    SmartPtr<Net::FactoryPtr> m_NetFactory;
    Container::List<SmartPtr<AuthenticatorPtr>> m_Authenticators;
    ServerSettings m_ServerSettings;
    Identity m_Identity;
    StackObserver* m_Observer;
    Bytes m_RportHost;
    int m_RportPort;
    Container::List<SmartPtr<UriHeaderPtr>> m_ServiceRoutes;
    Container::List<Bytes> m_SecurityServerValues;
    Dialogs::ManagerPtr* m_DialogManager;

    Events::Signal1<SmartPtr<Transactions::NistPtr>> newRequest;
    Events::Signal1<SmartPtr<ResponsePtr>> unmatchedResponse;
    Events::Signal2<SmartPtr<RequestPtr>, bool&> incomingRequestFilter;
    Events::Signal2<SmartPtr<RequestPtr>, bool&> unmatchedRequest;
    Events::Signal1<SmartPtr<StackPtr>> proxyLost;
    Events::Signal0 refresh;
    Events::Signal1<SmartPtr<IST>> fileTransferInvite;

private:
    void deleteTransportLayer();
    void endTransactionsAndUsages();
    void endDialogs();
    // The routing's steps past the registries.
    void answerUnclaimedRequest(const SmartPtr<RequestPtr>& request);
    void keepOnlyTheRetransmission(const SmartPtr<Transactions::NistPtr>& server);
    void acceptInvite(const SmartPtr<RequestPtr>& request);
    void emitProxyLost(const Bytes& identification);
};

}  // namespace Sip
}  // namespace Ovra
