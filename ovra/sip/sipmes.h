#pragma once

#include <utility>

#include "ovra/container/list.h"
#include "ovra/container/map.h"
#include "ovra/core/refcount.h"
#include "ovra/sip/params.h"
#include "ovra/sip/uriheader.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Sip {

using UriHeaderList = Container::List<Core::Refcounting::SmartPtr<UriHeaderPtr>>;
using ViaList = Container::List<Core::Refcounting::SmartPtr<Headers::ViaPtr>>;
using BytesList = Container::List<Bytes>;
using ParamHeaderList = Container::List<ParamHeader>;
// Lower-case header name to its values in arrival order.
using CustomHeaderMap = Container::Map<Bytes, BytesList>;

// The Contact values of a message; the wildcard "*" is a flag, not an entry.
class ContactsList : public UriHeaderList {
public:
    ContactsList() = default;
    ContactsList(const ContactsList& other) = default;
    ContactsList& operator=(const ContactsList& other) = default;
    ~ContactsList() override;

    bool isAsterisk() const { return m_Asterisk; }
    void setAsterisk(bool on) { m_Asterisk = on; }

private:
    bool m_Asterisk = false;
};

// The RAck header of a PRACK; written only when complete.
class RAck {
public:
    int ResponseNumber() const { return m_ResponseNumber; }
    void setResponseNumber(int number) { m_ResponseNumber = number; }
    int CSeqNumber() const { return m_CSeqNumber; }
    void setCSeqNumber(int number) { m_CSeqNumber = number; }
    const Bytes& Method() const { return m_Method; }
    void setMethod(const Bytes& method) { m_Method = method; }
    void setMethod(Bytes&& method) { m_Method = std::move(method); }

private:
    int m_ResponseNumber = -1;
    int m_CSeqNumber = -1;
    Bytes m_Method;
};

// One SIP request or response. Headers with a typed field are absent while
// the field holds its empty value (null, empty, or negative for the numbers
// that allow it); every other header sits in the generic map. Nothing here
// validates: the message holds what its builder put in.
class MessagePtr : public Core::RefCountable {
public:
    template <class T>
    using SmartPtr = Core::Refcounting::SmartPtr<T>;

    MessagePtr();
    MessagePtr(const MessagePtr&) = delete;
    MessagePtr& operator=(const MessagePtr&) = delete;
    ~MessagePtr() override;

    virtual bool isResponse() const = 0;
    virtual Bytes ReasonPhrase() const;
    virtual unsigned short StatusCode() const;

    // In a response, the method of its CSeq.
    const Bytes& getMethod() const { return m_Method; }
    void setMethod(const Bytes& method) { m_Method = method; }
    void setMethod(Bytes&& method) { m_Method = std::move(method); }
    unsigned char getMaxForwards() const { return m_MaxForwards; }
    void setMaxForwards(unsigned char value) { m_MaxForwards = value; }
    unsigned int getCSeq() const { return m_CSeq; }
    void setCSeq(unsigned int number) { m_CSeq = number; }
    // A random 31-bit number, stored and returned.
    unsigned int generateCSeq();
    int getExpires() const { return m_Expires; }
    void setExpires(int value) { m_Expires = value; }
    int getMinExpires() const { return m_MinExpires; }
    void setMinExpires(int value) { m_MinExpires = value; }

    // The setters below keep the caller's object: both sides see its changes.
    const SmartPtr<UriHeaderPtr>& getFrom() const { return m_From; }
    SmartPtr<UriHeaderPtr>& getFrom() { return m_From; }
    void setFrom(const SmartPtr<UriHeaderPtr>& from) { m_From = from; }
    const SmartPtr<UriHeaderPtr>& getTo() const { return m_To; }
    SmartPtr<UriHeaderPtr>& getTo() { return m_To; }
    void setTo(const SmartPtr<UriHeaderPtr>& to) { m_To = to; }

    // The first Via is the topmost.
    const ViaList& getVias() const { return m_Vias; }
    void setVias(const ViaList& vias) { m_Vias = vias; }
    void ResetVias();
    // Adds via at the bottom.
    void AppendVia(SmartPtr<Headers::ViaPtr> via);

    const Bytes& getCallId() const { return m_CallId; }
    void setCallId(const Bytes& id) { m_CallId = id; }
    void setCallId(Bytes&& id) { m_CallId = std::move(id); }
    // 32 random lower-case hexadecimal digits, stored.
    const Bytes& generateCallId();

