/*
 * Keeps one contact registered with a SIP registrar: registers it, refreshes it at half the
 * granted interval and removes it again. Register, the refresh timer and Unregister each send a
 * REGISTER in a new client transaction, and cbNictFinal hands the response to the handler that
 * m_State selects. Those handlers may resend for a challenge, a too short interval or a changed
 * public address. m_State therefore has to be right before a response arrives, and m_Contact has
 * to hold the binding the registrar knows, as refresh and removal both send it. The usage finishes
 * in end, which emits ended and then terminated.
 */
#include "ovra/sip/utils/sip_registrations.h"

#include "ovra/core/log.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/stack.h"
#include "ovra/sip/transactions/trans_nict.h"
#include "ovra/sip/uriheader.h"
#include "ovra/sip/uriparser.h"

OVRA_LOG_SOURCE("ovra/sip/utils/sip_registrations")

namespace Ovra {
namespace Sip {
namespace Utils {

using Core::Refcounting::SmartPtr;
using Transactions::NictPtr;

namespace {

const Bytes kExpires("expires");
const Bytes kQ("q");

void setParam(const SmartPtr<UriHeaderPtr>& header, const Bytes& key, const Bytes& value) {
    header->Params().Set(key, value, false);
}

// By scheme, host, user, password and port: neither orders before the other.
bool sameUri(const SmartPtr<UriPtr>& a, const SmartPtr<UriPtr>& b) {
    // Two null URIs count as equal, a null and a real one do not.
    if (a.isNull() || b.isNull()) return a.isNull() && b.isNull();
    return !(*a.Raw() < *b.Raw()) && !(*b.Raw() < *a.Raw());
}

bool isSuccess(unsigned short status) { return status >= 200 && status <= 299; }

bool isChallenge(unsigned short status) { return status == 401 || status == 407; }

// A decimal number, or -1 when the text is not one.
long long decimalOr(const Bytes& text, long long fallback) {
    // Callers pick a fallback that fails their next test: 0 for rport, which must be at least 1,
    // and -1 for expires, which must not be negative.
    bool ok = false;
    const long long value = text.toNumber(0, 10, &ok);
    return ok ? value : fallback;
}

}  // namespace

// The interval, q-value and rport flag set here last only until Initialize loads the server
// settings over them.
RegistrationPtr::RegistrationPtr()
    : m_State(sIdle),
      m_Expires(40),
      m_UseRport(false),
      m_QValue("0.33"),
      m_Restarted494(false) {
    Events::Connect(m_RefreshTimer.TimeoutSignal(), this, &RegistrationPtr::cbRefreshTimer);
    OVRA_DEBUG << "This timer is " << static_cast<const void*>(&m_RefreshTimer);
}

RegistrationPtr::~RegistrationPtr() = default;

bool RegistrationPtr::Initialize(const SmartPtr<StackPtr>& stack) {
    // The base refuses a null stack, so the settings can be read from it below.
    if (!BasePtr::Initialize(stack)) return false;
    m_Authentication.Initialize(stack);
    const ServerSettings& settings = stack->m_ServerSettings;
    m_Expires = static_cast<uint32_t>(settings.getRegisterInterval());
    m_QValue = settings.getQValue();
    m_UseRport = settings.useRport();
    OVRA_DEBUG << "dbg-rport4 RegistrationPtr::Initialize : " << m_UseRport;
    return true;
}

void RegistrationPtr::setExpires(unsigned int seconds) {
    // The interval is open to change only before registering. Initialize overwrites it, so call
    // this afterwards.
    if (m_State != sIdle) return;
    m_Expires = seconds;
    expiresChanged(static_cast<int>(seconds), Events::CallQueued);
}

void RegistrationPtr::setBoundContact(const SmartPtr<UriHeaderPtr>& contact) {
    if (m_State != sIdle) return;
    m_BoundContact = contact;
    // The address the registrar sees us at is not the other device's.
    m_UseRport = false;
}

bool RegistrationPtr::Register(const SmartPtr<UriHeaderPtr>& contact) {
    if (m_State != sIdle) return false;
    // Allows one restart on a 494 for each call; restart goes straight to registerInternal and so
    // does not clear the flag.
    m_Restarted494 = false;
    return registerInternal(contact, false);
}

void RegistrationPtr::setState(State state) {
    OVRA_TRACE << "Registration, state from " << static_cast<unsigned int>(m_State) << " to "
               << static_cast<unsigned int>(state);
    m_State = state;
}

SmartPtr<RequestPtr> RegistrationPtr::buildRequest(Variant variant) {
    SmartPtr<RequestPtr> request = createRequest(Bytes("REGISTER"));
    if (request.isNull()) return request;
    // Empty for the first REGISTER; after its 200 the set holds the learned Path and Service-Route
    // entries.
    request->setRoutes(m_RouteSet);
    switch (variant) {
    case First:
    case Refresh:
    case IntervalRetry:
    case ChallengeRetry:
        request->setExpires(static_cast<int>(m_Expires));
        break;
    case Removal:
        request->setExpires(0);
        break;
    // No Expires header here: registerRport gives both of its contacts an expires of their own, 0
    // for the old address and the full interval for the new one.
    case NewAddress:
        break;
    }
    if (variant == First || variant == ChallengeRetry || variant == NewAddress) {
        BytesList supported;
        supported.Append(Bytes("path"));
        request->setSupported(supported);
    }
    return request;
}

bool RegistrationPtr::sendRequest(const SmartPtr<RequestPtr>& request, Variant variant) {
    // Each request gets its own transaction, and m_Transaction is replaced at once. Whatever is
    // needed from the previous one must be read before this call, as handleAuth does with the
    // contacts.
    m_Transaction = SmartPtr<NictPtr>(new NictPtr);
    if (!m_Transaction->Initialize(m_Stack)) {
        m_Transaction = SmartPtr<NictPtr>();
        return false;
    }
    Events::Connect(m_Transaction->failed, this, &RegistrationPtr::cbNictFailed);
    Events::Connect(m_Transaction->finalResponse, this, &RegistrationPtr::cbNictFinal);
    SmartPtr<RequestPtr> decorated = request;
    // Only the very first REGISTER may carry the special initial authorization, and only if the
    // settings ask for it. Other requests get what earlier challenges left in m_Authentication.
    if (variant == First && m_Stack->m_ServerSettings.useInitialRegistrationAuth())
        m_Authentication.addAuthenticationInitialRegistration(decorated);
    else
        m_Authentication.decorateRequest(decorated);
    if (!m_Transaction->sendRequest(decorated)) {
        m_Transaction = SmartPtr<NictPtr>();
        return false;
    }
    return true;
}

bool RegistrationPtr::registerInternal(const SmartPtr<UriHeaderPtr>& contact,
                                       bool keepSecurityValues) {
    if (m_State != sIdle || m_Stack.isNull()) return false;
    // Values from an earlier registration are dropped, except on the restart after a 494, which
    // has to go out with the ones just received.
    if (!keepSecurityValues) m_Stack->setSecurityServerValues(Container::List<Bytes>());
    const SmartPtr<UriPtr>& own = m_Stack->getIdentity().m_Uri;
    if (!setTo(own) || !setFrom(own) || !setRequestUri(m_Stack->m_ServerSettings.getUri()))
        return false;
    SmartPtr<RequestPtr> request = buildRequest(First);
    if (request.isNull()) return false;

    if (!m_BoundContact.isNull()) {
        // A bound contact is sent as it was given, without the feature tags and q-value of our
        // own. Both branches clone, because parameters and URI of m_Contact change later.
        m_Contact = SmartPtr<UriHeaderPtr>(m_BoundContact->Clone());
    } else {
        m_Contact = SmartPtr<UriHeaderPtr>(m_Stack->getOurContactHeader()->Clone());
        for (int key = FeatureTagCall; key <= FeatureTagPager; ++key) {
            const Bytes tag = m_Stack->m_ServerSettings.getFeatureTag(static_cast<FeatureTag>(key));
            if (!tag.isEmpty()) m_Contact->Params().Set(tag);
        }
        if (!m_QValue.isEmpty()) setParam(m_Contact, kQ, m_QValue);
    }
    ContactsList contacts;
    contacts.Append(m_Contact);
    // The contact passed in is one to remove: its own expires of 0 overrides the request's Expires
    // header. One equal to our address is skipped, or the same REGISTER would both add and remove
    // it.
    if (!contact.isNull() && !sameUri(contact->getUri(), m_Stack->getOurContactHeader()->getUri())) {
        setParam(contact, kExpires, Bytes("0"));
        setParam(contact, kQ, Bytes("0.5"));
        contacts.Append(contact);
    }
    request->setContacts(contacts);
    if (!sendRequest(request, First)) return false;
    // Done only after sending has worked, so a false return leaves the state idle and no dialog
    // registered.
    m_Stack->registerDialog(SmartPtr<BasePtr>(this));
    setState(sRegistering);
    return true;
}

void RegistrationPtr::cbNictFinal(SmartPtr<NictPtr>, SmartPtr<ResponsePtr> response) {
    // Runs before the handlers, since they may build the next REGISTER at once and its CSeq has to
    // follow this response's.
    noteResponse(response);
    switch (m_State) {
    case sRegistering:
    case sRegisteringNewAddress:
    case sRegisteringUnregisterPending:
        handleRegisterResponse(response);
        break;
    case sRefreshing:
    case sRefreshingUnregisterPending:
        handleRefreshResponse(response);
        break;
    case sUnregistering:
        handleUnregisterResponse(response);
        break;
    default:
        break;
    }
}

void RegistrationPtr::cbNictFailed(SmartPtr<NictPtr>) {
    OVRA_ERROR << "state: " << static_cast<unsigned int>(m_State);
    switch (m_State) {
    case sRefreshing:
        // The null response passed to end tells the listeners of ended that no final answer came.
        m_RefreshTimer.Stop(true);
        end(SmartPtr<ResponsePtr>());
        break;
    case sRegistering:
    case sRegisteringNewAddress:
    case sRegisteringUnregisterPending:
    case sRefreshingUnregisterPending:
    case sUnregistering:
        end(SmartPtr<ResponsePtr>());
        break;
    default:
        break;
    }
}

void RegistrationPtr::end(const SmartPtr<ResponsePtr>& response) {
    const SmartPtr<RegistrationPtr> self(this);
    // Both signals are queued, so listeners run after the state has become sTerminated. The
    // reference in self travels with the signal.
    ended(self, response, Events::CallQueued);
    setState(sTerminated);
    terminated(SmartPtr<BasePtr>(this), Events::CallQueued);
}

void RegistrationPtr::restart(bool keepSecurityValues) {
    // Delivered directly, unlike in end: listeners must have dealt with the old run before
    // registerInternal registers the same object as a dialog again.
    terminated(SmartPtr<BasePtr>(this), Events::CallDirect);
    setState(sIdle);
    registerInternal(SmartPtr<UriHeaderPtr>(), keepSecurityValues);
}

void RegistrationPtr::unregisterOrEnd(const SmartPtr<ResponsePtr>& response) {
    // Unregister sends a removal only from sRegistered. In a pending state it would return false,
    // and in sRefreshing it would merely note the wish.
    setState(sRegistered);
    if (Unregister())
        setState(sUnregistering);
    else
        end(response);
}

void RegistrationPtr::handleRegisterResponse(const SmartPtr<ResponsePtr>& response) {
    if (!m_Authentication.consumeResponse(response)) {
        end(response);
        return;
    }
    bool addressChanged = false;
    // Looks for the address the registrar saw, as written into the top Via. Only a REGISTER in
    // sRegistering is checked, so the one that announces the new address does not start another
    // move.
    if (m_State == sRegistering && m_UseRport) {
        Bytes received, rport;
        if (!response->getVias().isEmpty() && !(*response->getVias().begin()).isNull()) {
            const SmartPtr<Headers::ViaPtr>& via = *response->getVias().begin();
            received = via->Params().Get(Bytes("received")).Value();
            rport = via->Params().Get(Bytes("rport")).Value();
        }
        OVRA_DEBUG << "dbg-rport5: " << rport;
        // A missing or unreadable rport becomes 0 and is ignored.
        const long long number = decimalOr(rport, 0);
        if (number >= 1) {
            OVRA_INFO << "dbg-rport6: " << number;
            const SmartPtr<UriHeaderPtr> current = m_Stack->getOurContactHeader();
            const SmartPtr<UriPtr>& uri = current->getUri();
            if ((!received.isEmpty() && received != uri->Domain()) || number != uri->Port()) {
                m_Stack->setRportAddress(received, static_cast<int>(number));
                OVRA_DEBUG << "dbg-rport7 setRportAddress(" << received << ", " << number << ")";
                addressChanged = true;
            }
        }
    }
    // Stored before the status is examined, so that the values of a 401 or 494 are in place for
    // the REGISTER sent in reply.
    if (m_Stack->m_ServerSettings.useMediasec()) {
        const BytesList values = response->getCustomHeaderValue(Bytes("security-server"));
        if (!values.isEmpty()) m_Stack->setSecurityServerValues(values);
    }
    const unsigned short status = response->StatusCode();
    if (status == 423) {
        if (m_State != sRegistering) {
            end(response);
            return;
        }
        // The state passes through sIntervalTooBrief and returns to sRegistering only if the retry
        // was sent.
        setState(sIntervalTooBrief);
        if (handleIntervalTooShort(response, addressChanged))
            setState(sRegistering);
        else
            end(response);
        return;
    }
    if (isChallenge(status)) {
        if (m_State == sRegisteringUnregisterPending) {
            end(response);
            return;
        }
        setState(sAuthenticating);
        // addressChanged is passed on so that the retry already carries the new address. A
        // challenged new-address REGISTER also continues as sRegistering.
        if (handleAuth(response, addressChanged))
            setState(sRegistering);
        else
            end(response);
        return;
    }
    if (!isSuccess(status)) {
        // The flag is set before restarting, so a second 494 ends the registration instead of
        // looping.
        if (status == 494 && !m_Restarted494) {
            m_Restarted494 = true;
            restart(true);
        } else {
            end(response);
        }
        return;
    }
    // Unregister was called while this REGISTER was under way. The binding now exists, so it is
    // removed right away and registered is not emitted.
    if (m_State == sRegisteringUnregisterPending) {
        setState(sRegistered);
        updateIdentity(response);
        if (Unregister())
            setState(sUnregistering);
        else
            end(response);
        return;
    }
    if (m_State == sRegisteringNewAddress) {
        updateIdentity(response);
        // m_Contact already has the new address, because registerRport switched it when sending;
        // the lookup in this response depends on that.
        if (setupRefresh(response)) {
            setState(sRegistered);
            registered(SmartPtr<RegistrationPtr>(this), Events::CallQueued);
        } else {
            end(response);
        }
        return;
    }
    // The first REGISTER's 200: the route set is Path in order, then
    // Service-Route.
    m_RouteSet = response->getServiceRoutes();
    // With Path p1, p2 and Service-Route s1 the set becomes p1, p2, s1. Path entries that do not
    // parse are left out. The stack itself gets the Service-Route part only.
    const BytesList paths = response->getCustomHeaderValue(Bytes("path"));
    Container::List<SmartPtr<UriHeaderPtr>> pathRoutes;
    for (const Bytes& path : paths) {
        const SmartPtr<UriPtr> uri = parseUri(path);
        if (!uri.isNull()) pathRoutes.Append(SmartPtr<UriHeaderPtr>(new UriHeaderPtr(uri)));
    }
    for (const SmartPtr<UriHeaderPtr>& route : m_RouteSet) pathRoutes.Append(route);
    m_RouteSet = pathRoutes;
    m_Stack->m_ServiceRoutes = response->getServiceRoutes();
    // The registrar has just bound the outdated address. A second REGISTER swaps it for the new
    // one, and registered is held back until that succeeds.
    if (addressChanged) {
        OVRA_DEBUG << "dbg-rport11 true registerRport: ";
        if (registerRport()) {
            setState(sRegisteringNewAddress);
        } else {
            OVRA_DEBUG << "200Ok: Swap did not succeed, unregistering";
            unregisterOrEnd(response);
        }
        return;
    }
    updateIdentity(response);
    if (setupRefresh(response)) {
        setState(sRegistered);
        registered(SmartPtr<RegistrationPtr>(this), Events::CallQueued);
        return;
    }
    // No usable interval was found. If rport was in use, the learned address is dropped and the
    // registration starts over without it. Clearing m_UseRport first limits this to one attempt,
    // as the next failure ends here.
    if (!m_UseRport) {
        end(response);
        return;
    }
    OVRA_DEBUG << "dbg-rport8 false:";
    terminated(SmartPtr<BasePtr>(this), Events::CallDirect);
    m_UseRport = false;
    m_Stack->setRportAddress(Bytes(), 0);
    setState(sIdle);
    registerInternal(SmartPtr<UriHeaderPtr>(), false);
}

bool RegistrationPtr::setupRefresh(const SmartPtr<ResponsePtr>& response) {
    // The Expires header is the default, and -1 means none. An expires on the contact matching
    // ours takes precedence, for the list may contain bindings of other devices with other
    // intervals. If several match, the last one counts, and an unreadable value there makes the
    // result false.
    long long granted = response->getExpires() >= 0 ? response->getExpires() : -1;
    for (const SmartPtr<UriHeaderPtr>& contact : response->getContacts()) {
        if (contact.isNull() || m_Contact.isNull() || !sameUri(contact->getUri(), m_Contact->getUri()))
            continue;
        if (!contact->Params().containsKey(kExpires)) continue;
        granted = decimalOr(contact->Params().Get(kExpires).Value(), -1);
    }
    if (granted < 0) return false;
    if (granted > static_cast<long long>(m_Expires)) {
        OVRA_ERROR << "Server raised interval from " << m_Expires << " to " << granted;
        OVRA_ERROR << "  It should have used 423 Interval Too Brief!";
    }
    // At least 2, because the timer takes half by integer division: an interval of 1 would give a
    // timeout of 0.
    const uint32_t interval = granted < 2 ? 2u : static_cast<uint32_t>(granted);
    // With the hack on, m_Expires keeps the requested value, and the timer below follows that
    // instead of the granted one.
    if (!m_Stack->m_ServerSettings.expiresHack()) m_Expires = interval;
    expiresChanged(static_cast<int>(interval), Events::CallQueued);
    m_RefreshTimer.Stop(true);
    // In milliseconds: 3600 seconds give 1800000, and 41 seconds give 20000 because the half is
    // rounded down first.
    m_RefreshTimer.SetTimeout(m_Expires / 2 * 1000);
    OVRA_TRACE << "Refreshing after " << m_Expires / 2 << " seconds";
    m_RefreshTimer.Start();
    return true;
}

void RegistrationPtr::cbRefreshTimer() {
    // A timeout that arrives in another state is dropped, for then a different request is in
    // charge or the registration is over.
    if (m_State != sRegistered) return;
    SmartPtr<RequestPtr> request = buildRequest(Refresh);
    if (!request.isNull()) {
        ContactsList contacts;
        contacts.Append(m_Contact);
        request->setContacts(contacts);
    }
    if (request.isNull() || !sendRequest(request, Refresh)) {
        end(SmartPtr<ResponsePtr>());
        return;
    }
    setState(sRefreshing);
}

void RegistrationPtr::handleRefreshResponse(const SmartPtr<ResponsePtr>& response) {
    OVRA_TRACE << "Refresh response";
    if (!m_Authentication.consumeResponse(response)) {
        // The earlier binding may still stand at the registrar, so a removal is tried before
        // giving up.
        unregisterOrEnd(response);
        return;
    }
    const unsigned short status = response->StatusCode();
    if (m_State == sRefreshingUnregisterPending) {
        // These answers show a registrar that still handles our requests, so the postponed removal
        // goes out now. Other statuses just end the usage.
        if (status == 423 || isChallenge(status) || isSuccess(status))
            unregisterOrEnd(response);
        else
            end(response);
        return;
    }
    if (status == 423) {
        setState(sRefreshIntervalTooBrief);
        if (handleIntervalTooShort(response, false))
            setState(sRefreshing);
        else
            end(response);
    } else if (isChallenge(status)) {
        setState(sAuthenticating);
        setState(sRefreshing);
        if (!handleAuth(response, false)) end(response);
    } else if (isSuccess(status)) {
        const bool found = setupRefresh(response);
        // Has to come before the Unregister below, which sends only from sRegistered.
        setState(sRegistered);
        if (found) {
            refreshed(SmartPtr<RegistrationPtr>(this), Events::CallQueued);
        } else if (!Unregister()) {
            end(response);
        } else {
            setState(sUnregistering);
        }
    } else {
        end(response);
    }
}

void RegistrationPtr::handleUnregisterResponse(const SmartPtr<ResponsePtr>& response) {
    OVRA_DEBUG << "Unregister response";
    if (!m_Authentication.consumeResponse(response)) {
        end(response);
        return;
    }
    // consumeResponse has taken in the challenge, so going through Unregister again sends the
    // removal with credentials. Any other status, success or not, finishes the usage.
    if (isChallenge(response->StatusCode()))
        unregisterOrEnd(response);
    else
        end(response);
}

void RegistrationPtr::moveContactToCurrentAddress(const char* logPrefix) {
    const SmartPtr<UriHeaderPtr> here = m_Stack->getOurContactHeader();
    const SmartPtr<UriPtr>& current = here->getUri();
    // Only host and port move; the user part and the header's parameters stay. The URI is cloned
    // so that other holders of the old object do not see it change.
    SmartPtr<UriPtr> moved(m_Contact->getUri()->Clone());
    moved->setDomain(current->Domain());
    moved->setPort(current->Port());
    m_Contact->setUri(moved);
    OVRA_DEBUG << logPrefix << moved->toString(true);
}

bool RegistrationPtr::handleIntervalTooShort(const SmartPtr<ResponsePtr>& response,
                                             bool addressChanged) {
    const int minimum = response->getMinExpires();
    // The new interval must be larger than the one refused, so repeated 423s cannot bounce the
    // same value back and forth. With m_Expires at 40, a Min-Expires of 60 is retried with 60,
    // while 30 or a missing one (0) gives up.
    if (minimum == 0 || static_cast<long long>(minimum) <= static_cast<long long>(m_Expires)) {
        OVRA_ERROR << "No valid Min-Expires found";
        return false;
    }
    m_Expires = static_cast<uint32_t>(minimum);
    SmartPtr<RequestPtr> request = buildRequest(IntervalRetry);
    if (request.isNull()) return false;
    if (addressChanged) moveContactToCurrentAddress("dbg-rport9 true: ");
    ContactsList contacts;
    contacts.Append(m_Contact);
    request->setContacts(contacts);
    return sendRequest(request, IntervalRetry);
}

bool RegistrationPtr::handleAuth(const SmartPtr<ResponsePtr>&, bool addressChanged) {
    ContactsList challenged;
    // Read before sendRequest replaces the transaction.
    if (!m_Transaction.isNull() && !m_Transaction->m_Request.isNull())
        challenged = m_Transaction->m_Request->getContacts();
    SmartPtr<RequestPtr> request = buildRequest(ChallengeRetry);
    if (request.isNull()) return false;
    if (addressChanged) moveContactToCurrentAddress("dbg-rport10 true: ");
    ContactsList contacts;
    contacts.Append(m_Contact);
    // Further contacts, such as an old address being removed with expires 0, have to be repeated,
    // or the retry would leave their bindings in place. Our own is recognised by its text, taken
    // after a possible move, and is not added twice.
    if (challenged.Count() >= 2) {
        const Bytes ours = static_cast<Bytes>(*m_Contact.Raw());
        for (const SmartPtr<UriHeaderPtr>& other : challenged)
            if (!other.isNull() && static_cast<Bytes>(*other.Raw()) != ours) contacts.Append(other);
    }
    request->setContacts(contacts);
    return sendRequest(request, ChallengeRetry);
}

bool RegistrationPtr::registerRport() {
    SmartPtr<RequestPtr> request = buildRequest(NewAddress);
    if (request.isNull()) return false;
    // The new header has the old URI but none of the parameters, so expires and q are set for the
    // removal alone.
    SmartPtr<UriHeaderPtr> old(new UriHeaderPtr(m_Contact->getUri()));
    setParam(old, kExpires, Bytes("0"));
    setParam(old, kQ, Bytes("0.5"));
    SmartPtr<UriHeaderPtr> moved(m_Contact->Clone());
    const SmartPtr<UriHeaderPtr> here = m_Stack->getOurContactHeader();
    const SmartPtr<UriPtr>& current = here->getUri();
    // Cloned because old refers to the same URI; changing it in place would turn the removal into
    // one of the new address.
    SmartPtr<UriPtr> uri(m_Contact->getUri()->Clone());
    uri->setDomain(current->Domain());
    uri->setPort(current->Port());
    moved->setUri(uri);
    Bytes interval;
    interval << m_Expires;
    setParam(moved, kExpires, interval);
    if (!m_QValue.isEmpty()) setParam(moved, kQ, m_QValue);
    ContactsList contacts;
    contacts.Append(old);
    contacts.Append(moved);
    request->setContacts(contacts);
    if (!sendRequest(request, NewAddress)) return false;
    // Switched only after sending has worked. On failure m_Contact still names the old address,
    // which is the binding the caller then removes.
    m_Contact = moved;
    return true;
}

bool RegistrationPtr::Unregister() {
    switch (m_State) {
    case sRefreshing:
        // A REGISTER under way is not cancelled. The pending state makes its response handler send
        // the removal, so true here means accepted, not done.
        setState(sRefreshingUnregisterPending);
        return true;
    case sRegistering:
    case sRegisteringNewAddress:
        setState(sRegisteringUnregisterPending);
        return true;
    case sRegistered: {
        // Stopped first, so that no refresh can renew the binding while it is being removed.
        m_RefreshTimer.Stop(true);
        SmartPtr<RequestPtr> request = buildRequest(Removal);
        if (request.isNull()) return false;
        setParam(m_Contact, kExpires, Bytes("0"));
        ContactsList contacts;
        contacts.Append(m_Contact);
        request->setContacts(contacts);
        m_Expires = 0;
        if (!sendRequest(request, Removal)) return false;
        setState(sUnregistering);
        return true;
    }
    // Before registering, after the end or with a removal already sent there is nothing to start.
    default:
        return false;
    }
}

bool RegistrationPtr::updateIdentity(const SmartPtr<ResponsePtr>& response) {
    if (!m_Stack->m_ServerSettings.useRCSTelUri()) return true;
    Identity& identity = m_Stack->getIdentity();
    // If several URIs of one kind are listed, the last one stays. A sip URI equal to our own is
    // passed over, as it would add nothing.
    for (const SmartPtr<UriHeaderPtr>& associated : response->getAssociatedUris()) {
        if (associated.isNull() || associated->getUri().isNull()) continue;
        const SmartPtr<UriPtr>& uri = associated->getUri();
        if (uri->Prefix() == "tel")
            identity.setAssocTelUri(uri);
        else if (uri->Prefix() == "sip" && !sameUri(uri, identity.m_Uri))
            identity.setAssocSipUri(uri);
    }
    identity.m_AssociatedUris = response->getAssociatedUris();
    return true;
}

}  // namespace Utils
}  // namespace Sip
}  // namespace Ovra
