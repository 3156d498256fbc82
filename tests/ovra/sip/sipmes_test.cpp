/*
 * Builds SIP requests and responses in memory and checks what they hold, with no network or stack
 * involved. Small helpers make URIs, Vias and parameter headers and turn byte strings into
 * std::string, so that a failure prints readable text. The thread through most tests is ownership:
 * plain values and lists belong to one message, while From, To, Via and URI objects are
 * reference-counted and stay shared after a setter, a Clone or generateResponse. The tests prove
 * sharing by comparing Raw() pointers, and copying by changing one side and reading the other. The
 * rest covers default values, generic headers stored by name, and generated identifiers.
 */
#include "ovra/sip/sipmes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/log_capture.h"

using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Sip::BytesList;
using Ovra::Sip::ContactsList;
using Ovra::Sip::HeaderAdapter;
using Ovra::Sip::ParamHeader;
using Ovra::Sip::RAck;
using Ovra::Sip::RequestPtr;
using Ovra::Sip::ResponsePtr;
using Ovra::Sip::SessionExpiresHeader;
using Ovra::Sip::UriHeaderList;
using Ovra::Sip::UriHeaderPtr;
using Ovra::Sip::UriPtr;
using Ovra::Sip::Headers::ViaPtr;
using Ovra::Test::LogCapture;

