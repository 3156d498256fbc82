#pragma once

#include "ovra/core/refcount.h"
#include "ovra/string/bytes.h"

// SMS over IP (3GPP TS 24.011 relay frames carrying TS 23.040 transfer
// PDUs), the body of "application/vnd.3gpp.sms" MESSAGEs. The codec does no
// SIP work.
namespace Ovra {
namespace SMS {

// The relay message type; the wire value is the whole first octet.
enum RpMessageType {
    RP_UNKNOWN = 0,
    RP_N_MS_DATA = 1,   // 1
    RP_N_MS_ACK = 2,    // 3
    RP_N_MS_ERROR = 3,  // 5
    RP_MS_N_DATA = 4,   // 0
    RP_MS_N_ACK = 5,    // 2
    RP_MS_N_ERROR = 6,  // 4
};

// The transfer message type; parsing sets only the network-to-mobile ones
// and the reserved value.
enum TpMessageType {
    TP_UNKNOWN = 0,
    TP_N_MS_SMS_DELIVER = 1,
    TP_N_MS_SMS_STATUS_REPORT = 2,
    TP_N_MS_SMS_SUBMIT_REPORT = 3,
    TP_MS_N_SMS_DELIVER_REPORT = 4,
    TP_MS_N_SMS_COMMAND = 5,
    TP_MS_N_SMS_SUBMIT = 6,
    TP_SMS_RESERVED = 7,
};

// From the whole TP-DCS octet.
enum TpCharSet { CHARSET_UNKNOWN = 0, CHARSET_GSM7 = 1, CHARSET_8BIT = 2, CHARSET_UCS2 = 3 };

// Reads received relay frames. Keeps the fields of the last frame and
// collects the user data of every SMS-DELIVER, so the parts of a
// concatenated message add up until the owner takes a fresh parser.
class SmsParserPtr : public Core::RefCountable {
public:
    SmsParserPtr();
    ~SmsParserPtr() override;

    // Consumes the frame from the front. False only for a frame under two
    // octets; a frame that ends early keeps what was read before.
    bool ParseIncoming(Bytes& frame);

    RpMessageType RpType() const { return m_RpType; }
    TpMessageType TpType() const { return m_TpType; }
    int RpMessageReference() const { return m_RpMessageReference; }
    int TpMessageReference() const { return m_TpMessageReference; }
    int TpCharSet() const { return m_CharSet; }
    bool TpStatusReportRequested() const { return m_StatusReportIndication; }
    Bytes RpOrigAddr() const { return m_RpOrigAddr; }
    Bytes RpDestAddr() const { return m_RpDestAddr; }
    Bytes TpOrigAddr() const { return m_TpOrigAddr; }
    Bytes TpDestAddr() const { return m_TpDestAddr; }
    // Septet values (one per octet) for the GSM alphabet, raw octets
    // otherwise.
    const Bytes& Body() const { return m_Body; }
    Bytes RpTypeDebug() const;
    Bytes TpTypeDebug() const;
    // The text as UTF-8: GSM septets and UCS2 decoded, 8-bit data raw.
    Bytes ToText() const;

    // The steps of ParseIncoming, each consuming its element.
    Bytes ExtractRpOA(Bytes& frame);
    Bytes ExtractTpOA(Bytes& frame);
    // Decodes a TPDU by the SMS-DELIVER layout; always true. The second
    // argument is unused.
    bool ExtractTpUD(Bytes& frame, unsigned char);

    // Element 0 (concatenated message, 8-bit reference) of the last frame:
    // its reference, part count and sequence number; -1 without one.
    int ConcatenationReference() const { return m_ConcatReference; }
    int ConcatenationParts() const { return m_ConcatParts; }
    int ConcatenationSequence() const { return m_ConcatSequence; }

    // False while a concatenated message lacks its last part.
    bool m_MessageComplete = true;

private:
    void reset();
    // Reading that stops at the frame's end: a field past it gets the byte
    // string's bounds line once, and parsing goes no further.
    bool readOctet(Bytes& frame, unsigned char& out);
    bool dropOctets(Bytes& frame, unsigned long n);
    bool readOctets(Bytes& frame, unsigned long n, Bytes& out);
    void pastTheEnd(const Bytes& frame);
    Bytes readAddressDigits(Bytes& frame, unsigned long octets);
    void walkUserDataHeader(const Bytes& header);
    void appendUserData(Bytes& frame, unsigned int udl, bool hasHeader, unsigned int udhl);

    Bytes m_Body;
    RpMessageType m_RpType = RP_UNKNOWN;
    TpMessageType m_TpType = TP_UNKNOWN;
    int m_RpMessageReference = -1;
    int m_TpMessageReference = -1;
    int m_CharSet = CHARSET_UNKNOWN;
    Bytes m_RpOrigAddr;
    Bytes m_RpDestAddr;
    Bytes m_TpOrigAddr;
    Bytes m_TpDestAddr;
    bool m_StatusReportIndication = false;
    bool m_Truncated = false;
    int m_ConcatReference = -1;
    int m_ConcatParts = -1;
    int m_ConcatSequence = -1;
};

using SmsParserSmartPtr = Core::Refcounting::SmartPtr<SmsParserPtr>;

// The six-octet RP-ACK acknowledging the RP-DATA of that reference.
Bytes ConstructRpAckSmsDeliverReport(unsigned char reference);
// Reserved: empty.
Bytes ConstructSMSDeliverReport();
// An RP-DATA carrying an SMS-SUBMIT of 8-bit user data; empty on any
// failure (a number over 20 digits, a reference out of range, user data
// over 140 octets).
Bytes text2sms(const Bytes& smscNumber, bool smscNational, const Bytes& destinationNumber,
               bool destinationNational, int rpReference, int tpReference,
               const Bytes& userData, unsigned char validityPeriod, bool statusReportRequest);

}  // namespace SMS
}  // namespace Ovra
