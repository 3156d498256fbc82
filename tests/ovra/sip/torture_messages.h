#pragma once

// The RFC 4475 torture messages kept under tests/ovra/sip/rfc4475, byte for
// byte as the RFC's archive has them.
#include <fstream>
#include <iterator>
#include <string>

namespace SipTest {

inline std::string tortureMessage(const std::string& name) {
    std::ifstream in(std::string(OVRA_SIP_TORTURE_DATA) + "/" + name + ".sip", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace SipTest
