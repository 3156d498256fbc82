#pragma once

#include <cstdint>

#include "ovra/core/refcount.h"
#include "ovra/events/object.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Filetransfers {

// One file to transfer, as the application or the offer describes it.
// The controller and the transfer objects of this interface are completed
// with the file transfer over MSRP.
class DescriptorPtr : public Events::Object, public Core::RefCountable {
public:
    DescriptorPtr() = default;
    ~DescriptorPtr() override = default;

    // 0 none, 1 "sendonly", 2 "recvonly", as the offer said.
    int32_t direction = 0;
    Bytes name;
    Bytes type;
    Bytes id;
    // SHA-1 as hexadecimal digits without separators.
    Bytes hash;
    // Shown rather than stored: the offer says "file-disposition: render".
    bool render = false;
    // -1: unknown.
    int64_t size = -1;
    Bytes disposition;
    bool userFlag = false;
};

}  // namespace Filetransfers
}  // namespace Ovra
