// The OPTIONS service's capability table on its own: configuration and
// defaults, the two written forms, and matching received parameters.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ovra/core/refcount.h"
#include "ovra/sip/managed_nict.h"
#include "ovra/sip/params.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/services/options/options.h"
#include "ovra/sip/uriheader.h"
#include "ovra/sip/uriparser.h"
#include "ovra/xml/parser.h"
#include "tests/support/events_environment.h"
#include "tests/support/log_capture.h"

namespace {

using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Sip::Service::OptionsPtr;

// Tests for emptiness first, so that Ptr is not read when there is nothing to convert.
std::string str(const Bytes& b) { return b.isEmpty() ? std::string() : std::string(b.Ptr(), b.Length()); }

Bytes bytes(const std::string& s) { return Bytes::Copy(s.data(), static_cast<int>(s.size())); }

// Kept percent-escaped, with %3A for each colon. The table and both written forms are expected to
// carry it unchanged, so tests compare against this exact text.
const char* kUrn = "urn%3Aurn-7%3A3gpp-application.ims.iari.gsma-is";

// bit -> (key -> value), as the table holds it.
using Table = std::map<int, std::map<std::string, std::string>>;

// Copies the nested maps into std::map, so that whole tables compare with == and the order inside
// m_Tags does not matter. A value without a key shows up under the empty key.
Table tableOf(const OptionsPtr& options) {
    Table table;
    for (auto it = options.m_Tags.begin(); it != options.m_Tags.end(); ++it)
        for (auto e = it.value().begin(); e != it.value().end(); ++e)
            table[it.key()][str(e.key())] = str(e.value());
    return table;
}

// Members are destroyed in reverse order of declaration, so the options reference goes first,
// while the log capture and the events environment still exist. Keep options last.
class OptionsTags : public ::testing::Test {
protected:
    Ovra::Xml::Element xml(const std::string& text) {
        Ovra::Xml::Parser parser;
        return parser.parse(bytes(text), 0);
    }
    // Initialize without a stack: only the table is filled.
    void configure(bool newTags, const std::string& configuration) {
        const Ovra::Xml::Element element = xml(configuration);
        // The flag and the document's place go together: with true the document is the fourth
        // argument, with false the fifth, and the other place gets an empty element.
        if (newTags)
            options->Initialize(SmartPtr<Ovra::Sip::StackPtr>(), true, false, element, Ovra::Xml::Element());
        else
            options->Initialize(SmartPtr<Ovra::Sip::StackPtr>(), false, false, Ovra::Xml::Element(), element);
    }

