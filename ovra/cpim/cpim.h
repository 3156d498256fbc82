#pragma once

#include "ovra/container/list.h"
#include "ovra/core/refcount.h"
#include "ovra/date/date.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Sip {
class UriPtr;
}

namespace CPIM {

// The Message/CPIM wrapper: CPIM header lines, an empty line and the
// encapsulated MIME content, which stays one opaque text.
class Message {
public:
    Message();
    ~Message();
    Message(const Message& other);
    Message& operator=(const Message& other);

    Bytes toString() const;
    // Fills the fields the text sets; true when the whole header block and
    // the empty line after it were read.
    bool Parse(const Bytes& text);

    Core::Refcounting::SmartPtr<Sip::UriPtr> From;
    Core::Refcounting::SmartPtr<Sip::UriPtr> To;
    Date DateTime;
    Bytes Subject;
    Bytes Content;
    Bytes MessageId;
    Container::List<Bytes> DispositionNotification;
};

}  // namespace CPIM
}  // namespace Ovra
