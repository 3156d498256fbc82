#include "platform/corlen/sip_service/dialog_info.h"

#include <algorithm>
#include <cctype>

#include "ovra/string/encodings/encodings.h"
#include "ovra/xml/element.h"
#include "ovra/xml/parser.h"
#include "platform/corlen/sip_service/event_document.h"

namespace Corlen {
namespace SipService {

using Ovra::Bytes;
using EventDocument::attribute;
using EventDocument::trimmed;

namespace {

const char kNamespace[] = "urn:ietf:params:xml:ns:dialog-info";

bool stateNamed(const std::string& name, LineDialog::State& state) {
    static const struct {
        const char* name;
        LineDialog::State state;
    } kStates[] = {{"trying", LineDialog::State::Trying},       {"proceeding", LineDialog::State::Proceeding},
                   {"early", LineDialog::State::Early},         {"confirmed", LineDialog::State::Confirmed},
                   {"terminated", LineDialog::State::Terminated}};
    for (const auto& entry : kStates)
        if (name == entry.name) {
            state = entry.state;
            return true;
        }
    return false;
}

}  // namespace

bool DialogInfo::read(const Bytes& document) {
    m_Dialogs.clear();
    m_Full = true;
    m_Version = -1;
    if (document.isEmpty()) return false;
    Ovra::Xml::Parser parser;
    const Ovra::Xml::Element root = parser.parseDetectEncoding(document, Ovra::Strings::Encodings::Utf8);
    if (root.isNull() || root.Name() != Bytes("dialog-info") || root.Namespace() != Bytes(kNamespace))
        return false;
    const std::string state = attribute(root, "state");
    if (state != "full" && state != "partial") return false;
    m_Full = state == "full";
    m_Version = EventDocument::version(root);
    for (const Ovra::Xml::Element& child : root.Children()) {
        if (child.Name() != Bytes("dialog") || child.Namespace() != Bytes(kNamespace)) continue;
        if (m_Dialogs.size() == kMaxDialogs) {
            m_Dialogs.clear();
            return false;
        }
        LineDialog dialog;
        dialog.id = attribute(child, "id");
        // RFC 4235: id and state are required.
        const Ovra::Xml::Element stateElement = child.getChild(Bytes("state"), Bytes(kNamespace));
        if (dialog.id.empty() || stateElement.isNull() || !stateNamed(trimmed(stateElement.Text()), dialog.state))
            continue;
        dialog.initiator = attribute(child, "direction") == "initiator";
        dialog.callId = attribute(child, "call-id");
        dialog.localTag = attribute(child, "local-tag");
        dialog.remoteTag = attribute(child, "remote-tag");
        const Ovra::Xml::Element remote = child.getChild(Bytes("remote"), Bytes(kNamespace));
        const Ovra::Xml::Element identity =
            remote.isNull() ? Ovra::Xml::Element() : remote.getChild(Bytes("identity"), Bytes(kNamespace));
        if (!identity.isNull()) {
            dialog.remoteIdentity = trimmed(identity.Text());
            dialog.remoteDisplay = attribute(identity, "display");
        }
        m_Dialogs.push_back(dialog);
    }
    return true;
}

void DialogInfo::applyTo(std::vector<LineDialog>& known) const {
    if (m_Full) known.clear();
    for (const LineDialog& dialog : m_Dialogs) {
        const auto same = std::find_if(known.begin(), known.end(),
                                       [&](const LineDialog& other) { return other.id == dialog.id; });
        if (same != known.end()) known.erase(same);
        if (dialog.state != LineDialog::State::Terminated && known.size() < kMaxDialogs) known.push_back(dialog);
    }
}

LineState DialogInfo::stateOf(const std::vector<LineDialog>& dialogs) {
    if (ringing(dialogs)) return LineState::Ringing;
    for (const LineDialog& dialog : dialogs)
        if (dialog.state == LineDialog::State::Confirmed) return LineState::InCall;
    return dialogs.empty() ? LineState::Idle : LineState::Calling;
}

const LineDialog* DialogInfo::ringing(const std::vector<LineDialog>& dialogs) {
    for (const LineDialog& dialog : dialogs)
        if (!dialog.initiator &&
            (dialog.state == LineDialog::State::Early || dialog.state == LineDialog::State::Proceeding))
            return &dialog;
    return nullptr;
}

long long EventDocument::version(const Ovra::Xml::Element& root) {
    const std::string version = attribute(root, "version");
    if (version.empty() || version.size() >= 19 ||
        !std::all_of(version.begin(), version.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }))
        return -1;
    return std::stoll(version);
}

}  // namespace SipService
}  // namespace Corlen
