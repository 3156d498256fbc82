#pragma once

#include <QString>

#include "ovra/core/refcount.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Sip {
class UriPtr;
}
}  // namespace Ovra

// Text between the program's strings and the signalling library's byte
// strings, in UTF-8 both ways.
Ovra::Bytes QSTB(const QString& text);
QString BTQS(const Ovra::Bytes& bytes);
// A SIP address as text ("sip:user@host"); with displayName the display
// name goes in front. Empty for a null address.
QString UTQS(const Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::UriPtr>& uri, bool displayName);
