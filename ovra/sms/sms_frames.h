#pragma once

#include "ovra/string/bytes.h"

// The pieces text2sms builds its frame from, and the octet dump the codec
// logs with. Internal to ovra/sms; declared here for its tests.
namespace Ovra {
namespace SMS {
namespace Detail {

// An address element: length octet (digits, or octets after it with
// lengthInOctets), type (0xA1 national, 0x91 international), digits two per
// octet low half first, an odd last one filled with 0xF.
Bytes charToBCDIE(const char* digits, int count, bool lengthInOctets, bool national);

// The SMS-SUBMIT and the RP-DATA around it, written into buffer (256
// octets); length receives the octets written. Each refusal logs its
// check's number.
bool constructTP(int* length, char* buffer, int, int reference, bool national,
                 const char* number, int numberLength, const char* userData,
                 int userDataLength, unsigned char validityPeriod, bool statusReportRequest);
bool constructRP(int* length, char* buffer, int, int reference, bool national,
                 const char* number, int numberLength, const char* tpdu, int tpduLength);

// One log line per octet from startAt (howMany 0: to the array's end);
// an error line and nothing else when startAt + howMany > arrayLength - 1.
void debugPrint(const char* data, int arrayLength, int startAt, int howMany);

// The work buffers' size.
constexpr int kWorkBufferSize = 256;
// TS 23.040's limit for one SMS-SUBMIT.
constexpr int kMaxUserDataOctets = 140;
constexpr int kMaxAddressDigits = 20;

}  // namespace Detail
}  // namespace SMS
}  // namespace Ovra
