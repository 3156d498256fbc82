#pragma once

#include "ovra/container/list.h"
#include "ovra/core/refcount.h"
#include "ovra/events/signal.h"
#include "ovra/presence/document.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Mime {
class Message;
}
namespace Sip {
class UriPtr;
}
namespace Xml {
class Element;
}

namespace Xdm {
namespace Rlmi {

// One listed resource: identity, display name, subscription state and its
// last presence document (null until one arrives).
class ResourcePtr : public Core::RefCountable {
public:
    enum state_t { StateActive = 0, StatePending = 1, StateUnset = 2 };

    ResourcePtr();
    ~ResourcePtr() override;

    void setUri(const Core::Refcounting::SmartPtr<Sip::UriPtr>& uri);
    void setName(const Bytes& name) { m_Name = name; }
    void setState(state_t state) { m_State = state; }
    void setPresence(const Presence::Document& presence) { m_Presence = presence; }

    const Core::Refcounting::SmartPtr<Sip::UriPtr>& Uri() const { return m_Uri; }
    const Bytes& Name() const { return m_Name; }
    state_t State() const { return m_State; }
    const Presence::Document& getPresence() const { return m_Presence; }

private:
    Core::Refcounting::SmartPtr<Sip::UriPtr> m_Uri;
    Bytes m_Name;
    state_t m_State;
    Presence::Document m_Presence;
};

using ResourceRef = Core::Refcounting::SmartPtr<ResourcePtr>;

// Keeps the resources of a resource-list subscription from its
// notifications: the RLMI part adds, updates and removes resources, the PIDF
// parts carry their presence. Every change is signalled at once.
class Handler {
public:
    Handler();
    ~Handler();
    Handler(const Handler&) = delete;
    Handler& operator=(const Handler&) = delete;

    bool Consume(const Mime::Message& message);
    bool ConsumeRlmi(const Xml::Element& list);
    bool handleResource(const Xml::Element& resource);
    bool ConsumePidf(const Xml::Element& presence);

    Container::List<ResourceRef> getResources() const { return m_Resources; }
    int Version() const { return m_Version; }
    bool isFullState() const { return m_FullState; }

    Events::Signal1<ResourceRef> ResourceAdded;
    Events::Signal1<ResourceRef> StateUpdated;
    Events::Signal1<ResourceRef> PresenceUpdated;
    Events::Signal1<ResourceRef> ResourceRemoved;
    Events::Signal0 Flush;
    Events::Signal0 OutOfSync;

private:
    enum class PidfOutcome { Applied, Failed, NotListed };
    PidfOutcome applyPidf(const Xml::Element& presence);
    ResourceRef find(const Core::Refcounting::SmartPtr<Sip::UriPtr>& uri) const;

    int m_Version;
    bool m_FullState;
    Container::List<ResourceRef> m_Resources;
};

}  // namespace Rlmi
}  // namespace Xdm
}  // namespace Ovra
