#pragma once

#include <string>
#include <vector>

#include "tests/interop/support/peers.h"

namespace Interop {

// A sipp user agent client written by the case (scenarios/scripted.xml
// carries it as its one field): an INVITE with the headers and body of the
// case, the final answer it waits for and the ACK, and then re-INVITEs,
// CANCELs and BYEs in the dialog. sipp's own log of the messages
// (sippMessageLogArguments) tells the case what the stack sent.
class CallerScript {
public:
    // The first INVITE, CSeq 1; extra header lines, and a body of
    // contentType when body is not empty.
    CallerScript& invite(const std::vector<std::string>& headers = {},
                         const std::string& contentType = "", const std::string& body = "");
    // A re-INVITE in the dialog with the next CSeq.
    CallerScript& reInvite(const std::vector<std::string>& headers = {},
                           const std::string& contentType = "", const std::string& body = "");
    // The final answer to the last INVITE (provisional responses before it
    // may come) and its ACK, which may carry a body (an answer to an offer
    // in the 2xx).
    CallerScript& expectFinal(int status, const std::string& ackType = "",
                              const std::string& ackBody = "");
    // The provisional response afterStatus (none for 100 or less), then the
    // CANCEL of the last INVITE, pauseMs after it: its 200, the INVITE's
    // 487 and their ACK.
    CallerScript& cancel(int afterStatus, int pauseMs = 0);
    // Our BYE, answered 200 "OK".
    CallerScript& expectBye();
    // A request of method in the dialog, answered 200 "OK"; with a timeout,
    // sipp fails when none comes in time.
    CallerScript& expectRequest(const std::string& method, int timeoutMs = 0);
    // A request of method in the dialog that sipp never answers.
    CallerScript& expectUnanswered(const std::string& method);
    // A BYE of the caller, answered 200.
    CallerScript& bye();
    // Another request of the caller in the dialog, with the next CSeq, and
    // its final answer of status.
    CallerScript& inDialog(const std::string& method, const std::vector<std::string>& headers = {},
                           const std::string& contentType = "", const std::string& body = "",
                           int status = 200);
    CallerScript& pause(int ms);

    std::string xml() const;
    // run (of scripted.xml) with this script, sipp logging the messages
    // to messagesLog.
    SippRun applyTo(SippRun run, const std::string& messagesLog) const;

private:
    std::string request(const std::string& method, const std::string& branch, unsigned int cseq,
                        const std::vector<std::string>& headers, const std::string& contentType,
                        const std::string& body, bool withTag) const;

    std::string m_Steps;
    unsigned int m_CSeq = 0;
    bool m_Dialog = false;
};

}  // namespace Interop
