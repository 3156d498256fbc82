/*
 * Checks the writer and the reader of IMDN notification documents, each against fixed XML and once
 * against each other. The writer tests compare GenerateXML's output character for character with
 * text built on kHead, so kHead must stay in step with the values that bob() and when() supply.
 * The reader tests pass text to Parser::parseDocument and then inspect Parser::Result, which is
 * null until a parse succeeds and keeps its object when a later parse fails.
 */
#include "ovra/imdn/imdn.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ovra/date/date.h"
#include "ovra/sip/uriheader.h"

using Ovra::Bytes;
using Ovra::Date;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Sip::UriPtr;
namespace IMDN = Ovra::IMDN;

namespace {

// A null Bytes becomes an empty string, so an expected "" matches a value that is null as well as
// one that is empty.
std::string str(const Bytes& b) { return b.isNull() ? "" : std::string(b.Ptr(), b.Length()); }

SmartPtr<UriPtr> bob(const char* displayName = "") {
    SmartPtr<UriPtr> uri = new UriPtr;
    uri->setPrefix("sip");
    uri->setUsername("bob");
    uri->setDomain("example.com");
    uri->setDisplayName(displayName);
    return uri;
}

Date when() {
    Date date;
    // The offset argument is not a count of minutes: -500 has to come out as -05:00 in kHead.
    date.set(2008, 4, 4, 12, 16, 49, -500, 0);
    return date;
}

// The part shared by the expected documents, up to the recipient. It is wrapped in std::string
// where it is used because + cannot join a character array to a string literal.
const char kHead[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<imdn xmlns=\"urn:ietf:params:xml:ns:imdn\">\n"
    "    <message-id>34jk324j</message-id>\n"
    "    <datetime>2008-04-04T12:16:49-05:00</datetime>\n";

TEST(ImdnWriter, WritesTheDeliveryDocument) {
    EXPECT_EQ(str(IMDN::GenerateXML("34jk324j", bob(), when(), IMDN::ImdnDelivery)),
              std::string(kHead) +
                  "    <recipient-uri>sip:bob@example.com</recipient-uri>\n"
                  "    <delivery-notification>\n"
                  "        <status>\n"
                  "            <delivered/>\n"
                  "        </status>\n"
                  "    </delivery-notification>\n"
                  "</imdn>\n");
}

TEST(ImdnWriter, WritesTheDisplayDocumentWithANameAddress) {
    // The name address is element text, so its quotes and angle brackets must come out as
    // entities. A raw bracket would start a new element and break the document.
    EXPECT_EQ(str(IMDN::GenerateXML("34jk324j", bob("Bob"), when(), IMDN::ImdnDisplay)),
              std::string(kHead) +
                  "    <recipient-uri>&quot;Bob&quot; &lt;sip:bob@example.com&gt;</recipient-uri>\n"
                  "    <display-notification>\n"
                  "        <status>\n"
                  "            <displayed/>\n"
                  "        </status>\n"
                  "    </display-notification>\n"
                  "</imdn>\n");
}

TEST(ImdnWriter, OtherTypesWriteNoNotification) {
    // The document is still complete and closed, just without a notification element.
    // ImdnProcessing ends up like ImdnNone here, although the reader does recognise a processing
    // notification.
    for (IMDN::ImdnType type : {IMDN::ImdnProcessing, IMDN::ImdnNone})
        EXPECT_EQ(str(IMDN::GenerateXML("34jk324j", bob(), when(), type)),
                  std::string(kHead) +
                      "    <recipient-uri>sip:bob@example.com</recipient-uri>\n"
                      "</imdn>\n");
}

TEST(ImdnWriter, WrittenDocumentsReadBack) {
    IMDN::Parser parser;
    // ASSERT rather than EXPECT, because the lines below dereference Result, which stays null if
    // this first parse fails.
    ASSERT_TRUE(parser.parseDocument(IMDN::GenerateXML("m1", bob(), when(), IMDN::ImdnDelivery)));
    EXPECT_EQ(parser.Result->Type(), IMDN::ImdnDelivery);
    EXPECT_EQ(str(parser.Result->MessageId()), "m1");
    EXPECT_EQ(str(parser.Result->Status()), "delivered");
}

// The notifications of RFC 5438's examples, as a peer sends them.
struct Document {
    const char* text;
    IMDN::ImdnType type;
    const char* status;
};

// GoogleTest finds this overload by argument type and uses it to show the parameter; otherwise it
// would dump the bytes of the struct. The text length tells apart cases with equal type and
// status: the two delivery documents without a status differ as 102 and 70.
void PrintTo(const Document& d, std::ostream* os) {
    *os << "type" << d.type << "_" << (*d.status ? d.status : "none") << "_" << std::strlen(d.text);
}

class ImdnReader : public ::testing::TestWithParam<Document> {};

TEST_P(ImdnReader, ReadsTypeStatusAndMessageId) {
    IMDN::Parser parser;
    ASSERT_TRUE(parser.parseDocument(GetParam().text));
    ASSERT_FALSE(parser.Result.isNull());
    EXPECT_EQ(parser.Result->Type(), GetParam().type);
    EXPECT_EQ(str(parser.Result->Status()), GetParam().status);
    EXPECT_EQ(str(parser.Result->MessageId()), "34jk324j");
}

// The type follows from the notification element and the status from the name of the child inside
// the status element. The short documents pin the edges: a foreign namespace and prefix are
// accepted, an empty or absent status element still gives the delivery type with an empty status,
// and no notification at all gives ImdnNone.
INSTANTIATE_TEST_SUITE_P(
    Rfc5438, ImdnReader,
    ::testing::Values(
        Document{"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<imdn xmlns=\"urn:ietf:params:xml:ns:imdn\">\n"
                 "  <message-id>34jk324j</message-id>\n"
                 "  <datetime>2008-04-04T12:16:49-05:00</datetime>\n"
                 "  <recipient-uri>im:bob@example.com</recipient-uri>\n"
                 "  <original-recipient-uri\n"
                 "    >im:bob@example.com</original-recipient-uri>\n"
                 "  <delivery-notification>\n"
                 "     <status>\n"
                 "        <delivered/>\n"
                 "     </status>\n"
                 "  </delivery-notification>\n"
                 "</imdn>\n",
                 IMDN::ImdnDelivery, "delivered"},
        Document{"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<imdn xmlns=\"urn:ietf:params:xml:ns:imdn\">\n"
                 "  <message-id>34jk324j</message-id>\n"
                 "  <datetime>2008-04-04T12:16:49-05:00</datetime>\n"
                 "  <recipient-uri>im:bob@example.com</recipient-uri>\n"
                 "  <original-recipient-uri\n"
                 "    >im:bob@example.com</original-recipient-uri>\n"
                 "  <display-notification>\n"
                 "     <status>\n"
                 "        <displayed/>\n"
                 "     </status>\n"
                 "  </display-notification>\n"
                 "</imdn>\n",
                 IMDN::ImdnDisplay, "displayed"},
        Document{"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                 "<imdn xmlns=\"urn:ietf:params:xml:ns:imdn\">\n"
                 "  <message-id>34jk324j</message-id>\n"
                 "  <datetime>2008-04-04T12:16:49-05:00</datetime>\n"
                 "  <recipient-uri>im:bob@example.com</recipient-uri>\n"
                 "  <processing-notification>\n"
                 "     <status>\n"
                 "        <processed/>\n"
                 "     </status>\n"
                 "  </processing-notification>\n"
                 "</imdn>\n",
                 IMDN::ImdnProcessing, "processed"},
        Document{"<x:imdn xmlns:x=\"urn:other\"><x:message-id>34jk324j</x:message-id>"
                 "<display-notification><status><error/></status></display-notification></x:imdn>",
                 IMDN::ImdnDisplay, "error"},
        Document{"<imdn><message-id>34jk324j</message-id>"
                 "<delivery-notification><status/></delivery-notification></imdn>",
                 IMDN::ImdnDelivery, ""},
        Document{"<imdn><message-id>34jk324j</message-id><delivery-notification/></imdn>",
                 IMDN::ImdnDelivery, ""},
        Document{"<imdn><message-id>34jk324j</message-id></imdn>", IMDN::ImdnNone, ""}));

TEST(ImdnReader, TextThatIsNotXmlKeepsThePreviousResult) {
    IMDN::Parser parser;
    EXPECT_TRUE(parser.Result.isNull());
    EXPECT_FALSE(parser.parseDocument("not xml"));
    EXPECT_TRUE(parser.Result.isNull());
    ASSERT_TRUE(parser.parseDocument("<imdn><message-id>a</message-id></imdn>"));
    // The address is compared instead of the contents, which shows that the failed parse left the
    // very same object in place and did not build an equal one.
    const IMDN::ImdnPtr* first = parser.Result.Raw();
    EXPECT_FALSE(parser.parseDocument("<imdn>"));
    EXPECT_EQ(parser.Result.Raw(), first);
}

}  // namespace
