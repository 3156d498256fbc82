#include "tests/interop/driver/driver.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include "ovra/net/qt/factory.h"
#include "ovra/sdp/media_helper.h"
#include "ovra/sip/sessions/call/ss_call.h"
#include "ovra/sip/sessions/manager/ss_session_manager.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/uriparser.h"

namespace Interop {

using Ovra::Bytes;

namespace {

std::string str(const Bytes& b) {
    return b.isEmpty() ? std::string() : std::string(b.Ptr(), b.Length());
}

}  // namespace

Driver::Driver() : m_Stack(new Ovra::Sip::StackPtr) {
    Ovra::Events::Connect(m_Stack->proxyLost, this, &Driver::onProxyLost);
    Ovra::Events::Connect(m_Stack->unmatchedResponse, this, &Driver::onUnmatchedResponse);
    Ovra::Events::Connect(m_Stack->incomingRequestFilter, this, &Driver::onIncomingRequestFilter);
    Ovra::Events::Connect(m_Stack->unmatchedRequest, this, &Driver::onUnmatchedRequest);
    Ovra::Events::Connect(m_Stack->fileTransferInvite, this, &Driver::onFileTransferInvite);
}

Driver::~Driver() { stop(); }

Ovra::Sip::ServerSettings Driver::settingsFor(const Description& d) {
    return Corlen::SipService::StackSetup::settingsFor(d);
}

Ovra::Sip::Identity Driver::identityFor(const Description& d) {
    return Corlen::SipService::StackSetup::identityFor(d);
}

bool Driver::start(const Description& d, SmartPtr<Ovra::Net::FactoryPtr> factory) {
    if (!Corlen::SipService::StackSetup::start(m_Stack, d, factory)) {
        note("initialize failed");
        return false;
    }
    m_Running = true;
    Ovra::Events::Connect(m_Stack->getDialogManager()->incomingMedia, this, &Driver::onIncomingMedia);
    note("initialized", std::to_string(sipPort()));
    return true;
}

void Driver::stop() {
    if (!m_Running) return;
    m_Running = false;
    m_Stack->stopKeepalive();
    // Sessions a case left behind let go of the stack with its end.
    m_Stack->Terminate();
    note("terminated");
}

unsigned short Driver::sipPort() const { return m_Stack->listeningAddress().getPort(); }

void Driver::note(const std::string& name, const std::string& detail) {
    if (!m_Recording) return;
    m_Events.push_back({Ovra::Events::TimeStamp(), name, detail});
}

void Driver::onProxyLost(SmartPtr<Ovra::Sip::StackPtr>) { note("proxyLost"); }

void Driver::onUnmatchedResponse(SmartPtr<Ovra::Sip::ResponsePtr> response) {
    note("unmatchedResponse", response.isNull() ? std::string() : std::to_string(response->StatusCode()));
}

void Driver::onIncomingRequestFilter(SmartPtr<Ovra::Sip::RequestPtr> request, bool&) {
    note("incomingRequestFilter", request.isNull() ? std::string() : str(request->getMethod()));
}

void Driver::onUnmatchedRequest(SmartPtr<Ovra::Sip::RequestPtr> request, bool&) {
    note("unmatchedRequest", request.isNull() ? std::string() : str(request->getMethod()));
}

void Driver::onFileTransferInvite(SmartPtr<Ovra::Sip::IST>) { note("fileTransferInvite"); }

void Driver::onIncomingMedia(SmartPtr<Ovra::Sip::Dialogs::MediaSessionPtr> session,
                             const SmartPtr<Ovra::Sip::UriPtr>& remote,
                             const SmartPtr<Ovra::Sip::RequestPtr>&, const Bytes& partyId) {
    if (m_Recording) {
        m_IncomingMedia.push_back(session);
        note("incomingMedia",
             (remote.isNull() ? std::string() : str(remote->toString(false))) + " " + str(partyId));
    }
    if (!m_AnswerCalls || session.isNull() || session->getCall().isNull()) return;
    Ovra::Sdp::Helpers::AVMedia audio(session->m_OurSdp, Ovra::Sdp::Types::AV_Audio, 0);
    audio.setPort(static_cast<unsigned short>(sipPort() + 2));
    audio.setProtocol(Bytes("RTP/AVP"));
    audio.setCodec(Ovra::Sdp::Helpers::Codec(0));
    audio.setDirection(Ovra::Sdp::Types::SendRecv);
    session->getCall()->voteYes();
}

std::string Driver::jsonLines() const {
    std::string out;
    if (m_Events.empty()) return out;
    const Ovra::Events::TimeStamp& first = m_Events.front().at;
    for (const Event& e : m_Events) {
        QJsonObject o;
        o["ms"] = static_cast<double>(e.at.DifferenceInMilliseconds(first));
        o["event"] = QString::fromStdString(e.name);
        o["detail"] = QString::fromStdString(e.detail);
        out += QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString() + "\n";
    }
    return out;
}

}  // namespace Interop
