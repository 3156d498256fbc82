#pragma once

#include <string>
#include <vector>

namespace Interop {

// A sipp notifier scenario written by the case (scenarios/scripted.xml
// carries it as its one field): the SUBSCRIBEs it expects with ereg checks,
// its answers and the NOTIFYs it sends in the subscription's dialog.
class NotifierScript {
public:
    // The next SUBSCRIBE: present and absent are POSIX regular expressions
    // over the whole message (a "\r\n" in them matches any line break, and
    // a header name after it any letter case).
    NotifierScript& expectSubscribe(const std::vector<std::string>& present = {},
                                    const std::vector<std::string>& absent = {});
    // The answer to it; the first answer gives the To tag "notifier".
    NotifierScript& answer(int status, const std::string& reason,
                           const std::vector<std::string>& headers = {});
    // A NOTIFY in the dialog: CSeq counts up from 1.
    NotifierScript& notify(const std::string& event, const std::string& subscriptionState,
                           const std::vector<std::string>& headers = {},
                           const std::string& contentType = "", const std::string& body = "");
    NotifierScript& expectAnswer(int status = 200);
    NotifierScript& pause(int ms);

    std::string xml() const;

private:
    std::string m_Steps;
    std::vector<std::string> m_Variables;
    int m_Subscribes = 0;
    int m_Notifies = 0;
};

}  // namespace Interop