    const UriHeaderList& getRoutes() const { return m_Routes; }
    UriHeaderList& getRoutes() { return m_Routes; }
    void setRoutes(const UriHeaderList& list) { m_Routes = list; }
    const UriHeaderList& getRecordRoutes() const { return m_RecordRoutes; }
    UriHeaderList& getRecordRoutes() { return m_RecordRoutes; }
    void setRecordRoutes(const UriHeaderList& list) { m_RecordRoutes = list; }
    const UriHeaderList& getServiceRoutes() const { return m_ServiceRoutes; }
    UriHeaderList& getServiceRoutes() { return m_ServiceRoutes; }
    void setServiceRoutes(const UriHeaderList& list) { m_ServiceRoutes = list; }
    const UriHeaderList& getHistoryInfo() const { return m_HistoryInfo; }
    UriHeaderList& getHistoryInfo() { return m_HistoryInfo; }
    void setHistoryInfo(const UriHeaderList& list) { m_HistoryInfo = list; }
    const UriHeaderList& getAssociatedUris() const { return m_AssociatedUris; }
    UriHeaderList& getPAssociatedUris() { return m_AssociatedUris; }
    void setAssociatedUris(const UriHeaderList& list) { m_AssociatedUris = list; }
    const UriHeaderList& getPAssertedIdentities() const { return m_AssertedIdentities; }
    UriHeaderList& getPAssertedIdentities() { return m_AssertedIdentities; }
    const SmartPtr<UriHeaderPtr>& getReferredBy() const { return m_ReferredBy; }
    void setReferredBy(const SmartPtr<UriHeaderPtr>& value) { m_ReferredBy = value; }

    const Bytes& getEtag() const { return m_Etag; }
    void setEtag(const Bytes& tag) { m_Etag = tag; }
    void setEtag(Bytes&& tag) { m_Etag = std::move(tag); }
    const Bytes& getIfMatch() const { return m_IfMatch; }
    void setIfMatch(const Bytes& tag) { m_IfMatch = tag; }
    void setIfMatch(Bytes&& tag) { m_IfMatch = std::move(tag); }

    const ContactsList& getContacts() const { return m_Contacts; }
    ContactsList& getContacts() { return m_Contacts; }
    void setContacts(const ContactsList& contacts) { m_Contacts = contacts; }
    const BytesList& getAllowEvents() const { return m_AllowEvents; }
    BytesList& getAllowEvents() { return m_AllowEvents; }
    void setAllowEvents(const BytesList& list) { m_AllowEvents = list; }

    const Bytes& getBody() const { return m_Body; }
    void setBody(const Bytes& body) { m_Body = body; }
    unsigned int getContentLength() const { return static_cast<unsigned int>(m_Body.Length()); }

    // Copies of the value and of its parameters.
    const ParamHeader& getSubscriptionState() const { return m_SubscriptionState; }
    ParamHeader& getSubscriptionState() { return m_SubscriptionState; }
    void setSubscriptionState(const ParamHeader& value) { m_SubscriptionState = value; }
    const ParamHeader& getEvent() const { return m_Event; }
    ParamHeader& getEvent() { return m_Event; }
    void setEvent(const ParamHeader& value) { m_Event = value; }
    const ParamHeader& getContentType() const { return m_ContentType; }
    ParamHeader& getContentType() { return m_ContentType; }
    void setContentType(const ParamHeader& value) { m_ContentType = value; }

    // Names are kept in ASCII lower case, values trimmed; the first spelling
    // given for a name is kept for writing it.
    void addCustomHeader(const Bytes& name, const Bytes& value);
    // How a generic header's lower-case name goes out: the RFC's spelling of
    // a header the stack knows, else the spelling it was first given or read
    // in, else the name itself.
    Bytes customHeaderSpelling(const Bytes& key) const;
    const CustomHeaderMap& getCustomHeaders() const { return m_CustomHeaders; }
    CustomHeaderMap& getCustomHeaders() { return m_CustomHeaders; }
    void setCustomHeaders(const CustomHeaderMap& headers) { m_CustomHeaders = headers; }
    // The values stored under name (any case); empty when there are none.
    BytesList getCustomHeaderValue(const Bytes& name) const;

    const Bytes& getSubject() const { return m_Subject; }
    void setSubject(const Bytes& subject) { m_Subject = subject; }
    void setSubject(Bytes&& subject) { m_Subject = std::move(subject); }
    const BytesList& getRequire() const { return m_Require; }
    BytesList& getRequire() { return m_Require; }
    void setRequire(const BytesList& list) { m_Require = list; }
    const BytesList& getSupported() const { return m_Supported; }
    BytesList& getSupported() { return m_Supported; }
    void setSupported(const BytesList& list) { m_Supported = list; }
    const BytesList& getAllow() const { return m_Allow; }
    BytesList& getAllow() { return m_Allow; }
    void setAllow(const BytesList& list) { m_Allow = list; }
    const BytesList& getPrivacy() const { return m_Privacy; }
    BytesList& getPrivacy() { return m_Privacy; }
    void setPrivacy(const BytesList& list) { m_Privacy = list; }
    const Bytes& getServer() const { return m_Server; }
    void setServer(const Bytes& server) { m_Server = server; }
    void setServer(Bytes&& server) { m_Server = std::move(server); }
    const SessionExpiresHeader& getSessionExpires() const { return m_SessionExpires; }
    SessionExpiresHeader& getSessionExpires() { return m_SessionExpires; }
    void setSessionExpires(const SessionExpiresHeader& value) { m_SessionExpires = value; }
    const ParamHeaderList& getAcceptContact() const { return m_AcceptContact; }
    ParamHeaderList& getAcceptContact() { return m_AcceptContact; }
    void setAcceptContact(const ParamHeaderList& list) { m_AcceptContact = list; }
    const ParamHeaderList& getRejectContact() const { return m_RejectContact; }
    ParamHeaderList& getRejectContact() { return m_RejectContact; }
    void setRejectContact(const ParamHeaderList& list) { m_RejectContact = list; }
    // Kept for callers only: received Call-Info values stay in the generic map.
    const Bytes& getCallInfo() const { return m_CallInfo; }
    void setCallInfo(const Bytes& info) { m_CallInfo = info; }
    const Bytes& UserAgent() const { return m_UserAgent; }
    void setUserAgent(const Bytes& agent) { m_UserAgent = agent; }
    void setUserAgent(Bytes&& agent) { m_UserAgent = std::move(agent); }

