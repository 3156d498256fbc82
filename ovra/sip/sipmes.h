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
    unsigned int getCSeq() const { return m_CSeq; }
    void setCSeq(unsigned int number) { m_CSeq = number; }
    // A random 31-bit number, stored and returned.
    unsigned int generateCSeq();

    // The typed headers of the header table (sip_headers.def): get<Field>
    // and set<Field> each. Setters of header objects and lists keep the
    // caller's object: both sides see its changes; a parameter header's
    // value and parameters are copies.
#define OVRA_SIP_SHARED_FIELD(T, F)                      \
    const T& get##F() const { return m_##F; }            \
    T& get##F() { return m_##F; }                        \
    void set##F(const T& value) { m_##F = value; }
#define OVRA_SIP_TEXT_FIELD(F)                           \
    const Bytes& get##F() const { return m_##F; }        \
    void set##F(const Bytes& value) { m_##F = value; }   \
    void set##F(Bytes&& value) { m_##F = std::move(value); }
#define OVRA_SIP_NUMBER_FIELD(T, F)                      \
    T get##F() const { return m_##F; }                   \
    void set##F(T value) { m_##F = value; }
#define OVRA_SIP_KIND_Address(id, s, c, sh, g, sec, cp, F) OVRA_SIP_SHARED_FIELD(SmartPtr<UriHeaderPtr>, F)
#define OVRA_SIP_KIND_AddressList(id, s, c, sh, g, sec, cp, F) OVRA_SIP_SHARED_FIELD(UriHeaderList, F)
#define OVRA_SIP_KIND_RouteList(id, s, c, sh, g, sec, cp, F) OVRA_SIP_SHARED_FIELD(UriHeaderList, F)
#define OVRA_SIP_KIND_JoinedList(id, s, c, sh, g, sec, cp, F) OVRA_SIP_SHARED_FIELD(UriHeaderList, F)
#define OVRA_SIP_KIND_Contact(id, s, c, sh, g, sec, cp, F) OVRA_SIP_SHARED_FIELD(ContactsList, F)
#define OVRA_SIP_KIND_Features(id, s, c, sh, g, sec, cp, F) OVRA_SIP_SHARED_FIELD(ParamHeaderList, F)
#define OVRA_SIP_KIND_SpacedList(id, s, c, sh, g, sec, cp, F) OVRA_SIP_SHARED_FIELD(BytesList, F)
#define OVRA_SIP_KIND_CommaList(id, s, c, sh, g, sec, cp, F) OVRA_SIP_SHARED_FIELD(BytesList, F)
#define OVRA_SIP_KIND_SemicolonList(id, s, c, sh, g, sec, cp, F) OVRA_SIP_SHARED_FIELD(BytesList, F)
#define OVRA_SIP_KIND_Params(id, s, c, sh, g, sec, cp, F) OVRA_SIP_SHARED_FIELD(ParamHeader, F)
#define OVRA_SIP_KIND_SessionExpires(id, s, c, sh, g, sec, cp, F) OVRA_SIP_SHARED_FIELD(SessionExpiresHeader, F)
#define OVRA_SIP_KIND_Via(id, s, c, sh, g, sec, cp, F) OVRA_SIP_SHARED_FIELD(ViaList, F)
#define OVRA_SIP_KIND_Text(id, s, c, sh, g, sec, cp, F) OVRA_SIP_TEXT_FIELD(F)
#define OVRA_SIP_KIND_RequestText(id, s, c, sh, g, sec, cp, F) OVRA_SIP_TEXT_FIELD(F)
#define OVRA_SIP_KIND_CallId(id, s, c, sh, g, sec, cp, F) OVRA_SIP_TEXT_FIELD(F)
#define OVRA_SIP_KIND_DeltaSeconds(id, s, c, sh, g, sec, cp, F) OVRA_SIP_NUMBER_FIELD(int, F)
#define OVRA_SIP_KIND_MaxForwards(id, s, c, sh, g, sec, cp, F) OVRA_SIP_NUMBER_FIELD(unsigned char, F)
#include "ovra/sip/sip_headers.def"
#undef OVRA_SIP_SHARED_FIELD
#undef OVRA_SIP_TEXT_FIELD
#undef OVRA_SIP_NUMBER_FIELD

    // The first Via is the topmost.
    void ResetVias();
    // Adds via at the bottom.
    void AppendVia(SmartPtr<Headers::ViaPtr> via);
    // 32 random lower-case hexadecimal digits, stored.
    const Bytes& generateCallId();
    UriHeaderList& getPAssociatedUris() { return m_AssociatedUris; }
    const Bytes& UserAgent() const { return m_UserAgent; }

    const Bytes& getBody() const { return m_Body; }
    void setBody(const Bytes& body) { m_Body = body; }
    unsigned int getContentLength() const { return static_cast<unsigned int>(m_Body.Length()); }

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

    // Kept for callers only: received Call-Info values stay in the generic map.
    const Bytes& getCallInfo() const { return m_CallInfo; }
    void setCallInfo(const Bytes& info) { m_CallInfo = info; }

    // The fields every kind of message shares, onto target: values copied,
    // header objects shared, lists and map copied on write.
    void CloneBase(MessagePtr* target) const;