namespace {

using Strings = std::vector<std::string>;

// The length -1 leaves the counting to Bytes, up to the terminating zero: b("v=0\r\n") makes the
// body of length 5 checked below. Text with a zero byte inside cannot pass through here and needs
// Bytes::Copy with a length.
Bytes b(const char* s) { return Bytes(s, -1); }
// Null becomes "<null>", so a comparison with "" fails for a null value instead of hiding the
// difference. The length is passed on, so a zero byte inside does not cut the text.
std::string str(const Bytes& bytes) {
    return bytes.isNull() ? "<null>" : std::string(bytes.Ptr(), bytes.Length());
}
// Keeps the list's order, so one comparison checks count, order and content together.
Strings strs(const BytesList& list) {
    Strings out;
    for (const Bytes& v : list) out.push_back(str(v));
    return out;
}

// Every call builds a new URI and a new header. Two calls with the same user give equal text but
// different objects, which is why the tests can tell sharing from copying by pointer.
SmartPtr<UriHeaderPtr> nameAddr(const char* user) {
    SmartPtr<UriPtr> uri(new UriPtr);
    uri->setPrefix(b("sip"));
    uri->setUsername(b(user));
    uri->setDomain(b("example.com"));
    return SmartPtr<UriHeaderPtr>(new UriHeaderPtr(uri));
}

// Only the host is set, as the mark by which a test tells one Via from another. It relies on a new
// ViaPtr already having a URI to write into.
SmartPtr<ViaPtr> via(const char* host) {
    SmartPtr<ViaPtr> v(new ViaPtr);
    v->getUri()->setDomain(b(host));
    return v;
}

ParamHeader paramHeader(const char* value, const char* key, const char* param) {
    ParamHeader h;
    h.setValue(b(value));
    h.Params().Set(b(key), b(param), false);
    return h;
}

// Pins the values that stand for "not set". Where 0 is a meaningful number the mark is -1: an
// Expires of 0 ends a subscription in SIP, so it must differ from an absent one. CSeq and the
// status code start at 0 instead.
TEST(SipMessage, NewMessagesHoldTheEmptyValues) {
    RequestPtr request;
    EXPECT_FALSE(request.isResponse());
    EXPECT_EQ(request.getMaxForwards(), 70);
    EXPECT_EQ(request.getCSeq(), 0u);
    EXPECT_EQ(request.getExpires(), -1);
    EXPECT_EQ(request.getMinExpires(), -1);
    EXPECT_TRUE(request.getFrom().isNull());
    EXPECT_TRUE(request.getTo().isNull());
    EXPECT_TRUE(request.getUri().isNull());
    EXPECT_EQ(request.getRAck().ResponseNumber(), -1);
    EXPECT_EQ(request.getRAck().CSeqNumber(), -1);
    EXPECT_TRUE(request.getRAck().Method().isEmpty());
    EXPECT_TRUE(request.getMethod().isEmpty());
    // Status code and reason can be asked of a request too. It answers 0 and null, so code that
    // handles both kinds of message need not check isResponse() first.
    EXPECT_TRUE(request.ReasonPhrase().isNull());
    EXPECT_EQ(request.StatusCode(), 0);
    EXPECT_EQ(request.getSessionExpires().Value(), -1);
    EXPECT_FALSE(request.getContacts().isAsterisk());
    EXPECT_EQ(request.getContentLength(), 0u);

    ResponsePtr response;
    EXPECT_TRUE(response.isResponse());
    EXPECT_EQ(response.StatusCode(), 0);
    EXPECT_TRUE(response.ReasonPhrase().isEmpty());
    EXPECT_EQ(response.getRSeq(), -1);
    EXPECT_EQ(response.getMaxForwards(), 70);
}

TEST(SipMessage, GenericHeadersAreKeptUnderLowerCaseNamesTrimmed) {
    RequestPtr request;
    // The value loses blanks, tabs and line ends on both sides, so " \ta\r\n " is stored as "a". A
    // line end left in place would break up the header block when the message is written.
    request.addCustomHeader(b("X-Foo"), b(" \ta\r\n "));
    request.addCustomHeader(b("x-foo"), b("b"));
    request.addCustomHeader(b("P-Preferred-Identity"), b("<sip:p@h>"));

    // Three additions make two entries, because "X-Foo" and "x-foo" fall under the same key and
    // their values queue up in the order they were added.
    EXPECT_EQ(request.getCustomHeaders().Count(), 2u);
    EXPECT_TRUE(request.getCustomHeaders().Contains(b("x-foo")));
    EXPECT_TRUE(request.getCustomHeaders().Contains(b("p-preferred-identity")));
    EXPECT_EQ(strs(request.getCustomHeaderValue(b("X-FOO"))), (Strings{"a", "b"}));
    EXPECT_EQ(strs(request.getCustomHeaderValue(b("p-preferred-IDENTITY"))),
              (Strings{"<sip:p@h>"}));
    // A name that was not added gives an empty list, so callers can loop over the result without
    // asking Contains first.
    EXPECT_TRUE(request.getCustomHeaderValue(b("X-Bar")).isEmpty());

    RequestPtr other;
    other.setCustomHeaders(request.getCustomHeaders());
    // The map is taken over as a copy, value lists included. If the lists were shared, the "c"
    // added here would turn up in the first request as well.
    other.addCustomHeader(b("x-foo"), b("c"));
    EXPECT_EQ(strs(request.getCustomHeaderValue(b("x-foo"))), (Strings{"a", "b"}));
    EXPECT_EQ(strs(other.getCustomHeaderValue(b("x-foo"))), (Strings{"a", "b", "c"}));
}

// A generic header goes out as the stack knows it is spelt, whatever case it
// was added in; one it does not know, as it was first added.
TEST(SipMessage, GenericHeadersGoOutInTheirKnownSpellings) {
    // The last row is a name outside the stack's own spellings. It comes back as "X-Foo" only
    // because the spelling of the first addition is remembered beside the lower-case key.
    const struct {
        const char* added;
        const char* written;
    } cases[] = {
        {"sip-etag", "SIP-ETag"},
        {"P-ASSOCIATED-URI", "P-Associated-URI"},
        {"accept-encoding", "Accept-Encoding"},
        {"p-preferred-identity", "P-Preferred-Identity"},
        {"X-Foo", "X-Foo"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.added);
        RequestPtr request;
        request.addCustomHeader(b(c.added), b("v"));
        // The spelling is asked for by the lower-case name, the form used as key in the map, and
        // not by the name as it was added.
        EXPECT_EQ(str(request.customHeaderSpelling(b(c.added).toLower())), c.written);
    }
}

// Only a token names a header: anything else would change the header that
// goes out ("authorization :"), and the log would not mask it.
TEST(SipMessage, AHeaderNameThatIsNoTokenIsRefused) {
    // The name is a std::string because one case has a zero byte in the middle, which a plain C
    // string would end at. The line is a fragment searched for in the log, so it may leave out the
    // end of the message.
    struct Case {
        std::string name;
        const char* line;
    };
    // The log quotes the name only up to its first character that is not allowed in a token, then
    // gives the full size in bytes. "Authorization: Digest secret" is quoted as "Authorization"
    // with 28 bytes, so a credential pasted into the name stays out of the log. "authorization "
    // counts 14, which shows that names, unlike values, are not trimmed into shape.
    const Case refused[] = {
        {"authorization ", "Header name \"authorization\" is not a token (14 bytes), header not added"},
        {"Authorization: Digest secret", "Header name \"Authorization\" is not a token (28 bytes)"},
        {"X Foo", "Header name \"X\" is not a token (5 bytes)"},
        {"X-Foo\r\nVia", "Header name \"X-Foo\" is not a token (10 bytes)"},
        {"", "Header name \"\" is not a token (0 bytes)"},
        {std::string("X\0Y", 3), "Header name \"X\" is not a token (3 bytes)"},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.name);
        LogCapture log;
        RequestPtr request;
        // The size is given explicitly for the case with the zero byte. Passed through b(), that
        // name would end at "X", which is a valid token, and the refusal would not be tested.
        request.addCustomHeader(Bytes::Copy(c.name.data(), static_cast<int>(c.name.size())),
                                b("Digest secret"));
        EXPECT_TRUE(request.getCustomHeaders().isEmpty());
        EXPECT_TRUE(log.contains(c.line));
        // The word stands in the value of every case and in one of the names, so this covers both
        // ways it could reach the log.
        EXPECT_FALSE(log.contains("secret"));
    }
    RequestPtr request;
    // The counterpart of the refusals: this name uses each punctuation character that a SIP token
    // may contain, so a check that is too strict fails here.
    request.addCustomHeader(b("X-a.b!c%d*e_f+g`h'i~9"), b("v"));
    EXPECT_EQ(strs(request.getCustomHeaderValue(b("x-a.b!c%d*e_f+g`h'i~9"))), (Strings{"v"}));
}

