// The server address and user name typed in the login window, on arbitrary
// text: an address is valid with a host and a port or invalid with a reason,
// a user is valid only without characters that change the requests.
#include <QString>

#include <cstddef>
#include <cstdint>

#include "platform/corlen/sip_service/server_address.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<int>(size));
    const Corlen::SipService::ServerAddress address = Corlen::SipService::ServerAddress::parse(text);
    if (address.valid && (address.host.isEmpty() || address.port == 0)) __builtin_trap();
    if (!address.valid && address.error.isEmpty()) __builtin_trap();
    const Corlen::SipService::SipUser user =
        Corlen::SipService::SipUser::parse(text, address.valid ? address.host : QStringLiteral("h"));
    if (user.valid) {
        const QString aor = user.addressOfRecord();
        if (aor.contains('\r') || aor.contains('\n') || aor.contains('>') || aor.count('@') != 1)
            __builtin_trap();
    }
    return 0;
}
