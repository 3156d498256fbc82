#include "ovra/sip/util/publication.h"

#include "ovra/core/assert.h"
#include "ovra/core/log.h"
#include "ovra/sip/identity.h"
#include "ovra/sip/managed_nict.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/uriparser.h"

OVRA_LOG_SOURCE("ovra/sip/util/publication")

namespace Ovra {
namespace Sip {
namespace Util {

using Core::Refcounting::SmartPtr;

namespace {

// Above this a granted interval counts as this: 80 % of it in seconds, as
// milliseconds, is the largest delay an unsigned 32-bit timer holds.
const int kLongestGrantedSeconds = 5368709;

}  // namespace

PublicationPtr::PublicationPtr()
    : m_State(Idle),
      m_CSeq(0),
      m_Expires(3600),
      m_UnpublishPending(false),
      m_Started(false),
      m_SendDocument(false),
      m_HoldsSelf(false),
      m_Closed(false) {}

PublicationPtr::~PublicationPtr() = default;

bool PublicationPtr::Initialize(const SmartPtr<StackPtr>& stack) {
    OVRA_ASSERT(!stack.isNull(), "publication without stack");
    m_Stack = stack;
    if (!m_Stack.isNull()) m_Expires = m_Stack->m_ServerSettings.getPublishInterval();
    Events::Connect(m_RefreshTimer.TimeoutSignal(), this, &PublicationPtr::RefreshTimeout);
    return true;
}

void PublicationPtr::setState(state_t state) {
    m_State = state;
    sigStateChanged(SmartPtr<PublicationPtr>(this), state, Events::CallQueued);
}

void PublicationPtr::takeSelf() {
    if (m_HoldsSelf) return;
    m_HoldsSelf = true;
    Reference();
}

// Callers hold a reference of their own, so this never deletes.
void PublicationPtr::dropSelf() {
    if (!m_HoldsSelf) return;
    m_HoldsSelf = false;
    if (Unreference()) delete this;
}

SmartPtr<RequestPtr> PublicationPtr::InitPublish() {
    OVRA_ASSERT(m_Transaction.isNull(), "a request is still in flight");
    if (m_Stack.isNull()) return SmartPtr<RequestPtr>();
    m_Transaction = SmartPtr<ManagedNICTPtr>(new ManagedNICTPtr);
    SmartPtr<RequestPtr> request = m_Transaction->Initialize(m_Stack, Bytes("PUBLISH"));
    if (request.isNull()) {
        m_Transaction = nullptr;
        return request;
    }
    const SmartPtr<UriPtr>& useful = m_Stack->getIdentity().getUsefulUri();
    request->setTo(SmartPtr<UriHeaderPtr>(new UriHeaderPtr(useful)));
    request->setFrom(SmartPtr<UriHeaderPtr>(new UriHeaderPtr(useful)));
    SmartPtr<UriPtr> target = parseUri(m_ServiceUri);
    if (target.isNull()) {
        OVRA_INFO << "not using service uri: " << m_ServiceUri;
        target = useful;
    }
    request->setRequestUri(target);
    if (!m_CallId.isEmpty())
        request->setCallId(m_CallId);
    else
        request->generateCallId();
    if (m_CSeq != 0)
        request->setCSeq(static_cast<unsigned int>(m_CSeq) + 1);
    else
        request->generateCSeq();
    request->addCustomHeader(Bytes("Event"), m_Event);
    return request;
}

void PublicationPtr::send(state_t state, bool startFirst) {
    // Outcomes come on later turns, so connecting first changes nothing.
    Events::Connect(m_Transaction->timeout, this, &PublicationPtr::cbTimeout);
    Events::Connect(m_Transaction->failed, this, &PublicationPtr::cbError);
    Events::Connect(m_Transaction->finalResponse, this, &PublicationPtr::cbFinal);
    if (startFirst) {
        m_Transaction->Start();
        setState(state);
    } else {
        setState(state);
        m_Transaction->Start();
    }
}

bool PublicationPtr::Start() {
    if (m_Started || m_State != Idle) {
        OVRA_ERROR << "Wrong state: " << static_cast<int>(m_State);
        return false;
    }
    if (m_Etag.isEmpty() && m_Document.isEmpty()) {
        OVRA_ERROR << "Have to have etag or document";
        return false;
    }
    SmartPtr<RequestPtr> request = InitPublish();
    if (request.isNull()) return false;
    if (m_Expires > 0) request->setExpires(m_Expires);
    if (m_Etag.isEmpty()) {
        OVRA_INFO << "Starting fresh publication";
        request->setBody(m_Document);
        if (!m_ContentType.isEmpty()) HeaderAdapter(request.Raw(), "content-type").addValue(m_ContentType);
    } else {
        OVRA_INFO << "Recovering initial publication";
        request->addCustomHeader(Bytes("SIP-If-Match"), m_Etag);
    }
    send(Publishing, true);
    m_Started = true;
    m_Closed = false;
    takeSelf();
    return true;
}

bool PublicationPtr::Update(bool refreshOnly) {
    if (!m_Started || (m_State != Published && m_State != Failed)) {
        OVRA_ERROR << "Wrong state: " << static_cast<int>(m_State);
        return false;
    }
    if (m_RefreshTimer.IsRunning()) {
        if (!m_RefreshTimer.Stop(true)) return false;
    } else {
        m_RefreshTimer.Stop(true);
    }
    if (refreshOnly || !m_Document.isEmpty()) {
        m_SendDocument = !refreshOnly;
        RefreshTimeout();
        return true;
    }
    OVRA_ERROR << "Can't update without document";
    return false;
}

void PublicationPtr::RefreshTimeout() {
    if (m_Closed) return;
    const SmartPtr<PublicationPtr> guard(this);
    if (m_Etag.isEmpty() && m_Document.isEmpty()) {
        OVRA_ERROR << "Have to have etag or document";
        m_SendDocument = false;
        return;
    }
    OVRA_INFO << "Refreshing PUBLISH";
    SmartPtr<RequestPtr> request = InitPublish();
    if (request.isNull()) {
        m_SendDocument = false;
        fail("Publish failed");
        return;
    }
    if (m_Expires > 0) request->setExpires(m_Expires);
    if (!m_Etag.isEmpty()) request->addCustomHeader(Bytes("SIP-If-Match"), m_Etag);
    if (!m_ContentType.isEmpty()) HeaderAdapter(request.Raw(), "content-type").addValue(m_ContentType);
    if (m_SendDocument) {
        m_SendDocument = false;
        request->setBody(m_Document);
        send(Publishing, true);
    } else {
        send(Refreshing, true);
    }
}

bool PublicationPtr::Close(bool unpublish) {
    if (!m_Started) return false;
    const SmartPtr<PublicationPtr> guard(this);
    m_Started = false;
    if (unpublish && m_State != Idle) {
        if (m_State == Published) {
            DoUnpublish();
        } else if (m_State == Failed) {
            // Nothing is in flight to carry a pending unpublish out: end here.
            dropSelf();
        } else {
            m_UnpublishPending = true;
        }
        return true;
    }
    // Closed without removal: the server keeps the state for the interval it
    // granted, and nothing refreshes it any more.
    m_Closed = true;
    m_RefreshTimer.Stop(true);
    sigStateChanged(SmartPtr<PublicationPtr>(this), Idle, Events::CallQueued);
    dropSelf();
    return true;
}

void PublicationPtr::DoUnpublish() {
    const SmartPtr<PublicationPtr> guard(this);
    m_UnpublishPending = false;
    m_RefreshTimer.Stop(true);
    SmartPtr<RequestPtr> request = InitPublish();
    if (request.isNull()) {
        OVRA_INFO << "Publish failed";
        setState(Failed);
        dropSelf();
        return;
    }
    request->setExpires(0);
    if (!m_Etag.isEmpty()) request->addCustomHeader(Bytes("SIP-If-Match"), m_Etag);
    send(Unpublishing, false);
}

void PublicationPtr::cbFinal(SmartPtr<ManagedNICTPtr> transaction, SmartPtr<ResponsePtr> response) {
    if (transaction.Raw() != m_Transaction.Raw() || response.isNull()) return;
    const SmartPtr<PublicationPtr> guard(this);
    switch (m_State) {
    case Unpublishing:
        handleUnpublishResult(response);
        break;
    case Refreshing:
        handleRefreshResult(response);
        break;
    case Publishing:
        handlePublishResult(response);
        break;
    default:
        break;
    }
}

void PublicationPtr::handlePublishResult(const SmartPtr<ResponsePtr>& response) {
    handleResult(response, "Publish failed");
}

void PublicationPtr::handleRefreshResult(const SmartPtr<ResponsePtr>& response) {
    handleResult(response, "Publish refresh failed");
}

void PublicationPtr::handleResult(const SmartPtr<ResponsePtr>& response, const char* failure) {
    const int code = response->StatusCode();
    if (code >= 200 && code <= 299) {
        m_CallId = response->getCallId();
        m_CSeq = static_cast<int>(response->getCSeq());
        int granted = response->getExpires();
        if (granted < 0) {
            granted = m_Expires;
            OVRA_INFO << "Using default expires .. " << m_Expires;
        }
        m_Etag = response->getEtag();
        OVRA_INFO << "Published with Etag " << m_Etag;
        // The managed request raises Expires when it retries a 423 itself.
        const SmartPtr<RequestPtr>& sent = m_Transaction->m_Request;
        if (!sent.isNull() && sent->getExpires() > m_Expires) m_Expires = sent->getExpires();
        m_Transaction = nullptr;
        if (m_UnpublishPending) {
            DoUnpublish();
            return;
        }
        setState(Published);
        if (m_Closed) return;
        OVRA_INFO << "Refreshing publication in " << granted;
        if (granted > kLongestGrantedSeconds) granted = kLongestGrantedSeconds;
        const unsigned int delay =
            calculatePercentage(80, static_cast<unsigned int>(granted), 120) * 1000u;
        m_RefreshTimer.Stop(true);
        m_RefreshTimer.SetTimeout(delay);
        m_RefreshTimer.Start();
        return;
    }
    if (code == 412) {
        m_Etag = Bytes();
        m_CSeq = static_cast<int>(response->getCSeq());
        m_Transaction = nullptr;
        if (m_Closed) return;
        if (!m_Document.isEmpty()) {
            m_SendDocument = true;
            RefreshTimeout();
        } else {
            OVRA_ERROR << "We can't do anything since there is no document to PUBLISH";
        }
        return;
    }
    const SmartPtr<RequestPtr> sent = m_Transaction->m_Request;
    const int minimum = response->getMinExpires();
    // Only a longer interval than the one refused can satisfy the server.
    if (code == 423 && !m_Closed && minimum > 0 && !sent.isNull() && minimum > sent->getExpires()) {
        m_Expires = minimum;
        SmartPtr<ManagedNICTPtr> retry(new ManagedNICTPtr);
        if (!retry->Initialize(m_Stack, Bytes("PUBLISH")).isNull()) {
            SmartPtr<RequestPtr> again(sent->Clone());
            again->ResetVias();
            again->setExpires(m_Expires);
            again->setCSeq(sent->getCSeq() + 1);
            retry->m_Request = again;
            m_Transaction = retry;
            Events::Connect(m_Transaction->timeout, this, &PublicationPtr::cbTimeout);
            Events::Connect(m_Transaction->failed, this, &PublicationPtr::cbError);
            Events::Connect(m_Transaction->finalResponse, this, &PublicationPtr::cbFinal);
            m_Transaction->Start();
            return;
        }
    }
    fail(failure);
}

void PublicationPtr::fail(const char* failure) {
    OVRA_INFO << failure;
    m_Transaction = nullptr;
    setState(Failed);
    if (m_UnpublishPending) {
        m_UnpublishPending = false;
        dropSelf();
    }
}

void PublicationPtr::handleUnpublishResult(const SmartPtr<ResponsePtr>& response) {
    OVRA_INFO << "Unpublished";
    m_Transaction = nullptr;
    const int code = response->StatusCode();
    setState(code >= 200 && code <= 299 ? Idle : Failed);
    dropSelf();
}

void PublicationPtr::cbTimeout(SmartPtr<ManagedNICTPtr> transaction) { cbError(transaction); }

void PublicationPtr::cbError(SmartPtr<ManagedNICTPtr> transaction) {
    if (transaction.Raw() != m_Transaction.Raw()) return;
    const SmartPtr<PublicationPtr> guard(this);
    const bool unpublishing = m_State == Unpublishing;
    fail("Publish failed");
    // A failed removal ends the publication too.
    if (unpublishing) dropSelf();
}

}  // namespace Util
}  // namespace Sip
}  // namespace Ovra
