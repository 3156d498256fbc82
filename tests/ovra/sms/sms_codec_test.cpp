#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ovra/sms/sms.h"
#include "ovra/sms/sms_frames.h"
#include "tests/ovra/sms/sms_test_util.h"
#include "tests/support/case_name.h"
#include "tests/support/log_capture.h"

using namespace Ovra;
using namespace Ovra::SMS;
using namespace SmsTest;
using Ovra::Test::LogCapture;

namespace {

bool parse(SmsParserPtr& parser, const std::string& frame) {
    Bytes b = bytes(frame);
    return parser.ParseIncoming(b);
}

TEST(SmsWorkedExamples, FramesOctetForOctet) {
    EXPECT_EQ(toHex(text2sms(Bytes("4412"), false, Bytes("1234"), true, 1, 2, Bytes("Hi"), 0xA7, false)),
              "00 01 00 03 91 44 21 0C 11 02 04 A1 21 43 00 04 A7 02 48 69");
    EXPECT_EQ(toHex(ConstructRpAckSmsDeliverReport(0x8A)), "02 8A 41 02 00 00");
    EXPECT_TRUE(ConstructSMSDeliverReport().isEmpty());

    SmsParserPtr parser;
    ASSERT_TRUE(parse(parser, fromHex("01 05 03 91 44 21 00 11 04 04 81 21 43 00 00 "
                                      "00 00 00 00 00 00 00 02 C8 34")));
    EXPECT_EQ(parser.RpType(), RP_N_MS_DATA);
    EXPECT_EQ(parser.RpMessageReference(), 5);
    EXPECT_EQ(text(parser.RpOrigAddr()), "4412");
    EXPECT_EQ(parser.TpType(), TP_N_MS_SMS_DELIVER);
    EXPECT_EQ(text(parser.TpOrigAddr()), "1234");
    EXPECT_EQ(parser.TpCharSet(), CHARSET_GSM7);
    EXPECT_TRUE(parser.m_MessageComplete);
    EXPECT_EQ(text(parser.ToText()), "Hi");
    EXPECT_EQ(parser.TpMessageReference(), -1);
    EXPECT_EQ(text(parser.RpTypeDebug()), "RP_N_MS_DATA");
    EXPECT_EQ(text(parser.TpTypeDebug()), "TP_N_MS_SMS_DELIVER");
}

TEST(SmsWorkedExamples, AddressElements) {
    EXPECT_EQ(toHex(Detail::charToBCDIE("12345", 5, false, true)), "05 A1 21 43 F5");
    EXPECT_EQ(toHex(Detail::charToBCDIE("12345", 5, true, true)), "04 A1 21 43 F5");
    EXPECT_EQ(toHex(Detail::charToBCDIE("123", 3, false, true)), "03 A1 21 F3");
    EXPECT_EQ(toHex(Detail::charToBCDIE("4412", 4, true, false)), "03 91 44 21");
}

struct ParseCase {
    const char* name;
    std::string frame;
    bool result;
    RpMessageType rpType;
    int reference;
    TpMessageType tpType;
    std::string tpOrigin;
    int charSet;
    std::string body;   // what the frame adds to an empty body
    std::string error;  // the codec's one ERROR line, if any
    size_t outOfBounds;
};

const std::string kHelloHello = fromHex("E8 32 9B FD 46 97 D9 EC 37");
const std::string kSevenOctets = packSeptets(asciiSeptets("abcdefgh"));

const ParseCase kParseCases[] = {
    {"one octet", fromHex("01"), false, RP_UNKNOWN, -1, TP_UNKNOWN, "", 0, "", "", 0},
    {"rp smma", fromHex("06 07"), true, RP_UNKNOWN, 7, TP_UNKNOWN, "", 0, "",
     "Skipping unknown or network destined rp-frame.", 0},
    {"spare bit 7", fromHex("81 07 03 91 44 21"), true, RP_UNKNOWN, 7, TP_UNKNOWN, "", 0, "",
     "Skipping unknown or network destined rp-frame.", 0},
    {"spare bit 6", fromHex("41 07"), true, RP_UNKNOWN, 7, TP_UNKNOWN, "", 0, "",
     "Skipping unknown or network destined rp-frame.", 0},
    {"mobile bound data", fromHex("00 07"), true, RP_MS_N_DATA, 7, TP_UNKNOWN, "", 0, "",
     "Skipping unknown or network destined rp-frame.", 0},
    {"ack", fromHex("03 08 41 02 00 00"), true, RP_N_MS_ACK, 8, TP_UNKNOWN, "", 0, "", "", 0},
    {"error", fromHex("05 09 01 6F"), true, RP_N_MS_ERROR, 9, TP_UNKNOWN, "", 0, "", "", 0},
    {"no user data", fromHex("01 05 03 91 44 21 00 00"), true, RP_N_MS_DATA, 5, TP_UNKNOWN, "",
     0, "", "missing TP-User Data", 0},
    {"five digit originator", rpData(5, deliver(0, 0x04, 2, "Hi", fromHex("05 81 21 43 F5"))),
     true, RP_N_MS_DATA, 5, TP_N_MS_SMS_DELIVER, "12345", CHARSET_8BIT, "Hi", "", 0},
    {"semi-octet twelve", rpData(5, deliver(0, 0x04, 1, "x", fromHex("01 81 FC"))), true,
     RP_N_MS_DATA, 5, TP_N_MS_SMS_DELIVER, "12", CHARSET_8BIT, "x", "", 0},
    {"empty originator", rpData(5, deliver(0, 0x04, 1, "x", fromHex("00 81"))), true,
     RP_N_MS_DATA, 5, TP_N_MS_SMS_DELIVER, "", CHARSET_8BIT, "x", "", 0},
    {"unknown dcs", rpData(5, deliver(0, 0xF1, 2, "Hi")), true, RP_N_MS_DATA, 5,
     TP_N_MS_SMS_DELIVER, "1234", CHARSET_UNKNOWN, "Hi", "", 0},
    {"hellohello", rpData(5, deliver(0, 0x00, 10, kHelloHello)), true, RP_N_MS_DATA, 5,
     TP_N_MS_SMS_DELIVER, "1234", CHARSET_GSM7, "hellohello", "", 0},
    {"seven in seven octets", rpData(5, deliver(0, 0x00, 7, kSevenOctets)), true, RP_N_MS_DATA,
     5, TP_N_MS_SMS_DELIVER, "1234", CHARSET_GSM7, "abcdefg", "", 0},
    {"eight in seven octets", rpData(5, deliver(0, 0x00, 8, kSevenOctets)), true, RP_N_MS_DATA,
     5, TP_N_MS_SMS_DELIVER, "1234", CHARSET_GSM7, "abcdefgh", "", 0},
    {"concatenation header", concatenatedPart(3, 1, 1, "Hello"), true, RP_N_MS_DATA, 9,
     TP_N_MS_SMS_DELIVER, "1234", CHARSET_GSM7, "Hello", "", 0},
    {"status report", rpData(5, deliver(0x02, 0x04, 2, "Hi")), true, RP_N_MS_DATA, 5,
     TP_N_MS_SMS_STATUS_REPORT, "1234", CHARSET_8BIT, "", "", 0},
    {"submit report", rpData(5, deliver(0x01, 0x04, 2, "Hi")), true, RP_N_MS_DATA, 5,
     TP_N_MS_SMS_SUBMIT_REPORT, "1234", CHARSET_8BIT, "", "", 0},
    {"cut inside the originator", fromHex("01 05 03 91 44 21 00 0A 00 05 81 21"), true,
     RP_N_MS_DATA, 5, TP_N_MS_SMS_DELIVER, "12", CHARSET_UNKNOWN, "", "", 1},
    {"cut inside the user data", rpData(5, deliver(0, 0x04, 5, "Hi")), true, RP_N_MS_DATA, 5,
     TP_N_MS_SMS_DELIVER, "1234", CHARSET_8BIT, "", "", 1},
    {"cut inside the rp originator", fromHex("01 05 05 91 44"), true, RP_N_MS_DATA, 5,
     TP_UNKNOWN, "", 0, "", "", 1},
    {"escape table", rpData(5, deliver(0, 0x00, 2, packSeptets({0x1B, 0x65}))), true,
     RP_N_MS_DATA, 5, TP_N_MS_SMS_DELIVER, "1234", CHARSET_GSM7, "\xE2\x82\xAC", "", 0},
};

class SmsParserTable : public ::testing::TestWithParam<ParseCase> {};

TEST_P(SmsParserTable, ReadsWhatTheFrameHolds) {
    const ParseCase& c = GetParam();
    LogCapture log;
    SmsParserPtr parser;
    // A previous frame's fields never survive the next one.
    ASSERT_TRUE(parse(parser, rpData(1, deliver(0x20, 0x04, 1, "z", fromHex("02 81 99")))));
    ASSERT_TRUE(parser.TpStatusReportRequested());
    const std::string before = text(parser.Body());
    log.clear();

    EXPECT_EQ(parse(parser, c.frame), c.result);
    EXPECT_EQ(parser.RpType(), c.rpType);
    EXPECT_EQ(parser.RpMessageReference(), c.reference);
    EXPECT_EQ(parser.TpType(), c.tpType);
    EXPECT_EQ(text(parser.TpOrigAddr()), c.tpOrigin);
    EXPECT_EQ(parser.TpCharSet(), c.charSet);
    EXPECT_FALSE(parser.TpStatusReportRequested());
    EXPECT_TRUE(parser.RpDestAddr().isEmpty());
    EXPECT_TRUE(parser.TpDestAddr().isEmpty());
    EXPECT_EQ(parser.TpMessageReference(), -1);

    const std::vector<std::string> errors = codecLines(log, LogCapture::error());
    if (c.error.empty())
        EXPECT_TRUE(errors.empty()) << errors.front();
    else
        EXPECT_EQ(errors, std::vector<std::string>{c.error});
    EXPECT_EQ(log.count("Out-of-bounds"), c.outOfBounds);

    SmsParserPtr fresh;
    parse(fresh, c.frame);
    EXPECT_EQ(text(fresh.ToText()), c.body);
    EXPECT_EQ(text(parser.Body()).substr(0, before.size()), before);
}

INSTANTIATE_TEST_SUITE_P(Frames, SmsParserTable, ::testing::ValuesIn(kParseCases),
                         Ovra::Test::CaseNameOf());

TEST(SmsParser, ConcatenatedPartsAddUpInArrivalOrder) {
    SmsParserPtr parser;
    ASSERT_TRUE(parse(parser, concatenatedPart(7, 2, 1, "Hello ")));
    EXPECT_FALSE(parser.m_MessageComplete);
    // A 16-bit reference element is skipped: the state stays.
    const std::string sixteenBit = fromHex("06 08 04 00 07 02 02");
    ASSERT_TRUE(parse(parser, rpData(9, deliver(0x40, 0x04, 9, sixteenBit + "ab"))));
    EXPECT_FALSE(parser.m_MessageComplete);
    // So is an element 0 of the wrong length, and the text after it is read.
    const std::string shortElement = fromHex("04 00 02 07 02");
    ASSERT_TRUE(parse(parser, rpData(9, deliver(0x40, 0x04, 7, shortElement + "cd"))));
    EXPECT_FALSE(parser.m_MessageComplete);
    EXPECT_EQ(text(parser.Body()).substr(6), "abcd");

    SmsParserPtr message;
    ASSERT_TRUE(parse(message, concatenatedPart(7, 2, 1, "Hello ")));
    ASSERT_TRUE(parse(message, concatenatedPart(7, 2, 2, "world")));
    EXPECT_TRUE(message.m_MessageComplete);
    EXPECT_EQ(text(message.ToText()), "Hello world");

    // A header element that runs past the header ends the walk.
    SmsParserPtr overrun;
    ASSERT_TRUE(parse(overrun, concatenatedPart(7, 2, 1, "x")));
    const std::string runsPast = fromHex("05 00 03 07 02 02");
    std::string broken = runsPast;
    broken[2] = 9;
    ASSERT_TRUE(parse(overrun, rpData(9, deliver(0x40, 0x04, 8, broken + "yz"))));
    EXPECT_FALSE(overrun.m_MessageComplete);
    // And a message without header is complete.
    ASSERT_TRUE(parse(overrun, rpData(9, deliver(0, 0x04, 1, "!"))));
    EXPECT_TRUE(overrun.m_MessageComplete);
}

TEST(SmsParser, OneOctetFrameResetsTheFields) {
    SmsParserPtr parser;
    ASSERT_TRUE(parse(parser, concatenatedPart(7, 2, 1, "Hi")));
    EXPECT_FALSE(parse(parser, fromHex("01")));
    EXPECT_EQ(parser.RpType(), RP_UNKNOWN);
    EXPECT_EQ(parser.RpMessageReference(), -1);
    EXPECT_EQ(parser.TpType(), TP_UNKNOWN);
    EXPECT_TRUE(parser.RpOrigAddr().isEmpty());
    EXPECT_TRUE(parser.TpOrigAddr().isEmpty());
    EXPECT_EQ(parser.TpCharSet(), 0);
    // The body and the completeness of the message stay.
    EXPECT_EQ(text(parser.Body()), "Hi");
    EXPECT_FALSE(parser.m_MessageComplete);
    Bytes empty;
    EXPECT_FALSE(parser.ParseIncoming(empty));
}

TEST(SmsParser, Ucs2IsDecoded) {
    struct Case {
        std::string ud, text;
    };
    const Case cases[] = {
        {fromHex("00 48 00 69"), "Hi"},
        {fromHex("D8 3D DE 00"), "\xF0\x9F\x98\x80"},
        {fromHex("00 48 00 69 00"), "Hi"},
        {fromHex("D8 3D 00 48"), "\xEF\xBF\xBD" "H"},
    };
    for (const Case& c : cases) {
        SmsParserPtr parser;
        ASSERT_TRUE(parse(parser, rpData(5, deliver(0, 0x08, static_cast<unsigned>(c.ud.size()), c.ud))));
        EXPECT_EQ(parser.TpCharSet(), CHARSET_UCS2);
        EXPECT_EQ(text(parser.ToText()), c.text) << toHex(c.ud);
        EXPECT_EQ(text(parser.Body()), c.ud);
    }
}

TEST(SmsParser, ExtractorsConsumeTheirElement) {
    SmsParserPtr parser;
    Bytes frame = bytes(fromHex("03 91 44 21 7F"));
    EXPECT_EQ(text(parser.ExtractRpOA(frame)), "4412");
    EXPECT_EQ(toHex(frame), "7F");
    frame = bytes(fromHex("01 91 7F"));
    EXPECT_TRUE(parser.ExtractRpOA(frame).isEmpty());
    EXPECT_EQ(toHex(frame), "7F");
    frame = bytes(fromHex("03 81 21 F3 7F"));
    EXPECT_EQ(text(parser.ExtractTpOA(frame)), "123");
    EXPECT_EQ(toHex(frame), "7F");
    frame = bytes(deliver(0, 0x04, 2, "Hi"));
    EXPECT_TRUE(parser.ExtractTpUD(frame, 0));
    EXPECT_TRUE(frame.isEmpty());
    EXPECT_EQ(text(parser.Body()), "Hi");
}

TEST(SmsBuilders, RefusalsLogTheirCheck) {
    struct Case {
        const char* name;
        std::string destination;
        int rpReference, tpReference;
        size_t userData;
        std::vector<std::string> info;  // the check numbers logged
        std::string error;
    };
    const Case cases[] = {
        {"21 digits", std::string(21, '1'), 1, 1, 2, {"7"}, "constuctTP fail!"},
        {"negative tp reference", "1234", 1, -1, 2, {}, "references negative!"},
        {"negative rp reference", "1234", -3, 1, 2, {}, "references negative!"},
        {"tp reference 256", "1234", 1, 256, 2, {"5"}, "constuctTP fail!"},
        {"rp reference 256", "1234", 256, 1, 2, {"5"}, "constuctRP fail!"},
        {"141 octets", "1234", 1, 1, 141, {"9"}, "constuctTP fail!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        EXPECT_TRUE(text2sms(Bytes("4412"), false, bytes(c.destination), true, c.rpReference,
                             c.tpReference, bytes(std::string(c.userData, 'u')), 0, false)
                        .isEmpty());
        EXPECT_EQ(codecLines(log, LogCapture::error()), std::vector<std::string>{c.error});
        std::vector<std::string> checks;
        for (const std::string& line : codecLines(log, LogCapture::info()))
            if (line.size() == 1 && isdigit(static_cast<unsigned char>(line[0]))) checks.push_back(line);
        EXPECT_EQ(checks, c.info);
    }
    // The builders' own argument checks, by number.
    LogCapture log;
    int length = 0;
    char buffer[Detail::kWorkBufferSize];
    EXPECT_FALSE(Detail::constructTP(nullptr, buffer, 0, 1, true, "1", 1, "", 0, 0, false));
    EXPECT_FALSE(Detail::constructTP(&length, nullptr, 0, 1, true, "1", 1, "", 0, 0, false));
    EXPECT_FALSE(Detail::constructTP(&length, buffer, 0, 1, true, nullptr, 1, "", 0, 0, false));
    EXPECT_FALSE(Detail::constructTP(&length, buffer, 0, 1, true, "1", 1, nullptr, 0, 0, false));
    EXPECT_FALSE(Detail::constructTP(&length, buffer, 0, -1, true, "1", 1, "", 0, 0, false));
    EXPECT_FALSE(Detail::constructRP(&length, buffer, 0, 1, true, "1", -1, buffer, 1));
    EXPECT_FALSE(Detail::constructRP(&length, buffer, 0, 1, true, "1", 1, nullptr, 1));
    EXPECT_EQ(codecLines(log, LogCapture::info()),
              (std::vector<std::string>{"1", "2", "3", "4", "6", "8", "4"}));
}

