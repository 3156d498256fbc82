/*
 * Feeds message-summary bodies to MwiParser and checks three results for each table row: what
 * Parse returns, which counts it leaves in messages, and whether messagesWaiting is set. The rows
 * drive one parameterised test, which flattens the stored counts through render so that a row can
 * state them as a single string. Two further tests stand outside the table: one reads the log
 * written during parsing, the other parses a default-constructed body. Each body gets a parser of
 * its own, so counts cannot carry over from one to the next.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ovra/sip/services/mwi/mwi_parser.h"
#include "tests/support/log_capture.h"

using namespace Ovra;
using namespace Ovra::Sip::Service;
using Ovra::Test::LogCapture;

namespace {

struct Counts {
    int type;
    int newMessages, oldMessages, newUrgent, oldUrgent;
};

// Follows the map's own iteration order, which the rows expect to ascend by type: "TwoClasses"
// sends fax (2) before voice (0) and still expects the voice entry first. An empty map gives an
// empty string.
std::string render(const MwiParser& parser) {
    std::string out;
    for (auto it = parser.messages.begin(); it != parser.messages.end(); ++it) {
        const MwiMessagesInfo& i = it.value();
        out += std::to_string(it.key()) + ":" + std::to_string(i.newMessages) + "," +
               std::to_string(i.oldMessages) + "," + std::to_string(i.newUrgentMessages) + "," +
               std::to_string(i.oldUrgentMessages) + ";";
    }
    return out;
}

// The fields ok and stored are independent. A refused body can still leave counts behind:
// "KeepsWhatCameBeforeAnError" expects false together with the fax entry 2:1,2,0,0.
struct Case {
    // Becomes part of the gtest test name, so it must be unique in the table and use only letters,
    // digits and underscores.
    const char* name;
    std::string body;
    bool ok;
    std::string stored;  // type:new,old,newUrgent,oldUrgent; ...
    // Tells only what a completed line set: "WaitingWithoutNl" says yes and parses with success,
    // yet the flag stays down because the line never got its end.
    bool waiting;
};

class MwiParserBodies : public ::testing::TestWithParam<Case> {};

TEST_P(MwiParserBodies, GiveTheirCountsAndFlag) {
    const Case& c = GetParam();
    MwiParser parser;
    // An EXPECT, so that the checks below also run after a refusal and show what was stored up to
    // that point.
    EXPECT_EQ(parser.Parse(Bytes(c.body.data(), static_cast<int>(c.body.size()))), c.ok);
    EXPECT_EQ(render(parser), c.stored);
    EXPECT_EQ(parser.messagesWaiting, c.waiting);
}

// "2/8 (0/2)" on a voice line becomes 0:2,8,0,2, that is type 0, two new, eight old, no new urgent
// and two old urgent; without the bracketed part the last two are 0. "AllClasses" fixes the type
// numbers from voice 0 to text 5. A line is stored once its end begins: "TrailingCrAtEnd" keeps
// its counts with a single CR, while "LastLineWithoutNl" loses them and still succeeds.
const Case kCases[] = {
    // Summary lines.
    {"CrLf", "Voice-Message: 2/8 (0/2)\r\n", true, "0:2,8,0,2;", false},
    {"BareLfNoSpaces", "voice-message:2/8(1/1)\n", true, "0:2,8,1,1;", false},
    {"TwoClasses", "Fax-Message: 1/2\r\nVoice-Message: 3/4 (1/1)\r\n", true,
     "0:3,4,1,1;2:1,2,0,0;", false},
    {"UrgentNeverCrossesALine", "Voice-Message: 3/4 (1/1)\r\nFax-Message: 1/2\r\n", true,
     "0:3,4,1,1;2:1,2,0,0;", false},
    {"NoneLineKeepsItsCounts", "None: 5/6 (7/8)\r\nFax-Message: 1/2\r\n", true, "2:1,2,0,0;", false},
    {"NoneLineNeverStored", "None: 5/6\r\n", true, "", false},
    {"FoldBeforeUrgentPart", "Voice-Message: 2/8\r\n (1/2)\r\n", true, "0:2,8,1,2;", false},
    {"FoldInsideUrgentPart", "Voice-Message: 2/8 (1/\r\n\t2)\r\n", true, "0:2,8,1,2;", false},
    {"FoldAfterColon", "Video-Message:\r\n 2/8\r\n", true, "1:2,8,0,0;", false},
    {"TwoFoldsRefused", "Video-Message:\r\n \r\n 2/8\r\n", false, "", false},
    {"BlankAfterOldCountThenLine", "Voice-Message: 2/8 \r\nFax-Message: 1/2\r\n", false, "", false},
    {"BlankAfterOldCountAtEnd", "Voice-Message: 2/8 \r\n", true, "", false},
    {"SecondLineOfAClassWins", "Voice-Message: 1/1\r\nvoice-MESSAGE: 4/5 (6/7)\r\n", true,
     "0:4,5,6,7;", false},
    {"AllClasses",
     "Voice-Message: 1/0\nVideo-Message: 2/0\nFax-Message: 3/0\nPager-Message: 4/0\n"
     "Multimedia-Message: 5/0\nText-Message: 6/0\n",
     true, "0:1,0,0,0;1:2,0,0,0;2:3,0,0,0;3:4,0,0,0;4:5,0,0,0;5:6,0,0,0;", false},
    {"LastLineWithoutNl", "Fax-Message: 1/2\r\nVoice-Message: 3/4", true, "2:1,2,0,0;", false},
    {"SignedCount", "Voice-Message: -2/8\r\n", false, "", false},
    {"UrgentWithOneCount", "Voice-Message: 2/8 (1)\r\n", false, "", false},
    {"EmptyUrgentPart", "Voice-Message: 2/8 ()\r\n", false, "", false},
    {"CrInsideALine", "Voice-Message: 2\r/8\r\n", false, "", false},
    // The CR opens the line's NL, so the line is stored before the refusal.
    {"CrBeforeUrgentPart", "Voice-Message: 2/8\r (0/2)\r\n", false, "0:2,8,0,0;", false},
    {"LoneCrBetweenLines", "Fax-Message: 1/2\rVoice-Message: 3/4\r\n", false, "2:1,2,0,0;", false},
    {"KeepsWhatCameBeforeAnError", "Fax-Message: 1/2\r\nVoice-Message: x\r\n", false,
     "2:1,2,0,0;", false},
    {"LineStartingWithBlank", " Voice-Message: 2/8\r\n", false, "", false},
    {"UnknownClass", "Email-Message: 2/8\r\n", false, "", false},
    // Waiting and account lines.
    {"WaitingYes", "Messages-Waiting: yes\r\n", true, "", true},
    {"WaitingNo", "Messages-Waiting: no\r\n", true, "", false},
    {"BlankBeforeColon", "Messages-Waiting : yes\r\n", true, "", true},
    {"WaitingCapitalised", "Messages-Waiting: Yes\r\n", true, "", true},
    {"WaitingCapitals", "messages-waiting: YES\r\n", true, "", true},
    {"WaitingNoCapitalised", "Messages-Waiting: No\r\n", true, "", false},
    {"AnyYesWins", "Messages-Waiting: yes\r\nMessages-Waiting: no\r\n", true, "", true},
    {"BlankBeforeNl", "Messages-Waiting: yes \r\n", false, "", false},
    {"WaitingWithoutNl", "Messages-Waiting: yes", true, "", false},
    {"Account", "Message-Account: sip:alice@vmail.example.test;transport=tcp\r\n", true, "", false},
    {"AccountWithBlank", "Message-Account: sip:alice@vmail.example.test x\r\n", false, "", false},
    {"AccountWithQuestionMark", "Message-Account: sip:alice@vmail.example.test?x=1\r\n", false, "",
     false},
    // Empty lines and what follows them.
    {"Empty", "", true, "", false},
    {"OnlyEmptyLines", "\r\n\n\r\n", true, "", false},
    {"LeadingEmptyLineThenLine", "\r\nVoice-Message: 2/8\r\n", false, "", false},
    {"MessageHeadersSkipped",
     "Messages-Waiting: yes\r\nMessage-Account: sip:alice@vmail.example.test\r\n"
     "Voice-Message: 4/8 (1/2)\r\n\r\nTo: <alice@example.test>\r\nFrom: <bob@example.test>\r\n"
     "Subject: hi\r\nDate: Tue, 1 Dec 2026 10:00:00 +0000\r\n\r\nVoice-Message: 9/9\r\n",
     true, "0:4,8,1,2;", true},
    {"TrailingCrAtEnd", "Voice-Message: 2/8\r", true, "0:2,8,0,0;", false},
};

INSTANTIATE_TEST_SUITE_P(Table, MwiParserBodies, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

TEST(MwiParserLog, NamesStoredClassesCountsAndLineBreaks) {
    LogCapture capture;
    MwiParser parser;
    ASSERT_TRUE(parser.Parse(Bytes("Messages-Waiting: yes\r\nMessage-Account: sip:a@b\r\n"
                                   "Voice-Message: 2/8 (0/3)\r\nNone: 1/1\r\n")));
    // One entry for the single stored class. The urgent counts are logged apart from the plain
    // ones, hence the 0 and 3 below.
    EXPECT_EQ(capture.count("VoiceMessages"), 1u);
    EXPECT_TRUE(capture.contains("newMessages: 2"));
    EXPECT_TRUE(capture.contains("oldMessages: 8"));
    EXPECT_TRUE(capture.contains("new urgent Messages: 0"));
    EXPECT_TRUE(capture.contains("old urgent Messages: 3"));
    EXPECT_EQ(capture.count("Messages waiting"), 1u);
    EXPECT_EQ(capture.count("Message account"), 1u);
    // One per ended line, including the "None" line, which is parsed but stores nothing.
    EXPECT_EQ(capture.count("newline"), 4u);
    EXPECT_FALSE(capture.contains("parse error"));

    // Without this the error count below would also cover the first body's log.
    capture.clear();
    MwiParser refused;
    EXPECT_FALSE(refused.Parse(Bytes("Voice-Message: 2/8 ()\r\n")));
    EXPECT_EQ(capture.count("MwiParserPtr: parse error"), 1u);
}

// Has the same outcome as the "Empty" row: success, nothing stored, flag down.
TEST(MwiParserLog, NullBodyIsEmpty) {
    MwiParser parser;
    EXPECT_TRUE(parser.Parse(Bytes()));
    EXPECT_TRUE(parser.messages.isEmpty());
    EXPECT_FALSE(parser.messagesWaiting);
}

}  // namespace
