#pragma once

#include <optional>
#include <string>

#include "ovra/string/bytes.h"

namespace Corlen {
namespace SipService {

// A registration-information document (RFC 3680, the "reg" event package)
// read for one address of record: whether the user has a registration
// that is up.
class RegistrationInfo {
public:
    // False for what is no reginfo document. At most kMaxRegistrations
    // registrations are read, as no address has more.
    bool read(const Ovra::Bytes& document, const std::string& aor);

    bool isFull() const { return m_Full; }
    long long version() const { return m_Version; }
    // Whether the address is registered; none when a partial document
    // leaves it unchanged. A full one that does not name it says no.
    std::optional<bool> registered() const { return m_Registered; }

    static const size_t kMaxRegistrations = 64;

private:
    bool m_Full = true;
    long long m_Version = -1;
    std::optional<bool> m_Registered;
};

}  // namespace SipService
}  // namespace Corlen
