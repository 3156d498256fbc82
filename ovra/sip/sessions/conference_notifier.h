#pragma once

#include <vector>

#include "ovra/container/list.h"
#include "ovra/core/refcount.h"
#include "ovra/events/object.h"
#include "ovra/sip/services/conferenceinfo/conference_document.h"

namespace Ovra {
namespace Sip {

class ManagedNICTPtr;
class RequestPtr;
class ResponsePtr;

namespace Dialogs {

class SessionPtr;

// The focus's side of the conference event package within one INVITE
// dialog (RFC 4579, RFC 6665): the far end subscribes in the dialog and
// is sent the conference's full state at once and on every change. The
// subscription lasts while the dialog does, or until the far end ends it.
class ConferenceNotifierPtr : public Events::Object, public Core::RefCountable {
public:
    template <class T>
    using SmartPtr = Core::Refcounting::SmartPtr<T>;
    using Users = std::vector<Service::ConferenceUser>;

    // The conference's other users from now on (the dialog's own party
    // comes first by itself), sent when subscribed.
    void setUsers(SessionPtr& dialog, const Users& users);
    // Answers a SUBSCRIBE of the dialog: 489 for another package.
    void answer(SessionPtr& dialog, const SmartPtr<RequestPtr>& request);

    void cbNotifyFailed(SmartPtr<ManagedNICTPtr> transaction);
    void cbNotifyAnswered(SmartPtr<ManagedNICTPtr> transaction, SmartPtr<ResponsePtr> response);

private:
    void notify(SessionPtr& dialog, int expires);
    void done(const SmartPtr<ManagedNICTPtr>& transaction);

    Users m_Users;
    bool m_Subscribed = false;
    unsigned int m_Version = 0;
    Container::List<SmartPtr<ManagedNICTPtr>> m_InFlight;
};

}  // namespace Dialogs
}  // namespace Sip
}  // namespace Ovra
