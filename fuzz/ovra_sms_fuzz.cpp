// The SMS codec on arbitrary bytes: every input is a received frame, read
// by a fresh parser and by one kept across inputs (whose body grows as a
// concatenated message's would), and also the numbers, references and user
// data of an SMS to send. A built frame is always whole: its relay and
// transfer lengths agree with its size.
#include <cstddef>
#include <cstdint>
#include <memory>

#include "ovra/sms/sms.h"

namespace {

using Ovra::Bytes;

void parseFresh(const Bytes& input) {
    Bytes frame = input;
    Ovra::SMS::SmsParserPtr parser;
    parser.ParseIncoming(frame);
    parser.ToText();
}

void parseKept(const Bytes& input) {
    static std::unique_ptr<Ovra::SMS::SmsParserPtr> kept;
    // The owner starts over once a message is complete; a bound on the body
    // keeps a long run's memory flat.
    if (!kept || kept->Body().Length() > 65536) kept.reset(new Ovra::SMS::SmsParserPtr);
    Bytes frame = input;
    kept->ParseIncoming(frame);
    kept->ToText();
}

void build(const uint8_t* data, size_t size) {
    if (size < 6) return;
    const uint8_t flags = data[0];
    // References around the octet's range, negative ones included.
    const int rpReference = static_cast<int8_t>(data[1]) * 3;
    const int tpReference = static_cast<int8_t>(data[2]) * 3;
    const unsigned char validity = data[3];
    size_t smscLength = data[4] % 24, destinationLength = data[5] % 24;
    const char* rest = reinterpret_cast<const char*>(data + 6);
    size_t left = size - 6;
    smscLength = smscLength < left ? smscLength : left;
    left -= smscLength;
    destinationLength = destinationLength < left ? destinationLength : left;
    left -= destinationLength;
    const Bytes smsc = Bytes::Copy(rest, static_cast<int>(smscLength));
    const Bytes destination = Bytes::Copy(rest + smscLength, static_cast<int>(destinationLength));
    const Bytes userData =
        Bytes::Copy(rest + smscLength + destinationLength, static_cast<int>(left));

    const Bytes frame = Ovra::SMS::text2sms(smsc, flags & 1, destination, flags & 2, rpReference,
                                            tpReference, userData, validity, flags & 4);
    if (frame.isEmpty()) return;
    const auto* f = reinterpret_cast<const unsigned char*>(frame.Ptr());
    const size_t n = frame.Length();
    if (n < 5 || f[0] != 0 || f[1] != rpReference || f[2] != 0) __builtin_trap();
    const size_t tpdu = 3 + 1 + f[3];
    if (tpdu >= n || n != tpdu + 1 + f[tpdu]) __builtin_trap();
    if (f[n - 1 - userData.Length()] != userData.Length()) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Bytes input = Bytes::Copy(reinterpret_cast<const char*>(data), static_cast<int>(size));
    parseFresh(input);
    parseKept(input);
    build(data, size);
    Ovra::SMS::ConstructRpAckSmsDeliverReport(size ? data[0] : 0);
    return 0;
}
