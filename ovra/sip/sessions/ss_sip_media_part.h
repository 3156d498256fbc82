#pragma once

#include <cstdint>

#include "ovra/core/refcount.h"
#include "ovra/events/object.h"
#include "ovra/sdp/sdp_types.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Sip {

class MessagePtr;
class RequestPtr;
class ResponsePtr;
class UriPtr;

namespace Dialogs {

class MediaSessionPtr;

enum class MediaPartState : uint32_t {
    Active = 0,
    Deciding = 1,
    Updating = 2,
    WaitingForFeedback = 3,
    Pending = 4,
    End = 5,
};

// One kind of content (call, chat, file transfer) of a media session. The
// session drives it through the underscore entry points, which check and
// move the state and then call one handler; the part answers an offer with
// a vote and starts an offer of its own with doUpdate.
class MediaPartPtr : public Events::Object, public Core::RefCountable {
public:
    template <class T>
    using SmartPtr = Core::Refcounting::SmartPtr<T>;

    // trace: log every reference taken on the part.
    explicit MediaPartPtr(bool trace);
    ~MediaPartPtr() override;

    // Brings the part's sections of our working description up to date.
    virtual bool createSdpOffer(Sdp::Types::Direction audio, Sdp::Types::Direction video,
                                bool useStored) = 0;
    virtual void handleClose(SmartPtr<MessagePtr> message);
    virtual void handleNewSdp(bool withAck);
    virtual void handleRollback();
    virtual void handleCommit();
    virtual void handleStopAsking();
    virtual void handleAccept(SmartPtr<ResponsePtr> response);
    virtual void handleReject(int code);
    virtual void handleIncoming();
    virtual void handleProvisional(SmartPtr<MessagePtr> message);
    virtual void handleSessionWillBeUpdated();
    virtual void handleInfo(SmartPtr<RequestPtr> request);
    virtual void handleRemoteEvent(const Bytes& event);

    bool Initialize(const SmartPtr<MediaSessionPtr>& session);

    // Entry points of the media session.
    void _Close(SmartPtr<MessagePtr> message);
    void _NewSdp(bool withAck);
    void _Rollback();
    void _Commit();
    void _Reject(int code);
    void _Provisional(SmartPtr<MessagePtr> message);
    void _Accept(SmartPtr<ResponsePtr> response);
    void _Incoming();
    void _Info(SmartPtr<RequestPtr> request);
    void _RemoteEvent(const Bytes& event);

    // What a subclass asks of the media session.
    void voteYes();
    void voteNo();
    void voteNotAcceptable();
    void ignore();
    void deflect(const SmartPtr<UriPtr>& target);
    void setAskingUser();
    void doUpdate();
    void doCancel();

    static const char* StateName(MediaPartState state);
    void setState(MediaPartState state);
    void Event(const char* handler);

    SmartPtr<MediaSessionPtr> m_MediaSession;
    MediaPartState m_State;

private:
    bool deciding() const;
};

}  // namespace Dialogs
}  // namespace Sip
}  // namespace Ovra
