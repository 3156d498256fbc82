#pragma once

#include "ovra/container/list.h"
#include "ovra/events/signal.h"
#include "ovra/events/timer.h"
#include "ovra/sdp/sdp_types.h"
#include "ovra/sip/auth/sip_auth.h"
#include "ovra/sip/dialog.h"
#include "ovra/sip/sessions/conference_notifier.h"
#include "ovra/sip/utils/sip_subscription.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Sip {

class ICT;
class IST;
class ManagedNICTPtr;
class MessagePtr;
class NIST;
class RequestPtr;
class ResponsePtr;
class Transaction;

namespace Utils {
class BasePtr;
class ReferPtr;
}  // namespace Utils

namespace Dialogs {

class IncomingReferPtr;

enum SessionState : unsigned int {
    Start = 0,
    InitialOutgoingInvite = 1,
    InitialIncomingInvite = 2,
    Cancelled = 3,
    Sending200OK = 4,
    Active = 5,
    ProcessingPredialogUpdate = 6,
    ProcessingIncomingUpdate = 7,
    WaitForUpdate = 8,
    Finished = 9,
};

// One INVITE dialog from the first INVITE to the BYE, on either side: our
// INVITE through a client transaction, or the answers its owner decides on
// through the server transaction of an incoming one; ACK, CANCEL, 603 and
// BYE; the requests the stack routes into the dialog. It holds itself and
// stays registered with the stack until 64*T1 after Finished.
class SessionPtr : public Dialog {
public:
    explicit SessionPtr(bool outgoing);
    ~SessionPtr() override;

    void newRequestWithinDialog(const SmartPtr<RequestPtr>& request) override;

    // Outgoing side.
    bool Initialize(const SmartPtr<StackPtr>& stack);
    bool StartSession(const SmartPtr<RequestPtr>& request);
    // Incoming side: takes over the initial INVITE's transaction.
    bool Initialize(const SmartPtr<StackPtr>& stack, const SmartPtr<IST>& ist);
    bool sendReply(SmartPtr<ResponsePtr> response);
    void Close();
    // Closes what is still open, while the stack can send the last
    // requests, and lets go of the reference of the set-up at once: no
    // closing timer runs once the stack and its loop are gone.
    void endWithStack() override;
    static const char* StateName(SessionState state);

    // The INVITE of the dialog: flags call, chat, file transfer, a fourth
    // kind, file transfer to render, each adding its feature tag.
    SmartPtr<RequestPtr> InviteTemplate(bool call, bool chat, bool fileTransfer, bool fourth,
                                        bool render);
    // A response to the INVITE that m_IST holds, without status.
    SmartPtr<ResponsePtr> ResponseTemplate();

    bool sendReInvite(SmartPtr<RequestPtr>& request);
    bool sendUpdateReply(const SmartPtr<NIST>& nist, int code, const Bytes& reason, const Bytes& sdp);
    void cancelUpdate();

    // In-dialog usages: listed and connected, not started; they share the
    // dialog's CSeq space. createInfo is null outside Active.
    SmartPtr<Utils::ReferPtr> createRefer();
    SmartPtr<Utils::SubscriptionPtr> createSubscription();
    SmartPtr<ManagedNICTPtr> createInfo();
    // A NOTIFY of a subscription that shares the dialog (a REFER's); also
    // after the BYE, for the subscription outlives the call.
    SmartPtr<ManagedNICTPtr> createNotify();
    // We host a conference the far end is in: our Contact says isfocus
    // from the next request or answer on, and the far end may subscribe
    // in the dialog to its users, the others than the two of us.
    void serveConference(const ConferenceNotifierPtr::Users& users);
    bool servesConference() const { return !m_ConferenceNotifier.isNull(); }
    // m_LocalCSeq before the call; it then goes up by one.
    unsigned int getNextCSeq();
    Container::List<Bytes> getSupported() const { return m_RemoteSupported; }
    void updateSubscribeCSeqs();

    void cbReferTerminated(SmartPtr<Utils::BasePtr> usage);
    void cbReferDone(SmartPtr<Utils::ReferPtr> refer, unsigned short code);
    void cbReferFailed(SmartPtr<Utils::ReferPtr> refer, unsigned short code);
    void cbSubscriptionStateChange(SmartPtr<Utils::SubscriptionPtr> subscription,
                                   Utils::SubscriptionPtr::NotifyState state);
    void cbSubscriptionRefreshed(SmartPtr<Utils::SubscriptionPtr> subscription);

    void start200OKRetransmissions();
    void stop200OKRetransmissions();
    void setRefresher();
    void stopRefresher();

    void cbIctFailed(SmartPtr<ICT> ict, SmartPtr<ResponsePtr> response);
    void cbIctProvisional(SmartPtr<ICT> ict, SmartPtr<ResponsePtr> response);
    void cbIctSuccess(SmartPtr<ICT> ict, SmartPtr<ResponsePtr> response);
    void cbNewResponse(SmartPtr<ResponsePtr> response);
    void cbIstAborted(SmartPtr<IST> ist, SmartPtr<RequestPtr> request);
    void cbIstTerminated(Transaction* transaction);
    void cbByeTrOk(SmartPtr<ManagedNICTPtr> transaction, SmartPtr<ResponsePtr> response);
    void cbByeTrFail(SmartPtr<ManagedNICTPtr> transaction);
    void cbSessionRefreshTimer();
    void cbRetransmitTimer();
    void cbRetransmitExpiredTimer();
    void cbClosingTimer();
    void cbRetransmitProvisionalTimer();
    void cbPrackTrOk(SmartPtr<ManagedNICTPtr> transaction, SmartPtr<ResponsePtr> response);
    void cbPrackTrFail(SmartPtr<ManagedNICTPtr> transaction);

