#include "tests/interop/support/caller_script.h"

#include <cctype>

#include "tests/interop/support/sipp_messages.h"
#include "tests/interop/support/sipp_text.h"

namespace Interop {

namespace {

// sipp writes each line of the scenario with CRLF: the body's own line
// ends go, and so does a last line break, which would add an empty line.
std::string bodyLines(std::string body) {
    std::string out;
    for (char c : body)
        if (c != '\r') out += c;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return sippBody(out);
}

const char kProvisionals[] =
    "  <recv response=\"100\" optional=\"true\"/>\n"
    "  <recv response=\"180\" optional=\"true\"/>\n"
    "  <recv response=\"183\" optional=\"true\"/>\n";

}  // namespace

std::string CallerScript::request(const std::string& method, const std::string& branch,
                                  unsigned int cseq, const std::vector<std::string>& headers,
                                  const std::string& contentType, const std::string& body,
                                  bool withTag) const {
    std::string text = "  <send" + std::string(method == "ACK" ? "" : " retrans=\"500\"") +
                       ">\n    <![CDATA[\n\n      " + method +
                       " sip:alice@[remote_ip]:[remote_port] SIP/2.0\n"
                       "      Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=z9hG4bK-[pid]-" +
                       branch +
                       "\n      From: <sip:bob@[local_ip]:[local_port]>;tag=[pid]SIPpTag00[call_number]\n"
                       "      To: <sip:alice@[remote_ip]:[remote_port]>" +
                       std::string(withTag ? "[peer_tag_param]" : "") +
                       "\n      Call-ID: [call_id]\n      CSeq: " + std::to_string(cseq) + " " +
                       method +
                       "\n      Contact: <sip:bob@[local_ip]:[local_port]>\n      Max-Forwards: 70\n" +
                       sippLines(headers);
    if (body.empty()) {
        text += "      Content-Length: 0\n\n";
    } else {
        text += "      Content-Type: " + contentType + "\n      Content-Length: [len]\n\n" +
                bodyLines(body);
    }
    return text + "    ]]>\n  </send>\n";
}

CallerScript& CallerScript::invite(const std::vector<std::string>& headers,
                                   const std::string& contentType, const std::string& body) {
    m_CSeq = 1;
    m_Steps += request("INVITE", "inv1", m_CSeq, headers, contentType, body, false);
    return *this;
}

CallerScript& CallerScript::reInvite(const std::vector<std::string>& headers,
                                     const std::string& contentType, const std::string& body) {
    ++m_CSeq;
    m_Steps += request("INVITE", "inv" + std::to_string(m_CSeq), m_CSeq, headers, contentType,
                       body, true);
    return *this;
}

CallerScript& CallerScript::expectFinal(int status, const std::string& ackType,
                                        const std::string& ackBody) {
    m_Steps += kProvisionals;
    m_Steps += "  <recv response=\"" + std::to_string(status) + "\"/>\n";
    // A 2xx is acknowledged in a transaction of its own, any other final
    // answer in the INVITE's.
    const std::string branch =
        (status < 300 ? "ack" : "inv") + std::to_string(m_CSeq);
    m_Steps += request("ACK", branch, m_CSeq, {}, ackType, ackBody, true);
    if (status < 300) m_Dialog = true;
    return *this;
}

CallerScript& CallerScript::cancel(int afterStatus, int pauseMs) {
    // sipp takes no optional answer right before a send.
    if (afterStatus > 100)
        m_Steps += "  <recv response=\"" + std::to_string(afterStatus) + "\"/>\n";
    if (pauseMs > 0) pause(pauseMs);
    const std::string branch = "inv" + std::to_string(m_CSeq);
    m_Steps += request("CANCEL", branch, m_CSeq, {}, "", "", m_Dialog);
    m_Steps += "  <recv response=\"200\"/>\n  <recv response=\"487\"/>\n";
    m_Steps += request("ACK", branch, m_CSeq, {}, "", "", true);
    return *this;
}

CallerScript& CallerScript::expectBye() { return expectRequest("BYE"); }

CallerScript& CallerScript::expectRequest(const std::string& method, int timeoutMs) {
    const std::string timeout =
        timeoutMs > 0 ? " timeout=\"" + std::to_string(timeoutMs) + "\"" : std::string();
    m_Steps +=
        "  <recv request=\"" + method + "\"" + timeout + "/>\n"
        "  <send>\n    <![CDATA[\n\n      SIP/2.0 200 OK\n      [last_Via:]\n      [last_From:]\n"
        "      [last_To:]\n      [last_Call-ID:]\n      [last_CSeq:]\n      Content-Length: 0\n\n"
        "    ]]>\n  </send>\n";
    return *this;
}

CallerScript& CallerScript::expectUnanswered(const std::string& method) {
    m_Steps += "  <recv request=\"" + method + "\"/>\n";
    return *this;
}

CallerScript& CallerScript::bye() { return inDialog("BYE"); }

CallerScript& CallerScript::inDialog(const std::string& method, const std::vector<std::string>& headers,
                                     const std::string& contentType, const std::string& body, int status) {
    ++m_CSeq;
    std::string branch = method;
    for (char& c : branch) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    m_Steps += request(method, branch + std::to_string(m_CSeq), m_CSeq, headers, contentType, body, true);
    m_Steps += "  <recv response=\"" + std::to_string(status) + "\"/>\n";
    return *this;
}

CallerScript& CallerScript::pause(int ms) {
    m_Steps += "  <pause milliseconds=\"" + std::to_string(ms) + "\"/>\n";
    return *this;
}

std::string CallerScript::xml() const {
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n<scenario name=\"Scripted caller\">\n" +
           m_Steps + "</scenario>\n";
}

SippRun CallerScript::applyTo(SippRun run, const std::string& messagesLog) const {
    run.fields = {{"SCENARIO", xml()}};
    run.extra = sippMessageLogArguments(messagesLog);
    return run;
}

}  // namespace Interop