TEST(SipMessage, SettersShareHeaderObjectsAndCopyValues) {
    RequestPtr request;
    SmartPtr<UriHeaderPtr> from = nameAddr("alice");
    request.setFrom(from);
    // The tag is set after the header was handed over and still shows in the message, because
    // setFrom keeps a reference to the same object.
    from->setTag(b("t1"));
    EXPECT_EQ(str(request.getFrom()->Tag()), "t1");

    SmartPtr<UriPtr> uri(new UriPtr);
    request.setRequestUri(uri);
    EXPECT_EQ(request.getUri().Raw(), uri.Raw());

    UriHeaderList routes;
    routes.Append(nameAddr("r1"));
    request.setRoutes(routes);
    // The list is copied but its elements are not. Appending to the local list leaves the message
    // with one route, and that route is still the very object in the local list.
    routes.Append(nameAddr("r2"));
    EXPECT_EQ(request.getRoutes().Count(), 1u);
    EXPECT_EQ(request.getRoutes()[0].Raw(), routes[0].Raw());

    ParamHeader event = paramHeader("presence", "id", "1");
    request.setEvent(event);
    // Parameter headers are values, so their parameter collection has to be copied deeply. With a
    // shallow copy, the "2" set here would show in the request.
    event.Params().Set(b("id"), b("2"), false);
    EXPECT_EQ(str(request.getEvent().Params().Get(b("id")).Value()), "1");

    SessionExpiresHeader expires;
    expires.setValue(90);
    expires.setRefresher(b("uac"));
    expires.Params().Set(b("x"), b("1"), false);
    request.setSessionExpires(expires);
    expires.Params().Set(b("x"), b("2"), false);
    EXPECT_EQ(request.getSessionExpires().Value(), 90);
    EXPECT_EQ(str(request.getSessionExpires().Refresher()), "uac");
    EXPECT_EQ(str(request.getSessionExpires().Params().Get(b("x")).Value()), "1");

    ContactsList contacts;
    // The asterisk, as in "Contact: *", is a flag on the list itself and not an entry, so it has
    // to be carried over along with the contacts.
    contacts.setAsterisk(true);
    request.setContacts(contacts);
    EXPECT_TRUE(request.getContacts().isAsterisk());

    RAck rack;
    rack.setResponseNumber(5);
    rack.setCSeqNumber(7);
    rack.setMethod(b("INVITE"));
    request.setRAck(rack);
    EXPECT_EQ(request.getRAck().ResponseNumber(), 5);
    EXPECT_EQ(request.getRAck().CSeqNumber(), 7);
    EXPECT_EQ(str(request.getRAck().Method()), "INVITE");

    request.setBody(b("v=0\r\n"));
    // No length was set. It follows from the body: three characters plus CR and LF make 5.
    EXPECT_EQ(request.getContentLength(), 5u);
}

