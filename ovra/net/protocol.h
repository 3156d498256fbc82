#pragma once

namespace Ovra {
namespace Net {
namespace Protocol {

// Transport of a connection or a Via header. The numbers are shared by the
// Via values and the transports, so they are fixed.
enum Type {
    Undecided = 0,  // a new Via, before the transport layer picks one
    TCP = 1,
    UDP = 2,
    TLS = 3,
};

}  // namespace Protocol
}  // namespace Net
}  // namespace Ovra
