#include "ovra/sms/sms.h"

#include <memory>
#include <new>
#include <vector>

#include "ovra/core/log.h"
#include "ovra/sms/sms_frames.h"
#include "ovra/string/encodings/encodings.h"
#include "ovra/string/mstring.h"

OVRA_LOG_SOURCE("ovra/sms/sms")

namespace Ovra {
namespace SMS {

namespace {

namespace Enc = Strings::Encodings;

const char* const kRpTypeNames[] = {"RP_UNKNOWN",    "RP_N_MS_DATA", "RP_N_MS_ACK",
                                    "RP_N_MS_ERROR", "RP_MS_N_DATA", "RP_MS_N_ACK",
                                    "RP_MS_N_ERROR"};
const char* const kTpTypeNames[] = {"TP_UNKNOWN",
                                    "TP_N_MS_SMS_DELIVER",
                                    "TP_N_MS_SMS_STATUS_REPORT",
                                    "TP_N_MS_SMS_SUBMIT_REPORT",
                                    "TP_MS_N_SMS_DELIVER_REPORT",
                                    "TP_MS_N_SMS_COMMAND",
                                    "TP_MS_N_SMS_SUBMIT",
                                    "TP_SMS_RESERVED"};

constexpr unsigned char kIeConcatenated8Bit = 0;

RpMessageType rpTypeOf(unsigned char firstOctet) {
    switch (firstOctet) {
    case 0: return RP_MS_N_DATA;
    case 1: return RP_N_MS_DATA;
    case 2: return RP_MS_N_ACK;
    case 3: return RP_N_MS_ACK;
    case 4: return RP_MS_N_ERROR;
    case 5: return RP_N_MS_ERROR;
    default: return RP_UNKNOWN;
    }
}

TpMessageType tpTypeOf(unsigned char firstOctet) {
    switch (firstOctet & 0x03) {
    case 0: return TP_N_MS_SMS_DELIVER;
    case 1: return TP_N_MS_SMS_SUBMIT_REPORT;
    case 2: return TP_N_MS_SMS_STATUS_REPORT;
    default: return TP_SMS_RESERVED;
    }
}

int charSetOf(unsigned char dcs) {
    switch (dcs) {
    case 0x00: return CHARSET_GSM7;
    case 0x04: return CHARSET_8BIT;
    case 0x08: return CHARSET_UCS2;
    default: return CHARSET_UNKNOWN;
    }
}

const char* charSetName(int charSet) {
    switch (charSet) {
    case CHARSET_GSM7: return "GSM7";
    case CHARSET_8BIT: return "8BIT";
    case CHARSET_UCS2: return "UCS2";
    default: return "UNKNOWN";
    }
}

// Each semi-octet, low half first, as its decimal number; the filler 15
// is no digit.
void appendSemiOctets(Bytes& digits, unsigned char octet) {
    for (const unsigned value : {octet & 0x0Fu, static_cast<unsigned>(octet >> 4)})
        if (value != 0x0F) digits << value;
}

// Big-endian UTF-16 to UTF-8; an odd last octet is no unit.
Bytes ucs2ToUtf8(const Bytes& octets) {
    const auto* p = reinterpret_cast<const unsigned char*>(octets.Ptr());
    std::vector<short> units;
    units.reserve(octets.Length() / 2);
    for (unsigned long i = 0; i + 1 < octets.Length(); i += 2)
        units.push_back(static_cast<short>((p[i] << 8) | p[i + 1]));
    const String text = String::Copy(units.data(), static_cast<int>(units.size()));
    return Enc::fromUnicode(text, Enc::Utf8, Enc::SkipInvalid);
}

// Septet k of GSM user data that starts fill bits into the octets.
unsigned char septetAt(const unsigned char* octets, unsigned long count, unsigned fill,
                       unsigned long k) {
    const unsigned long bit = fill + 7 * k;
    const unsigned long index = bit / 8;
    const unsigned shift = bit % 8;
    unsigned value = index < count ? octets[index] >> shift : 0;
    if (shift > 1 && index + 1 < count) value |= static_cast<unsigned>(octets[index + 1]) << (8 - shift);
    return static_cast<unsigned char>(value & 0x7F);
}

}  // namespace

SmsParserPtr::SmsParserPtr() = default;

SmsParserPtr::~SmsParserPtr() = default;

void SmsParserPtr::reset() {
    m_RpType = RP_UNKNOWN;
    m_TpType = TP_UNKNOWN;
    m_CharSet = CHARSET_UNKNOWN;
    m_RpMessageReference = -1;
    m_TpMessageReference = -1;
    m_RpOrigAddr = Bytes();
    m_RpDestAddr = Bytes();
    m_TpOrigAddr = Bytes();
    m_TpDestAddr = Bytes();
    m_StatusReportIndication = false;
    m_Truncated = false;
    m_ConcatReference = -1;
    m_ConcatParts = -1;
    m_ConcatSequence = -1;
}

void SmsParserPtr::pastTheEnd(const Bytes& frame) {
    // The byte string's own bounds check writes the line; the read yields 0.
    static_cast<void>(frame[frame.Length()]);
    m_Truncated = true;
}

bool SmsParserPtr::readOctet(Bytes& frame, unsigned char& out) {
    out = 0;
    if (m_Truncated) return false;
    if (frame.isEmpty()) {
        pastTheEnd(frame);
        return false;
    }
    out = static_cast<unsigned char>(frame[0]);
    frame.eatFromBeginning(1);
    return true;
}

bool SmsParserPtr::dropOctets(Bytes& frame, unsigned long n) {
    if (m_Truncated) return false;
    if (frame.Length() < n) {
        frame.eatFromBeginning(frame.Length());
        pastTheEnd(frame);
        return false;
    }
    frame.eatFromBeginning(n);
    return true;
}

bool SmsParserPtr::readOctets(Bytes& frame, unsigned long n, Bytes& out) {
    if (m_Truncated) return false;
    if (frame.Length() < n) {
        frame.eatFromBeginning(frame.Length());
        pastTheEnd(frame);
        return false;
    }
    out = frame.subString(0, static_cast<int>(n));
    frame.eatFromBeginning(n);
    return true;
}

Bytes SmsParserPtr::readAddressDigits(Bytes& frame, unsigned long octets) {
    Bytes digits;
    unsigned char octet = 0;
    for (unsigned long i = 0; i < octets && readOctet(frame, octet); ++i)
        appendSemiOctets(digits, octet);
    return digits;
}

bool SmsParserPtr::ParseIncoming(Bytes& frame) {
    reset();
    if (frame.Length() < 2) return false;

    const unsigned char first = static_cast<unsigned char>(frame[0]);
    m_RpType = rpTypeOf(first);
    m_RpMessageReference = static_cast<unsigned char>(frame[1]);
    OVRA_INFO << "Received  " << RpTypeDebug() << "  with rp-refer: " << m_RpMessageReference;
    frame.eatFromBeginning(2);

    if (m_RpType == RP_N_MS_ACK || m_RpType == RP_N_MS_ERROR) return true;
    if (m_RpType != RP_N_MS_DATA) {
        OVRA_ERROR << "Skipping unknown or network destined rp-frame.";
        return true;
    }

    m_RpOrigAddr = ExtractRpOA(frame);
    OVRA_INFO << "rp_oa : " << m_RpOrigAddr;
    m_RpDestAddr = Bytes();
    unsigned char userDataLength = 0;
    // The RP-DA is empty in this direction: its length octet is not read.
    if (!dropOctets(frame, 1) || !readOctet(frame, userDataLength)) return true;
    OVRA_INFO << "tp_len : " << static_cast<unsigned int>(userDataLength);
    if (userDataLength == 0)
        OVRA_ERROR << "missing TP-User Data";
    else
        ExtractTpUD(frame, 0);
    return true;
}

Bytes SmsParserPtr::ExtractRpOA(Bytes& frame) {
    m_Truncated = false;
    unsigned char length = 0;
    if (!readOctet(frame, length)) return Bytes();
    if (length <= 1) {
        dropOctets(frame, length);
        return Bytes();
    }
    if (!dropOctets(frame, 1)) return Bytes();
    OVRA_INFO << "rp_oa_len (octets): " << static_cast<unsigned int>(length - 1);
    return readAddressDigits(frame, length - 1u);
}

Bytes SmsParserPtr::ExtractTpOA(Bytes& frame) {
    m_Truncated = false;
    unsigned char digitCount = 0;
    if (!readOctet(frame, digitCount)) return Bytes();
    if (!dropOctets(frame, 1) || digitCount == 0) return Bytes();
    const unsigned int octets = (digitCount + 1u) / 2;
    OVRA_INFO << "tp_oa_len: " << static_cast<unsigned int>(digitCount) << "   (octets: " << octets
              << ")";
    const Bytes digits = readAddressDigits(frame, octets);
    if (!m_Truncated) OVRA_INFO << "TpOA result: " << digits;
    return digits;
}

bool SmsParserPtr::ExtractTpUD(Bytes& frame, unsigned char) {
    m_Truncated = false;
    unsigned char first = 0;
    if (!readOctet(frame, first)) return true;
    m_TpType = tpTypeOf(first);
    const bool hasHeader = first & 0x40;
    OVRA_INFO << "tp-mti: " << TpTypeDebug();
    OVRA_INFO << "tp_mms: " << ((first >> 2) & 1) << "   tp_sri: " << ((first >> 5) & 1)
              << "   tp_udhi: " << ((first >> 6) & 1) << "   tp_reply_path: " << ((first >> 7) & 1);
    if (first & 0x20) {
        m_StatusReportIndication = true;
        OVRA_INFO << "Status-Report requested.";
    }

    m_TpOrigAddr = ExtractTpOA(frame);
    unsigned char dcs = 0;
    if (!dropOctets(frame, 1) || !readOctet(frame, dcs)) return true;  // TP-PID, TP-DCS
    OVRA_INFO << "tp_dcs: " << static_cast<unsigned int>(dcs);
    const char dcsOctet = static_cast<char>(dcs);
    Detail::debugPrint(&dcsOctet, 1, 0, 0);
    m_CharSet = charSetOf(dcs);
    OVRA_INFO << "tp_dcs: " << charSetName(m_CharSet);

    unsigned char udl = 0;
    if (!dropOctets(frame, 7) || !readOctet(frame, udl)) return true;  // TP-SCTS, TP-UDL
    OVRA_INFO << "tp_udl: " << static_cast<unsigned int>(udl);

    unsigned char udhl = 0;
    if (!hasHeader) {
        m_MessageComplete = true;
    } else {
        OVRA_INFO << "discarding tp_udh";
        Bytes header;
        if (!readOctet(frame, udhl) || !readOctets(frame, udhl, header)) return true;
        walkUserDataHeader(header);
    }
    // Only an SMS-DELIVER carries text for the body.
    if (m_TpType == TP_N_MS_SMS_DELIVER) appendUserData(frame, udl, hasHeader, udhl);
    // The whole text is decoded only for a line that is written.
    OVRA_LOG_IF_ALLOWED(::Ovra::Core::Logging::LevelInfo) << "body: " << ToText();
    return true;
}

void SmsParserPtr::walkUserDataHeader(const Bytes& header) {
    const auto* h = reinterpret_cast<const unsigned char*>(header.Ptr());
    const unsigned long n = header.Length();
    for (unsigned long i = 0; i + 2 <= n;) {
        const unsigned char identifier = h[i], length = h[i + 1];
        if (i + 2 + length > n) return;  // runs past the header
        // Reference, parts, this part: complete at the last part.
        if (identifier == kIeConcatenated8Bit && length == 3) {
            m_MessageComplete = h[i + 4] == h[i + 3];
            m_ConcatReference = h[i + 2];
            m_ConcatParts = h[i + 3];
            m_ConcatSequence = h[i + 4];
        }
        i += 2u + length;
    }
}

void SmsParserPtr::appendUserData(Bytes& frame, unsigned int udl, bool hasHeader,
                                  unsigned int udhl) {
    const long headerOctets = hasHeader ? static_cast<long>(udhl) + 1 : 0;
    Bytes octets;
    if (m_CharSet != CHARSET_GSM7) {
        const long count = static_cast<long>(udl) - headerOctets;
        if (count > 0 && readOctets(frame, static_cast<unsigned long>(count), octets)) m_Body << octets;
        return;
    }
    // Septets after the header start at its next septet boundary.
    const long headerSeptets = (8 * headerOctets + 6) / 7;
    const long septets = static_cast<long>(udl) - headerSeptets;
    const long count = (7 * static_cast<long>(udl) + 7) / 8 - headerOctets;
    const unsigned fill = hasHeader && udhl != 0
                              ? static_cast<unsigned>(((7 * static_cast<long>(udl) - 8 * headerOctets) % 7 + 7) % 7)
                              : 0;
    if (septets <= 0 || count <= 0 || !readOctets(frame, static_cast<unsigned long>(count), octets))
        return;
    const auto* p = reinterpret_cast<const unsigned char*>(octets.Ptr());
    for (long k = 0; k < septets; ++k)
        m_Body << static_cast<char>(septetAt(p, octets.Length(), fill, static_cast<unsigned long>(k)));
}

Bytes SmsParserPtr::RpTypeDebug() const {
    return Bytes(kRpTypeNames[m_RpType]);
}

Bytes SmsParserPtr::TpTypeDebug() const {
    return Bytes(kTpTypeNames[m_TpType]);
}

Bytes SmsParserPtr::ToText() const {
    switch (m_CharSet) {
    case CHARSET_GSM7:
        return Enc::fromUnicode(Enc::toUnicode(m_Body, Enc::Gsm7Bit, Enc::SkipInvalid), Enc::Utf8,
                                Enc::SkipInvalid);
    case CHARSET_UCS2: return ucs2ToUtf8(m_Body);
    default: return m_Body;
    }
}

Bytes ConstructRpAckSmsDeliverReport(unsigned char reference) {
    // RP-ACK mobile to network, RP-User-Data of an empty SMS-DELIVER-REPORT.
    const unsigned char octets[] = {0x02, reference, 0x41, 0x02, 0x00, 0x00};
    Bytes ack = Bytes::Copy(reinterpret_cast<const char*>(octets), sizeof octets);
    if (ack.isNull()) {
        OVRA_ERROR << "rp-ack creation failed.";
        return Bytes();
    }
    OVRA_INFO << "about to return following RP-ACK:";
    Detail::debugPrint(ack.Ptr(), static_cast<int>(ack.Length()), 0, 0);
    return ack;
}

Bytes ConstructSMSDeliverReport() {
    return Bytes();
}

Bytes text2sms(const Bytes& smscNumber, bool smscNational, const Bytes& destinationNumber,
               bool destinationNational, int rpReference, int tpReference, const Bytes& userData,
               unsigned char validityPeriod, bool statusReportRequest) {
    std::unique_ptr<char[]> tpdu(new (std::nothrow) char[Detail::kWorkBufferSize]);
    std::unique_ptr<char[]> frame(new (std::nothrow) char[Detail::kWorkBufferSize]);
    if (!tpdu || !frame) {
        OVRA_ERROR << "a or b is NULL!";
        return Bytes();
    }
    if (rpReference < 0 || tpReference < 0) {
        OVRA_ERROR << "references negative!";
        return Bytes();
    }
    int tpduLength = 0;
    if (!Detail::constructTP(&tpduLength, tpdu.get(), Detail::kWorkBufferSize, tpReference,
                             destinationNational, destinationNumber.Ptr(),
                             static_cast<int>(destinationNumber.Length()),
                             userData.isNull() ? "" : userData.Ptr(),
                             static_cast<int>(userData.Length()), validityPeriod,
                             statusReportRequest)) {
        OVRA_ERROR << "constuctTP fail!";
        return Bytes();
    }
    OVRA_INFO << "tp_len:" << tpduLength;
    int frameLength = 0;
    if (!Detail::constructRP(&frameLength, frame.get(), Detail::kWorkBufferSize, rpReference,
                             smscNational, smscNumber.Ptr(), static_cast<int>(smscNumber.Length()),
                             tpdu.get(), tpduLength)) {
        OVRA_ERROR << "constuctRP fail!";
        return Bytes();
    }
    OVRA_INFO << "rp_len:" << frameLength;
    Detail::debugPrint(frame.get(), Detail::kWorkBufferSize, 0, frameLength);
    return Bytes::Copy(frame.get(), frameLength);
}

namespace Detail {

namespace {

// The checks both builders make, in their order; false after logging the
// failing check's number.
bool passesChecks(const int* length, const char* buffer, const char* number, const void* payload,
                  int reference, int numberLength) {
    int failed = 0;
    if (!length)
        failed = 1;
    else if (!buffer)
        failed = 2;
    else if (!number)
        failed = 3;
    else if (!payload)
        failed = 4;
    else if (reference >= 256)
        failed = 5;
    else if (reference < 0)
        failed = 6;
    else if (numberLength > kMaxAddressDigits)
        failed = 7;
    else if (numberLength < 0)
        failed = 8;
    if (failed) OVRA_INFO << failed;
    return failed == 0;
}

Bytes loggedAddress(const char* layer, const char* number, int numberLength, bool lengthInOctets,
                    bool national);

}  // namespace

Bytes charToBCDIE(const char* digits, int count, bool lengthInOctets, bool national) {
    OVRA_INFO << "numbers:" << Bytes(digits, count) << " n_len:" << count;
    const int digitOctets = (count + 1) / 2;
    Bytes element;
    if (!element.Preallocate(static_cast<unsigned long>(2 + digitOctets))) return Bytes();
    element << static_cast<char>(lengthInOctets ? 1 + digitOctets : count);
    element << static_cast<char>(national ? 0xA1 : 0x91);
    for (int i = 0; i < count; i += 2) {
        const unsigned low = static_cast<unsigned char>(digits[i]) & 0x0F;
        const unsigned high = i + 1 < count ? static_cast<unsigned char>(digits[i + 1]) & 0x0F : 0x0F;
        element << static_cast<char>((high << 4) | low);
    }
    return element;
}

namespace {

// The layer's address element, logged; null after the check "7" when it
// cannot be built.
Bytes loggedAddress(const char* layer, const char* number, int numberLength, bool lengthInOctets,
                    bool national) {
    const Bytes address = charToBCDIE(number, numberLength, lengthInOctets, national);
    if (address.isNull()) {
        OVRA_INFO << 7;
        return address;
    }
    OVRA_INFO << layer << ": charToBCDIE len:"
              << static_cast<unsigned int>(static_cast<unsigned char>(address[0]))
              << " bufLen:" << address.Length();
    return address;
}

}  // namespace

bool constructTP(int* length, char* buffer, int, int reference, bool national, const char* number,
                 int numberLength, const char* userData, int userDataLength,
                 unsigned char validityPeriod, bool statusReportRequest) {
    if (!passesChecks(length, buffer, number, userData, reference, numberLength)) return false;
    if (userDataLength > kMaxUserDataOctets || userDataLength < 0) {
        OVRA_INFO << 9;
        return false;
    }
    const Bytes address = loggedAddress("TP", number, numberLength, false, national);
    if (address.isNull()) return false;
    int n = 1;  // the TPDU length octet comes last
    buffer[n++] = statusReportRequest ? 0x31 : 0x11;
    buffer[n++] = static_cast<char>(reference);
    for (unsigned long i = 0; i < address.Length(); ++i) buffer[n++] = address.Ptr()[i];
    buffer[n++] = 0x00;  // TP-PID
    buffer[n++] = 0x04;  // TP-DCS: 8-bit data
    buffer[n++] = static_cast<char>(validityPeriod);
    buffer[n++] = static_cast<char>(userDataLength);
    for (int i = 0; i < userDataLength; ++i) buffer[n++] = userData[i];
    buffer[0] = static_cast<char>(n - 1);
    *length = n;
    return true;
}

bool constructRP(int* length, char* buffer, int, int reference, bool national, const char* number,
                 int numberLength, const char* tpdu, int tpduLength) {
    if (!passesChecks(length, buffer, number, tpdu, reference, numberLength)) return false;
    const Bytes address = loggedAddress("RP", number, numberLength, true, national);
    if (address.isNull()) return false;
    OVRA_INFO << "given tpduLen:" << tpduLength
              << ", tpdu length-indicator:" << static_cast<unsigned int>(static_cast<unsigned char>(tpdu[0]))
              << " They should be off by 1.";
    int n = 0;
    buffer[n++] = 0x00;  // RP-DATA, mobile to network
    buffer[n++] = static_cast<char>(reference);
    buffer[n++] = 0x00;  // RP-OA: empty
    for (unsigned long i = 0; i < address.Length(); ++i) buffer[n++] = address.Ptr()[i];
    for (int i = 0; i < tpduLength; ++i) buffer[n++] = tpdu[i];
    *length = n;
    return true;
}

void debugPrint(const char* data, int arrayLength, int startAt, int howMany) {
    if (startAt + howMany > arrayLength - 1) {
        OVRA_ERROR << "arrLen:" << arrayLength << "  startAt:" << startAt << "  howMany:" << howMany;
        return;
    }
    OVRA_INFO << "     76543210  -  0x00";
    const int end = howMany == 0 ? arrayLength : startAt + howMany;
    static const char kHex[] = "0123456789ABCDEF";
    for (int i = startAt; i < end; ++i) {
        const auto octet = static_cast<unsigned char>(data[i]);
        char line[40];
        int n = 0;
        const int position = i + 1;
        line[n++] = static_cast<char>('0' + position / 100 % 10);
        line[n++] = static_cast<char>('0' + position / 10 % 10);
        line[n++] = static_cast<char>('0' + position % 10);
        line[n++] = ':';
        line[n++] = ' ';
        for (int bit = 7; bit >= 0; --bit) line[n++] = (octet >> bit) & 1 ? '1' : '0';
        for (const char c : {' ', ' ', '-', ' ', ' ', '0', 'x'}) line[n++] = c;
        line[n++] = kHex[octet >> 4];
        line[n++] = kHex[octet & 0x0F];
        for (const char c : {' ', ' ', '-', ' ', ' '}) line[n++] = c;
        OVRA_INFO << Bytes(line, n) << static_cast<unsigned int>(octet);
    }
}

}  // namespace Detail

}  // namespace SMS
}  // namespace Ovra