// Index 0 is the top Via and AppendVia adds below it. A null Via trips an assertion that only
// writes to the log: the program runs on and the list keeps its two entries.
TEST(SipMessage, ViasAppendAtTheBottomAndRefuseNull) {
    LogCapture log;
    RequestPtr request;
    request.AppendVia(via("top"));
    request.AppendVia(via("bottom"));
    request.AppendVia(SmartPtr<ViaPtr>());
    ASSERT_EQ(request.getVias().Count(), 2u);
    EXPECT_EQ(str(request.getVias()[0]->getUri()->Domain()), "top");
    EXPECT_EQ(str(request.getVias()[1]->getUri()->Domain()), "bottom");
    EXPECT_TRUE(log.contains("Assertion '!via.isNull()' failed: \"Invalid via!\""));
    EXPECT_TRUE(log.contains("ovra/sip/sipmes"));

    request.ResetVias();
    EXPECT_TRUE(request.getVias().isEmpty());
}

TEST(SipMessage, GeneratedIdentifiers) {
    RequestPtr request;
    // The limit is 2^31 - 1, since SIP requires a CSeq number below 2^31. One value under the
    // limit would say little, hence the many draws. Each call also stores its number in the
    // request, which the next check reads back.
    for (int i = 0; i < 200; ++i) EXPECT_LE(request.generateCSeq(), 2147483647u);
    EXPECT_LE(request.getCSeq(), 2147483647u);

    // generateCallId both stores the identifier and returns it. It is 32 lower-case hexadecimal
    // digits with no host part.
    const Bytes id = request.generateCallId();
    EXPECT_EQ(id, request.getCallId());
    ASSERT_EQ(id.Length(), 32u);
    for (unsigned long i = 0; i < id.Length(); ++i)
        EXPECT_NE(std::string("0123456789abcdef").find(id[i]), std::string::npos) << str(id);
    EXPECT_NE(str(request.generateCallId()), str(id));
}

