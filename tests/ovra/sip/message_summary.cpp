#include "tests/ovra/sip/message_summary.h"

#include <sstream>

#include "ovra/sip/sipmes.h"
#include "ovra/sip/uriheader.h"

namespace Ovra {
namespace Test {

namespace {

using Core::Refcounting::SmartPtr;

std::string str(const Bytes& b) {
    return b.isEmpty() ? std::string() : std::string(b.Ptr(), b.Length());
}

std::string params(const Sip::ParamList& list) {
    std::string out;
    for (const Sip::Param& p : list) {
        out += ";" + str(p.Key());
        if (!p.Value().isNull()) out += "=" + str(p.Value());
    }
    return out;
}

std::string uri(const SmartPtr<Sip::UriPtr>& u) {
    if (u.isNull()) return "(none)";
    std::ostringstream out;
    out << "[" << str(u->DisplayName()) << "|" << str(u->Prefix()) << "|" << str(u->Username())
        << "|" << str(u->Password()) << "|" << str(u->Domain()) << "|" << u->Port() << "|"
        << params(u->Params()) << "|" << params(u->Headers());
    if (!u->Opaque().isEmpty()) out << "|" << str(u->Opaque());
    out << "]";
    return out.str();
}

std::string value(const SmartPtr<Sip::UriHeaderPtr>& v) {
    if (v.isNull()) return "(none)";
    return uri(v->getUri()) + params(v->Params());
}

std::string values(const Sip::UriHeaderList& list) {
    std::string out;
    for (const SmartPtr<Sip::UriHeaderPtr>& v : list) out += " " + value(v);
    return out;
}

std::string texts(const Sip::BytesList& list) {
    std::string out;
    for (const Bytes& b : list) out += " <" + str(b) + ">";
    return out;
}

std::string header(const Sip::ParamHeader& h) {
    return str(h.Value()) + params(h.Params());
}

std::string headers(const Sip::ParamHeaderList& list) {
    std::string out;
    for (const Sip::ParamHeader& h : list) out += " " + header(h);
    return out;
}

}  // namespace

std::string summary(const Sip::MessagePtr& m) {
    std::ostringstream out;
    if (m.isResponse()) {
        const auto& r = static_cast<const Sip::ResponsePtr&>(m);
        out << "status: " << r.StatusCode() << " " << str(r.ReasonPhrase()) << "\n";
        out << "rseq: " << r.getRSeq() << "\n";
    } else {
        const auto& r = static_cast<const Sip::RequestPtr&>(m);
        out << "request-uri: " << uri(r.getUri()) << "\n";
        out << "rack: " << r.getRAck().ResponseNumber() << " " << r.getRAck().CSeqNumber() << " "
            << str(r.getRAck().Method()) << "\n";
    }
    out << "method: " << str(m.getMethod()) << "\n";
    out << "max-forwards: " << static_cast<int>(m.getMaxForwards()) << "\n";
    out << "cseq: " << m.getCSeq() << "\n";
    out << "expires: " << m.getExpires() << "\n";
    out << "min-expires: " << m.getMinExpires() << "\n";
    out << "from: " << value(m.getFrom()) << "\n";
    out << "to: " << value(m.getTo()) << "\n";
    for (const SmartPtr<Sip::Headers::ViaPtr>& via : m.getVias())
        out << "via: " << static_cast<int>(via->Protocol()) << str(via->Transport()) << " " << uri(via->getUri())
            << params(via->Params()) << "\n";
    out << "call-id: " << str(m.getCallId()) << "\n";
    out << "route:" << values(m.getRoutes()) << "\n";
    out << "record-route:" << values(m.getRecordRoutes()) << "\n";
    out << "service-route:" << values(m.getServiceRoutes()) << "\n";
    out << "history-info:" << values(m.getHistoryInfo()) << "\n";
    out << "p-associated-uri:" << values(m.getAssociatedUris()) << "\n";
    out << "p-asserted-identity:" << values(m.getPAssertedIdentities()) << "\n";
    out << "referred-by: " << value(m.getReferredBy()) << "\n";
    out << "etag: " << str(m.getEtag()) << "\n";
    out << "if-match: " << str(m.getIfMatch()) << "\n";
    out << "contact:" << (m.getContacts().isAsterisk() ? " *" : "") << values(m.getContacts())
        << "\n";
    out << "allow-events:" << texts(m.getAllowEvents()) << "\n";
    out << "body: " << str(m.getBody()) << "\n";
    out << "subscription-state: " << header(m.getSubscriptionState()) << "\n";
    out << "event: " << header(m.getEvent()) << "\n";
    out << "content-type: " << header(m.getContentType()) << "\n";
    const Sip::CustomHeaderMap& custom = m.getCustomHeaders();
    for (auto it = custom.begin(); it != custom.end(); ++it)
        out << "custom " << str(it.key()) << ":" << texts(it.value()) << "\n";
    out << "subject: " << str(m.getSubject()) << "\n";
    out << "require:" << texts(m.getRequire()) << "\n";
    out << "supported:" << texts(m.getSupported()) << "\n";
    out << "allow:" << texts(m.getAllow()) << "\n";
    out << "privacy:" << texts(m.getPrivacy()) << "\n";
    out << "server: " << str(m.getServer()) << "\n";
    const Sip::SessionExpiresHeader& se = m.getSessionExpires();
    out << "session-expires: " << se.Value() << " " << str(se.Refresher()) << params(se.Params())
        << "\n";
    out << "accept-contact:" << headers(m.getAcceptContact()) << "\n";
    out << "reject-contact:" << headers(m.getRejectContact()) << "\n";
    out << "user-agent: " << str(m.UserAgent()) << "\n";
    return out.str();
}

}  // namespace Test
}  // namespace Ovra