TEST(SmsBuilders, SubmitLayout) {
    // 140 octets still fit, an odd digit count gets the filler, and the
    // report request sets TP-SRR.
    const std::string ud(140, 'u');
    const std::string frame =
        text(text2sms(Bytes("44123"), true, Bytes("12345"), false, 255, 0, bytes(ud), 0, true));
    ASSERT_EQ(frame.size(), 3u + 5u + 1u + 1u + 1u + 5u + 4u + 140u);
    EXPECT_EQ(toHex(frame.substr(0, 8)), "00 FF 00 04 A1 44 21 F3");
    const std::string tpdu = frame.substr(8);
    EXPECT_EQ(static_cast<unsigned char>(tpdu[0]), tpdu.size() - 1);
    EXPECT_EQ(toHex(tpdu.substr(1, 11)), "31 00 05 91 21 43 F5 00 04 00 8C");
    EXPECT_EQ(tpdu.substr(12), ud);

    const std::string empty =
        text(text2sms(Bytes("1"), false, Bytes("2"), true, 0, 0, Bytes(), 0xFF, false));
    EXPECT_EQ(toHex(empty), "00 00 00 02 91 F1 09 11 00 01 A1 F2 00 04 FF 00");
}

TEST(SmsBuilders, OctetDump) {
    LogCapture log;
    const char data[] = {0x48, 0x69, static_cast<char>(0xA7)};
    Detail::debugPrint(data, 3, 1, 2);
    EXPECT_EQ(codecLines(log, LogCapture::error()),
              std::vector<std::string>{"arrLen:3  startAt:1  howMany:2"});
    EXPECT_TRUE(codecLines(log, LogCapture::info()).empty());
    log.clear();
    Detail::debugPrint(data, 3, 0, 2);
    EXPECT_EQ(codecLines(log, LogCapture::info()),
              (std::vector<std::string>{"     76543210  -  0x00", "001: 01001000  -  0x48  -  72",
                                        "002: 01101001  -  0x69  -  105"}));
    log.clear();
    Detail::debugPrint(data, 3, 1, 0);
    EXPECT_EQ(codecLines(log, LogCapture::info()).back(), "003: 10100111  -  0xA7  -  167");
    EXPECT_EQ(codecLines(log, LogCapture::info()).size(), 3u);
}

}  // namespace
