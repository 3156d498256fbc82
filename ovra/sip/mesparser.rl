// The SIP message reader: one Ragel machine for the start line and the whole
// header section, resumable at any byte. Header values that share a rule share
// its states (the machine is minimised, and the actions of a shared rule ask
// m_Target where to store), so the machine stays small although every
// recognised header has its own grammar. Where a piece of input fits more than
// one reading (the text before "@" of a URI, a display name against a
// bare address) every reading runs at once; the reading that "@" or the end
// confirms overwrites what the others stored.
#include "ovra/sip/mesparser.h"

#include <climits>
#include <cstring>
#include <vector>

#include "ovra/core/log.h"
#include "ovra/sip/escaping.h"
#include "ovra/sip/sip_writer.h"
#include "ovra/sip/uriheader.h"

OVRA_LOG_SOURCE_CHANNEL("mesparser", "SipParseLogger")

namespace Ovra {
namespace Sip {

using Core::Refcounting::SmartPtr;

enum Parser::Target : unsigned char {
    TNone,
    TAcceptContact,
    TAllow,
    TAllowEvents,
    TCallId,
    TContact,
    TContentEncoding,
    TContentLength,
    TContentType,
    TCSeq,
    TEvent,
    TExpires,
    TFrom,
    THistoryInfo,
    TMaxForwards,
    TMinExpires,
    TOrganization,
    TPrivacy,
    TPAssertedIdentity,
    TPAssociatedUri,
    TRAck,
    TRecordRoute,
    TRecvInfo,
    TReferredBy,
    TRejectContact,
    TRequire,
    TRoute,
    TRSeq,
    TServer,
    TServiceRoute,
    TSessionExpires,
    TEtag,
    TIfMatch,
    TSubject,
    TSubscriptionState,
    TSupported,
    TTimestamp,
    TTo,
    TUserAgent,
    TVia,
};

namespace {

constexpr long kMaxHeaderSection = 64 * 1024;
constexpr long long kMaxContentLength = 16 * 1024 * 1024;
constexpr int kStreamErrorContext = 30;

const Bytes kSip = Bytes::Use("sip", 3);
const Bytes kSips = Bytes::Use("sips", 4);
const Bytes kTel = Bytes::Use("tel", 3);

template <class T>
T clamped(unsigned long long value, T maximum) {
    return value > static_cast<unsigned long long>(maximum) ? maximum : static_cast<T>(value);
}

bool isWsp(unsigned char c) {
    return c == ' ' || c == '\t';
}

// Words that most messages carry (methods, option tags, parameter names and
// common values) are shared instead of copied: one allocation less each.
class Words {
public:
    Words() {
        for (auto& row : m_Slots)
            for (short& slot : row) slot = -1;
        static const char* const kWords[] = {
            "INVITE", "ACK", "BYE", "CANCEL", "OPTIONS", "REGISTER", "PRACK", "UPDATE",
            "SUBSCRIBE", "NOTIFY", "REFER", "MESSAGE", "INFO", "PUBLISH",
            "tag", "branch", "lr", "transport", "received", "rport", "expires", "q", "maddr",
            "ttl", "user", "method", "tcp", "udp", "tls", "TCP", "UDP", "TLS", "phone",
            "replaces", "timer", "100rel", "path", "gruu", "outbound", "norefersub", "from-change",
            "application/sdp", "text/plain", "application/pidf+xml", "message/sipfrag",
            "presence", "dialog", "reg", "message-summary", "refer", "conference",
            "active", "pending", "terminated", "id", "header", "session", "none", "uac", "uas",
            "index", "cid", "+sip.instance", "reg-id", "boundary", "charset",
        };
        for (const char* word : kWords) {
            const size_t n = std::strlen(word);
            Entry& entry = m_Entries[m_Count];
            entry.text = word;
            entry.length = n;
            entry.shared = Bytes::Use(word, static_cast<int>(n));
            short& slot = m_Slots[n][static_cast<unsigned char>(word[0]) & 0x7f];
            entry.next = slot;
            slot = static_cast<short>(m_Count++);
        }
    }

    // The shared copy of [p, p + n), or null when it is not a known word.
    const Bytes* find(const char* p, size_t n) const {
        if (n >= kLongest) return nullptr;
        for (short i = m_Slots[n][static_cast<unsigned char>(p[0]) & 0x7f]; i >= 0; i = m_Entries[i].next)
            if (std::memcmp(m_Entries[i].text, p, n) == 0) return &m_Entries[i].shared;
        return nullptr;
    }

private:
    static constexpr size_t kLongest = 24;
    static constexpr size_t kMaxWords = 96;

    struct Entry {
        const char* text;
        size_t length;
        Bytes shared;
        short next;
    };

