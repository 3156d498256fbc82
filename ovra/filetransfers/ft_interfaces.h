#pragma once

// The file-transfer interfaces the core library programs against. Only the
// descriptor of one file is here so far; completed with the controller and
// the transfer objects they belong to.

#include <cstdint>

#include "ovra/core/refcount.h"
#include "ovra/events/object.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Filetransfers {

// One file offered or received: filled by the application for an outgoing
// file, by the SDP reader for an incoming offer.
class DescriptorPtr : public Events::Object, public Core::RefCountable {
public:
    DescriptorPtr() = default;
    ~DescriptorPtr() override = default;

    // Direction attribute of the offered media line: 0 none, 1 "sendonly",
    // 2 "recvonly".
    int32_t direction = 0;
    // Plain, decoded file name.
    Bytes name;
    // MIME type and subtype, without parameters.
    Bytes type;
    // The "file-transfer-id" value.
    Bytes id;
    // SHA-1 digest in hexadecimal digits, without separators.
    Bytes hash;
    // Shown rather than stored: written as "file-disposition:render".
    bool render = false;
    // Bytes; -1 when unknown.
    int64_t size = -1;
    // A received "file-disposition" value, as it stands.
    Bytes disposition;
    // The application's own; never read here.
    bool userFlag = false;
};

}  // namespace Filetransfers
}  // namespace Ovra
