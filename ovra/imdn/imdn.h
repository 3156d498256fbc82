#pragma once

#include "ovra/core/refcount.h"
#include "ovra/string/bytes.h"

namespace Ovra {
class Date;
namespace Sip {
class UriPtr;
}
namespace Xml {
class Element;
}

namespace IMDN {

// The kind of a disposition notification; the reader never yields 3.
enum ImdnType { ImdnDelivery = 0, ImdnDisplay = 1, ImdnProcessing = 2, ImdnNone = 4 };

// One notification read from a peer: about which message, of which kind,
// with which status ("delivered", "displayed", ...).
class ImdnPtr : public Core::RefCountable {
public:
    ImdnPtr(ImdnType type, const Bytes& messageId, const Bytes& status);
    ~ImdnPtr() override;

    ImdnType Type() const { return m_Type; }
    const Bytes& MessageId() const { return m_MessageId; }
    const Bytes& Status() const { return m_Status; }

private:
    ImdnType m_Type;
    Bytes m_MessageId;
    Bytes m_Status;
};

// The message/imdn+xml document saying that a received message was
// delivered (type 0) or displayed (type 1); the recipient must not be null.
Bytes GenerateXML(const Bytes& messageId, Core::Refcounting::SmartPtr<Sip::UriPtr> recipient,
                  const Date& date, ImdnType type);

class Parser {
public:
    Parser();
    virtual ~Parser();

    // False only for text that is not XML; the previous result then stays.
    bool parseDocument(const Bytes& text);
    ImdnType getStatus(const Xml::Element& root, Bytes& status) const;

    Core::Refcounting::SmartPtr<ImdnPtr> Result;
};

}  // namespace IMDN
}  // namespace Ovra
