#pragma once

#include "ovra/container/list.h"
#include "ovra/container/map.h"
#include "ovra/core/refcount.h"
#include "ovra/cpim/cpim.h"
#include "ovra/events/object.h"
#include "ovra/events/signal.h"
#include "ovra/sdp/sdp_types.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Sip {

class ContactsList;
class IST;
class ManagedNICTPtr;
class MessagePtr;
class NIST;
class RequestPtr;
class ResponsePtr;
class StackPtr;
class UriHeaderPtr;
class UriPtr;

namespace Utils {
class ReferPtr;
class SubscriptionPtr;
}  // namespace Utils

namespace Dialogs {

class CallPtr;
class ChatPtr;
class FTPtr;
class IncomingReferPtr;
class MediaPartPtr;
class SessionPtr;
enum SessionState : unsigned int;

enum class MediaState : unsigned int {
    Begin = 0,
    EvalInit = 1,
    EvalUpdate = 2,
    WaitForActive = 3,
    Active = 4,
    WaitInitial = 5,
    WaitUpdate = 6,
    End = 7,
};

// What the session was opened for; it chooses the first INVITE's body.
enum class MediaType : unsigned int {
    OneToOneChat = 0,
    TwoPartyCall = 1,
    FileTransfer = 2,
    GroupChat = 3,
    ConferenceCall = 4,
};

// The SDP offer/answer over one INVITE session, shared by the media parts
// (call, chat, file transfer) it carries: our and the remote party's
// working and agreed descriptions, the parts' votes on every offer, and the
// INVITE session's events turned into the parts' entry points. Parts and
// session hold each other; entering End empties the part list.
class MediaSessionPtr : public Events::Object, public Core::RefCountable {
public:
    template <class T>
    using SmartPtr = Core::Refcounting::SmartPtr<T>;
    using BytesList = Container::List<Bytes>;

    MediaSessionPtr();
    ~MediaSessionPtr() override;

    MediaSessionPtr(const MediaSessionPtr&) = delete;
    MediaSessionPtr& operator=(const MediaSessionPtr&) = delete;

    static const char* StateName(MediaState state);
    void setState(MediaState next);
    void Reset();
    void Close();
    void resetVotes();

    SmartPtr<CallPtr>& createCall();
    SmartPtr<ChatPtr>& createChat();
    SmartPtr<FTPtr>& createFiletransfer();
    const SmartPtr<CallPtr>& getCall() const { return m_Call; }
    const SmartPtr<ChatPtr>& getChat() const { return m_Chat; }
    const SmartPtr<FTPtr>& getFiletransfer() const { return m_Filetransfer; }

    // The four descriptions.
    void resetOurSdp();
    void resetTheirSdp();
    void applyTheirSdp();
    void applyOurSdp(bool match);

    void cbIncomingUpdate(SmartPtr<SessionPtr> session, SmartPtr<NIST> transaction);
    void cbClosed(SmartPtr<SessionPtr> session, SmartPtr<MessagePtr> message);
    void cbStateChange(SmartPtr<SessionPtr> session, SessionState state);

    // Outgoing side.
    bool Initialize(const SmartPtr<StackPtr>& stack, const SmartPtr<UriPtr>& uri);
    bool doUpdate(const SmartPtr<MediaPartPtr>& part);
    bool StartSession(bool unused);
    SmartPtr<RequestPtr> InviteTemplate(bool bare);
    bool UpdateSession();
    bool doCancel();
    void cbProvisional(SmartPtr<SessionPtr> session, SmartPtr<ResponsePtr> response);
    void cbAccepted(SmartPtr<SessionPtr> session, SmartPtr<ResponsePtr> response);
    void cbSdpReceivedWithACK(SmartPtr<SessionPtr> session, SmartPtr<MessagePtr> message);

    void setType(MediaType type) { m_Type = type; }
    MediaType getType() const { return m_Type; }
    void setConferenceResourceList(const Bytes& list) { m_ConferenceResourceList = list; }
    void setIndexUriMap(const Container::Map<int, Bytes>& map);
    void setInviteId(const Bytes& id);
    BytesList getSessionExtraInfo() const { return m_SessionExtraInfo; }
    void setSubject(const Bytes& subject);
    Bytes getSubject() const;
    Bytes getCallId() const;
    Bytes getToTag() const;
    Bytes getFromTag() const;
    BytesList getSupported() const;
    int getNextCSeq();
    SmartPtr<Utils::ReferPtr> createRefer();
    SmartPtr<Utils::SubscriptionPtr> createSubscription();
    SmartPtr<ManagedNICTPtr> createInfo();

