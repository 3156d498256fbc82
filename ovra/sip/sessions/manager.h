#pragma once

#include <vector>

#include "ovra/container/list.h"
#include "ovra/container/map.h"
#include "ovra/core/refcount.h"
#include "ovra/events/object.h"
#include "ovra/events/signal.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Sip {

class IST;
class RequestPtr;
class StackPtr;
class UriPtr;

namespace Dialogs {

class MediaSessionPtr;

// The INVITE session manager. Completed with the INVITE sessions: for now
// it is bound to its stack and keeps the INVITE server transactions it is
// handed, unanswered, so that their owner-to-be can answer through them.
class ManagerPtr : public Events::Object {
public:
    template <class T>
    using SmartPtr = Core::Refcounting::SmartPtr<T>;

    ManagerPtr();
    // Closes every session it made.
    ~ManagerPtr() override;

    ManagerPtr(const ManagerPtr&) = delete;
    ManagerPtr& operator=(const ManagerPtr&) = delete;

    bool Initialize(StackPtr* stack);
    StackPtr* getStack() const { return m_Stack; }

    // A dialog-creating INVITE's transaction, from the stack.
    void cbInviteReceived(const SmartPtr<IST>& transaction);
    const std::vector<SmartPtr<IST>>& receivedInvites() const { return m_ReceivedInvites; }

    // A new session towards uri, bound to the stack and listed; null when
    // it cannot be initialised.
    SmartPtr<MediaSessionPtr> getCreateSession(const SmartPtr<UriPtr>& uri);

    // The appearance index to conference URI map of a call-information
    // NOTIFY. Completed with the media sessions, which each take the map
    // and subscribe to their conference; until then the maps are kept.
    void setIndexUriMapAndSubscribe(const Container::Map<int, Bytes>& map);
    const std::vector<Container::Map<int, Bytes>>& receivedIndexUriMaps() const {
        return m_IndexUriMaps;
    }

    // Session, remote URI, INVITE, Remote-Party-ID text; emitted direct.
    Events::Signal4<SmartPtr<MediaSessionPtr>, const SmartPtr<UriPtr>&,
                    const SmartPtr<RequestPtr>&, const Bytes&>
        incomingMedia;

    Container::List<SmartPtr<MediaSessionPtr>> m_Sessions;

private:
    StackPtr* m_Stack;
    std::vector<SmartPtr<IST>> m_ReceivedInvites;
    std::vector<Container::Map<int, Bytes>> m_IndexUriMaps;
};

}  // namespace Dialogs
}  // namespace Sip
}  // namespace Ovra
