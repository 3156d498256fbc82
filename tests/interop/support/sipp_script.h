#pragma once

#include <string>
#include <vector>

#include "tests/interop/support/peers.h"

namespace Interop {

// The steps of a sipp UAS for uas_script.xml, written by the case: each
// request it waits for with the regular expressions its text must match
// (a mismatch fails sipp's run), and the answer to it.
class SippScript {
public:
    // A request of method; every regexp must match the whole message text.
    SippScript& expect(const std::string& method, const std::vector<std::string>& regexps = {});
    // Answers the last request: "200 OK" and more header lines.
    SippScript& answer(const std::string& status, const std::vector<std::string>& headers = {});
    // Answers the last request inside a dialog: the To tag toTag added
    // (none for a request that carries it already), more header lines, and
    // a body of contentType when body is not empty.
    SippScript& reply(const std::string& status, const std::string& toTag,
                      const std::vector<std::string>& headers = {}, const std::string& contentType = "",
                      const std::string& body = "");
    // Waits ms before the next step.
    SippScript& pause(int ms);
    // Steps of the case's own, as scenario XML.
    SippScript& raw(const std::string& xml);
    // run (of uas_script.xml) with these steps.
    SippRun applyTo(SippRun run) const;

    std::string steps() const;

private:
    std::string m_Steps;
    std::vector<std::string> m_Variables;
    int m_Answers = 0;
};

// A text as a POSIX extended regular expression that matches it literally.
std::string literalRegex(const std::string& text);

}  // namespace Interop