    Ovra::Test::EventsEnvironment events;
    Ovra::Test::LogCapture log;
    SmartPtr<OptionsPtr> options{new OptionsPtr};
};

// Expected whenever a document yields no tag at all. The defaults are not merged with configured
// tags: a document that gives only bit 128 leaves a table with only bit 128.
const Table kDefaults = {
    {1, {{"", "+g.3gpp.cs-voice"}}},
    {2, {{"", kUrn}}},
    {4, {{"", "+g.oma.sip-im"}}},
};

// Shows how the two configuration forms place file transfer. In the legacy form it shares bit 4
// with chat, so a chat value under a key and a bare file transfer value live side by side and
// count as one tag. If both are bare, both use the empty key and the later one replaces the
// earlier. In the new form file transfer gets bit 8, so nothing is replaced and the count is 2.
TEST_F(OptionsTags, ConfigurationDocumentsGiveTheirTables) {
    const struct {
        const char* name;
        bool newTags;
        const char* document;
        Table table;
        std::vector<std::string> lines;  // each logged
        std::vector<std::string> absent;  // none logged
    } cases[] = {
        {"no children", true, "<tags/>", kDefaults, {}, {"Tag count: ", "Adding "}},
        {"other names only", false, "<tags><Voice value='x'/><other value='y'/></tags>", kDefaults,
         {"Tag count: 0"}, {"Adding "}},
        {"legacy file transfer adds to chat", false,
         "<t><chatgchat key='+g.3gpp.iari-ref' value='urn%3Achat'/><filetransfer value='+g.ft'/></t>",
         {{4, {{"+g.3gpp.iari-ref", "urn%3Achat"}, {"", "+g.ft"}}}},
         {"Adding +g.3gpp.iari-ref=urn%3Achat to values=4", "Adding =+g.ft to values=4", "Tag count: 1"},
         {}},
        {"legacy bare file transfer replaces bare chat", false,
         "<t><chatgchat value='+g.chat'/><filetransfer value='+g.ft'/></t>",
         {{4, {{"", "+g.ft"}}}}, {"Tag count: 1"}, {}},
        {"new-tag file transfer has its own bit", true,
         "<t><chatgchat value='+g.chat'/><filetransfer value='+g.ft'/></t>",
         {{4, {{"", "+g.chat"}}}, {8, {{"", "+g.ft"}}}}, {"Tag count: 2"}, {}},
        {"value before key is bare", true, "<t><voice value='+g.v' key='k'/></t>",
         {{128, {{"", "+g.v"}}}}, {"Adding =+g.v to values=128"}, {}},
        {"second bare value wins", true, "<t><sms value='one'/><sms value='two'/></t>",
         {{1024, {{"", "two"}}}}, {}, {}},
        {"empty values and no attributes add nothing", true,
         "<t><sms key='k' value=''/><volte/><largemessage>text</largemessage></t>", kDefaults,
         {"Tag count: 0"}, {"Adding "}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new object for each row, because configure fills the fixture's member and tags of the
        // previous row would otherwise still be there. The log is cleared for the same reason: the
        // absent lines must be absent for this row.
        options = SmartPtr<OptionsPtr>(new OptionsPtr);
        log.clear();
        configure(c.newTags, c.document);
        EXPECT_EQ(c.table, tableOf(*options.Raw()));
        for (const std::string& line : c.lines) EXPECT_TRUE(log.contains(line)) << line;
        // Separates two ways to reach the defaults: a document without children logs no "Tag
        // count: " at all, while one with unknown children logs a count of 0.
        for (const std::string& line : c.absent) EXPECT_FALSE(log.contains(line)) << line;
    }
}

TEST_F(OptionsTags, DefaultsConfigureOnlyTheirThreeBits) {
    configure(true, "<t/>");
    // Tries the eleven single bits from 1 to 1024; the defaults must answer for 1, 2 and 4 and for
    // no other.
    for (int bit = 1; bit <= 1024; bit <<= 1)
        EXPECT_EQ(bit == 1 || bit == 2 || bit == 4, options->hasTag(bit)) << bit;
    // An empty list reports no update, even though the table already holds the defaults.
    EXPECT_FALSE(options->UpdateTags(Ovra::Container::List<Ovra::Xml::Element>()));
}

TEST_F(OptionsTags, RequestAndAnswerFormsDifferOnlyInQuotes) {
    // Image share gets a key and chat a bare value, to cover both written shapes. Since the
    // document yields tags, the default for bit 1 is not filled in, and the later calls with 1
    // rely on that.
    configure(true, std::string("<t><imageshare key='+g.3gpp.app_ref' value='") + kUrn +
                        "'/><chatgchat value='+g.oma.sip-im'/></t>");
    Bytes acceptContact("*");
    Ovra::Sip::ParamList params;
    // Appends to the text and to the list in one call, and returns whether the bit had a tag.
    // Starting from "*", bit 2 adds ";key=value" and bit 4 adds ";value"; the refused bit 1 must
    // leave both outputs as they are.
    EXPECT_TRUE(options->appendTags(2, acceptContact, &params));
    EXPECT_TRUE(options->appendTags(4, acceptContact, &params));
    EXPECT_FALSE(options->appendTags(1, acceptContact, &params));
    EXPECT_EQ(std::string("*;+g.3gpp.app_ref=") + kUrn + ";+g.oma.sip-im", str(acceptContact));
    ASSERT_EQ(2u, params.Count());
    // The list holds the whole "key=value" text as the parameter's key and leaves its value empty,
    // so a lookup by "+g.3gpp.app_ref" alone would be the wrong expectation here.
    EXPECT_EQ(std::string("+g.3gpp.app_ref=") + kUrn, str(params.begin()->Key()));
    EXPECT_TRUE(params.begin()->Value().isEmpty());
    EXPECT_TRUE(log.contains(std::string("Tag: +g.3gpp.app_ref=") + kUrn));
    EXPECT_TRUE(log.contains("Tag2: +g.oma.sip-im"));

    SmartPtr<Ovra::Sip::UriHeaderPtr> contact(
        new Ovra::Sip::UriHeaderPtr(Ovra::Sip::parseUri(Bytes("sip:alice@127.0.0.1"))));
    options->setParams(2, contact);
    options->setParams(4, contact);
    options->setParams(4, contact);  // no duplicate
    options->setParams(1, contact);  // unconfigured: nothing
    // The answer form puts quotes around a value that has a key, while a bare value stays
    // unquoted. The chat tag appears once despite being set twice.
    EXPECT_EQ(std::string("sip:alice@127.0.0.1;+g.3gpp.app_ref=\"") + kUrn + "\";+g.oma.sip-im",
              str(Bytes(*contact.Raw())));
    EXPECT_TRUE(log.contains(std::string("Set param: +g.3gpp.app_ref=\"") + kUrn + "\""));
}

// The result is a single bit, not a mask: in "voice wins" the text also ends in the video share
// value, yet exactly 128 is expected. Bit 2 can be found even if image share is not configured,
// provided the urn matches in its exact case; in capitals it gives 0, although the voice tag in
// capitals is accepted.
TEST_F(OptionsTags, ResponseParametersYieldAtMostOneBit) {
    const struct {
        const char* name;
        const char* configuration;
        const char* text;
        int found;
    } cases[] = {
        {"voice tag in capitals", "<t/>", "+G.3GPP.CS-VOICE", 1},
        {"app_ref with the urn, image share unconfigured", "<t><chatgchat value='+g.oma.sip-im'/></t>",
         "+g.3gpp.app_ref=urn%3Aurn-7%3A3gpp-application.ims.iari.gsma-is", 2},
        {"app_ref with the urn in capitals", "<t><chatgchat value='+g.oma.sip-im'/></t>",
         "+g.3gpp.app_ref=URN%3AURN-7%3A3GPP-APPLICATION.IMS.IARI.GSMA-IS", 0},
        {"voice wins",
         "<t><voice key='+g.3gpp.icsi-ref' value='urn%3Aurn-7%3A3gpp-service.ims.icsi.mmtel'/>"
         "<videoshare value='mmtel'/></t>",
         "+g.3gpp.icsi-ref=urn%3Aurn-7%3A3gpp-service.ims.icsi.mmtel", 128},
        {"a key does not restrict the match", "<t><sms key='other' value='+g.sms'/></t>", "+g.sms", 1024},
        {"social presence is never derived", "<t><socialpresence value='+g.sp'/></t>", "+g.sp", 0},
        {"chat by its value", "<t/>", "+g.oma.sip-im", 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        options = SmartPtr<OptionsPtr>(new OptionsPtr);
        configure(true, c.configuration);
        // Starts at 0 for each row, because rows without a match expect it to be left at 0.
        int found = 0;
        options->CompareHeaderParam(Bytes(c.text), found);
        EXPECT_EQ(c.found, found);
    }
    // The log is not cleared between the rows above, so these lines may come from different rows.
    EXPECT_TRUE(log.contains("Comparing hdr param: +G.3GPP.CS-VOICE"));
    EXPECT_TRUE(log.contains("Onlyvalue matched"));
    EXPECT_TRUE(log.contains("Full matched"));
}

TEST_F(OptionsTags, AcceptContactParametersMatchByValueOrFully) {
    configure(true, "<t><voice key='+g.3gpp.icsi-ref' value='URN%3AVoice'/><chatgchat value='+g.oma.sip-im'/></t>");
    Ovra::Sip::ParamList full;
    // Differs from the configured tag in the case of both key and value, down to the hex digits of
    // %3a, and must still match fully.
    full.Set(Bytes("+G.3gpp.ICSI-ref"), Bytes("urn%3avoice"), false);
    int found = 0;
    EXPECT_TRUE(options->compareParams(full, found, 128));
    EXPECT_EQ(128, found);
    EXPECT_TRUE(log.contains("Full matched"));

    Ovra::Sip::ParamList bare;
    bare.Set(Bytes("+g.oma.SIP-IM"));
    // Cleared so that the 128 from the full match cannot be mistaken for a result of the calls
    // below.
    found = 0;
    // Only the requested bit is tried: the list carries the chat value, so asking for 128 fails
    // and asking for 4 succeeds.
    EXPECT_FALSE(options->compareParams(bare, found, 128));
    EXPECT_FALSE(options->compareParams(bare, found, 1));  // unconfigured
    EXPECT_TRUE(options->compareParams(bare, found, 4));
    EXPECT_EQ(4, found);
    // The trailing 0 marks a bit that has no entry in the table, as opposed to one whose tag did
    // not match.
    EXPECT_TRUE(log.contains("Looking up value: 1 found map: 0"));
}

}  // namespace
