// Every line of the header table, read and written: each header by its full
// and compact name in any case, written back as the table says, and kept
// whole by a copy of the message. A new line is covered here by its grammar's
// sample alone.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ovra/sip/mesparser.h"
#include "ovra/sip/sip_writer.h"
#include "ovra/sip/sipmes.h"

namespace Ovra {
namespace Sip {
namespace HeaderTableTest {
namespace {

using Core::Refcounting::SmartPtr;

struct Line {
    const char* id;
    std::string spelling;
    std::string compact;
    bool shortForm;
    std::string grammar;
    std::string kind;
    std::string section;
    bool copied;
};

const std::vector<Line>& table() {
    static const std::vector<Line> lines = {
#define OVRA_SIP_HEADER(id, spelling, compact, shortForm, grammar, kind, section, copied, field) \
    {#id, spelling, compact, shortForm, #grammar, #kind, #section, copied},
#include "ovra/sip/sip_headers.def"
    };
    return lines;
}

// A value of each grammar that the writer writes back as it is read.
const std::map<std::string, std::string> kSamples = {
    {"Address", "\"Alice\" <sip:alice@example.com>;tag=1a"},
    {"Addresses", "<sip:alice@example.com;user=phone>"},
    {"CallId", "a84b4c76e66710@pc33.example.com"},
    {"Contact", "sip:alice@192.0.2.4:5060;expires=3600"},
    {"CSeq", "314159 INVITE"},
    {"Event", "presence;id=7"},
    {"EventTypes", "presence,dialog"},
    {"Features", "*;audio, *;video"},
    {"MediaType", "application/sdp"},
    {"NameAddrs", "<sip:p1.example.com;lr>"},
    {"NameAddrsOrNone", "<sip:alice@example.com;user=phone>"},
    {"Number", "17"},  // the size of kBody
    {"NumberWithParams", "1800;refresher=uac"},
    {"Products", "Pondrel/1.0 (Linux)"},
    {"ProductsOrNone", "Pondrel/1.0 (Linux)"},
    {"RAck", "776656 1 INVITE"},
    {"SemicolonTokens", "id;header"},
    {"Text", "Where are you"},
    {"Timestamp", "54.3 0.5"},
    {"Token", "dx200xyz"},
    {"TokenList", "timer, 100rel"},
    {"TokenWithParams", "active;expires=600"},
    {"Via", "SIP/2.0/UDP 192.0.2.4:5060;branch=z9hG4bK776asdhds"},
};

std::string str(const Bytes& b) { return b.isEmpty() ? std::string() : std::string(b.Ptr(), b.Length()); }

std::string upper(std::string s) {
    for (char& c : s)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return s;
}
std::string lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return s;
}

// RSeq belongs to responses (which the writer gives a CSeq that reads
// back), everything else is read from a request; Content-Length has its
// body.
const std::string kBody = "seventeen bytes.\n";

std::string message(const Line& line, const std::string& headers) {
    const bool length = line.id == std::string("ContentLength");
    if (line.id == std::string("RSeq"))
        return "SIP/2.0 183 Session Progress\r\nCSeq: 1 INVITE\r\n" + headers + "\r\n";
    return "INVITE sip:bob@example.com SIP/2.0\r\n" + headers + "\r\n" + (length ? kBody : "");
}

// The message read from text; null when the parser refused it.
SmartPtr<MessagePtr> parse(Parser& parser, const std::string& text) {
    parser.Reset();
    if (!parser.Consume(Bytes::Copy(text.data(), static_cast<int>(text.size()))) || !parser.keptMessage())
        return SmartPtr<MessagePtr>();
    return SmartPtr<MessagePtr>(parser.keptMessage());
}

std::string write(const SmartPtr<MessagePtr>& m, bool shortForms = false) {
    Writer writer;
    if (m->isResponse())
        writer.setMessage(SmartPtr<ResponsePtr>(static_cast<ResponsePtr*>(m.Raw())));
    else
        writer.setMessage(SmartPtr<RequestPtr>(static_cast<RequestPtr*>(m.Raw())));
    writer.setShortForms(shortForms);
    return str(writer.write(false));
}

bool written(const std::string& text, const std::string& line) { return text.find("\r\n" + line + "\r\n") != std::string::npos; }

TEST(SipHeaderTable, EveryLineHasASampleOfItsGrammarAndANameOfItsOwn) {
    std::map<std::string, std::string> ids;
    for (const Line& line : table()) {
        EXPECT_TRUE(kSamples.count(line.grammar)) << line.id << ": no sample of " << line.grammar;
        for (const std::string& name : {line.spelling, line.compact}) {
            if (name.empty()) continue;
            EXPECT_TRUE(ids.emplace(lower(name), line.id).second) << name << " named twice";
        }
        EXPECT_TRUE(!line.shortForm || !line.compact.empty()) << line.id;
    }
}

TEST(SipHeaderTable, EveryHeaderIsReadByEachOfItsNamesAndWrittenBackAsTheTableSays) {
    Parser parser(true);
    for (const Line& line : table()) {
        SCOPED_TRACE(line.id);
        const std::string value = kSamples.at(line.grammar);
        const SmartPtr<MessagePtr> read = parse(parser, message(line, line.spelling + ": " + value + "\r\n"));
        ASSERT_FALSE(read.isNull());
        EXPECT_TRUE(parser.validationNote().isEmpty()) << str(parser.validationNote());
        const std::string text = write(read);

        if (line.section == "Unwritten") {
            // Kept in the generic map, or only checked.
            const BytesList kept = read->getCustomHeaderValue(Bytes(line.spelling.c_str()));
            EXPECT_EQ(kept.Count(), line.kind == "Generic" ? 1u : 0u);
            EXPECT_EQ(written(text, line.spelling + ": " + value), line.kind == "Generic") << text;
        } else {
            EXPECT_TRUE(read->getCustomHeaders().isEmpty());
            EXPECT_TRUE(written(text, line.spelling + ": " + value)) << text;
        }
        // What was written reads back to the same text.
        const SmartPtr<MessagePtr> again = parse(parser, text);
        ASSERT_FALSE(again.isNull());
        EXPECT_EQ(write(again), text);

        std::vector<std::string> names = {upper(line.spelling), lower(line.spelling)};
        if (!line.compact.empty()) names.insert(names.end(), {line.compact, upper(line.compact)});
        for (const std::string& name : names) {
            const SmartPtr<MessagePtr> other = parse(parser, message(line, name + ":" + value + "\r\n"));
            ASSERT_FALSE(other.isNull()) << name;
            EXPECT_EQ(write(other), text) << name;
        }

        const std::string shortText = write(read, true);
        if (line.shortForm) {
            EXPECT_TRUE(written(shortText, line.compact + ": " + value)) << shortText;
        } else if (line.section != "Unwritten") {
            EXPECT_TRUE(written(shortText, line.spelling + ": " + value)) << shortText;
        }
    }
}

TEST(SipHeaderTable, ACopyOfAMessageTakesOverTheHeadersTheTableCopies) {
    for (const bool response : {false, true}) {
        SCOPED_TRACE(response ? "response" : "request");
        // Each start line refuses the other's sequence header; a response
        // keeps no User-Agent.
        const auto carried = [response](const Line& line) {
            return line.section != "Unwritten" && line.id != std::string(response ? "RAck" : "RSeq") &&
                   !(response && line.id == std::string("UserAgent"));
        };
        std::string text = response ? "SIP/2.0 423 Interval Too Brief\r\n" : "INVITE sip:bob@example.com SIP/2.0\r\n";
        for (const Line& line : table())
            if (carried(line)) text += line.spelling + ": " + kSamples.at(line.grammar) + "\r\n";
        text += "\r\n" + kBody;
        Parser parser(true);
        ASSERT_TRUE(parser.Consume(Bytes::Copy(text.data(), static_cast<int>(text.size()))));
        MessagePtr* read = parser.keptMessage();
        ASSERT_NE(read, nullptr);
        SmartPtr<MessagePtr> copy;
        if (response)
            copy = SmartPtr<MessagePtr>(static_cast<ResponsePtr*>(read)->Clone());
        else
            copy = SmartPtr<MessagePtr>(static_cast<RequestPtr*>(read)->Clone());
        const std::string original = write(SmartPtr<MessagePtr>(read));
        const std::string copied = write(copy);
        for (const Line& line : table()) {
            if (!carried(line)) continue;
            SCOPED_TRACE(line.id);
            const std::string expected = line.spelling + ": " + kSamples.at(line.grammar);
            ASSERT_TRUE(written(original, expected)) << original;
            // A response's copy keeps its Min-Expires: a 423 is answered by it.
            const bool kept = line.copied || (response && line.id == std::string("MinExpires"));
            EXPECT_EQ(written(copied, expected), kept) << copied;
        }
    }
}

TEST(SipHeaderTable, AnEmptyRecvInfoIsKeptAsTheSenderWroteIt) {
    // An empty Recv-Info says that the sender takes no info package.
    Parser parser(true);
    const SmartPtr<MessagePtr> read =
        parse(parser, "INVITE sip:bob@example.com SIP/2.0\r\nRecv-Info:\r\n\r\n");
    ASSERT_FALSE(read.isNull());
    const BytesList kept = read->getCustomHeaderValue(Bytes("recv-info"));
    ASSERT_EQ(kept.Count(), 1u);
    EXPECT_TRUE(kept[0].isEmpty());
    EXPECT_TRUE(written(write(read), "Recv-Info: ")) << write(read);
}

}  // namespace
}  // namespace HeaderTableTest
}  // namespace Sip
}  // namespace Ovra
