#pragma once

#include "ovra/core/refcount.h"
#include "ovra/events/object.h"
#include "ovra/events/signal.h"
#include "ovra/events/timer.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Sip {
class UriPtr;
}

namespace IsComposing {

// One party's typing indication. A non-zero refresh runs a timer; when it
// expires, TimeoutSignal is queued with this indication.
class InfoPtr : public Core::RefCountable, public Events::Object {
public:
    InfoPtr(Core::Refcounting::SmartPtr<Sip::UriPtr> sender, const Bytes& contentType,
            unsigned int refresh);
    ~InfoPtr() override;

    const Core::Refcounting::SmartPtr<Sip::UriPtr>& Sender() const { return m_Sender; }
    const Bytes& ContentType() const { return m_ContentType; }
    unsigned int Refresh() const { return m_Refresh; }

    // Restarts the cycle with a new refresh in seconds; 0 stops it quietly.
    bool setTimeout(unsigned int refresh);
    bool isActive() const;
    // The refresh timer, as armed.
    const Events::Timer& timer() const { return m_Timer; }
    // Indications of the same content type are the same, whoever sent them.
    bool operator==(const InfoPtr& other) const;

    void timeoutCb();

    Events::Signal1<Core::Refcounting::SmartPtr<InfoPtr> > TimeoutSignal;

private:
    Core::Refcounting::SmartPtr<Sip::UriPtr> m_Sender;
    Bytes m_ContentType;
    Events::Timer m_Timer;
    unsigned int m_Refresh;
};

class Parser {
public:
    Parser();
    virtual ~Parser();

    // False only for text that is not XML; the previous result then stays.
    bool parseDocument(const Bytes& text, Core::Refcounting::SmartPtr<Sip::UriPtr> sender);

    Core::Refcounting::SmartPtr<InfoPtr> Result;
};

// The application/im-iscomposing+xml document for our own typing state.
Bytes GenerateXML(const Bytes& contentType, bool active);

}  // namespace IsComposing
}  // namespace Ovra
