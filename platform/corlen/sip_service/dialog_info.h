#pragma once

#include <string>
#include <vector>

#include "ovra/string/bytes.h"

namespace Corlen {
namespace SipService {

// One dialog of a monitored user, as a dialog-info document (RFC 4235)
// gives it.
struct LineDialog {
    enum class State { Trying, Proceeding, Early, Confirmed, Terminated };
    std::string id;
    State state = State::Trying;
    // The monitored user started the dialog ("initiator").
    bool initiator = false;
    std::string callId;
    std::string localTag;
    std::string remoteTag;
    // The other party: its address and display name.
    std::string remoteIdentity;
    std::string remoteDisplay;
};

// What a monitored line is doing, summed up from its dialogs.
enum class LineState { Offline, Idle, Ringing, Calling, InCall };

// A dialog-info document: its version and whether it is the whole list
// ("full") or changes to the last one ("partial").
class DialogInfo {
public:
    // False for what is no dialog-info document; bounded: more than
    // kMaxDialogs dialogs are refused, as no line holds that many.
    bool read(const Ovra::Bytes& document);

    bool isFull() const { return m_Full; }
    long long version() const { return m_Version; }
    const std::vector<LineDialog>& dialogs() const { return m_Dialogs; }

    // Applies this document to the dialogs known so far: a full one
    // replaces them, a partial one updates them by id; ended dialogs go.
    void applyTo(std::vector<LineDialog>& known) const;
    // The line's state from its dialogs: a ringing call to the user comes
    // first, then a call in progress, then a call being made.
    static LineState stateOf(const std::vector<LineDialog>& dialogs);
    // The dialog a pick-up takes: the first call to the user that rings
    // (early or proceeding), null when none does.
    static const LineDialog* ringing(const std::vector<LineDialog>& dialogs);

    static const size_t kMaxDialogs = 64;

private:
    bool m_Full = true;
    long long m_Version = -1;
    std::vector<LineDialog> m_Dialogs;
};

}  // namespace SipService
}  // namespace Corlen
