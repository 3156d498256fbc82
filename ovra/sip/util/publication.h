#pragma once

#include "ovra/core/refcount.h"
#include "ovra/events/object.h"
#include "ovra/events/signal.h"
#include "ovra/events/timer.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Sip {

class ManagedNICTPtr;
class RequestPtr;
class ResponsePtr;
class StackPtr;

namespace Util {

// One document of one event package published with PUBLISH: the initial
// request, refreshes with SIP-If-Match, a new document on request, the
// whole document again when the server lost the entity tag (412), and the
// removal with Expires 0. Its owners (the publishers) set the event, the
// document and its type and read the state reports. The fields are open to
// them: a publisher presets the Call-ID and reads the entity tag.
class PublicationPtr : public Events::Object, public Core::RefCountable {
public:
    template <class T>
    using SmartPtr = Core::Refcounting::SmartPtr<T>;

    enum state_t {
        Idle = 0,
        Publishing = 1,
        Published = 2,
        Failed = 3,
        Refreshing = 4,
        Unpublishing = 5,
    };

    PublicationPtr();
    ~PublicationPtr() override;

    PublicationPtr(const PublicationPtr&) = delete;
    PublicationPtr& operator=(const PublicationPtr&) = delete;

    bool Initialize(const SmartPtr<StackPtr>& stack);
    void setEvent(const Bytes& event) { m_Event = event; }
    void setDocument(const Bytes& document) { m_Document = document; }
    void setContentType(const Bytes& type) { m_ContentType = type; }
    void setServiceUri(const Bytes& uri) { m_ServiceUri = uri; }
    void setInitialEtag(const Bytes& etag) { m_Etag = etag; }

    bool Start();
    bool Update(bool refreshOnly);
    bool Close(bool unpublish);

    SmartPtr<RequestPtr> InitPublish();
    void RefreshTimeout();
    void DoUnpublish();
    void handlePublishResult(const SmartPtr<ResponsePtr>& response);
    void handleRefreshResult(const SmartPtr<ResponsePtr>& response);
    void handleUnpublishResult(const SmartPtr<ResponsePtr>& response);

    void cbTimeout(SmartPtr<ManagedNICTPtr> transaction);
    void cbError(SmartPtr<ManagedNICTPtr> transaction);
    void cbFinal(SmartPtr<ManagedNICTPtr> transaction, SmartPtr<ResponsePtr> response);

    SmartPtr<ManagedNICTPtr> m_Transaction;
    state_t m_State;
    SmartPtr<StackPtr> m_Stack;
    Bytes m_ContentType;
    Bytes m_Event;
    Bytes m_Etag;
    Bytes m_Document;
    Events::Timer m_RefreshTimer;
    Bytes m_CallId;
    Bytes m_ServiceUri;
    int m_CSeq;
    int m_Expires;
    bool m_UnpublishPending;
    bool m_Started;
    bool m_SendDocument;
    Events::Signal2<SmartPtr<PublicationPtr>, state_t> sigStateChanged;

private:
    void setState(state_t state);
    // Starts the prepared request in m_Transaction; startFirst starts it
    // before the state report, else after.
    void send(state_t state, bool startFirst);
    void handleResult(const SmartPtr<ResponsePtr>& response, const char* failure);
    void fail(const char* failure);
    void takeSelf();
    void dropSelf();

    // The reference Start takes, held until the publication ends.
    bool m_HoldsSelf;
    // Closed without unpublish: nothing more goes out.
    bool m_Closed;
};

}  // namespace Util
}  // namespace Sip
}  // namespace Ovra
