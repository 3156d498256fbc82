#include "ovra/sip/sessions/incoming_refer.h"

#include "ovra/core/log.h"
#include "ovra/sip/managed_nict.h"
#include "ovra/sip/mesparser.h"
#include "ovra/sip/sessions/ss_sip_session.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"

OVRA_LOG_SOURCE("ovra/sip/sessions/incoming_refer")

namespace Ovra {
namespace Sip {
namespace Dialogs {

namespace {

// The comma-separated values of one header line, split outside quotes and
// angle brackets.
void splitValues(const Bytes& line, Container::List<Bytes>& out) {
    bool quoted = false;
    int angle = 0;
    unsigned long start = 0;
    for (unsigned long i = 0; i <= line.Length(); ++i) {
        const char c = i < line.Length() ? line[i] : ',';
        if (quoted) {
            if (c == '\\') ++i;
            else if (c == '"') quoted = false;
            continue;
        }
        if (c == '"') quoted = true;
        else if (c == '<') ++angle;
        else if (c == '>' && angle > 0) --angle;
        else if (c == ',' && angle == 0) {
            Bytes value = Bytes::Copy(line.Ptr() + start, static_cast<int>(i - start));
            value.trimWhiteSpace();
            if (!value.isEmpty()) out.Append(value);
            start = i + 1;
        }
    }
}

IncomingReferPtr::Reading refused(unsigned short status, const char* reason) {
    IncomingReferPtr::Reading reading;
    reading.status = status;
    reading.reason = reason;
    return reading;
}

}  // namespace

IncomingReferPtr::Reading IncomingReferPtr::read(const SmartPtr<RequestPtr>& request) {
    if (request.isNull()) return refused(400, "Bad Request");
    Container::List<Bytes> values;
    // "r" is the compact form.
    for (const char* name : {"refer-to", "r"})
        for (const Bytes& line : request->getCustomHeaderValue(Bytes(name))) splitValues(line, values);
    if (values.Count() != 1) {
        OVRA_WARN << "REFER with " << static_cast<unsigned int>(values.Count()) << " Refer-To values";
        return refused(400, "Exactly One Refer-To Needed");
    }
    const SmartPtr<UriHeaderPtr> header = parseUriHeader(*values.begin());
    if (header.isNull() || header->getUri().isNull()) return refused(400, "Bad Refer-To");
    const SmartPtr<UriPtr>& uri = header->getUri();
    const Bytes scheme = uri->Prefix().toLower();
    if (scheme != "sip" && scheme != "sips") {
        OVRA_WARN << "REFER to a " << uri->Prefix() << " URI";
        return refused(488, "Not Acceptable Here");
    }
    SmartPtr<UriPtr> target(uri->Clone());
    Reading reading;
    for (const Param& header : uri->Headers())
        if (header.keyEquals(Bytes("replaces"))) reading.replaces = header.Value();
    target->Headers() = ParamList();
    ParamList params;
    for (const Param& param : uri->Params())
        if (!param.keyEquals(Bytes("method"))) params.Set(param);
    target->Params() = params;
    reading.target = target;
    reading.referredBy = request->getReferredBy();
    for (const Bytes& value : request->getCustomHeaderValue(Bytes("refer-sub"))) {
        Bytes flag = value;
        flag.trimWhiteSpace();
        if (flag.caseInsensitiveAsciiCompare(Bytes("false"))) reading.noSubscription = true;
    }
    return reading;
}

IncomingReferPtr::IncomingReferPtr(const SmartPtr<SessionPtr>& dialog, const SmartPtr<UriPtr>& target)
    : m_Dialog(dialog), m_Target(target) {}

IncomingReferPtr::IncomingReferPtr(const SmartPtr<SessionPtr>& dialog, const Reading& reading)
    : m_Dialog(dialog),
      m_Target(reading.target),
      m_Replaces(reading.replaces),
      m_ReferredBy(reading.referredBy),
      m_NoSubscription(reading.noSubscription) {}

IncomingReferPtr::~IncomingReferPtr() = default;

bool IncomingReferPtr::Notify(unsigned short status, const Bytes& reason) {
    if (m_Terminated || m_Dialog.isNull()) return false;
    const bool final = status >= 200;
    if (m_NoSubscription) {
        m_Terminated = final;
        return true;
    }
    SmartPtr<ManagedNICTPtr> notify = m_Dialog->createNotify();
    if (notify.isNull()) return false;
    SmartPtr<RequestPtr> request = notify->m_Request;
    ParamHeader event;
    event.setValue(Bytes("refer"));
    request->setEvent(event);
    ParamHeader state;
    if (final) {
        state.setValue(Bytes("terminated"));
        state.Params().Set(Bytes("reason"), Bytes("noresource"), false);
    } else {
        state.setValue(Bytes("active"));
        state.Params().Set(Bytes("expires"), Bytes("60"), false);
    }
    request->setSubscriptionState(state);
    ParamHeader type;
    type.setValue(Bytes("message/sipfrag"));
    type.Params().Set(Bytes("version"), Bytes("2.0"), false);
    request->setContentType(type);
    Bytes body("SIP/2.0 ");
    body << static_cast<unsigned int>(status) << " " << reason << "\r\n";
    request->setBody(body);
    Events::Connect(notify->failed, this, &IncomingReferPtr::cbNotifyFailed);
    Events::Connect(notify->finalResponse, this, &IncomingReferPtr::cbNotifyAnswered);
    if (!notify->Start()) {
        OVRA_WARN << "The transfer's NOTIFY was not sent";
        return false;
    }
    OVRA_INFO << "Transfer progress " << static_cast<unsigned int>(status) << " notified";
    m_Terminated = final;
    m_InFlight.Append(notify);
    m_Self = SmartPtr<IncomingReferPtr>(this);
    return true;
}

void IncomingReferPtr::Abandon() {
    const SmartPtr<IncomingReferPtr> self(this);
    m_Terminated = true;
    for (const SmartPtr<ManagedNICTPtr>& notify : m_InFlight) {
        Events::Disconnect(notify->failed, this, &IncomingReferPtr::cbNotifyFailed);
        Events::Disconnect(notify->finalResponse, this, &IncomingReferPtr::cbNotifyAnswered);
    }
    m_InFlight = Container::List<SmartPtr<ManagedNICTPtr>>();
    m_Self = nullptr;
    m_Dialog = nullptr;
}

void IncomingReferPtr::cbNotifyFailed(SmartPtr<ManagedNICTPtr> transaction) {
    OVRA_WARN << "The transfer's NOTIFY got no answer";
    done(transaction);
}

void IncomingReferPtr::cbNotifyAnswered(SmartPtr<ManagedNICTPtr> transaction, SmartPtr<ResponsePtr> response) {
    // A transferor that let go of the subscription wants no more reports.
    if (!response.isNull() && response->StatusCode() >= 300) {
        OVRA_INFO << "The transfer's NOTIFY was answered " << static_cast<unsigned int>(response->StatusCode());
        if (response->StatusCode() == 481) m_Terminated = true;
    }
    done(transaction);
}

void IncomingReferPtr::done(const SmartPtr<ManagedNICTPtr>& transaction) {
    m_InFlight.Remove(transaction);
    if (m_InFlight.Count() == 0) {
        const SmartPtr<IncomingReferPtr> last = m_Self;
        m_Self = nullptr;
    }
}

}  // namespace Dialogs
}  // namespace Sip
}  // namespace Ovra