// A request with every kind of field set, for the copying tests.
SmartPtr<RequestPtr> fullRequest() {
    SmartPtr<RequestPtr> r(new RequestPtr);
    r->setMethod(b("SUBSCRIBE"));
    r->setMaxForwards(12);
    r->setCSeq(4);
    r->setExpires(600);
    // This field, Referred-By, Call-Info, the asserted identities and RAck are filled although a
    // cloned request does not take them over. Without values here, the checks that they are
    // missing from the clone would prove nothing.
    r->setMinExpires(60);
    r->setCallId(b("call-1"));
    r->setEtag(b("e1"));
    r->setIfMatch(b("m1"));
    r->setBody(b("body"));
    r->setSubject(b("hello"));
    r->setServer(b("srv"));
    r->setUserAgent(b("ua"));
    r->setCallInfo(b("<http://x>"));
    r->setFrom(nameAddr("alice"));
    r->setTo(nameAddr("bob"));
    r->setReferredBy(nameAddr("carol"));
    // The header around this URI is a temporary, and the request's own reference keeps the URI
    // alive. It is also a different object from the URI in To, which came from another call.
    r->setRequestUri(nameAddr("bob")->getUri());
    r->AppendVia(via("v1"));
    // The list getters give access to the message's own lists, so appending to the result changes
    // the request and no setter is needed.
    r->getRoutes().Append(nameAddr("route"));
    r->getRecordRoutes().Append(nameAddr("rr"));
    r->getServiceRoutes().Append(nameAddr("sr"));
    r->getHistoryInfo().Append(nameAddr("hi"));
    r->getPAssociatedUris().Append(nameAddr("pau"));
    r->getPAssertedIdentities().Append(nameAddr("pai"));
    r->getContacts().Append(nameAddr("contact"));
    r->getAllowEvents().Append(b("presence"));
    r->getRequire().Append(b("100rel"));
    r->getSupported().Append(b("timer"));
    r->getAllow().Append(b("INVITE"));
    r->getPrivacy().Append(b("id"));
    r->getAcceptContact().Append(paramHeader("*", "audio", ""));
    r->getRejectContact().Append(paramHeader("*", "video", ""));
    r->setEvent(paramHeader("presence", "id", "1"));
    r->setSubscriptionState(paramHeader("active", "expires", "600"));
    r->setContentType(paramHeader("application/sdp", "charset", "utf-8"));
    r->getSessionExpires().setValue(90);
    r->getSessionExpires().Params().Set(b("x"), b("1"), false);
    r->addCustomHeader(b("X-Foo"), b("a"));
    RAck rack;
    rack.setResponseNumber(1);
    rack.setCSeqNumber(2);
    rack.setMethod(b("INVITE"));
    r->setRAck(rack);
    return r;
}