private:
    Bytes m_Method;
    // The numbers first, packed together.
    unsigned int m_CSeq;
#define OVRA_SIP_KIND_DeltaSeconds(id, s, c, sh, g, sec, cp, F) int m_##F = -1;
#define OVRA_SIP_KIND_MaxForwards(id, s, c, sh, g, sec, cp, F) unsigned char m_##F = 70;
#include "ovra/sip/sip_headers.def"
#define OVRA_SIP_KIND_Address(id, s, c, sh, g, sec, cp, F) SmartPtr<UriHeaderPtr> m_##F;
#define OVRA_SIP_KIND_AddressList(id, s, c, sh, g, sec, cp, F) UriHeaderList m_##F;
#define OVRA_SIP_KIND_RouteList(id, s, c, sh, g, sec, cp, F) UriHeaderList m_##F;
#define OVRA_SIP_KIND_JoinedList(id, s, c, sh, g, sec, cp, F) UriHeaderList m_##F;
#define OVRA_SIP_KIND_Contact(id, s, c, sh, g, sec, cp, F) ContactsList m_##F;
#define OVRA_SIP_KIND_Features(id, s, c, sh, g, sec, cp, F) ParamHeaderList m_##F;
#define OVRA_SIP_KIND_SpacedList(id, s, c, sh, g, sec, cp, F) BytesList m_##F;
#define OVRA_SIP_KIND_CommaList(id, s, c, sh, g, sec, cp, F) BytesList m_##F;
#define OVRA_SIP_KIND_SemicolonList(id, s, c, sh, g, sec, cp, F) BytesList m_##F;
#define OVRA_SIP_KIND_Params(id, s, c, sh, g, sec, cp, F) ParamHeader m_##F;
#define OVRA_SIP_KIND_SessionExpires(id, s, c, sh, g, sec, cp, F) SessionExpiresHeader m_##F;
#define OVRA_SIP_KIND_Via(id, s, c, sh, g, sec, cp, F) ViaList m_##F;
#define OVRA_SIP_KIND_Text(id, s, c, sh, g, sec, cp, F) Bytes m_##F;
#define OVRA_SIP_KIND_RequestText(id, s, c, sh, g, sec, cp, F) Bytes m_##F;
#define OVRA_SIP_KIND_CallId(id, s, c, sh, g, sec, cp, F) Bytes m_##F;
#include "ovra/sip/sip_headers.def"
    Bytes m_Body;
    CustomHeaderMap m_CustomHeaders;
    // Lower-case name to the spelling given, where the two differ.
    Container::Map<Bytes, Bytes> m_CustomHeaderSpellings;
    Bytes m_CallInfo;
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
