#pragma once

#include <cstdlib>
#include <string>

namespace SipStackTest {

// What a loopback peer writes: one request as text, addressed to the stack.
struct PeerRequest {
    std::string method = "OPTIONS";
    std::string user = "alice";
    std::string branch = "z9hG4bK-peer-1";
    std::string toTag;
    std::string callId = "call-1@127.0.0.1";
    unsigned int cseq = 1;
    std::string cseqMethod;  // the method's when empty
    std::string transport = "UDP";
    unsigned short peerPort = 0;
    unsigned short stackPort = 0;
    std::string extraHeaders;  // whole lines with their CRLF
    std::string body;

    std::string text() const {
        std::string t = method + " sip:" + user + "@127.0.0.1:" + std::to_string(stackPort) +
                        " SIP/2.0\r\n";
        t += "Via: SIP/2.0/" + transport + " 127.0.0.1:" + std::to_string(peerPort) +
             ";branch=" + branch + "\r\n";
        t += "From: <sip:bob@127.0.0.1>;tag=peer-from-tag\r\n";
        t += "To: <sip:" + user + "@127.0.0.1>" + (toTag.empty() ? "" : ";tag=" + toTag) + "\r\n";
        t += "Call-ID: " + callId + "\r\n";
        t += "CSeq: " + std::to_string(cseq) + " " + (cseqMethod.empty() ? method : cseqMethod) +
             "\r\n";
        t += "Max-Forwards: 70\r\n" + extraHeaders;
        t += "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
        return t;
    }
};

// The status line's code of a response text, 0 for a request.
inline int statusOf(const std::string& text) {
    if (text.compare(0, 8, "SIP/2.0 ") != 0) return 0;
    return std::atoi(text.c_str() + 8);
}

inline std::string reasonOf(const std::string& text) {
    const size_t end = text.find("\r\n");
    return statusOf(text) == 0 || end == std::string::npos || end < 12 ? std::string()
                                                                        : text.substr(12, end - 12);
}

// The status line past "SIP/2.0 ": code and reason.
inline std::string reasonLine(const std::string& text) {
    const size_t end = text.find("\r\n");
    return statusOf(text) == 0 || end == std::string::npos ? std::string() : text.substr(8, end - 8);
}

// The first value of a header by its full name, empty when absent.
inline std::string headerOf(const std::string& text, const std::string& name) {
    const std::string key = "\r\n" + name + ": ";
    const size_t at = text.find(key);
    if (at == std::string::npos) return std::string();
    const size_t from = at + key.size();
    return text.substr(from, text.find("\r\n", from) - from);
}

inline std::string toTagOf(const std::string& text) {
    const std::string to = headerOf(text, "To");
    const size_t at = to.find(";tag=");
    if (at == std::string::npos) return std::string();
    const std::string rest = to.substr(at + 5);
    return rest.substr(0, rest.find(';'));
}

// A response to a request text as a UAS writes it: Via, From, To (with a
// tag of ours when it has none), Call-ID and CSeq copied; extraHeaders are
// whole lines with their CRLF.
inline std::string answerText(const std::string& request, int code, const std::string& reason,
                              const std::string& extraHeaders = "") {
    std::string to = headerOf(request, "To");
    if (toTagOf(request).empty()) to += ";tag=uas-tag";
    return "SIP/2.0 " + std::to_string(code) + " " + reason + "\r\n" +
           "Via: " + headerOf(request, "Via") + "\r\n" +
           "From: " + headerOf(request, "From") + "\r\n" +
           "To: " + to + "\r\n" +
           "Call-ID: " + headerOf(request, "Call-ID") + "\r\n" +
           "CSeq: " + headerOf(request, "CSeq") + "\r\n" + extraHeaders +
           "Content-Length: 0\r\n\r\n";
}

// The branch parameter of the top Via.
inline std::string branchOf(const std::string& text) {
    const std::string via = headerOf(text, "Via");
    const size_t at = via.find("branch=");
    if (at == std::string::npos) return std::string();
    const std::string rest = via.substr(at + 7);
    return rest.substr(0, rest.find(';'));
}

}  // namespace SipStackTest