TEST(SipMessage, RequestCloneCopiesValuesAndSharesHeaderObjects) {
    SmartPtr<RequestPtr> source = fullRequest();
    SmartPtr<RequestPtr> clone(source->Clone());
    // Exactly one reference, held by the local pointer. A higher count would mean that Clone
    // leaves behind a reference nobody releases, and the copy would leak.
    EXPECT_EQ(clone->ReferenceCount(), 1u);

    // Copied values.
    EXPECT_EQ(str(clone->getMethod()), "SUBSCRIBE");
    EXPECT_EQ(clone->getMaxForwards(), 12);
    EXPECT_EQ(clone->getCSeq(), 4u);
    EXPECT_EQ(clone->getExpires(), 600);
    EXPECT_EQ(str(clone->getCallId()), "call-1");
    EXPECT_EQ(str(clone->getEtag()), "e1");
    EXPECT_EQ(str(clone->getIfMatch()), "m1");
    EXPECT_EQ(str(clone->getBody()), "body");
    EXPECT_EQ(str(clone->getSubject()), "hello");
    EXPECT_EQ(str(clone->getServer()), "srv");
    EXPECT_EQ(str(clone->UserAgent()), "ua");
    EXPECT_EQ(str(clone->getEvent().Value()), "presence");
    EXPECT_EQ(str(clone->getSubscriptionState().Value()), "active");
    EXPECT_EQ(str(clone->getContentType().Value()), "application/sdp");
    EXPECT_EQ(clone->getSessionExpires().Value(), 90);
    EXPECT_EQ(strs(clone->getCustomHeaderValue(b("x-foo"))), (Strings{"a"}));
    EXPECT_EQ(strs(clone->getSupported()), (Strings{"timer"}));

    // Shared objects.
    EXPECT_EQ(clone->getUri().Raw(), source->getUri().Raw());
    EXPECT_EQ(clone->getFrom().Raw(), source->getFrom().Raw());
    EXPECT_EQ(clone->getTo().Raw(), source->getTo().Raw());
    EXPECT_EQ(clone->getVias()[0].Raw(), source->getVias()[0].Raw());
    EXPECT_EQ(clone->getRoutes()[0].Raw(), source->getRoutes()[0].Raw());
    EXPECT_EQ(clone->getRecordRoutes()[0].Raw(), source->getRecordRoutes()[0].Raw());
    EXPECT_EQ(clone->getServiceRoutes()[0].Raw(), source->getServiceRoutes()[0].Raw());
    EXPECT_EQ(clone->getHistoryInfo()[0].Raw(), source->getHistoryInfo()[0].Raw());
    // getAssociatedUris reads the same list that fullRequest filled through getPAssociatedUris.
    EXPECT_EQ(clone->getAssociatedUris()[0].Raw(), source->getAssociatedUris()[0].Raw());
    EXPECT_EQ(clone->getContacts()[0].Raw(), source->getContacts()[0].Raw());

    // Not taken over.
    EXPECT_EQ(clone->getMinExpires(), -1);
    EXPECT_TRUE(clone->getPAssertedIdentities().isEmpty());
    EXPECT_TRUE(clone->getReferredBy().isNull());
    EXPECT_TRUE(clone->getCallInfo().isEmpty());
    EXPECT_EQ(clone->getRAck().ResponseNumber(), -1);
    EXPECT_EQ(clone->getRAck().CSeqNumber(), -1);
    EXPECT_TRUE(clone->getRAck().Method().isNull());
}

TEST(SipMessage, ChangingACloneShowsInTheSourceOnlyThroughSharedObjects) {
    SmartPtr<RequestPtr> source = fullRequest();
    SmartPtr<RequestPtr> clone(source->Clone());

    // Values, lists, the generic map and parameter copies are the clone's own.
    clone->setMethod(b("NOTIFY"));
    clone->setCSeq(9);
    clone->setBody(b("other"));
    clone->addCustomHeader(b("x-foo"), b("b"));
    clone->getRoutes().Append(nameAddr("route2"));
    clone->getContacts().Append(nameAddr("contact2"));
    // The flag belongs to the clone's own contact list, just as the entries do, so the source must
    // still report false.
    clone->getContacts().setAsterisk(true);
    clone->AppendVia(via("v2"));
    clone->getSupported().Append(b("100rel"));
    clone->getAcceptContact().Append(paramHeader("*", "video", ""));
    clone->getEvent().Params().Set(b("id"), b("2"), false);
    clone->getContentType().setValue(b("text/plain"));
    clone->getSessionExpires().Params().Set(b("x"), b("2"), false);
    EXPECT_EQ(str(source->getMethod()), "SUBSCRIBE");
    EXPECT_EQ(source->getCSeq(), 4u);
    EXPECT_EQ(str(source->getBody()), "body");
    EXPECT_EQ(strs(source->getCustomHeaderValue(b("X-Foo"))), (Strings{"a"}));
    EXPECT_EQ(strs(clone->getCustomHeaderValue(b("X-Foo"))), (Strings{"a", "b"}));
    EXPECT_EQ(source->getRoutes().Count(), 1u);
    EXPECT_EQ(source->getContacts().Count(), 1u);
    EXPECT_FALSE(source->getContacts().isAsterisk());
    EXPECT_EQ(source->getVias().Count(), 1u);
    EXPECT_EQ(strs(source->getSupported()), (Strings{"timer"}));
    EXPECT_EQ(source->getAcceptContact().Count(), 1u);
    EXPECT_EQ(str(source->getEvent().Params().Get(b("id")).Value()), "1");
    EXPECT_EQ(str(source->getContentType().Value()), "application/sdp");
    EXPECT_EQ(str(source->getSessionExpires().Params().Get(b("x")).Value()), "1");

    // Header objects are shared: a tag or a Via parameter shows in both.
    clone->getFrom()->setTag(b("from-tag"));
    // The branch lands in the source's Via too. Code that needs another branch for a copied
    // request has to put in a new Via object and not edit this one.
    clone->getVias()[0]->setBranch(b("z9hG4bKabc"));
    // Set with a key alone makes a parameter without a value, as ";lr" is written, so containsKey
    // is the way to test for it.
    clone->getRoutes()[0]->Params().Set(b("lr"));
    clone->getUri()->setPort(5070);
    EXPECT_EQ(str(source->getFrom()->Tag()), "from-tag");
    EXPECT_EQ(str(source->getVias()[0]->Branch()), "z9hG4bKabc");
    EXPECT_TRUE(source->getRoutes()[0]->Params().containsKey(b("lr")));
    EXPECT_EQ(source->getUri()->Port(), 5070);
}