    SmartPtr<IST> m_IST;
    SmartPtr<ICT> m_ICT;
    SmartPtr<ManagedNICTPtr> m_PrackTr;
    SmartPtr<ManagedNICTPtr> m_ByeTr;
    Sdp::MessageSmartPtr m_StoredSdp;
    SmartPtr<RequestPtr> m_Ack;
    SmartPtr<ResponsePtr> m_RetransmitResponse;
    Events::Timer m_SessionRefreshTimer;
    Events::Timer m_RetransmitTimer;
    Events::Timer m_RetransmitExpiredTimer;
    Events::Timer m_ClosingTimer;
    Events::Timer m_RetransmitProvisionalTimer;
    bool m_Use100rel;
    int m_RSeq;
    unsigned int m_ProvisionalInterval;
    int m_LastRemoteRSeq;
    unsigned int m_RetransmitInterval;
    long long m_SessionExpires;
    Bytes m_MinSE;
    Authentication m_Authentication;
    Bytes m_Subject;
    unsigned int m_LocalCSeq;
    bool m_Outgoing;
    SessionState m_State;
    Container::List<SmartPtr<Utils::ReferPtr>> m_Refers;
    Container::List<SmartPtr<Utils::SubscriptionPtr>> m_Subscriptions;
    SmartPtr<ConferenceNotifierPtr> m_ConferenceNotifier;
    Container::List<Bytes> m_RemoteSupported;

    Events::Signal2<SmartPtr<SessionPtr>, SmartPtr<RequestPtr>> incomingInvite;
    Events::Signal2<SmartPtr<SessionPtr>, SmartPtr<NIST>> incomingUpdate;
    Events::Signal1<SmartPtr<SessionPtr>> incomingInviteAborted;
    Events::Signal2<SmartPtr<SessionPtr>, int> rejected;
    Events::Signal2<SmartPtr<SessionPtr>, SmartPtr<ResponsePtr>> accepted;
    Events::Signal2<SmartPtr<SessionPtr>, SmartPtr<ResponsePtr>> provisional;
    Events::Signal2<SmartPtr<SessionPtr>, SmartPtr<MessagePtr>> closed;
    Events::Signal2<SmartPtr<SessionPtr>, SessionState> stateChange;
    Events::Signal2<SmartPtr<SessionPtr>, SmartPtr<MessagePtr>> sdpReceivedWithACK;
    Events::Signal2<SmartPtr<SessionPtr>, SmartPtr<RequestPtr>> infoReceived;
    Events::Signal2<SmartPtr<SessionPtr>, int> referDone;
    Events::Signal2<SmartPtr<SessionPtr>, int> referFailed;
    Events::Signal1<const Bytes&> remoteEventReceived;
    // A REFER of the established call, offered directly: a listener that
    // will place the call marks it followed; one that nobody follows is
    // refused.
    Events::Signal2<SmartPtr<SessionPtr>, SmartPtr<IncomingReferPtr>> referReceived;

private:
    // From the set-up until the dialog is released.
    bool m_HoldsItself;

    void setState(SessionState state);
    void letGoOfTheCall();
    // Files the dialog's identifiers with the stack for the rest of its
    // closing time when nothing else of it runs; false otherwise.
    bool leaveAsRecord(unsigned int closing);
    void releaseIst();
    void setInternalsFromRequest(const SmartPtr<MessagePtr>& message, bool isResponse);
    void updateSubscribeRoutes();
    SmartPtr<RequestPtr> generateACK(const SmartPtr<ResponsePtr>& response);
    void transmitACK();
    void sendBye();
    void raiseLocalCSeq(const SmartPtr<ResponsePtr>& response);
    void catchUpCSeq(unsigned int usageCSeq);
    bool hasRemoteTarget() const;
    bool retryWithMinSE(const SmartPtr<ResponsePtr>& response);
    void makeReliable(const SmartPtr<ResponsePtr>& response);
    void sendPrack(const SmartPtr<ResponsePtr>& response);
    // A transaction whose request has the dialog's identifiers, route set
    // and target and the next CSeq number; null without a stack.
    SmartPtr<ManagedNICTPtr> inDialogRequest(const char* method);
    void connectIct();
    // Takes the request's Record-Routes, reversed for a response to ours.
    void takeRouteSet(const SmartPtr<MessagePtr>& message, bool reversed);
    // Answers an in-dialog request on a server transaction of its own.
    void answer(const SmartPtr<RequestPtr>& request, unsigned short code, const char* reason,
                const char* retryAfter = nullptr);
    void answerRefer(const SmartPtr<RequestPtr>& request);
};

}  // namespace Dialogs
}  // namespace Sip
}  // namespace Ovra