    Entry m_Entries[kMaxWords];
    int m_Count = 0;
    short m_Slots[kLongest][128];
};

const Words& words() {
    static const Words table;
    return table;
}

// Most display names hold no escape: the text itself, without a rewrite.
Bytes displayName(const Bytes& text) {
    if (text.isEmpty() || !std::memchr(text.Ptr(), '\\', text.Length())) return text;
    return DecodeDisplayName(text);
}

}  // namespace

%%{
    machine mesparser;
    alphtype unsigned char;
    variable cs m_State;
    variable stack m_Stack;
    variable top m_Top;

    include sip_uri_grammar "uri_grammar.rl";

    # ---- separators ------------------------------------------------------
    CRLF = line_break;
    SWS = LWS?;
    COMMA = SWS ',' SWS;
    SEMI = SWS ';' SWS;
    EQUAL = SWS '=' SWS;
    SLASH = SWS '/' SWS;

    # ---- characters ------------------------------------------------------
    reserved = [;/?:@&=+$,];
    token_nodot = ( alphanum | [\-!%*_+`'~] )+;
    word = ( alphanum | [\-.!%*_+`'~()<>:\\"/\[\]?{}] )+;

    # ---- sub-machines ----------------------------------------------------
    # A sub-machine reads its piece and returns on the first byte after it,
    # which the caller then reads again.
    action ret_hold { fhold; fret; }
    # Blanks after a piece are read ahead to see whether the piece goes on;
    # when it does not, the caller reads them again from m_Back.
    action back_mark { m_Back = AT(p); }
    action ret_back { fexec base + m_Back; fret; }
    lws_ahead = WSP* ( '\r' | '\r'? '\n' WSP* )?;

    # ---- URIs ------------------------------------------------------------
    action host_start { m_HostStart = AT(p); }
    action host_end { m_Uri->setDomain(text(m_HostStart, AT(p))); }
    action port_start { m_PortStart = AT(p); }
    action port_end { m_Uri->setPort(clamped<int>(number(m_PortStart, AT(p)), INT_MAX)); }
    action user_start { m_UserStart = AT(p); m_PasswordColon = -1; }
    action password_colon { m_PasswordColon = AT(p); }
    action user_at { setUser(AT(p)); }
    action pname_start { m_NameStart = AT(p); m_ValueStart = -1; }
    action pname_end { m_NameEnd = AT(p); }
    action pvalue_start { m_ValueStart = AT(p) + 1; }
    action uri_param_end { commitUriParam(AT(p), false); }
    action uri_header_end { commitUriParam(AT(p), true); }
    action scheme_sip { m_Uri->setPrefix(kSip); }
    action scheme_sips { m_Uri->setPrefix(kSips); }
    action scheme_tel { m_Uri->setPrefix(kTel); }
    action number_start { m_UserStart = AT(p); }
    action number_end { m_Uri->setUsername(text(m_UserStart, AT(p))); }
    action other_scheme_start { m_Mark = AT(p); }
    action other_scheme_end { m_Uri->setPrefix(text(m_Mark, AT(p))); }

    hostport = host >host_start %host_end ( ':' port >port_start %port_end )?;

    userinfo = ( user ( ':' >password_colon password )? '@' ) >user_start @user_at;
    # Without brackets the URI ends at ";", "?" and ",".
    plain_user = ( unreserved | escaped | [&=+$/] )+;
    plain_userinfo = ( plain_user ( ':' >password_colon password )? '@' ) >user_start @user_at;

    uri_param = ( paramchar+ >pname_start %pname_end ( '=' @pvalue_start paramchar+ )? )
                %uri_param_end;
    uri_params = ( ';' uri_param )*;
    uri_header = ( hname >pname_start %pname_end '=' @pvalue_start hvalue ) %uri_header_end;
    uri_headers = '?' uri_header ( '&' uri_header )*;

    sip_prefix = 'sip'i ':' @scheme_sip | 'sips'i ':' @scheme_sips;
    sip_uri = sip_prefix userinfo? hostport uri_params uri_headers?;
    plain_sip_uri = sip_prefix plain_userinfo? hostport;

    tel_number = telephone_subscriber >number_start %number_end;
    tel_uri = 'tel'i ':' @scheme_tel tel_number uri_params;
    plain_tel_uri = 'tel'i ':' @scheme_tel tel_number;

    uric = reserved | unreserved | escaped;
    other_scheme = ( alpha ( alphanum | [+\-.] )* ) - ( 'sip'i | 'sips'i | 'tel'i );
    other_uri = other_scheme >other_scheme_start %other_scheme_end ':'
                ( '//' userinfo? hostport ( [/?;] uric* )? | uric+ );

    # ---- start lines -----------------------------------------------------
    action method_start { m_Mark = AT(p); }
    action method_end { if (!newRequest(AT(p))) fbreak; }
    action ruri_end { m_Uri = nullptr; }
    action status_start { if (!newResponse()) fbreak; m_Mark = AT(p); }
    action status_end {
        const unsigned short code = static_cast<unsigned short>(number(m_Mark, AT(p)));
        m_Response->setStatusCode(code);
        if (code < 100) m_ValidationNote = "Illegal status code";
    }
    action reason_start { m_Mark = AT(p); }
    action reason_end { m_Response->setReasonPhrase(decoded(m_Mark, AT(p))); }

    sip_version = 'SIP'i '/' digit '.' digit;
    request_uri = sip_uri | tel_uri | other_uri;
    action call_request_uri { fcall request_uri_m; }
    request_line = token >method_start %method_end ' ' @call_request_uri ' ' @ruri_end sip_version CRLF;
    reason_c = reserved | unreserved | escaped | UTF8_NONASCII | WSP;
    status_line = sip_version ' ' ( digit{3} >status_start %status_end ) ' '
                  ( reason_c+ >reason_start %reason_end )? CRLF;

    # ---- shared value rules ----------------------------------------------
    action hparam_start { m_NameStart = AT(p); m_ValueStart = -1; }
    action hparam_name_end { m_NameEnd = AT(p); }
    action hparam_value_start { m_ValueStart = AT(p); }
    action hparam_end { commitHeaderParam(AT(p)); }
    gen_value = token | IPv6reference | IPv6address | quoted_string;
    generic_param = ( token >hparam_start %hparam_name_end ( EQUAL gen_value >hparam_value_start )? )
                    %hparam_end;
    action call_param { fcall param_m; }
    hparams = ( SWS ';' @call_param )*;
    hparams1 = ( SWS ';' @call_param )+;

    action display_start { m_DisplayStart = AT(p); }
    action display_end { m_DisplayEnd = AT(p); }
    action quote_open { m_DisplayStart = AT(p) + 1; }
    action quote_close { m_DisplayEnd = AT(p); }
    action display_set { m_Uri->setDisplayName(displayName(text(m_DisplayStart, m_DisplayEnd))); }
    action value_new { newUriHeader(); }
    action value_end { endUriHeader(); }

    # A lone "*" is the wildcard Contact, never a display name.
    display_tokens = ( ( token - '*' ) >display_start %display_end ) ( LWS token %display_end )* LWS;
    display_quoted = '"' @quote_open ( qdtext | quoted_pair )* '"' @quote_close SWS;
    action call_bracket_uri { fcall bracket_uri_m; }
    name_addr = ( ( display_tokens | display_quoted ) %display_set )? '<' @call_bracket_uri '>';
    addr_spec = plain_sip_uri | plain_tel_uri;
    # Blanks may end a value only after its closing bracket.
    name_addr_value = ( name_addr ( WSP* | hparams1 ) ) >value_new %value_end;
    address_value = ( name_addr ( WSP* | hparams1 ) | addr_spec hparams ) >value_new %value_end;

    action token_start { m_Mark = AT(p); }
    action token_end { storeToken(AT(p)); }
    list_token = token >token_start %token_end;
    token_list = list_token ( COMMA list_token )*;
    event_type = token_nodot ( '.' token_nodot )*;

    action number_value_start { m_Mark = AT(p); }
    action number_value_end { if (!storeNumber(AT(p))) fbreak; }
    number_value = digit+ >number_value_start %number_value_end;

    action text_start { m_TextStart = AT(p); }
    action text_end { m_TextEnd = AT(p); }
    text_c = 0x21..0x7E | UTF8_NONASCII;
    text_value = ( text_c+ ( LWS text_c+ )* ) >text_start %text_end;

    ctext = 0x21..0x27 | 0x2A..0x5B | 0x5D..0x7E | UTF8_NONASCII | LWS;
    comment0 = '(' ( ctext | quoted_pair )* ')';
    comment1 = '(' ( ctext | quoted_pair | comment0 )* ')';
    comment2 = '(' ( ctext | quoted_pair | comment1 )* ')';
    comment = '(' ( ctext | quoted_pair | comment2 )* ')';
    product = token ( SLASH token )?;
    server_value = ( ( product | comment ) ( LWS product | SWS comment )* ) >text_start %text_end;

    action param_value_start { m_Mark = AT(p); }
    action param_value_end { paramHeaderValue(AT(p)); }

    action feature_new { newFeature(); }
    feature_value = '*' >feature_new hparams;

    action via_new { newVia(); }
    action via_end { endVia(); }
    action transport_start { m_Mark = AT(p); }
    action transport_end { setTransport(AT(p)); }
    sent_protocol = token SLASH token SLASH ( token >transport_start %transport_end );
    sent_by = host >host_start %host_end ( SWS ':' SWS port >port_start %port_end )?;
    via_parm = ( sent_protocol LWS sent_by hparams ) >via_new %via_end;

    action asterisk { m_Base->getContacts().setAsterisk(true); }

    action cseq_number { m_Base->setCSeq(clamped<unsigned int>(number(m_Mark, AT(p)), UINT_MAX)); }
    action cseq_method_start { m_Mark = AT(p); }
    action cseq_method_end { checkCSeqMethod(AT(p)); }
    action rack_response { m_Request->getRAck().setResponseNumber(clamped<int>(number(m_Mark, AT(p)), INT_MAX)); }
    action rack_cseq { m_Request->getRAck().setCSeqNumber(clamped<int>(number(m_Mark, AT(p)), INT_MAX)); }
    action rack_method { m_Request->getRAck().setMethod(word(m_Mark, AT(p))); }
    action call_id_start { m_Mark = AT(p); }
    action call_id_end { m_Base->setCallId(text(m_Mark, AT(p))); }

    fraction = digit+ ( '.' digit* )?;

    # ---- headers ---------------------------------------------------------
    action t_accept_contact { if (!target(TAcceptContact)) fbreak; }
    action t_allow { if (!target(TAllow)) fbreak; }
    action t_allow_events { if (!target(TAllowEvents)) fbreak; }
    action t_call_id { if (!target(TCallId)) fbreak; }
    action t_contact { if (!target(TContact)) fbreak; }
    action t_content_encoding { if (!target(TContentEncoding)) fbreak; }
    action t_content_length { if (!target(TContentLength)) fbreak; }
    action t_content_type { if (!target(TContentType)) fbreak; }
    action t_cseq { if (!target(TCSeq)) fbreak; }
    action t_event { if (!target(TEvent)) fbreak; }
    action t_expires { if (!target(TExpires)) fbreak; }
    action t_from { if (!target(TFrom)) fbreak; }
    action t_history_info { if (!target(THistoryInfo)) fbreak; }
    action t_max_forwards { if (!target(TMaxForwards)) fbreak; }
    action t_min_expires { if (!target(TMinExpires)) fbreak; }
    action t_organization { if (!target(TOrganization)) fbreak; }
    action t_privacy { if (!target(TPrivacy)) fbreak; }
    action t_p_asserted_identity { if (!target(TPAssertedIdentity)) fbreak; }
    action t_p_associated_uri { if (!target(TPAssociatedUri)) fbreak; }
    action t_rack { if (!target(TRAck)) fbreak; }
    action t_record_route { if (!target(TRecordRoute)) fbreak; }
    action t_recv_info { if (!target(TRecvInfo)) fbreak; }
    action t_referred_by { if (!target(TReferredBy)) fbreak; }
    action t_reject_contact { if (!target(TRejectContact)) fbreak; }
    action t_require { if (!target(TRequire)) fbreak; }
    action t_route { if (!target(TRoute)) fbreak; }
    action t_rseq { if (!target(TRSeq)) fbreak; }
    action t_server { if (!target(TServer)) fbreak; }
    action t_service_route { if (!target(TServiceRoute)) fbreak; }
    action t_session_expires { if (!target(TSessionExpires)) fbreak; }
    action t_etag { if (!target(TEtag)) fbreak; }
    action t_if_match { if (!target(TIfMatch)) fbreak; }
    action t_subject { if (!target(TSubject)) fbreak; }
    action t_subscription_state { if (!target(TSubscriptionState)) fbreak; }
    action t_supported { if (!target(TSupported)) fbreak; }
    action t_timestamp { if (!target(TTimestamp)) fbreak; }
    action t_to { if (!target(TTo)) fbreak; }
    action t_user_agent { if (!target(TUserAgent)) fbreak; }
    action t_via { if (!target(TVia)) fbreak; }

    # The name, the colon (where the value's target is chosen) and the
    # separator after it.
    h_accept_contact = ( 'accept-contact'i | 'a'i ) WSP* ':' @t_accept_contact SWS
                     feature_value ( COMMA feature_value )*;
    h_allow = 'allow'i WSP* ':' @t_allow SWS token_list?;
    h_allow_events = ( 'allow-events'i | 'u'i ) WSP* ':' @t_allow_events SWS
                   ( event_type >token_start %token_end ) ( COMMA event_type >token_start %token_end )*;
    h_call_id = ( 'call-id'i | 'i'i ) WSP* ':' @t_call_id SWS
              ( word ( '@' word )? ) >call_id_start %call_id_end;
    h_contact = ( 'contact'i | 'm'i ) WSP* ':' @t_contact SWS
              ( '*' %asterisk | address_value ( COMMA address_value )* );
    h_content_encoding = ( 'content-encoding'i | 'e'i ) WSP* ':' @t_content_encoding SWS token_list;
    h_content_length = ( 'content-length'i | 'l'i ) WSP* ':' @t_content_length SWS number_value;
    h_content_type = ( 'content-type'i | 'c'i ) WSP* ':' @t_content_type SWS
                   ( token SLASH token ) >param_value_start %param_value_end
                   ( SEMI ( token >hparam_start %hparam_name_end EQUAL
                            ( token | quoted_string ) >hparam_value_start ) %hparam_end )*;
    h_cseq = 'cseq'i WSP* ':' @t_cseq SWS digit+ >number_value_start %cseq_number LWS
           token >cseq_method_start %cseq_method_end;
    h_event = ( 'event'i | 'o'i ) WSP* ':' @t_event SWS
            event_type >param_value_start %param_value_end hparams;
    h_expires = 'expires'i WSP* ':' @t_expires SWS number_value;
    h_from = ( 'from'i | 'f'i ) WSP* ':' @t_from SWS address_value;
    h_history_info = 'history-info'i WSP* ':' @t_history_info SWS
                   name_addr_value ( COMMA name_addr_value )*;
    h_max_forwards = 'max-forwards'i WSP* ':' @t_max_forwards SWS number_value;
    h_min_expires = 'min-expires'i WSP* ':' @t_min_expires SWS number_value;
    h_organization = 'organization'i WSP* ':' @t_organization WSP* text_value?;
    h_privacy = 'privacy'i WSP* ':' @t_privacy SWS list_token ( SEMI list_token )*;
    h_p_asserted_identity = 'p-asserted-identity'i WSP* ':' @t_p_asserted_identity SWS
                          address_value ( COMMA address_value )*;
    h_p_associated_uri = 'p-associated-uri'i WSP* ':' @t_p_associated_uri SWS
                       ( name_addr_value ( COMMA name_addr_value )* )?;
    h_rack = 'rack'i WSP* ':' @t_rack SWS digit+ >number_value_start %rack_response LWS
           digit+ >number_value_start %rack_cseq LWS token >cseq_method_start %rack_method;
    h_record_route = 'record-route'i WSP* ':' @t_record_route SWS
                   name_addr_value ( COMMA name_addr_value )*;
    h_recv_info = 'recv-info'i WSP* ':' @t_recv_info WSP* text_value?;
    h_referred_by = ( 'referred-by'i | 'b'i ) WSP* ':' @t_referred_by SWS address_value;
    h_reject_contact = ( 'reject-contact'i | 'j'i ) WSP* ':' @t_reject_contact SWS
                     feature_value ( COMMA feature_value )*;
    h_require = 'require'i WSP* ':' @t_require SWS token_list;
    h_route = 'route'i WSP* ':' @t_route SWS name_addr_value ( COMMA name_addr_value )*;
    h_rseq = 'rseq'i WSP* ':' @t_rseq SWS number_value;
    h_server = 'server'i WSP* ':' @t_server SWS server_value;
    h_service_route = 'service-route'i WSP* ':' @t_service_route SWS
                    name_addr_value ( COMMA name_addr_value )*;
    h_session_expires = ( 'session-expires'i | 'x'i ) WSP* ':' @t_session_expires SWS
                      number_value hparams;
    h_sip_etag = 'sip-etag'i WSP* ':' @t_etag SWS list_token;
    h_sip_if_match = 'sip-if-match'i WSP* ':' @t_if_match SWS list_token;
    h_subject = ( 'subject'i | 's'i ) WSP* ':' @t_subject WSP* text_value?;
    h_subscription_state = 'subscription-state'i WSP* ':' @t_subscription_state SWS
                         token >param_value_start %param_value_end hparams;
    h_supported = ( 'supported'i | 'k'i ) WSP* ':' @t_supported SWS token_list?;
    h_timestamp = 'timestamp'i WSP* ':' @t_timestamp SWS fraction ( LWS ( fraction | '.' digit* ) )?;
    h_to = ( 'to'i | 't'i ) WSP* ':' @t_to SWS address_value;
    # Empty only when the line ends right after the colon.
    h_user_agent = 'user-agent'i WSP* ':' @t_user_agent ( SWS server_value )?;
    h_via = ( 'via'i | 'v'i ) WSP* ':' @t_via SWS via_parm ( COMMA via_parm )*;

    known_header = h_accept_contact | h_allow | h_allow_events | h_call_id | h_contact
                 | h_content_encoding | h_content_length | h_content_type | h_cseq | h_event
                 | h_expires | h_from | h_history_info | h_max_forwards | h_min_expires
                 | h_organization | h_privacy | h_p_asserted_identity | h_p_associated_uri | h_rack
                 | h_record_route | h_recv_info | h_referred_by | h_reject_contact | h_require
                 | h_route | h_rseq | h_server | h_service_route | h_session_expires | h_sip_etag
                 | h_sip_if_match | h_subject | h_subscription_state | h_supported | h_timestamp
                 | h_to | h_user_agent | h_via;

    known_name = 'accept-contact'i | 'a'i | 'allow'i | 'allow-events'i | 'u'i | 'call-id'i
               | 'i'i | 'contact'i | 'm'i | 'content-encoding'i | 'e'i | 'content-length'i
               | 'l'i | 'content-type'i | 'c'i | 'cseq'i | 'event'i | 'o'i | 'expires'i
               | 'from'i | 'f'i | 'history-info'i | 'max-forwards'i | 'min-expires'i
               | 'organization'i | 'privacy'i | 'p-asserted-identity'i
               | 'p-associated-uri'i | 'rack'i | 'record-route'i | 'recv-info'i
               | 'referred-by'i | 'b'i | 'reject-contact'i | 'j'i | 'require'i | 'route'i
               | 'rseq'i | 'server'i | 'service-route'i | 'session-expires'i | 'x'i
               | 'sip-etag'i | 'sip-if-match'i | 'subject'i | 's'i
               | 'subscription-state'i | 'supported'i | 'k'i | 'timestamp'i | 'to'i
               | 't'i | 'user-agent'i | 'via'i | 'v'i;

    # ---- generic headers -------------------------------------------------
    action generic_name_start { m_GenNameStart = AT(p); }
    action generic_name_end { m_GenNameEnd = AT(p); }
    action generic_value_start { m_GenValueStart = AT(p); }
    action generic_value_end { m_GenValueEnd = AT(p); }
    generic_c = 0x20..0x7E | '\t' | UTF8_NONASCII | UTF8_CONT;
    generic_first = 0x21..0x7E | UTF8_NONASCII | UTF8_CONT;
    generic_header = ( token - known_name ) >generic_name_start %generic_name_end WSP* ':' SWS
                     ( generic_first >generic_value_start ( generic_c | CRLF WSP )* ) %generic_value_end;

    # ---- the header section ----------------------------------------------
    action header_begin { flushPending(); }
    action done { fbreak; }

    message_header = ( known_header | generic_header ) >header_begin CRLF;
    main := ( request_line | status_line ) message_header* ( CRLF >header_begin @done );

    # The pieces that many headers embed, entered by fcall from the header
    # rules: one set of states serves every header, so the code that runs
    # stays small.
    request_uri_m := request_uri ' ' @ret_hold;
    bracket_uri_m := ( sip_uri | tel_uri ) '>' @ret_hold;
    # A parameter after its ";"; what could still continue it wins over the
    # return.
    param_m := ( SWS generic_param %back_mark lws_ahead ) $1 . ( any >0 @ret_back );

    write data;
}%%

#define AT(ptr) static_cast<long>((ptr) - base)

Parser::Parser(bool keep)
    : m_Phase(0),
      m_State(0),
      m_Stack(),
      m_Top(0),
      m_Start(0),
      m_Offset(0),
      m_Text(nullptr),
      m_ContentLength(0),
      m_Keep(keep),
      m_ActionFailed(false),
      m_Request(nullptr),
      m_Response(nullptr),
      m_Base(nullptr),
      m_Uri(nullptr),
      m_ValueAttached(false),
      m_ParamTarget(nullptr),
      m_FeaturePending(false),
      m_Target(TNone) {
    (void)mesparser_en_main;
    clearMarks();
}

Parser::~Parser() = default;

MessagePtr* Parser::keptMessage() const {
    return m_Keep && m_Phase == 0 ? m_Base : nullptr;
}

void Parser::clearMarks() {
    m_Mark = m_HostStart = m_PortStart = m_UserStart = m_PasswordColon = -1;
    m_NameStart = m_NameEnd = m_ValueStart = -1;
    m_DisplayStart = m_DisplayEnd = -1;
    m_TextStart = m_TextEnd = -1;
    m_GenNameStart = m_GenNameEnd = m_GenValueStart = m_GenValueEnd = -1;
    m_Back = -1;
}

void Parser::clearBuild() {
    m_Held = nullptr;
    m_Request = nullptr;
    m_Response = nullptr;
    m_Base = nullptr;
    m_Via = nullptr;
    m_UriHeader = nullptr;
    m_Uri = nullptr;
    m_ValueAttached = false;
    m_ParamTarget = nullptr;
    m_Feature = ParamHeader();
    m_FeaturePending = false;
    m_Target = TNone;
}

void Parser::Reset() {
    m_Phase = 0;
    m_State = 0;
    m_Buffer.Reset();
    m_Start = 0;
    m_Offset = 0;
    m_ContentLength = 0;
    m_Body.Reset();
    m_ActionFailed = false;
    m_ValidationNote.Reset();
    clearBuild();
    clearMarks();
}

bool Parser::Consume(const Bytes& data) {
    if (m_Phase == 3) return false;
    if (!data.isEmpty()) {
        if (m_Buffer.isNull() || m_Start >= static_cast<long>(m_Buffer.Length())) {
            // Nothing pending: read the caller's bytes where they are.
            m_Buffer = data;
            m_Start = 0;
        } else {
            if (m_Start > 0) {
                m_Buffer = m_Buffer.subString(static_cast<unsigned long>(m_Start));
                m_Start = 0;
            }
            m_Buffer.Append(data.Ptr(), data.Length());
        }
    }

    for (;;) {
        const long available = static_cast<long>(m_Buffer.Length()) - m_Start;
        switch (m_Phase) {
        case 0: {
            const char* const bytes = m_Buffer.Ptr();
            // Line breaks and blanks between messages are keep-alives.
            while (m_Start < static_cast<long>(m_Buffer.Length())) {
                const char c = bytes[m_Start];
                if (c != '\r' && c != '\n' && c != ' ' && c != '\t') break;
                ++m_Start;
            }
            if (m_Start >= static_cast<long>(m_Buffer.Length())) {
                m_Buffer.Reset();
                m_Start = 0;
                return true;
            }
            m_Offset = 0;
            m_ContentLength = 0;
            m_Body.Reset();
            clearMarks();
            %% write init;
            m_Phase = 1;
            break;
        }
        case 1:
            if (!parseHeaderSection()) return m_Phase != 3;
            break;
        case 2:
            if (available < m_ContentLength) return true;
            if (m_ContentLength > 0) {
                if (m_Start == 0 && available == m_ContentLength)
                    m_Body = m_Buffer;
                else
                    m_Body = m_Buffer.subString(static_cast<unsigned long>(m_Start), m_ContentLength);
                m_Start += m_ContentLength;
            }
            if (m_Start >= static_cast<long>(m_Buffer.Length())) {
                m_Buffer.Reset();
                m_Start = 0;
            }
            completeMessage();
            if (m_Keep) return true;
            break;
        default:
            return false;
        }
    }
}

// Runs the machine over what is buffered; true when the header section is
// complete (phase 2), false when it waits for more bytes or failed.
bool Parser::parseHeaderSection() {
    m_Text = m_Buffer.Ptr() + m_Start;
    const unsigned char* const base = reinterpret_cast<const unsigned char*>(m_Text);
    const long available = static_cast<long>(m_Buffer.Length()) - m_Start;
    const long limit = available < kMaxHeaderSection ? available : kMaxHeaderSection;
    const unsigned char* p = base + m_Offset;
    const unsigned char* const pe = base + limit;

    %% write exec;

    if (m_State == mesparser_error || m_ActionFailed) {
        fail(reinterpret_cast<const char*>(m_ActionFailed ? p - 1 : p));
        return false;
    }
    m_Offset = AT(p);
    if (m_State >= mesparser_first_final) {
        m_Start += m_Offset;
        m_Offset = 0;
        m_Phase = 2;
        return true;
    }
    if (limit == kMaxHeaderSection) {
        OVRA_ERROR << "Header section exceeds " << kMaxHeaderSection << " bytes";
        m_Phase = 3;
    }
    return false;
}

void Parser::completeMessage() {
    if (!m_Body.isEmpty()) m_Base->setBody(m_Body);
    m_Body.Reset();
    m_Phase = 0;
    if (m_Keep) return;
    SmartPtr<RequestPtr> request(m_Request);
    SmartPtr<ResponsePtr> response(m_Response);
    clearBuild();
    if (!request.isNull()) {
        OVRA_TRACE << "Request parsed";
        requestParsed(request, Events::CallDirect);
    } else {
        OVRA_TRACE << "Response parsed";
        responseParsed(response, Events::CallDirect);
    }
}

namespace {

bool isFilteredName(const char* name, long n) {
    while (n > 0 && isWsp(static_cast<unsigned char>(name[n - 1]))) --n;
    const Bytes probe = Bytes::Use(name, static_cast<int>(n));
    for (const Bytes& filtered : Writer::filteredFieldsForLogging())
        if (probe.caseInsensitiveAsciiCompare(filtered)) return true;
    return false;
}

// The name of the header line that holds position at, when that position is
// in its value (after the colon); folded lines belong to the line above.
bool inFilteredValue(const char* begin, const char* at) {
    const char* line = at;
    for (;;) {
        while (line > begin && line[-1] != '\n') --line;
        if (line == begin || !isWsp(static_cast<unsigned char>(*line))) break;
        --line;
    }
    const char* colon = static_cast<const char*>(std::memchr(line, ':', static_cast<size_t>(at - line)));
    if (!colon) return false;
    return isFilteredName(line, colon - line);
}

}  // namespace

// The log line shows the offending byte and what follows it, with the values
// of authentication headers masked as the writer's log form masks them.
void Parser::fail(const char* at) {
    const char* const begin = m_Buffer.Ptr() + m_Start;
    const char* const end = m_Buffer.Ptr() + m_Buffer.Length();
    long n = end - at;
    if (n > kStreamErrorContext) n = kStreamErrorContext;
    if (n < 0) n = 0;
    Bytes shown(at, static_cast<int>(n));
    const bool lineStart = at == begin || at[-1] == '\n';
    bool masking = !lineStart && n > 0 && inFilteredValue(begin, at);
    for (long i = lineStart ? -1 : 0; i < n; ++i) {
        if (i >= 0 && at[i] != '\r' && at[i] != '\n') {
            if (masking) shown[static_cast<unsigned long>(i)] = '*';
            continue;
        }
        // A new line: a folded one keeps the masking, a header decides anew.
        const long next = i + 1;
        if (next >= n || at[next] == '\r' || at[next] == '\n' ||
            isWsp(static_cast<unsigned char>(at[next])))
            continue;
        const char* colon = static_cast<const char*>(
            std::memchr(at + next, ':', static_cast<size_t>(end - at - next)));
        masking = colon && isFilteredName(at + next, colon - at - next);
        if (masking) {
            i = colon - at;
            while (i + 1 < n && isWsp(static_cast<unsigned char>(at[i + 1]))) ++i;
        }
    }
    const int byte = at < end ? static_cast<unsigned char>(*at) : 0;
    OVRA_ERROR << "Stream error at " << byte << " - " << shown;
    m_Phase = 3;
}

Bytes Parser::text(long from, long to) const {
    if (from < 0 || to <= from) return Bytes();
    return Bytes(m_Text + from, static_cast<int>(to - from));
}

Bytes Parser::word(long from, long to) const {
    if (from < 0 || to <= from) return Bytes();
    if (const Bytes* known = words().find(m_Text + from, static_cast<size_t>(to - from)))
        return *known;
    return text(from, to);
}

Bytes Parser::decoded(long from, long to) const {
    if (from < 0 || to <= from) return Bytes();
    const char* s = m_Text + from;
    if (!std::memchr(s, '%', static_cast<size_t>(to - from))) return word(from, to);
    return UrlDecode(text(from, to));
}

bool Parser::lowerEquals(long from, long to, const char* word) const {
    const char* s = m_Text + from;
    const size_t n = static_cast<size_t>(to - from);
    if (std::strlen(word) != n) return false;
    for (size_t i = 0; i < n; ++i) {
        const char c = s[i] >= 'A' && s[i] <= 'Z' ? static_cast<char>(s[i] + 32) : s[i];
        if (c != word[i]) return false;
    }
    return true;
}

// Decimal digits, saturated at the widest value.
unsigned long long Parser::number(long from, long to) const {
    const char* s = m_Text;
    unsigned long long value = 0;
    for (long i = from; i < to; ++i) {
        const unsigned digit = static_cast<unsigned>(s[i] - '0');
        if (value > (ULLONG_MAX - digit) / 10) return ULLONG_MAX;
        value = value * 10 + digit;
    }
    return value;
}

bool Parser::kindError() {
    OVRA_ERROR << "Assertion failed";
    m_ActionFailed = true;
    return false;
}

// In keep mode a second start line before Reset is refused.
bool Parser::newRequest(long methodEnd) {
    if (m_Keep && m_Base) return kindError();
    m_Request = new RequestPtr();
    m_Base = m_Request;
    m_Held = SmartPtr<MessagePtr>(m_Base);
    m_Request->setMethod(word(m_Mark, methodEnd));
    SmartPtr<UriPtr> uri(new UriPtr());
    m_Request->setRequestUri(uri);
    m_Uri = uri.Raw();
    return true;
}

bool Parser::newResponse() {
    if (m_Keep && m_Base) return kindError();
    m_Response = new ResponsePtr();
    m_Base = m_Response;
    m_Held = SmartPtr<MessagePtr>(m_Base);
    return true;
}

bool Parser::target(Target t) {
    m_Target = t;
    switch (t) {
    case TRAck:
        if (m_Response) return kindError();
        break;
    case TRSeq:
        if (m_Request) return kindError();
        break;
    case TEvent:
        m_Base->getEvent() = ParamHeader();
        m_ParamTarget = &m_Base->getEvent().Params();
        break;
    case TSubscriptionState:
        m_Base->getSubscriptionState() = ParamHeader();
        m_ParamTarget = &m_Base->getSubscriptionState().Params();
        break;
    case TContentType:
        m_Base->getContentType() = ParamHeader();
        m_ParamTarget = &m_Base->getContentType().Params();
        break;
    case TSessionExpires:
        m_Base->getSessionExpires() = SessionExpiresHeader();
        m_ParamTarget = &m_Base->getSessionExpires().Params();
        break;
    default:
        break;
    }
    return true;
}

void Parser::paramHeaderValue(long end) {
    const Bytes value = word(m_Mark, end);
    switch (m_Target) {
    case TEvent:
        m_Base->getEvent().setValue(value);
        break;
    case TSubscriptionState:
        m_Base->getSubscriptionState().setValue(value);
        break;
    case TContentType:
        m_Base->getContentType().setValue(value);
        OVRA_DEBUG << "Content-Type set to " << value;
        break;
    default:
        break;
    }
}

void Parser::newUriHeader() {
    m_UriHeader = SmartPtr<UriHeaderPtr>(new UriHeaderPtr());
    m_Uri = m_UriHeader->getUri().Raw();
    m_ParamTarget = &m_UriHeader->Params();
    m_ValueAttached = false;
}

// May run more than once for one value (a blank after it could still lead to
// a parameter); the value is handed over once and filled in place after.
void Parser::endUriHeader() {
    if (m_ValueAttached || m_UriHeader.isNull()) return;
    m_ValueAttached = true;
    switch (m_Target) {
    case TTo:
        m_Base->setTo(m_UriHeader);
        break;
    case TFrom:
        m_Base->setFrom(m_UriHeader);
        break;
    case TReferredBy:
        m_Base->setReferredBy(m_UriHeader);
        break;
    case TContact:
        m_Base->getContacts().Append(m_UriHeader);
        break;
    case TRoute:
        m_Base->getRoutes().Append(m_UriHeader);
        break;
    case TRecordRoute:
        m_Base->getRecordRoutes().Append(m_UriHeader);
        break;
    case TServiceRoute:
        m_Base->getServiceRoutes().Append(m_UriHeader);
        break;
    case THistoryInfo:
        m_Base->getHistoryInfo().Append(m_UriHeader);
        break;
    case TPAssertedIdentity:
        m_Base->getPAssertedIdentities().Append(m_UriHeader);
        break;
    case TPAssociatedUri:
        m_Base->getPAssociatedUris().Append(m_UriHeader);
        break;
    default:
        break;
    }
}

void Parser::newVia() {
    m_Via = SmartPtr<Headers::ViaPtr>(new Headers::ViaPtr());
    m_Uri = m_Via->getUri().Raw();
    m_ParamTarget = &m_Via->Params();
    m_ValueAttached = false;
}

void Parser::endVia() {
    if (m_ValueAttached || m_Via.isNull()) return;
    m_ValueAttached = true;
    m_Base->AppendVia(m_Via);
}

void Parser::newFeature() {
    flushPending();
    m_Feature = ParamHeader();
    m_Feature.setValue(Bytes::Use("*", 1));
    m_ParamTarget = &m_Feature.Params();
    m_FeaturePending = true;
}

void Parser::setTransport(long end) {
    if (lowerEquals(m_Mark, end, "udp"))
        m_Via->setProtocol(Net::Protocol::UDP);
    else if (lowerEquals(m_Mark, end, "tcp"))
        m_Via->setProtocol(Net::Protocol::TCP);
    else if (lowerEquals(m_Mark, end, "tls"))
        m_Via->setProtocol(Net::Protocol::TLS);
    else
        m_ValidationNote = "Illegal Transport value in Via header";
}

// "@" confirms the text before it as user (and password); what was read
// from it as host, port and parameters goes.
void Parser::setUser(long at) {
    const long userEnd = m_PasswordColon >= 0 ? m_PasswordColon : at;
    m_Uri->setUsername(decoded(m_UserStart, userEnd));
    m_Uri->setPassword(m_PasswordColon >= 0 ? decoded(m_PasswordColon + 1, at) : Bytes());
    m_Uri->setDomain(Bytes());
    m_Uri->setPort(-1);
    if (m_Uri->Params().Count()) m_Uri->Params() = ParamList();
    if (m_Uri->Headers().Count()) m_Uri->Headers() = ParamList();
}

void Parser::commitUriParam(long end, bool header) {
    const Bytes name = decoded(m_NameStart, m_NameEnd);
    ParamList& list = header ? m_Uri->Headers() : m_Uri->Params();
    if (m_ValueStart < 0)
        list.Set(name);
    else
        list.Set(name, decoded(m_ValueStart, end), false);
}

// Header parameters keep their values as written; Content-Type unquotes
// its values, and the refresher of Session-Expires has its own field.
void Parser::commitHeaderParam(long end) {
    if (!m_ParamTarget) return;
    const Bytes name = word(m_NameStart, m_NameEnd);
    Bytes value = m_ValueStart >= 0 ? word(m_ValueStart, end) : Bytes();
    if (m_Target == TSessionExpires && name.caseInsensitiveAsciiCompare(Bytes::Use("refresher", 9))) {
        if (value.caseInsensitiveAsciiCompare(Bytes::Use("uac", 3)))
            m_Base->getSessionExpires().setRefresher(Bytes::Use("uac", 3));
        else if (value.caseInsensitiveAsciiCompare(Bytes::Use("uas", 3)))
            m_Base->getSessionExpires().setRefresher(Bytes::Use("uas", 3));
        return;
    }
    if (m_Target == TContentType && value.Length() >= 2 && value[0] == '"')
        value = DecodeDisplayName(value.subString(1, static_cast<int>(value.Length()) - 2));
    if (m_ValueStart < 0)
        m_ParamTarget->Set(name);
    else
        m_ParamTarget->Set(name, value, false);
}

void Parser::storeToken(long end) {
    const Bytes token = word(m_Mark, end);
    switch (m_Target) {
    case TAllow:
        m_Base->getAllow().Append(token);
        break;
    case TAllowEvents:
        m_Base->getAllowEvents().Append(token);
        break;
    case TRequire:
        m_Base->getRequire().Append(token);
        break;
    case TSupported:
        m_Base->getSupported().Append(token);
        break;
    case TPrivacy:
        m_Base->getPrivacy().Append(token);
        break;
    case TEtag:
        m_Base->setEtag(token);
        break;
    case TIfMatch:
        m_Base->setIfMatch(token);
        break;
    default:
        break;
    }
}

bool Parser::storeNumber(long end) {
    const unsigned long long value = number(m_Mark, end);
    switch (m_Target) {
    case TContentLength:
        if (value > static_cast<unsigned long long>(kMaxContentLength)) {
            OVRA_ERROR << "Content-Length exceeds " << kMaxContentLength << " bytes";
            m_ActionFailed = true;
            return false;
        }
        m_ContentLength = static_cast<int>(value);
        break;
    case TMaxForwards:
        m_Base->setMaxForwards(clamped<unsigned char>(value, 255));
        break;
    case TExpires:
        m_Base->setExpires(clamped<int>(value, INT_MAX));
        break;
    case TMinExpires:
        m_Base->setMinExpires(clamped<int>(value, INT_MAX));
        break;
    case TRSeq:
        m_Response->setRSeq(clamped<int>(value, INT_MAX));
        break;
    case TSessionExpires:
        m_Base->getSessionExpires().setValue(clamped<long long>(value, LLONG_MAX));
        break;
    default:
        break;
    }
    return true;
}

void Parser::checkCSeqMethod(long end) {
    if (m_Response) {
        m_Response->setMethod(word(m_Mark, end));
        return;
    }
    const Bytes& method = m_Base->getMethod();
    if (method.Length() != static_cast<unsigned long>(end - m_Mark) ||
        std::memcmp(method.Ptr(), m_Text + m_Mark, method.Length()) != 0)
        m_ValidationNote = "Request-URI and CSeq methods do not match";
}

// Values that are only complete when the next header line (or the empty
// line) begins: text values, which may be folded, the Accept-Contact and
// Reject-Contact entries, and generic headers.
void Parser::flushPending() {
    if (m_FeaturePending) {
        m_FeaturePending = false;
        if (m_Target == TAcceptContact)
            m_Base->getAcceptContact().Append(m_Feature);
        else
            m_Base->getRejectContact().Append(m_Feature);
        m_ParamTarget = nullptr;
    }
    if (m_TextStart >= 0) {
        const Bytes value = text(m_TextStart, m_TextEnd);
        switch (m_Target) {
        case TSubject:
            m_Base->setSubject(value);
            OVRA_DEBUG << "Subject set to '" << value << "'";
            break;
        case TOrganization:
            OVRA_DEBUG << "Organization " << value;
            break;
        case TRecvInfo:
            m_Base->addCustomHeader(Bytes::Use("Recv-Info", 9), value);
            break;
        case TServer:
            m_Base->setServer(value);
            break;
        case TUserAgent:
            if (m_Request) m_Request->setUserAgent(value);
            break;
        default:
            break;
        }
        m_TextStart = m_TextEnd = -1;
    }
    if (m_GenValueStart >= 0) {
        const Bytes name = text(m_GenNameStart, m_GenNameEnd);
        const Bytes value = text(m_GenValueStart, m_GenValueEnd);
        OVRA_TRACE << "custom_header_name = " << name;
        if (isFilteredName(name.Ptr(), static_cast<long>(name.Length())))
            OVRA_TRACE << "custom_header = " << Bytes("*", 1).repeated(static_cast<unsigned int>(value.Length()));
        else
            OVRA_TRACE << "custom_header = " << value;
        m_Base->addCustomHeader(name, value);
        m_GenNameStart = m_GenNameEnd = m_GenValueStart = m_GenValueEnd = -1;
    }
}

SmartPtr<UriHeaderPtr> parseUriHeader(Bytes text) {
    // A line break must continue the value, never start a header of its own.
    const char* s = text.Ptr();
    for (unsigned long i = 0; i < text.Length(); ++i) {
        if (s[i] != '\n') continue;
        if (i + 1 >= text.Length() || !isWsp(static_cast<unsigned char>(s[i + 1]))) return SmartPtr<UriHeaderPtr>();
    }
    Parser parser(true);
    Bytes request("A sip:a SIP/2.0\r\nTo: ");
    request << text << "\r\nFrom: " << text << "\r\n\r\n";
    SmartPtr<UriHeaderPtr> result;
    if (parser.Consume(request) && parser.keptMessage()) result = parser.keptMessage()->getTo();
    parser.Reset();
    return result;
}

}  // namespace Sip
}  // namespace Ovra