TEST(SipMessage, ResponseCloneKeepsStatusMinExpiresAndRSeq) {
    SmartPtr<ResponsePtr> source(new ResponsePtr);
    // A 423 answer tells the client the shortest interval it may ask for, in Min-Expires. A
    // response clone therefore keeps that field, here 3600, while a request clone resets it to -1.
    // The asserted identities are dropped by both.
    source->setStatusCode(423);
    source->setReasonPhrase(b("Interval Too Brief"));
    source->setRSeq(17);
    source->setMinExpires(3600);
    source->setUserAgent(b("ua"));
    source->setTo(nameAddr("bob"));
    source->getPAssertedIdentities().Append(nameAddr("pai"));

    SmartPtr<ResponsePtr> clone(source->Clone());
    EXPECT_EQ(clone->StatusCode(), 423);
    EXPECT_EQ(str(clone->ReasonPhrase()), "Interval Too Brief");
    EXPECT_EQ(clone->getRSeq(), 17);
    EXPECT_EQ(clone->getMinExpires(), 3600);
    EXPECT_EQ(str(clone->UserAgent()), "ua");
    EXPECT_EQ(clone->getTo().Raw(), source->getTo().Raw());
    EXPECT_TRUE(clone->getPAssertedIdentities().isEmpty());
}

TEST(SipMessage, GeneratedResponseTakesTheDialogHeadersAndSharesTo) {
    SmartPtr<RequestPtr> request = fullRequest();
    // A second Via makes the order visible. A SIP response must carry the request's Vias in the
    // same order, because it travels back along them.
    request->AppendVia(via("v2"));
    SmartPtr<ResponsePtr> response = request->generateResponse();

    // The response starts without a status, so the caller has to set code and reason before
    // sending it.
    EXPECT_EQ(response->StatusCode(), 0);
    EXPECT_TRUE(response->ReasonPhrase().isEmpty());
    EXPECT_EQ(response->getRSeq(), -1);
    EXPECT_EQ(str(response->getMethod()), "SUBSCRIBE");
    EXPECT_EQ(str(response->getCallId()), "call-1");
    EXPECT_EQ(response->getCSeq(), 4u);
    EXPECT_EQ(response->getMaxForwards(), 12);
    EXPECT_EQ(str(response->UserAgent()), "ua");
    EXPECT_EQ(response->getFrom().Raw(), request->getFrom().Raw());
    ASSERT_EQ(response->getVias().Count(), 2u);
    EXPECT_EQ(response->getVias()[0].Raw(), request->getVias()[0].Raw());
    EXPECT_EQ(response->getVias()[1].Raw(), request->getVias()[1].Raw());

    // Nothing else.
    EXPECT_TRUE(response->getRecordRoutes().isEmpty());
    // fullRequest gave each of the fields in this group a value, so finding them empty shows that
    // generateResponse leaves them behind.
    EXPECT_TRUE(response->getRoutes().isEmpty());
    EXPECT_TRUE(response->getContacts().isEmpty());
    EXPECT_TRUE(response->getCustomHeaders().isEmpty());
    EXPECT_TRUE(response->getBody().isNull());
    EXPECT_EQ(response->getExpires(), -1);
    EXPECT_TRUE(response->getEvent().Value().isEmpty());
    EXPECT_TRUE(response->getSupported().isEmpty());

    // The answering side's tag shows in the request's To as well.
    response->getTo()->setTag(b("to-tag"));
    // Because To is one shared object, another response generated later from this request carries
    // the same tag, which keeps all answers in one dialog.
    EXPECT_EQ(str(request->getTo()->Tag()), "to-tag");
}

