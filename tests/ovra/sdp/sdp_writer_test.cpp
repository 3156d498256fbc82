/*
 * Builds SDP objects through their setters and lists and compares the text they render, without
 * parsing anything. Small helpers turn a media section or its attributes into a string, so that
 * expectations can be written as literals. The media and message tests towards the end check
 * behaviour that rests on the contents: picking a section by kind, reading and replacing the
 * direction, equality, and copying.
 */
#include <gtest/gtest.h>

#include <string>

#include "ovra/sdp/sdp_types.h"

using namespace Ovra;
using namespace Ovra::Sdp;
using namespace Ovra::Sdp::Types;

namespace {

std::string text(const Bytes& b) {
    return std::string(b.Ptr() ? b.Ptr() : "", b.Length());
}

std::string render(const Media& media) {
    Bytes out;
    media.appendToString(out);
    return text(out);
}

// Leaves the format list empty, and such a section renders with the format 0; tests that need
// other formats add them.
Media audioSection() {
    Media m;
    m.setType("audio");
    m.setPort(5004);
    m.setProtocol("RTP/AVP");
    return m;
}

Container::List<Attribute> attributes(std::initializer_list<const char*> fields) {
    Container::List<Attribute> list;
    for (const char* f : fields) list.Append(Attribute(Bytes(f)));
    return list;
}

// Puts a comma after each name, so both order and number of attributes show, as in
// "rtpmap,sendonly,".
std::string fields(const Media& m) {
    std::string out;
    for (const Attribute& a : m.Attributes()) out += text(a.Field()) + ",";
    return out;
}

TEST(SdpWriter, NewDescriptionRendersThreeLines) {
    MessageSmartPtr d = InitializeMessage();
    // An empty user name and address leave their separating spaces in place, and the session name
    // starts out as a dash.
    EXPECT_EQ(text(d->toString()), "v=0\r\no= 0 0 IN IP4 \r\ns=-\r\n");
    d->setSessionName(" ");
    d->setVersion(255);
    EXPECT_EQ(text(d->toString()), "v=255\r\no= 0 0 IN IP4 \r\ns= \r\n");
}

TEST(SdpWriter, ExampleDescriptionRendersSevenLines) {
    MessageSmartPtr d = InitializeMessage();
    d->setUsername("user");
    d->setSessionId(1);
    d->setSessionVersion(2);
    d->setSessionAddress("10.0.0.1");
    ConnectionInfo c;
    // Setting the address alone is enough, as network and address type already render as IN and
    // IP4.
    c.setNetworkAddress("10.0.0.1");
    d->setConnectionInfo(c);
    // A Timing with nothing set renders as "t=0 0".
    d->Timing().Append(Types::Timing());
    Media m = audioSection();
    m.Formats() << Bytes("0") << Bytes("8");
    m.Attributes().Append(Attribute(Bytes("sendrecv")));
    d->Medias().Append(m);
    EXPECT_EQ(text(d->toString()),
              "v=0\r\no=user 1 2 IN IP4 10.0.0.1\r\ns=-\r\nc=IN IP4 10.0.0.1\r\nt=0 0\r\n"
              "m=audio 5004 RTP/AVP 0 8\r\na=sendrecv\r\n");
}

TEST(SdpWriter, MediaLineFormatsAndPortCounts) {
    Media m = audioSection();
    m.setPort(0);
    EXPECT_EQ(render(m), "m=audio 0 RTP/AVP 0\r\n");
    m.setPort(5004);
    m.Formats() << Bytes("8");
    // Counts of 0 and 1 both print the plain port; 2 is added after a slash.
    const struct { uint16_t count; const char* line; } cases[] = {
        {0, "m=audio 5004 RTP/AVP 8\r\n"},
        {1, "m=audio 5004 RTP/AVP 8\r\n"},
        {2, "m=audio 5004/2 RTP/AVP 8\r\n"},
    };
    for (const auto& c : cases) {
        m.setNumberOfPorts(c.count);
        EXPECT_EQ(render(m), c.line) << c.count;
    }
}

TEST(SdpWriter, ZoneAdjustmentsNeedATiming) {
    MessageSmartPtr d = InitializeMessage();
    ZoneAdjustment first, second;
    first.setOffset(100);
    first.setAdjustment(-3600);
    second.setOffset(200);
    d->ZoneAdjustments() << first << second;
    // Zone adjustments are held back while there is no t= line. The same two objects appear in the
    // output below, once a Timing has been appended.
    EXPECT_EQ(text(d->toString()).find("z="), std::string::npos);
    Types::Timing t;
    TimingRepeat r;
    r.setInterval(604800);
    r.setDuration(3600);
    r.Offset() << 0LL << 90000LL;
    t.Repeats().Append(r);
    d->Timing().Append(t);
    // No adjustment was set on the second entry, so it prints as "200 0". The z= line comes after
    // the r= lines.
    EXPECT_NE(text(d->toString()).find("t=0 0\r\nr=604800 3600 0 90000\r\nz=100 -3600 200 0\r\n"),
              std::string::npos);
}

TEST(SdpWriter, AbsentValuesRenderNothing) {
    Bytes out;
    // A value without a name, or a bandwidth number without a type, counts as absent and adds
    // nothing to out. Once the name or type is filled in below, the same calls write their lines.
    Attribute(Bytes(""), Bytes("y")).appendToString(out);
    Attribute().appendToString(out);
    Bandwidth b;
    b.setValue(64);
    b.appendToString(out);
    ConnectionInfo().appendToString(out);
    EncryptionKeys().appendToString(out);
    EXPECT_EQ(text(out), "");
    Attribute(Bytes("x")).appendToString(out);
    Attribute(Bytes("x"), Bytes("y")).appendToString(out);
    b.setType("AS");
    b.appendToString(out);
    EXPECT_EQ(text(out), "a=x\r\na=x:y\r\nb=AS:64\r\n");
}

TEST(SdpMedia, GetMediaTellsChatFromFileTransfer) {
    MessageSmartPtr d = InitializeMessage();
    Media transfer, chat;
    transfer.setType("message");
    transfer.setPort(1);
    transfer.Attributes().Append(Attribute(Bytes("file-selector"), Bytes("name:\"a\"")));
    chat.setType("message");
    chat.setPort(2);
    // Both sections have the type message; the file-selector attribute marks the file transfer.
    // With that one placed first, a lookup by type alone would return port 1 for Chat and fail.
    d->Medias() << transfer << chat;
    Media out;
    ASSERT_TRUE(d->getMedia(Chat, out));
    EXPECT_EQ(out.Port(), 2);
    ASSERT_TRUE(d->getMedia(FileTransfer, out));
    EXPECT_EQ(out.Port(), 1);
    EXPECT_FALSE(d->getMedia(Audio, out));
    EXPECT_FALSE(d->getMedia(static_cast<MediaType>(7), out));
    EXPECT_EQ(out.Port(), 1);  // left as it was
}

TEST(SdpMedia, DirectionIsTheFirstDirectionAttribute) {
    Media m;
    m.setAttributes(attributes({"recvonly", "sendrecv"}));
    // The first direction attribute wins over later ones. A value after the name does not matter,
    // so inactive:x below still reads as Inactive.
    EXPECT_EQ(m.getDirection(), RecvOnly);
    m.setAttributes(Container::List<Attribute>());
    m.Attributes().Append(Attribute(Bytes("inactive"), Bytes("x")));
    EXPECT_EQ(m.getDirection(), Inactive);
    m.setAttributes(attributes({"rtpmap"}));
    EXPECT_EQ(m.getDirection(), None);

    m.setAttributes(attributes({"sendrecv", "rtpmap", "inactive"}));
    // Setting a direction removes both old direction attributes, wherever they stand, and appends
    // the new one after the rest. None removes them and adds nothing.
    m.setDirection(SendOnly);
    EXPECT_EQ(fields(m), "rtpmap,sendonly,");
    m.setAttributes(attributes({"sendrecv", "rtpmap", "inactive"}));
    m.setDirection(None);
    EXPECT_EQ(fields(m), "rtpmap,");
}

TEST(SdpMedia, EqualityComparesRenderedTexts) {
    Media a = audioSection(), b = audioSection();
    a.setAttributes(attributes({"x", "y"}));
    b.setAttributes(attributes({"y", "x"}));
    EXPECT_FALSE(a == b);
    b.setAttributes(attributes({"x", "y"}));
    // 0 and 1 render the same port text, so the sections are equal although the numbers differ.
    // Attribute order does count, as the first comparison shows.
    a.setNumberOfPorts(0);
    b.setNumberOfPorts(1);
    EXPECT_TRUE(a == b);
}

TEST(SdpMedia, UpdateRequiredUnlessConnectionExisting) {
    // An empty value is treated like "new": of these three, "existing" alone makes the update
    // unnecessary.
    const struct { const char* value; bool required; } cases[] = {
        {"existing", false}, {"new", true}, {"", true}};
    for (const auto& c : cases) {
        Media m;
        m.Attributes().Append(Attribute(Bytes("connection"), Bytes(c.value)));
        EXPECT_EQ(m.updateRequired(), c.required) << c.value;
    }
}

TEST(SdpMessage, CloneIsIndependent) {
    EXPECT_TRUE(CloneMessage(MessageSmartPtr()).isNull());
    MessageSmartPtr original = InitializeMessage();
    original->setUsername("u");
    original->Medias().Append(audioSection());
    MessageSmartPtr clone = CloneMessage(original);
    ASSERT_FALSE(clone.isNull());
    EXPECT_EQ(clone->ReferenceCount(), 1u);
    clone->Medias().Append(audioSection());
    clone->setUsername("v");
    EXPECT_EQ(original->Medias().Count(), 1u);
    EXPECT_EQ(clone->Medias().Count(), 2u);
    EXPECT_EQ(text(original->Username()), "u");
    // An assignment that cleared its own lists before reading the source would lose both sections
    // here.
    MessagePtr& self = *clone.Raw();
    self = *clone.Raw();  // self-assignment keeps everything
    EXPECT_EQ(clone->Medias().Count(), 2u);
}

}  // namespace
