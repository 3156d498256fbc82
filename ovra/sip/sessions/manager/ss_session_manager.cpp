#include "ovra/sip/sessions/manager/ss_session_manager.h"

#include "ovra/core/assert.h"
#include "ovra/core/log.h"
#include "ovra/sip/display_name.h"
#include "ovra/sip/ist.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/uriheader.h"
#include "ovra/sip/uriparser.h"

OVRA_LOG_SOURCE("ovra/sip/sessions/manager/ss_session_manager")

namespace Ovra {
namespace Sip {
namespace Dialogs {

using Core::Refcounting::SmartPtr;

namespace {

// RFC 3323's anonymous identity.
const char kAnonymousUri[] = "sip:anonymous@anonymous.invalid";

bool sameUri(const SmartPtr<UriPtr>& a, const SmartPtr<UriPtr>& b) {
    return !(a < b) && !(b < a);
}

}  // namespace

ManagerPtr::ManagerPtr() : m_Stack(nullptr) {}

ManagerPtr::~ManagerPtr() {
    // Closing queues each session's closed notice; the snapshot keeps the
    // walk whole whatever the list does meanwhile.
    const Container::List<SmartPtr<MediaSessionPtr>> sessions = m_Sessions;
    for (const SmartPtr<MediaSessionPtr>& session : sessions) session->Close();
}

bool ManagerPtr::Initialize(StackPtr* stack) {
    OVRA_ASSERT(stack, "Stack is not 0");
    m_Stack = stack;
    return true;
}

SmartPtr<MediaSessionPtr> ManagerPtr::newSession() {
    SmartPtr<MediaSessionPtr> session(new MediaSessionPtr);
    Events::Connect(session->sessionClosed, this, &ManagerPtr::cbClosed);
    Events::Connect(session->newMedia, this, &ManagerPtr::cbNewMedia);
    return session;
}

void ManagerPtr::answer(const SmartPtr<IST>& transaction, unsigned short code, const char* reason) {
    SmartPtr<ResponsePtr> response = transaction->m_Request->generateResponse();
    response->setStatusCode(code);
    response->setReasonPhrase(Bytes(reason));
    transaction->sendResponse(response);
}

void ManagerPtr::cbInviteReceived(const SmartPtr<IST>& transaction) {
    OVRA_ASSERT(m_Stack, "Stack is 0");
    if (!m_Stack || transaction.isNull() || transaction->m_Request.isNull()) return;
    OVRA_INFO << "Handling new INVITE";
    const SmartPtr<RequestPtr>& invite = transaction->m_Request;

    SmartPtr<MediaSessionPtr> replaced;
    const BytesList replaces = invite->getCustomHeaderValue(Bytes("replaces"));
    if (replaces.Count() > 1) {
        answer(transaction, 400, "Bad Request");
        return;
    }
    if (replaces.Count() == 1) {
        const Bytes& value = replaces[0];
        // Every session is asked, so that a value two of them claim is
        // refused rather than given to the first.
        int claims = 0;
        const Container::List<SmartPtr<MediaSessionPtr>> sessions = m_Sessions;
        for (const SmartPtr<MediaSessionPtr>& session : sessions) {
            if (!session->Replaces(value)) continue;
            ++claims;
            replaced = session;
        }
        if (claims != 1) {
            answer(transaction, 481, "Call/Transaction Does Not Exist");
            return;
        }
    }

    SmartPtr<MediaSessionPtr> session = newSession();
    if (!session->Initialize(SmartPtr<StackPtr>(m_Stack), transaction)) {
        answer(transaction, 488, "Not Acceptable Here");
        return;
    }
    session->setReplacesMediaSession(replaced);
    m_Sessions.Append(session);
}

SmartPtr<MediaSessionPtr> ManagerPtr::getSession(const SmartPtr<UriPtr>& uri) {
    OVRA_ASSERT(!uri.isNull(), "URI is 0");
    OVRA_ASSERT(m_Stack, "Stack is 0");
    if (uri.isNull()) return SmartPtr<MediaSessionPtr>();
    const Container::List<SmartPtr<MediaSessionPtr>>& sessions = m_Sessions;
    for (const SmartPtr<MediaSessionPtr>& session : sessions)
        for (const SmartPtr<UriPtr>& known : session->m_RemoteUris)
            if (sameUri(known, uri)) return session;
    return SmartPtr<MediaSessionPtr>();
}

SmartPtr<MediaSessionPtr> ManagerPtr::getCreateSession(const SmartPtr<UriPtr>& uri) {
    OVRA_ASSERT(!uri.isNull(), "URI is 0");
    OVRA_ASSERT(m_Stack, "Stack is 0");
    if (uri.isNull() || !m_Stack) return SmartPtr<MediaSessionPtr>();
    if (m_Stack->m_ServerSettings.isMMTelEnabled()) {
        SmartPtr<MediaSessionPtr> listed = getSession(uri);
        if (!listed.isNull()) return listed;
    }
    SmartPtr<MediaSessionPtr> session = newSession();
    if (!session->Initialize(SmartPtr<StackPtr>(m_Stack), uri)) return SmartPtr<MediaSessionPtr>();
    m_Sessions.Append(session);
    return session;
}

void ManagerPtr::cbClosed(SmartPtr<MediaSessionPtr> session) {
    // A session is listed once, and sessions close about in the order they
    // came: the walk ends at the first match, near the front under load.
    for (auto it = m_Sessions.begin(), end = m_Sessions.end(); it != end; ++it) {
        if (Container::Detail::equalValues(*it, session)) {
            it.Remove();
            return;
        }
    }
}

void ManagerPtr::cbNewMedia(SmartPtr<MediaSessionPtr> session, SmartPtr<RequestPtr> request) {
    if (request.isNull()) return;
    const BytesList partyIds = request->getCustomHeaderValue(Bytes("remote-party-id"));
    SmartPtr<UriPtr> remote;
    if (!partyIds.isEmpty() && partyIds[0].Find("privacy=full", 0, case_insensitive) >= 0)
        remote = parseUri(Bytes(kAnonymousUri));
    else if (!request->getFrom().isNull())
        remote = request->getFrom()->getUri();
    Bytes partyId;
    for (const Bytes& value : partyIds) {
        if (value.isEmpty()) continue;
        partyId = value;
        break;
    }
    incomingMedia(session, remote, request, partyId, Events::CallDirect);
}

void ManagerPtr::setIndexUriMapAndSubscribe(const Container::Map<int, Bytes>& map) {
    const Container::List<SmartPtr<MediaSessionPtr>> sessions = m_Sessions;
    for (const SmartPtr<MediaSessionPtr>& session : sessions) {
        session->setIndexUriMap(map);
        session->subscribeConferenceUri();
    }
}

bool ManagerPtr::setDisplaynameForUri(SmartPtr<UriPtr>& uri,
                                      const Container::List<SmartPtr<UriHeaderPtr>>& identities,
                                      const Container::List<Bytes>& preferred,
                                      const Container::List<ServerSettings::PrefDisplayname>& order) {
    if (uri.isNull()) return false;
    for (ServerSettings::PrefDisplayname source : order) {
        switch (source) {
        case ServerSettings::DisplaynameAssertedSip:
        case ServerSettings::DisplaynameAssertedTel: {
            const SmartPtr<UriPtr> match = DisplayName::firstOfScheme(
                DisplayName::headerUris(identities), source == ServerSettings::DisplaynameAssertedSip,
                [](const UriPtr& candidate) { OVRA_INFO << "Identity " << candidate.toMaskedString(false); });
            if (match.isNull()) break;
            // Only a missing name falls back to the user part here.
            uri->setDisplayName(match->DisplayName().isNull() ? match->Username() : match->DisplayName());
            return true;
        }
        case ServerSettings::DisplaynamePreferredSip:
        case ServerSettings::DisplaynamePreferredTel: {
            const SmartPtr<UriPtr> match =
                DisplayName::firstOfScheme(DisplayName::parsedUris(preferred),
                                           source == ServerSettings::DisplaynamePreferredSip, [](const UriPtr&) {});
            if (match.isNull()) break;
            uri->setDisplayName(match->DisplayName().isEmpty() ? match->Username() : match->DisplayName());
            return true;
        }
        default:
            // Any set name counts, even an empty one.
            if (!uri->DisplayName().isNull()) return true;
            break;
        }
    }
    return false;
}

}  // namespace Dialogs
}  // namespace Sip
}  // namespace Ovra
