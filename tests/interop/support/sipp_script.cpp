/*
 * Builds the steps of a sipp server scenario as XML text. Chained calls append receive, send,
 * pause or raw steps to one string, so the order of the calls is the order of the steps. steps()
 * adds a closing reference to the variables the checks assigned, and applyTo() passes the result
 * to a run under the STEPS field. The answers copy headers from the last message received, so an
 * expected request has to come before them.
 */
#include "tests/interop/support/sipp_script.h"

#include "tests/interop/support/sipp_text.h"

namespace Interop {

namespace {

// Inside an XML attribute, which would turn line breaks into spaces: they
// go as the expression's own escapes.
std::string attribute(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else if (c == '"') out += "&quot;";
        else out += c;
    }
    return out;
}

}  // namespace

std::string literalRegex(const std::string& text) {
    std::string out;
    for (char c : text) {
        // These are the characters with a meaning in an extended expression; a backslash makes
        // each match itself, so a.b becomes a\.b. Line breaks pass through unchanged and are
        // turned into escapes by attribute() once the text is given to expect().
        if (std::string("\\^$.|?*+()[]{}").find(c) != std::string::npos) out += '\\';
        out += c;
    }
    return out;
}

SippScript& SippScript::expect(const std::string& method, const std::vector<std::string>& regexps) {
    m_Steps += "  <recv request=\"" + method + "\">\n";
    if (!regexps.empty()) {
        m_Steps += "    <action>\n";
        for (const std::string& regexp : regexps) {
            // Numbered over the whole script, not per request: two checks on the first request are
            // check0 and check1, and the next request goes on with check2.
            const std::string variable = "check" + std::to_string(m_Variables.size());
            m_Variables.push_back(variable);
            m_Steps += "      <ereg regexp=\"" + attribute(regexp) +
                       "\" search_in=\"msg\" check_it=\"true\" assign_to=\"" + variable + "\"/>\n";
        }
        m_Steps += "    </action>\n";
    }
    m_Steps += "  </recv>\n";
    return *this;
}

SippScript& SippScript::answer(const std::string& status, const std::vector<std::string>& headers) {
    // Gives each answer() a To tag of its own, uas-1 and then uas-2. reply() leaves the count
    // alone because its caller picks the tag.
    ++m_Answers;
    m_Steps += "  <send>\n    <![CDATA[\n\n      SIP/2.0 " + status +
               "\n      [last_Via:]\n      [last_From:]\n      [last_To:];tag=uas-" +
               std::to_string(m_Answers) + "\n      [last_Call-ID:]\n      [last_CSeq:]\n";
    for (const std::string& header : headers) m_Steps += "      " + header + "\n";
    m_Steps += "      Content-Length: 0\n\n    ]]>\n  </send>\n";
    return *this;
}

SippScript& SippScript::reply(const std::string& status, const std::string& toTag,
                              const std::vector<std::string>& headers, const std::string& contentType,
                              const std::string& body) {
    m_Steps += "  <send>\n    <![CDATA[\n\n      SIP/2.0 " + status +
               "\n      [last_Via:]\n      [last_From:]\n      [last_To:]" +
               (toTag.empty() ? std::string() : ";tag=" + toTag) +
               "\n      [last_Call-ID:]\n      [last_CSeq:]\n      Contact: <sip:uas@[local_ip]:[local_port]>\n" +
               sippLines(headers);
    if (body.empty()) {
        m_Steps += "      Content-Length: 0\n\n";
    } else {
        // sippBody() writes one more line than the body has line feeds, so a trailing one would
        // send an extra blank line.
        std::string lines = body;
        while (!lines.empty() && lines.back() == '\n') lines.pop_back();
        // sipp fills in [len] from the body it really sends, so the dropped indentation does not
        // have to be counted here.
        m_Steps += "      Content-Type: " + contentType + "\n      Content-Length: [len]\n\n" + sippBody(lines);
    }
    m_Steps += "    ]]>\n  </send>\n";
    return *this;
}

SippScript& SippScript::pause(int ms) {
    m_Steps += "  <pause milliseconds=\"" + std::to_string(ms) + "\"/>\n";
    return *this;
}

SippScript& SippScript::raw(const std::string& xml) {
    m_Steps += xml;
    return *this;
}

std::string SippScript::steps() const {
    std::string out = m_Steps;
    // sipp refuses a scenario in which a variable is assigned but not used again; naming them all
    // here, as in check0,check1, counts as that use.
    if (!m_Variables.empty()) {
        std::string names;
        for (const std::string& v : m_Variables) names += (names.empty() ? "" : ",") + v;
        out += "  <Reference variables=\"" + names + "\"/>\n";
    }
    return out;
}

SippRun SippScript::applyTo(SippRun run) const {
    // This replaces the whole field list, so fields the caller had put into run are dropped from
    // the result.
    run.fields = {{"STEPS", steps()}};
    return run;
}

}  // namespace Interop
