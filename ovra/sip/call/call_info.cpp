#include "ovra/core/log.h"
#include "ovra/sip/call/call.h"
#include "ovra/sip/managed_nict.h"
#include "ovra/sip/params.h"
#include "ovra/sip/sessions/call/ss_call.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/sipmes.h"

// INFO requests of a call and its session information.

OVRA_LOG_SOURCE("ovra/sip/call/call")

namespace Ovra {
namespace Sip {
namespace Call {

namespace {

const char kMediaControl[] = "application/media_control+xml";
const char kPictureFastUpdate[] =
    "<?xml version=\"1.0\" encoding=\"utf-8\" ?><media_control><vc_primitive><to_encoder>"
    "<picture_fast_update /></to_encoder></vc_primitive></media_control>";
const char kClientInfo[] = "x-vantrel-client-session-info";
const char kPlatformInfo[] = "vorq-session-info";

void setContentType(RequestPtr& request, const char* type) {
    ParamHeader contentType;
    contentType.setValue(Bytes(type));
    request.setContentType(contentType);
}

}  // namespace

bool CallPtr::SendInfo(Ovra::Call::info_type_t type) {
    if (m_Call.isNull() || m_Call->m_MediaSession.isNull() || !m_InfoTransaction.isNull()) return false;
    m_InfoTransaction = m_Call->m_MediaSession->createInfo();
    if (m_InfoTransaction.isNull() || m_InfoTransaction->m_Request.isNull()) {
        m_InfoTransaction = nullptr;
        return false;
    }
    RequestPtr& request = *m_InfoTransaction->m_Request.Raw();
    if (type == Ovra::Call::SessionInfo) {
        Bytes body;
        const char* separator = "";
        for (const Bytes& entry : sessionExtraInfo()) {
            body << separator << entry;
            separator = ", ";
        }
        if (body.isEmpty()) {
            m_InfoTransaction = nullptr;
            return false;
        }
        if (m_Call->hasXVantrelSessionInfo()) request.addCustomHeader(Bytes("Info-Package"), Bytes(kClientInfo));
        request.addCustomHeader(Bytes("X-Vantrel-Client-Session-Info"), body);
        request.addCustomHeader(Bytes("VORQ-Session-Info"), body);
        request.setBody(body);
        setContentType(request, "application/vorq-session-info");
    } else if (type == Ovra::Call::PictureFastUpdate) {
        request.setBody(Bytes(kPictureFastUpdate));
        setContentType(request, kMediaControl);
    }
    const SmartPtr<ManagedNICTPtr> transaction = m_InfoTransaction;
    Events::Connect(transaction->failed, this, &CallPtr::cbInfoTrFail);
    Events::Connect(transaction->timeout, this, &CallPtr::cbInfoTrFail);
    Events::Connect(transaction->finalResponse, this, &CallPtr::cbInfoTrOk);
    if (transaction->Start()) return true;
    // Not sent, and maybe no outcome will come: the call is free again.
    OVRA_INFO << "INFO transaction failed";
    Events::Disconnect(transaction->failed, this, &CallPtr::cbInfoTrFail);
    Events::Disconnect(transaction->timeout, this, &CallPtr::cbInfoTrFail);
    Events::Disconnect(transaction->finalResponse, this, &CallPtr::cbInfoTrOk);
    m_InfoTransaction = nullptr;
    return false;
}

bool CallPtr::setSessionExtraInfo(const TextList& info) {
    if (m_Call.isNull() || m_Call->m_MediaSession.isNull()) return false;
    const TextList stored = m_Call->m_MediaSession->getSessionExtraInfo();
    bool differ = stored.Count() != info.Count();
    for (unsigned int i = 0; !differ && i < info.Count(); ++i) differ = stored[i] != info[i];
    if (differ) m_Call->m_MediaSession->setSessionExtraInfo(info);
    return differ;
}

CallPtr::TextList CallPtr::sessionExtraInfo() const {
    if (m_Call.isNull() || m_Call->m_MediaSession.isNull()) return TextList();
    return m_Call->m_MediaSession->getSessionExtraInfo();
}

void CallPtr::cbInfoReceived(PartRef, SmartPtr<RequestPtr> request) {
    if (request.isNull()) return;
    const CallRef self(this);
    if (request->getContentType().Value() == kMediaControl && m_State == Ovra::Call::Active) {
        sigPictureFastUpdate(self, Events::CallQueued);
        return;
    }
    const CustomHeaderMap& headers = request->getCustomHeaders();
    const Bytes client(kClientInfo);
    const Bytes platform(kPlatformInfo);
    if (headers.Contains(client) || headers.Contains(platform)) {
        TextList values = request->getCustomHeaderValue(client);
        if (values.isEmpty()) values = request->getCustomHeaderValue(platform);
        if (setSessionExtraInfo(values)) sigSessionInfoChanged(self, Events::CallQueued);
        return;
    }
    const TextList packages = request->getCustomHeaderValue(Bytes("info-package"));
    if (!packages.isEmpty() && packages[0].Find("x-vantrel-security-class", 0, case_insensitive) >= 0) {
        sigSecurityClass(self, packages[0], Events::CallQueued);
    }
}

void CallPtr::cbInfoTrFail(SmartPtr<ManagedNICTPtr>) {
    OVRA_INFO << "INFO transaction failed";
    m_InfoTransaction = nullptr;
}

void CallPtr::cbInfoTrOk(SmartPtr<ManagedNICTPtr>, SmartPtr<ResponsePtr>) {
    OVRA_INFO << "INFO transaction completed";
    m_InfoTransaction = nullptr;
}

}  // namespace Call
}  // namespace Sip
}  // namespace Ovra
