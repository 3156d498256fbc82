// The canonical UUID text: 8-4-4-4-12 hexadecimal digits.
#include <cstdint>

#include "ovra/core/log.h"
#include "ovra/crypto/uuid.h"
#include "ovra/string/bytes.h"

OVRA_LOG_SOURCE("ovra/crypto/uuid")

%%{
    machine uuid_parser;

    action digit {
        const unsigned char c = static_cast<unsigned char>(fc);
        const unsigned value = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
        bytes[nibbles / 2] = static_cast<uint8_t>(bytes[nibbles / 2] << 4 | value);
        ++nibbles;
    }

    h = xdigit @digit;
    main := h{8} '-' h{4} '-' h{4} '-' h{4} '-' h{12};

    write data;
}%%

namespace Ovra {
namespace Crypto {

Uuid Uuid::Parse(const Bytes& text) {
    if (text.Length() != 36) {
        OVRA_ERROR << "Invalid length, expected UUID len is 36";
        return Uuid();
    }
    uint8_t bytes[16] = {};
    unsigned nibbles = 0;
    int cs;
    const char* p = text.Ptr();
    const char* pe = p + text.Length();

    %% write init;
    %% write exec;

    if (cs == uuid_parser_error) {
        OVRA_ERROR << "Parsing error";
        return Uuid();
    }
    if (cs < uuid_parser_first_final) {
        OVRA_ERROR << "Incomplete";
        return Uuid();
    }
    return Uuid(static_cast<uint32_t>(bytes[0]) << 24 | static_cast<uint32_t>(bytes[1]) << 16 |
                    static_cast<uint32_t>(bytes[2]) << 8 | bytes[3],
                static_cast<uint16_t>(bytes[4] << 8 | bytes[5]),
                static_cast<uint16_t>(bytes[6] << 8 | bytes[7]), bytes[8], bytes[9], bytes + 10);
}

}  // namespace Crypto
}  // namespace Ovra
