// The RFC 4475 torture messages through the parser: the valid ones are read
// and written back as read, the invalid ones are reported as not valid with
// what is wrong, never handed on as messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ovra/sip/mesparser.h"
#include "ovra/sip/sip_writer.h"
#include "ovra/sip/sipmes.h"
#include "tests/ovra/sip/message_summary.h"
#include "tests/ovra/sip/torture_messages.h"
#include "tests/support/log_capture.h"

namespace Ovra {
namespace Sip {
namespace {

using Core::Refcounting::SmartPtr;

class Verdicts : public Events::Object {
public:
    explicit Verdicts(Parser& parser) {
        Connect(parser.requestParsed, this, &Verdicts::onRequest);
        Connect(parser.responseParsed, this, &Verdicts::onResponse);
        Connect(parser.requestNotValid, this, &Verdicts::onBadRequest);
        Connect(parser.responseNotValid, this, &Verdicts::onBadResponse);
    }
    void onRequest(SmartPtr<RequestPtr> r) { parsed.push_back(SmartPtr<MessagePtr>(r.Raw())); }
    void onResponse(SmartPtr<ResponsePtr> r) { parsed.push_back(SmartPtr<MessagePtr>(r.Raw())); }
    void onBadRequest(SmartPtr<RequestPtr> r, Bytes note) { refused(r.Raw(), note); }
    void onBadResponse(SmartPtr<ResponsePtr> r, Bytes note) { refused(r.Raw(), note); }

    std::vector<SmartPtr<MessagePtr>> parsed;
    std::vector<SmartPtr<MessagePtr>> notValid;
    std::vector<std::string> notes;

private:
    void refused(MessagePtr* message, const Bytes& note) {
        notValid.push_back(SmartPtr<MessagePtr>(message));
        notes.push_back(note.isEmpty() ? std::string() : std::string(note.Ptr(), note.Length()));
    }
};

Bytes bytes(const std::string& s) { return Bytes::Copy(s.data(), static_cast<int>(s.size())); }

Bytes written(const SmartPtr<MessagePtr>& message) {
    if (auto* request = dynamic_cast<RequestPtr*>(message.Raw()))
        return Writer(SmartPtr<RequestPtr>(request)).write(false);
    return Writer(SmartPtr<ResponsePtr>(dynamic_cast<ResponsePtr*>(message.Raw()))).write(false);
}

struct ValidCase {
    const char* name;
};

class ValidTorture : public ::testing::TestWithParam<ValidCase> {
protected:
    Ovra::Test::LogCapture log;
};

// Read, noted as nothing wrong, and written back so that it reads the same.
TEST_P(ValidTorture, IsReadAndWrittenBackAsRead) {
    const std::string text = SipTest::tortureMessage(GetParam().name);
    ASSERT_FALSE(text.empty());
    Parser parser;
    Verdicts verdicts(parser);
    ASSERT_TRUE(parser.ConsumeDatagram(bytes(text)));
    ASSERT_EQ(1u, verdicts.parsed.size()) << (verdicts.notes.empty() ? "" : verdicts.notes[0]);
    EXPECT_TRUE(parser.validationNote().isEmpty());

    const Bytes wire = written(verdicts.parsed[0]);
    ASSERT_FALSE(wire.isEmpty()) << "not written back";
    const std::string text2(wire.Ptr(), wire.Length());
    Parser again;
    Verdicts reread(again);
    ASSERT_TRUE(again.ConsumeDatagram(wire)) << text2;
    ASSERT_EQ(1u, reread.parsed.size()) << text2;
    // The Request-URI never carries a password out.
    if (auto* request = dynamic_cast<RequestPtr*>(verdicts.parsed[0].Raw()))
        request->getUri()->setPassword(Bytes());
    EXPECT_EQ(Ovra::Test::summary(*verdicts.parsed[0].Raw()), Ovra::Test::summary(*reread.parsed[0].Raw()))
        << text2;
}

INSTANTIATE_TEST_SUITE_P(Rfc4475, ValidTorture,
                         ::testing::Values(ValidCase{"lwsdisp"}, ValidCase{"intmeth"},
                                           ValidCase{"transports"}, ValidCase{"unksm2"}),
                         [](const auto& info) { return std::string(info.param.name); });

struct InvalidCase {
    const char* name;
    const char* note;
};

class InvalidTorture : public ::testing::TestWithParam<InvalidCase> {
protected:
    Ovra::Test::LogCapture log;
};

// Whole, but reported through the not-valid signals with what is wrong.
TEST_P(InvalidTorture, IsReportedNotValid) {
    const std::string text = SipTest::tortureMessage(GetParam().name);
    ASSERT_FALSE(text.empty());
    Parser parser;
    Verdicts verdicts(parser);
    EXPECT_TRUE(parser.ConsumeDatagram(bytes(text)));
    EXPECT_TRUE(verdicts.parsed.empty());
    ASSERT_EQ(1u, verdicts.notValid.size());
    EXPECT_EQ(GetParam().note, verdicts.notes[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Rfc4475, InvalidTorture,
    ::testing::Values(InvalidCase{"scalar02", "Illegal CSeq value"},
                      InvalidCase{"scalarlg", "Illegal CSeq value"},
                      InvalidCase{"escruri", "Headers in the Request-URI"},
                      InvalidCase{"baddate", "Illegal Date value"},
                      InvalidCase{"badvers", "Unsupported SIP version"},
                      InvalidCase{"mismatch01", "Request-URI and CSeq methods do not match"},
                      InvalidCase{"mismatch02", "Request-URI and CSeq methods do not match"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace Sip
}  // namespace Ovra
