#include "ovra/sip/call/caller.h"

#include "ovra/core/log.h"
#include "ovra/sip/display_name.h"
#include "ovra/sip/sessions/manager/ss_session_manager.h"
#include "ovra/sip/sessions/ss_sip_media.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/uriheader.h"

OVRA_LOG_SOURCE("ovra/sip/call/caller")

namespace Ovra {
namespace Sip {
namespace Call {

using Core::Refcounting::SmartPtr;

CallerPtr::CallerPtr() = default;
CallerPtr::~CallerPtr() = default;

Bytes CallerPtr::reservedText() const { return Bytes(); }

void CallerPtr::reservedAction() {}

SmartPtr<Dialogs::MediaSessionPtr> CallerPtr::initializeSession(const UriRef& uri) const {
    Dialogs::ManagerPtr* manager = m_Stack.isNull() ? nullptr : m_Stack.Raw()->getDialogManager();
    if (!manager) return SmartPtr<Dialogs::MediaSessionPtr>();
    return manager->getCreateSession(uri);
}

bool CallerPtr::setDisplaynameForUri(UriRef& uri, const Container::List<SmartPtr<UriHeaderPtr>>& identities,
                                     const Container::List<Bytes>& preferred) const {
    if (uri.isNull() || uri->isAnonymous() || m_Stack.isNull()) return false;
    const DisplayName::UriList asserted = DisplayName::headerUris(identities);
    const DisplayName::UriList preferredUris = DisplayName::parsedUris(preferred);
    for (ServerSettings::PrefDisplayname source : m_Stack->m_ServerSettings.getDisplaynameSourceOrder()) {
        switch (source) {
        case ServerSettings::DisplaynameOwn:
            if (!uri->DisplayName().isEmpty()) return true;
            break;
        case ServerSettings::DisplaynameAssertedSip:
        case ServerSettings::DisplaynameAssertedTel:
            if (setDisplayname(uri, asserted, source == ServerSettings::DisplaynameAssertedSip)) return true;
            break;
        case ServerSettings::DisplaynamePreferredSip:
        case ServerSettings::DisplaynamePreferredTel:
            if (setDisplayname(uri, preferredUris, source == ServerSettings::DisplaynamePreferredSip)) return true;
            break;
        default:
            break;
        }
    }
    return false;
}

bool CallerPtr::setDisplayname(UriRef& uri, const Container::List<UriRef>& candidates, bool sip) const {
    if (uri.isNull()) return false;
    const UriRef match = DisplayName::firstOfScheme(candidates, sip, [](const UriPtr& candidate) {
        OVRA_INFO << "Candidate: " << candidate.toMaskedString(true);
    });
    if (match.isNull()) return false;
    uri->setDisplayName(match->DisplayName().isEmpty() ? match->Username() : match->DisplayName());
    OVRA_INFO << "Named: " << uri->toMaskedString(true);
    return true;
}

}  // namespace Call
}  // namespace Sip
}  // namespace Ovra
