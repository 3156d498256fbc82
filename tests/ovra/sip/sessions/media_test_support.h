/*
 * Turns text into SIP messages and supplies a media part that logs what a session asks of it. Text
 * runs through the real parser, whose signals leave the finished message in a short-lived catcher.
 * Each handler of the recording part passes its call to one recorder, which adds the part's
 * current state and then runs a hook if a test has set one. Tests drain the log when they read it,
 * so each check covers only the calls since the last one.
 */
#pragma once

// Media-session tests: SIP messages read from text, and a media part that
// records every handler the session reaches, with the part's state at the
// time ("handleCommit@Active").

#include <functional>
#include <string>
#include <vector>

#include "ovra/sdp/media_helper.h"
#include "ovra/sip/mesparser.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/sessions/ss_sip_media_part.h"
#include "ovra/sip/sipmes.h"

namespace MediaTest {

using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Sip::MessagePtr;
using Ovra::Sip::RequestPtr;
using Ovra::Sip::ResponsePtr;
using Ovra::Sip::Dialogs::MediaPartPtr;
using Ovra::Sip::Dialogs::MediaPartState;
using Ovra::Sip::Dialogs::MediaSessionPtr;

// The length is passed explicitly, so a body with zero bytes in it is not cut short.
inline Bytes bytes(const std::string& s) { return Bytes(s.data(), static_cast<int>(s.size())); }

inline std::string str(const Bytes& b) {
    return b.isEmpty() ? std::string() : std::string(b.Ptr(), b.Length());
}

// Requests and responses land in the same base-class pointer. It stays null until something is
// parsed, and a later message replaces an earlier one.
class MessageCatcher : public Ovra::Events::Object {
public:
    void onRequest(SmartPtr<RequestPtr> r) { message = SmartPtr<MessagePtr>(r.Raw()); }
    void onResponse(SmartPtr<ResponsePtr> r) { message = SmartPtr<MessagePtr>(r.Raw()); }
    SmartPtr<MessagePtr> message;
};

// A whole message text, as it came off the wire.
inline SmartPtr<MessagePtr> parseText(const std::string& text) {
    Ovra::Sip::Parser parser;
    MessageCatcher catcher;
    Ovra::Events::Connect(parser.requestParsed, &catcher, &MessageCatcher::onRequest);
    Ovra::Events::Connect(parser.responseParsed, &catcher, &MessageCatcher::onResponse);
    // The result is read directly after this call without spinning the event loop, so it relies on
    // the parser emitting its signals before returning. If nothing is emitted, the caller gets
    // null.
    parser.ConsumeDatagram(bytes(text));
    return catcher.message;
}

// The start line and headers as given (CR LF added between lines), then the
// body with its Content-Length.
inline SmartPtr<MessagePtr> parseMessage(const std::string& head, const std::string& body) {
    // The head must end in CR LF itself, since the next header is attached directly to it. The
    // length counts bytes: a body of "v=0\r\n" gives 5.
    return parseText(head + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
}

inline std::string stateName(MediaPartState state) { return MediaPartPtr::StateName(state); }

// The overrides neither call the base handlers nor change m_State, so the recorded states are
// those the base class set around each call.
class PartDouble : public MediaPartPtr {
public:
    PartDouble() : MediaPartPtr(false) {}

    // Reports success without writing a description. The directions are logged as their enum
    // numbers; a test that needs a real audio section calls writeAudio().
    bool createSdpOffer(Ovra::Sdp::Types::Direction audio, Ovra::Sdp::Types::Direction video,
                        bool useStored) override {
        record("createSdpOffer(" + std::to_string(audio) + "," + std::to_string(video) + "," +
               (useStored ? "true" : "false") + ")");
        return true;
    }
    void handleClose(SmartPtr<MessagePtr> m) override {
        record(m.isNull() ? "handleClose(null)" : "handleClose");
    }
    void handleNewSdp(bool ack) override { record(ack ? "handleNewSdp(true)" : "handleNewSdp(false)"); }
    void handleRollback() override { record("handleRollback"); }
    // The hook runs after the entry is made. If it closes the session, the log still shows the
    // commit before the close.
    void handleCommit() override {
        record("handleCommit");
        if (onCommit) onCommit();
    }
    void handleStopAsking() override { record("handleStopAsking"); }
    // A null response is logged as status 0, so it can be told from every real answer.
    void handleAccept(SmartPtr<ResponsePtr> r) override {
        record("handleAccept(" + std::to_string(r.isNull() ? 0 : r->StatusCode()) + ")");
    }
    void handleReject(int code) override { record("handleReject(" + std::to_string(code) + ")"); }
    void handleIncoming() override { record("handleIncoming"); }
    // The cast is valid only after isResponse(). A 180 is logged as "handleProvisional(180)", a
    // PRACK request as "handleProvisional(PRACK)".
    void handleProvisional(SmartPtr<MessagePtr> m) override {
        if (m.isNull())
            record("handleProvisional(null)");
        else if (m->isResponse())
            record("handleProvisional(" +
                   std::to_string(static_cast<ResponsePtr*>(m.Raw())->StatusCode()) + ")");
        else
            record("handleProvisional(" + str(m->getMethod()) + ")");
    }
    void handleSessionWillBeUpdated() override { record("handleSessionWillBeUpdated"); }
    void handleInfo(SmartPtr<RequestPtr>) override { record("handleInfo"); }
    void handleRemoteEvent(const Bytes& e) override { record("handleRemoteEvent(" + str(e) + ")"); }

    void record(const std::string& call) {
        // Reads the state before the hook runs, as the hook may change it.
        calls.push_back(call + "@" + stateName(m_State));
        if (onCall) onCall(call);
    }
    // One audio line of ours (PCMU, sendrecv) on that port, written
    // through the audio view.
    void writeAudio(unsigned short port) {
        // The view edits the session's own description in place, so the part must be initialized
        // and m_OurSdp must be set beforehand.
        Ovra::Sdp::Helpers::AVMedia audio(m_MediaSession->m_OurSdp, Ovra::Sdp::Types::AV_Audio, 0);
        audio.setPort(port);
        audio.setProtocol(Bytes("RTP/AVP"));
        audio.setCodec(Ovra::Sdp::Helpers::Codec(0));
        audio.setDirection(Ovra::Sdp::Types::SendRecv);
    }
    std::vector<std::string> take() {
        std::vector<std::string> out;
        // Swapping empties the log, so a second take() in a row returns nothing.
        out.swap(calls);
        return out;
    }

    std::vector<std::string> calls;
    // Empty unless a test sets it. What it captures by reference must outlive the last commit.
    std::function<void()> onCommit;
    // Called with every handler's name, after it is recorded.
    std::function<void(const std::string&)> onCall;
};

}  // namespace MediaTest