    // Incoming side.
    bool Initialize(const SmartPtr<StackPtr>& stack, const SmartPtr<IST>& transaction);
    // Reads the remote party's SDP, and what travels with it, from a body;
    // an offer goes to m_TheirSdp, an answer to m_TheirAppliedSdp.
    bool extractTheirContent(SmartPtr<MessagePtr> message, bool offer);
    void initializeHandlers(SmartPtr<RequestPtr> invite);
    void setSessionExtraInfo(const BytesList& values);
    SmartPtr<UriPtr> extractConferenceId(const ContactsList& contacts);
    // The focus an answer's Contact names, or known when it names none: a
    // 200 right after the 183 that named the focus keeps it.
    SmartPtr<UriPtr> laterConferenceId(const SmartPtr<UriPtr>& known, const ContactsList& contacts);
    int parseAppearanceIndex(const BytesList& values);
    bool hasXVantrelSessionInfo(const Container::Map<Bytes, BytesList>& headers) const;
    void updateIdentities(Container::List<SmartPtr<UriHeaderPtr>> identities);
    void subscribeConferenceUri();
    void cbIncomingInvite(SmartPtr<SessionPtr> session, SmartPtr<RequestPtr> request);
    void cbIncomingInviteAborted(SmartPtr<SessionPtr> session);
    void cbInfoReceived(SmartPtr<SessionPtr> session, SmartPtr<RequestPtr> request);
    void cbRemoteEventReceived(const Bytes& event);
    // Only the call part can follow a REFER.
    void cbReferReceived(SmartPtr<SessionPtr> session, SmartPtr<IncomingReferPtr> refer);

    // Votes and answers.
    void Vote(bool yes);
    void voteNotAcceptable();
    void Ignore();
    void Deflect(const SmartPtr<UriPtr>& target);
    SmartPtr<ResponsePtr> createResponse(int code, const Bytes& reason, bool force);
    bool sendResponse(int code, const Bytes& reason, bool force);
    bool sendProvisional(int code, const Bytes& reason, const Bytes& body);
    void cbRejected(SmartPtr<SessionPtr> session, int code);

    // Replaces.
    bool Replaces(const Bytes& value);
    // What our first INVITE carries when it takes another dialog's place:
    // the Replaces value (RFC 3891) and who referred us (RFC 3892).
    void setReplacing(const Bytes& replaces, const SmartPtr<UriHeaderPtr>& referredBy);
    // The identity an outgoing INVITE asks for; null: the user's own.
    void setPreferredIdentity(const SmartPtr<UriPtr>& identity);
    void setReplacesMediaSession(SmartPtr<MediaSessionPtr> session);
    void cbReplacesSessionClosed(SmartPtr<MediaSessionPtr> session);

    MediaState m_MediaState;
    SmartPtr<SessionPtr> m_Session;
    SmartPtr<StackPtr> m_Stack;
    SmartPtr<UriHeaderPtr> m_RemoteParty;
    MediaType m_Type;
    Bytes m_ConferenceResourceList;
    Container::List<SmartPtr<UriPtr>> m_RemoteUris;
    unsigned int m_SessionId;
    SmartPtr<MediaSessionPtr> m_ReplacedSession;
    Bytes m_Replaces;
    SmartPtr<UriHeaderPtr> m_ReferredBy;
    SmartPtr<UriPtr> m_PreferredIdentity;
    Container::Map<int, Bytes> m_IndexUriMap;
    Sdp::MessageSmartPtr m_OurAppliedSdp;
    Sdp::MessageSmartPtr m_OurSdp;
    Sdp::MessageSmartPtr m_TheirAppliedSdp;
    Sdp::MessageSmartPtr m_TheirSdp;
    SmartPtr<ResponsePtr> m_EarlyResponse;
    CPIM::Message m_CpimMessage;
    bool m_SendCpim;
    BytesList m_SessionExtraInfo;
    int m_YesVotes;
    int m_NoVotes;
    bool m_Anonymous;
    bool m_CommunicationWaiting;
    bool m_NoOffer;
    bool m_NotAcceptable;
    bool m_DeferredUpdate;
    SmartPtr<MediaPartPtr> m_DeferredPart;
    SmartPtr<CallPtr> m_Call;
    SmartPtr<ChatPtr> m_Chat;
    SmartPtr<FTPtr> m_Filetransfer;
    Container::List<SmartPtr<MediaPartPtr>> m_Parts;
    SmartPtr<MediaPartPtr> m_UpdatingPart;

    Events::Signal2<SmartPtr<MediaSessionPtr>, SmartPtr<RequestPtr>> newMedia;
    Events::Signal1<SmartPtr<MediaSessionPtr>> sessionClosed;
    Events::Signal2<SmartPtr<MediaSessionPtr>, SmartPtr<ResponsePtr>> sessionAccepted;

private:
    // The eleven slots on m_Session's signals, in the order both sides use.
    void connectSession();
    // Appends a part the session created and gives it the session.
    void addPart(const SmartPtr<MediaPartPtr>& part);
};

}  // namespace Dialogs
}  // namespace Sip
}  // namespace Ovra

// Whether a received offer repeats the previous one: same id and version,
// or texts equal but for the version and "a=sendrecv" lines.
bool compareSDPs(const Ovra::Sdp::MessageSmartPtr& a, const Ovra::Sdp::MessageSmartPtr& b);
