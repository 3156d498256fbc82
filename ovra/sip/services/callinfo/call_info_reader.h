#pragma once

#include "ovra/container/list.h"
#include "ovra/container/map.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Sip {
namespace Service {

// What the Call-Info values of one NOTIFY tell: whether some appearance is
// progressing, active or held, and the conference subscription URI of each
// appearance index that names one.
struct CallInfoReading {
    bool busy = false;
    Container::Map<int, Bytes> appearances;
};

// Reads the values of the "call-info" header in arrival order. Malformed
// values never fail: what does not match is skipped.
CallInfoReading readCallInfo(const Container::List<Bytes>& values);

}  // namespace Service
}  // namespace Sip
}  // namespace Ovra
