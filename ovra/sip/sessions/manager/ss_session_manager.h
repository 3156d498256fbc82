#pragma once

#include "ovra/container/list.h"
#include "ovra/container/map.h"
#include "ovra/core/refcount.h"
#include "ovra/events/object.h"
#include "ovra/events/signal.h"
#include "ovra/sip/server_settings.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Sip {

class IST;
class RequestPtr;
class StackPtr;
class UriHeaderPtr;
class UriPtr;

namespace Dialogs {

class MediaSessionPtr;

// The media sessions of one SIP stack: every new incoming INVITE becomes
// one (or is refused here), outgoing chats, calls and transfers ask for
// theirs by remote URI, and each session's new media is announced with the
// remote identity resolved. Owned by the stack through a plain pointer.
class ManagerPtr : public Events::Object {
public:
    template <class T>
    using SmartPtr = Core::Refcounting::SmartPtr<T>;

    ManagerPtr();
    // Closes every listed session.
    ~ManagerPtr() override;

    ManagerPtr(const ManagerPtr&) = delete;
    ManagerPtr& operator=(const ManagerPtr&) = delete;

    bool Initialize(StackPtr* stack);
    StackPtr* getStack() const { return m_Stack; }

    // A dialog-creating INVITE's transaction, from the stack; answered here
    // (400, 481, 488) or by the media session made for it.
    void cbInviteReceived(const SmartPtr<IST>& transaction);

    // The session towards uri: with MMTel the listed one, else a new one;
    // null when it cannot be initialised.
    SmartPtr<MediaSessionPtr> getCreateSession(const SmartPtr<UriPtr>& uri);
    // The first listed session that knows the remote party under uri.
    SmartPtr<MediaSessionPtr> getSession(const SmartPtr<UriPtr>& uri);

    void cbClosed(SmartPtr<MediaSessionPtr> session);
    void cbNewMedia(SmartPtr<MediaSessionPtr> session, SmartPtr<RequestPtr> request);

    // The call-information service's appearance index to conference URI map.
    void setIndexUriMapAndSubscribe(const Container::Map<int, Bytes>& map);

    // Names uri from the first source of order that has a name; true when
    // a name was set or uri had one already.
    bool setDisplaynameForUri(SmartPtr<UriPtr>& uri,
                              const Container::List<SmartPtr<UriHeaderPtr>>& identities,
                              const Container::List<Bytes>& preferred,
                              const Container::List<ServerSettings::PrefDisplayname>& order);

    StackPtr* m_Stack;
    // Created sessions that have not yet reported their end, oldest first.
    Container::List<SmartPtr<MediaSessionPtr>> m_Sessions;
    // Session, remote URI, INVITE, Remote-Party-ID text; emitted direct.
    Events::Signal4<SmartPtr<MediaSessionPtr>, const SmartPtr<UriPtr>&,
                    const SmartPtr<RequestPtr>&, const Bytes&>
        incomingMedia;

private:
    // A fresh session with its closed and new-media signals connected.
    SmartPtr<MediaSessionPtr> newSession();
    void answer(const SmartPtr<IST>& transaction, unsigned short code, const char* reason);
};

}  // namespace Dialogs
}  // namespace Sip
}  // namespace Ovra
