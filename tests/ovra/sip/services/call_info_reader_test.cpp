#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ovra/sip/services/callinfo/call_info_reader.h"
#include "tests/support/log_capture.h"

using namespace Ovra;
using namespace Ovra::Sip::Service;

namespace {

struct Case {
    const char* name;
    std::vector<std::string> values;  // one a Call-Info header line
    bool busy;
    std::string map;  // index=uri; ...
};

std::string render(const Container::Map<int, Bytes>& map) {
    std::string out;
    for (auto it = map.begin(); it != map.end(); ++it)
        out += std::to_string(it.key()) + "=" + std::string(it.value().Ptr(), it.value().Length()) + ";";
    return out;
}

class CallInfoValues : public ::testing::TestWithParam<Case> {};

TEST_P(CallInfoValues, GiveBusyStateAndAppearances) {
    Container::List<Bytes> values;
    for (const std::string& v : GetParam().values) values.Append(Bytes(v.c_str()));
    const CallInfoReading reading = readCallInfo(values);
    EXPECT_EQ(reading.busy, GetParam().busy);
    EXPECT_EQ(render(reading.appearances), GetParam().map);
}

const Case kCases[] = {
    {"BusyFirstEntryNoUri",
     {"<sip:a@example.test>;appearance-index=1;appearance-state=active,"
      "<sip:a@example.test>;appearance-index=2;appearance-state=idle"},
     true, ""},
    {"ConferenceUriJoinedAcrossSemicolon",
     {"appearance-index=3;conference-subscription-uri=<sip:conference;transport=tcp>"}, false,
     "3=sip:conference;transport=tcp;"},
    {"UriBeforeIndex", {"conference-subscription-uri=< sip:c@example.test >;appearance-index=4"},
     false, "4=sip:c@example.test;"},
    {"StarIndexAddsNothing",
     {"<sip:a@x>;appearance-index=*;conference-subscription-uri=<sip:c@x>;appearance-state=idle"},
     false, ""},
    {"HexIndex", {"appearance-index=0x10;conference-subscription-uri=<sip:c@x>"}, false, "16=sip:c@x;"},
    {"OctalIndex", {"appearance-index=010;conference-subscription-uri=<sip:c@x>"}, false, "8=sip:c@x;"},
    {"NotANumberIsZero", {"appearance-index=abc;conference-subscription-uri=<sip:c@x>"}, false,
     "0=sip:c@x;"},
    {"IndexWithoutEqualsIgnored", {"appearance-index;conference-subscription-uri=<sip:c@x>"}, false, ""},
    {"UriWithoutBracketIgnored", {"appearance-index=2;conference-subscription-uri=sip:c@x"}, false, ""},
    {"UnclosedUriTakesTheRest", {"appearance-index=2;conference-subscription-uri=<sip:c@x;a=b"}, false,
     "2=sip:c@x;a=b;"},
    {"HeldPrivateIsBusy", {"<sip:a@x>;appearance-index=1;appearance-state=held-private"}, true, ""},
    {"ProgressingIsBusy", {"<sip:a@x>;appearance-index=1;appearance-state=progressing"}, true, ""},
    {"AlertingIsNotBusy", {"<sip:a@x>;appearance-index=1;appearance-state=alerting"}, false, ""},
    {"SeizedIsNotBusy", {"<sip:a@x>;appearance-index=1;appearance-state=seized"}, false, ""},
    {"IdleIsNotBusy", {"<sip:a@x>;appearance-index=*;appearance-state=idle"}, false, ""},
    {"CaseSensitive", {"<sip:a@x>;Appearance-State=Active"}, false, ""},
    {"LaterEntryOfAnIndexWins",
     {"appearance-index=3;conference-subscription-uri=<sip:one@x>,"
      "appearance-index=3;conference-subscription-uri=<sip:two@x>"},
     false, "3=sip:two@x;"},
    {"HeadersInArrivalOrder",
     {"appearance-index=3;conference-subscription-uri=<sip:one@x>",
      "appearance-index=3;conference-subscription-uri=<sip:two@x>;appearance-state=active"},
     true, "3=sip:two@x;"},
    {"EmptyPiecesSkipped", {",,;;appearance-index=5;;conference-subscription-uri=<sip:c@x>,,"}, false,
     "5=sip:c@x;"},
    {"KamailioIdleAndSeized",
     {"<sip:alice@127.0.0.1>;appearance-index=1;appearance-state=seized,"
      "<sip:alice@127.0.0.1>;appearance-index=*;appearance-state=idle"},
     false, ""},
    {"Nothing", {}, false, ""},
};

INSTANTIATE_TEST_SUITE_P(Table, CallInfoValues, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(CallInfoLog, BusyLoggedOnce) {
    Ovra::Test::LogCapture capture;
    Container::List<Bytes> values;
    values.Append(Bytes("<sip:a@x>;appearance-state=active,<sip:a@x>;appearance-state=held"));
    EXPECT_TRUE(readCallInfo(values).busy);
    EXPECT_EQ(capture.count("Busy"), 1u);
}

}  // namespace
