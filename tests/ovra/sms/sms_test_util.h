#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "ovra/string/bytes.h"
#include "tests/support/log_capture.h"

namespace SmsTest {

inline std::string text(const Ovra::Bytes& b) {
    return std::string(b.Ptr() ? b.Ptr() : "", b.Length());
}

inline Ovra::Bytes bytes(const std::string& s) {
    return Ovra::Bytes::Copy(s.data(), static_cast<int>(s.size()));
}

// "01 0a ff" and the like; spaces are ignored.
inline std::string fromHex(const std::string& hex) {
    std::string out, digits;
    for (char c : hex)
        if (c != ' ') digits += c;
    for (size_t i = 0; i + 1 < digits.size(); i += 2)
        out += static_cast<char>(std::stoi(digits.substr(i, 2), nullptr, 16));
    return out;
}

inline std::string toHex(const std::string& octets) {
    std::string out;
    char part[4];
    for (unsigned char c : octets) {
        std::snprintf(part, sizeof part, "%s%02X", out.empty() ? "" : " ", c);
        out += part;
    }
    return out;
}

inline std::string toHex(const Ovra::Bytes& b) { return toHex(text(b)); }

// The texts of the codec's own log lines at a level, prefix stripped.
inline std::vector<std::string> codecLines(const Ovra::Test::LogCapture& log, int level) {
    std::vector<std::string> out;
    const std::string source = "ovra/sms/sms(";
    for (const Ovra::Test::CapturedLine& line : log.lines()) {
        if (line.level != level || line.message.compare(0, source.size(), source) != 0) continue;
        const size_t first = line.message.find(": ");
        const size_t second = line.message.find(": ", first + 2);
        out.push_back(second == std::string::npos ? line.message : line.message.substr(second + 2));
    }
    return out;
}

// GSM 7-bit packing of septets, LSB first, starting fill bits into the
// first octet after the given prefix octets.
inline std::string packSeptets(const std::vector<unsigned char>& septets, const std::string& prefix = "",
                               unsigned fill = 0) {
    std::vector<unsigned char> out(prefix.begin(), prefix.end());
    const size_t start = 8 * out.size() + fill;
    const size_t bits = start + 7 * septets.size();
    out.resize((bits + 7) / 8, 0);
    for (size_t k = 0; k < septets.size(); ++k)
        for (unsigned b = 0; b < 7; ++b)
            if (septets[k] >> b & 1) {
                const size_t bit = start + 7 * k + b;
                out[bit / 8] |= static_cast<unsigned char>(1u << (bit % 8));
            }
    return std::string(out.begin(), out.end());
}

inline std::vector<unsigned char> asciiSeptets(const std::string& s) {
    return std::vector<unsigned char>(s.begin(), s.end());
}

inline std::string octet(unsigned value) { return std::string(1, static_cast<char>(value)); }

// SMS-DELIVER: first octet, TP-OA, TP-PID 0, TP-DCS, seven TP-SCTS octets,
// TP-UDL and the user data.
inline std::string deliver(unsigned first, unsigned dcs, unsigned udl, const std::string& ud,
                           const std::string& oa = fromHex("04 81 21 43")) {
    return octet(first) + oa + octet(0) + octet(dcs) + std::string(7, '\0') + octet(udl) + ud;
}

// RP-DATA from the network: reference, RP-OA "4412", empty RP-DA, TPDU.
inline std::string rpData(unsigned reference, const std::string& tpdu) {
    return octet(1) + octet(reference) + fromHex("03 91 44 21 00") + octet(static_cast<unsigned>(tpdu.size())) + tpdu;
}

// A concatenation header (UDHL 5, element 0) and GSM text after its fill bit.
// oa: the TP-OA (default "1234"); rpReference: the RP-DATA's reference.
inline std::string concatenatedPart(unsigned reference, unsigned parts, unsigned part, const std::string& s,
                                    const std::string& oa = fromHex("04 81 21 43"), unsigned rpReference = 9) {
    const std::string header = fromHex("05 00 03") + octet(reference) + octet(parts) + octet(part);
    const std::string ud = packSeptets(asciiSeptets(s), header, 1);
    return rpData(rpReference, deliver(0x40, 0x00, static_cast<unsigned>(7 + s.size()), ud, oa));
}

}  // namespace SmsTest