    // The fields every kind of message shares, onto target: values copied,
    // header objects shared, lists and map copied on write.
    void CloneBase(MessagePtr* target) const;

private:
    Bytes m_Method;
    unsigned char m_MaxForwards;
    unsigned int m_CSeq;
    int m_Expires;
    int m_MinExpires;
    SmartPtr<UriHeaderPtr> m_From;
    SmartPtr<UriHeaderPtr> m_To;
    ViaList m_Vias;
    Bytes m_CallId;
    UriHeaderList m_Routes;
    UriHeaderList m_RecordRoutes;
    UriHeaderList m_ServiceRoutes;
    UriHeaderList m_HistoryInfo;
    UriHeaderList m_AssociatedUris;
    UriHeaderList m_AssertedIdentities;
    SmartPtr<UriHeaderPtr> m_ReferredBy;
    Bytes m_Etag;
    Bytes m_IfMatch;
    ContactsList m_Contacts;
    BytesList m_AllowEvents;
    Bytes m_Body;
    ParamHeader m_SubscriptionState;
    ParamHeader m_Event;
    ParamHeader m_ContentType;
    CustomHeaderMap m_CustomHeaders;
    // Lower-case name to the spelling given, where the two differ.
    Container::Map<Bytes, Bytes> m_CustomHeaderSpellings;
    Bytes m_Subject;
    BytesList m_Require;
    BytesList m_Supported;
    BytesList m_Allow;
    BytesList m_Privacy;
    Bytes m_Server;
    SessionExpiresHeader m_SessionExpires;
    ParamHeaderList m_AcceptContact;
    ParamHeaderList m_RejectContact;
    Bytes m_CallInfo;
    Bytes m_UserAgent;
};

class ResponsePtr : public MessagePtr {
public:
    ResponsePtr();
    ~ResponsePtr() override;

    bool isResponse() const override { return true; }
    Bytes ReasonPhrase() const override { return m_ReasonPhrase; }
    void setReasonPhrase(const Bytes& phrase) { m_ReasonPhrase = phrase; }
    void setReasonPhrase(Bytes&& phrase) { m_ReasonPhrase = std::move(phrase); }
    unsigned short StatusCode() const override { return m_StatusCode; }
    void setStatusCode(unsigned short code) { m_StatusCode = code; }
    int getRSeq() const { return m_RSeq; }
    void setRSeq(int value) { m_RSeq = value; }

    // A new response with nobody holding it yet.
    ResponsePtr* Clone() const;

private:
    Bytes m_ReasonPhrase;
    unsigned short m_StatusCode;
    int m_RSeq;
};

class RequestPtr : public MessagePtr {
public:
    RequestPtr();
    ~RequestPtr() override;

    bool isResponse() const override { return false; }

    // The request keeps the caller's URI object.
    void setRequestUri(const SmartPtr<UriPtr>& uri) { m_Uri = uri; }
    const SmartPtr<UriPtr>& getUri() const { return m_Uri; }
    SmartPtr<UriPtr>& getUri() { return m_Uri; }
    void setRAck(const RAck& rack) { m_RAck = rack; }
    const RAck& getRAck() const { return m_RAck; }
    RAck& getRAck() { return m_RAck; }

    // A response skeleton that shares From, To and the Vias with this request;
    // the caller sets status, reason and whatever else it needs.
    SmartPtr<ResponsePtr> generateResponse() const;
    // Appends from's Proxy-Authorization, then its Authorization values.
    void cloneAuthenticationResponses(const SmartPtr<RequestPtr>& from);
    // A new request with nobody holding it yet; never carries the RAck.
    RequestPtr* Clone() const;

private:
    SmartPtr<UriPtr> m_Uri;
    RAck m_RAck;
};

// List access to the values of one generic header of a message.
class HeaderAdapter {
public:
    HeaderAdapter(MessagePtr* message, const Bytes& name);
    // name must outlive the adapter: literals only.
    HeaderAdapter(MessagePtr* message, const char* name);

    int count() const;
    // Empty text out of range.
    Bytes getValue(int n) const;
    void addValue(const Bytes& value);

private:
    MessagePtr* m_Message;
    Bytes m_Name;
};

}  // namespace Sip
}  // namespace Ovra
