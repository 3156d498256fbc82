// The Call-Info reader on arbitrary bytes: the input is split at NUL bytes
// into header values, as if each came on its own Call-Info line. Every URI
// stored is non-empty and no "*" index is ever stored.
#include <cstddef>
#include <cstdint>

#include "ovra/sip/services/callinfo/call_info_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Ovra::Container::List<Ovra::Bytes> values;
    size_t start = 0;
    for (size_t i = 0; i <= size; ++i) {
        if (i == size || data[i] == 0) {
            values.Append(Ovra::Bytes::Copy(reinterpret_cast<const char*>(data + start),
                                            static_cast<int>(i - start)));
            start = i + 1;
        }
    }
    const Ovra::Sip::Service::CallInfoReading reading = Ovra::Sip::Service::readCallInfo(values);
    for (auto it = reading.appearances.begin(); it != reading.appearances.end(); ++it) {
        if (it.value().isEmpty() || it.key() == -1) __builtin_trap();
    }
    return 0;
}