TEST(SipMessage, AuthenticationResponsesFollowTheExistingValues) {
    SmartPtr<RequestPtr> invite(new RequestPtr);
    invite->addCustomHeader(b("Proxy-Authorization"), b("Digest p1"));
    invite->addCustomHeader(b("Authorization"), b("Digest a1"));
    // Added after the Authorization header on purpose: values of one name keep their order even
    // when other names come in between.
    invite->addCustomHeader(b("Proxy-Authorization"), b("Digest p2"));

    RequestPtr ack;
    // The request's own value must survive and stay in front, with the copied ones behind it. The
    // lower-case name must also meet the copied "Authorization" under one key, which leaves two
    // names in all.
    ack.addCustomHeader(b("authorization"), b("own"));
    ack.cloneAuthenticationResponses(invite);
    EXPECT_EQ(strs(ack.getCustomHeaderValue(b("proxy-authorization"))),
              (Strings{"Digest p1", "Digest p2"}));
    EXPECT_EQ(strs(ack.getCustomHeaderValue(b("authorization"))),
              (Strings{"own", "Digest a1"}));
    EXPECT_EQ(ack.getCustomHeaders().Count(), 2u);

    // Copying from itself doubles the values once and ends.
    invite->cloneAuthenticationResponses(invite);
    // Source and target are the same list here, so reading to the end of a list that grows with
    // each copy would not stop. The two values become four, not more.
    EXPECT_EQ(invite->getCustomHeaderValue(b("proxy-authorization")).Count(), 4u);
}

TEST(SipMessage, HeaderAdapterGivesListAccessToOneName) {
    RequestPtr request;
    // The adapter keeps no values itself. It reads and writes the request's generic headers under
    // one name, so a second adapter made later sees what the first one added.
    HeaderAdapter auth(&request, "Authorization");
    EXPECT_EQ(auth.count(), 0);
    auth.addValue(b("  x \t"));
    auth.addValue(b("y"));
    EXPECT_EQ(auth.count(), 2);
    EXPECT_EQ(str(auth.getValue(0)), "x");
    EXPECT_EQ(str(auth.getValue(1)), "y");
    // Valid indexes run from 0 to count() - 1. Both neighbours of that range give an empty value
    // instead of reading outside the list.
    EXPECT_TRUE(auth.getValue(-1).isEmpty());
    EXPECT_TRUE(auth.getValue(auth.count()).isEmpty());
    EXPECT_EQ(strs(request.getCustomHeaderValue(b("authorization"))), (Strings{"x", "y"}));

    HeaderAdapter byBytes(&request, b("AUTHORIZATION"));
    EXPECT_EQ(byBytes.count(), 2);

    // Without a message behind it, the adapter drops additions and reports an empty list.
    HeaderAdapter none(nullptr, "authorization");
    none.addValue(b("z"));
    EXPECT_EQ(none.count(), 0);
    EXPECT_TRUE(none.getValue(0).isEmpty());
}

}  // namespace
