#include "tests/interop/support/notifier_script.h"

#include "tests/interop/support/sipp_text.h"

namespace Interop {

namespace {

// A header name right after a line break matches in any letter case, as
// header names do (the writer sends the names of custom headers in lower
// case).
std::string escaped(const std::string& text) {
    std::string out;
    bool inName = false;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (inName && !letter && c != '-') inName = false;
        switch (c) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '"': out += "&quot;"; break;
        // sipp's regular expressions have no escape for a line break.
        case '\r':
        case '\n':
            out += "[[:space:]]";
            inName = true;
            break;
        default:
            if (inName && letter) {
                const char lower = static_cast<char>(c | 0x20);
                out += std::string("[") + lower + static_cast<char>(lower - 32) + "]";
            } else {
                out += c;
            }
        }
    }
    return out;
}

}  // namespace

NotifierScript& NotifierScript::expectSubscribe(const std::vector<std::string>& present,
                                                const std::vector<std::string>& absent) {
    const std::string n = std::to_string(++m_Subscribes);
    m_Steps += "  <recv request=\"SUBSCRIBE\">\n    <action>\n";
    if (m_Subscribes == 1) {
        m_Steps +=
            "      <ereg regexp=\".*\" search_in=\"hdr\" header=\"From:\" check_it=\"true\" "
            "assign_to=\"from\"/>\n"
            "      <ereg regexp=\".*\" search_in=\"hdr\" header=\"To:\" check_it=\"true\" "
            "assign_to=\"to\"/>\n"
            "      <ereg regexp=\"sips?:[^&gt;;]*\" search_in=\"hdr\" header=\"Contact:\" "
            "check_it=\"true\" assign_to=\"contact\"/>\n";
        m_Variables.insert(m_Variables.end(), {"from", "to", "contact"});
    }
    int check = 0;
    for (const std::string& r : present) {
        const std::string name = "s" + n + "_" + std::to_string(++check);
        m_Steps += "      <ereg regexp=\"" + escaped(r) +
                   "\" search_in=\"msg\" check_it=\"true\" assign_to=\"" + name + "\"/>\n";
        m_Variables.push_back(name);
    }
    for (const std::string& r : absent) {
        const std::string name = "s" + n + "_" + std::to_string(++check);
        m_Steps += "      <ereg regexp=\"" + escaped(r) +
                   "\" search_in=\"msg\" check_it_inverse=\"true\" assign_to=\"" + name + "\"/>\n";
        m_Variables.push_back(name);
    }
    m_Steps += "    </action>\n  </recv>\n";
    return *this;
}

NotifierScript& NotifierScript::answer(int status, const std::string& reason,
                                       const std::vector<std::string>& headers) {
    m_Steps += "  <send>\n    <![CDATA[\n\n      SIP/2.0 " + std::to_string(status) + " " + reason +
               "\n      [last_Via:]\n      [last_From:]\n      [last_To:]" +
               (m_Subscribes == 1 ? ";tag=notifier" : "") +
               "\n      [last_Call-ID:]\n      [last_CSeq:]\n"
               "      Contact: <sip:notifier@[local_ip]:[local_port]>\n" +
               sippLines(headers) + "      Content-Length: 0\n\n    ]]>\n  </send>\n";
    return *this;
}

NotifierScript& NotifierScript::notify(const std::string& event,
                                       const std::string& subscriptionState,
                                       const std::vector<std::string>& headers,
                                       const std::string& contentType, const std::string& body) {
    std::string text =
        "  <send>\n    <![CDATA[\n\n      NOTIFY [$contact] SIP/2.0\n"
        "      Via: SIP/2.0/[transport] [local_ip]:[local_port];branch=[branch]\n"
        "      From:[$to];tag=notifier\n      To:[$from]\n      Call-ID: [call_id]\n"
        "      CSeq: " +
        std::to_string(++m_Notifies) +
        " NOTIFY\n      Contact: <sip:notifier@[local_ip]:[local_port]>\n"
        "      Max-Forwards: 70\n      Event: " +
        event + "\n      Subscription-State: " + subscriptionState + "\n" + sippLines(headers);
    if (body.empty()) {
        text += "      Content-Length: 0\n\n";
    } else {
        text += "      Content-Type: " + contentType + "\n      Content-Length: [len]\n\n";
        text += sippBody(body);
    }
    m_Steps += text + "    ]]>\n  </send>\n";
    return *this;
}

NotifierScript& NotifierScript::expectAnswer(int status) {
    m_Steps += "  <recv response=\"" + std::to_string(status) + "\"/>\n";
    return *this;
}

NotifierScript& NotifierScript::pause(int ms) {
    m_Steps += "  <pause milliseconds=\"" + std::to_string(ms) + "\"/>\n";
    return *this;
}

std::string NotifierScript::xml() const {
    std::string references;
    for (const std::string& v : m_Variables) references += (references.empty() ? "" : ",") + v;
    return "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>\n<scenario name=\"Scripted notifier\">\n" +
           m_Steps +
           (references.empty() ? "" : "  <Reference variables=\"" + references + "\"/>\n") +
           "</scenario>\n";
}

}  // namespace Interop
