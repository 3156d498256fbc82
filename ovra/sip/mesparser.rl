// The SIP message reader: one Ragel machine for the start line and the whole
// header section, resumable at any byte. It keeps the code that runs small:
// the header machine tells known names, compact forms and generic tokens
// apart and jumps at the colon to the machine of that name's value; the
// values call one shared machine each for a request URI, a bracketed URI, a
// host and a header parameter, so every header walks the same states for
// them; and the actions of a shared rule ask m_Target where to store. Where a piece of input fits more than one reading
// (the text before "@" of a URI, a display name against a bare address) every
// reading runs at once; the reading that "@" or the end confirms overwrites
// what the others stored. Loops that only one reading is left in read their
// bytes by table.
#include "ovra/sip/mesparser.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "ovra/core/log.h"
#include "ovra/date/date.h"
#include "ovra/sip/escaping.h"
#include "ovra/sip/sip_writer.h"
#include "ovra/sip/uriheader.h"

OVRA_LOG_SOURCE_CHANNEL("mesparser", "SipParseLogger")

namespace Ovra {
namespace Sip {

using Core::Refcounting::SmartPtr;

enum Parser::Target : unsigned char {
    TNone,
#define OVRA_SIP_HEADER(id, ...) T##id,
#include "ovra/sip/sip_headers.def"
};

namespace {

constexpr long kMaxHeaderSection = 64 * 1024;
constexpr long long kMaxContentLength = 16 * 1024 * 1024;
constexpr int kStreamErrorContext = 30;
// A CSeq number and delta-seconds fit 32 bits (RFC 3261).
constexpr unsigned long long kMaxCSeq = 0xffffffffULL;
constexpr unsigned long long kMaxDeltaSeconds = 0xffffffffULL;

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

// The grammars of the header table whose value may be empty: such a header
// read with none is kept, empty, in the generic map.
constexpr bool keepsEmpty(std::string_view grammar) { return grammar == "TokenList" || grammar == "Text"; }

// By target (TNone first, a generic header, which may be empty too).
constexpr uint64_t kKeepsEmpty = [] {
    uint64_t mask = 1;
    int bit = 1;
#define OVRA_SIP_HEADER(id, spelling, compact, shortForm, grammar, ...) \
    if (keepsEmpty(#grammar)) mask |= uint64_t(1) << bit;               \
    ++bit;
#include "ovra/sip/sip_headers.def"
    return mask;
}();
constexpr const char* kSpellings[] = {
    "",
#define OVRA_SIP_HEADER(id, spelling, ...) spelling,
#include "ovra/sip/sip_headers.def"
};
static_assert(sizeof kSpellings / sizeof kSpellings[0] <= 64, "a target's bit in kKeepsEmpty");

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
            std::memcpy(entry.text, word, n);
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
            if (same(m_Entries[i].text, p, n)) return &m_Entries[i].shared;
        return nullptr;
    }

private:
    // The words are short: two loads of 2, 4 or 8 bytes from either end (and
    // one more in the middle past 16) cover them, with none of a byte loop's
    // length-dependent branches and no call into memcmp.
    template <class T>
    static T load(const char* p) {
        T value;
        std::memcpy(&value, p, sizeof value);
        return value;
    }
    template <class T>
    static bool ends(const char* a, const char* b, size_t n) {
        return load<T>(a) == load<T>(b) && load<T>(a + n - sizeof(T)) == load<T>(b + n - sizeof(T));
    }
    static bool same(const char* a, const char* b, size_t n) {
        if (n >= 8) return ends<uint64_t>(a, b, n) && (n <= 16 || load<uint64_t>(a + 8) == load<uint64_t>(b + 8));
        if (n >= 4) return ends<uint32_t>(a, b, n);
        if (n >= 2) return ends<uint16_t>(a, b, n);
        return *a == *b;
    }

    static constexpr size_t kLongest = 24;
    static constexpr size_t kMaxWords = 96;

    // The text is kept in the entry: no pointer to chase before comparing.
    struct Entry {
        char text[kLongest];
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

// The bytes of the grammar's token and word, for the loops that skip ahead.
struct ByteClasses {
    bool token[256];
    bool word[256];
    bool alphanum[256];
    bool alpha[256];
    bool token_nonhex[256];  // a token byte that no IP address holds
    bool generic[256];       // a single-byte character of a generic value
    bool quoted[256];        // a plain character inside double quotes
};

constexpr ByteClasses kClasses = [] {
    ByteClasses classes{};
    for (int c = 0; c < 256; ++c) {
        const bool alphanum = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        bool token = alphanum, word = alphanum;
        for (const char* extra = "-.!%*_+`'~"; *extra; ++extra) token = token || c == *extra;
        for (const char* extra = "-.!%*_+`'~()<>:\\\"/[]?{}"; *extra; ++extra) word = word || c == *extra;
        classes.token[c] = token;
        classes.word[c] = word;
        classes.alphanum[c] = alphanum;
        classes.alpha[c] = alphanum && !(c >= '0' && c <= '9');
        const bool hex = (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || (c >= '0' && c <= '9');
        classes.token_nonhex[c] = token && !hex && c != '.';
        classes.generic[c] = (c >= 0x20 && c <= 0x7E) || c == '\t';
        classes.quoted[c] = c == 0x21 || (c >= 0x23 && c <= 0x5B) || (c >= 0x5D && c <= 0x7E);
    }
    return classes;
}();

// Past the bytes after p that the class holds, short of pe: where a loop
// state that reads them without actions would have left p.
inline const unsigned char* skip(const unsigned char* p, const unsigned char* pe, const bool* in) {
    while (p + 1 < pe && in[p[1]]) ++p;
    return p;
}

// RFC 3261's Date: an RFC 1123 date, always in GMT.
bool isSipDate(const Bytes& text) {
    static const Bytes kGmt = Bytes::Use(" GMT", 4);
    Date date;
    return text.Length() > kGmt.Length() && text.endsWith(kGmt) && date.fromRFC2822(text);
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
    # On the first byte of a token or word whose state then loops on its
    # bytes without actions: the rest of it is read by a table.
    action skip_token { p = skip(p, pe, kClasses.token); }
    action skip_word { p = skip(p, pe, kClasses.word); }
    # A letter leaves a host label (or a value) that only one reading holds:
    # the state loops on the label's (the token's) bytes from there.
    action skip_label { if (kClasses.alpha[*p]) p = skip(p, pe, kClasses.alphanum); }
    action skip_value { if (kClasses.token_nonhex[*p]) p = skip(p, pe, kClasses.token); }
    # In the loops of quoted strings and generic values, a run of plain
    # single-byte characters.
    action skip_quoted { p = skip(p, pe, kClasses.quoted); }
    action skip_generic { p = skip(p, pe, kClasses.generic); }
    quoted_plain = ( 0x21 | 0x23..0x5B | 0x5D..0x7E ) @skip_quoted;
    fast_qdtext = LWS | quoted_plain | UTF8_NONASCII;
    fast_quoted_string = '"' ( fast_qdtext | quoted_pair )* '"';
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

    read_host = hostname $skip_label | IPv4address | IPv6reference;
    port_part = ':' port >port_start %port_end;
    hostport = read_host >host_start %host_end port_part?;
    # Where no other reading runs beside it (after "@", in Via) the host is
    # the shared host machine's.
    action call_host { fcall host_m; }
    action call_host_here { fhold; fcall host_m; }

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
    sip_uri = sip_prefix ( userinfo @call_host port_part? | hostport ) uri_params uri_headers?;
    plain_sip_uri = sip_prefix plain_userinfo? hostport;

    tel_number = telephone_subscriber >number_start %number_end;
    tel_uri = 'tel'i ':' @scheme_tel tel_number uri_params;
    plain_tel_uri = 'tel'i ':' @scheme_tel tel_number;

    uric = reserved | unreserved | escaped;
    other_scheme = ( alpha ( alphanum | [+\-.] )* ) - ( 'sip'i | 'sips'i | 'tel'i );
    # All after the scheme's colon is kept as read besides the fields.
    action opaque_start { m_Mark = AT(p); }
    action opaque_end { m_Uri->setOpaque(text(m_Mark, AT(p))); }
    other_uri = other_scheme >other_scheme_start %other_scheme_end ':'
                ( '//' userinfo? hostport ( [/?;] uric* )? | uric+ ) >opaque_start %opaque_end;

    # ---- start lines -----------------------------------------------------
    action method_start { m_Mark = AT(p); }
    action method_end { if (!newRequest(AT(p))) fbreak; }
    # Headers have no place in a Request-URI and are never written there:
    # kept, the message would not read back the same.
    action ruri_end {
        if (m_Uri->Headers().Count()) {
            note("Headers in the Request-URI");
            m_Uri->Headers() = ParamList();
        }
        m_Uri = nullptr;
    }
    action status_start { if (!newResponse()) fbreak; m_Mark = AT(p); }
    action status_end {
        const unsigned short code = static_cast<unsigned short>(number(m_Mark, AT(p)));
        m_Response->setStatusCode(code);
        if (code < 100) note("Illegal status code");
    }
    action reason_start { m_Mark = AT(p); }
    action reason_end { m_Response->setReasonPhrase(decoded(m_Mark, AT(p))); }

    action version_start { m_Mark = AT(p); }
    action version_end { if (!lowerEquals(m_Mark, AT(p), "sip/2.0")) note("Unsupported SIP version"); }
    sip_version = ( 'SIP'i '/' digit '.' digit ) >version_start %version_end;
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
    gen_value = token $skip_value | IPv6reference | IPv6address | fast_quoted_string;
    generic_param = ( token >hparam_start >skip_token %hparam_name_end ( EQUAL gen_value >hparam_value_start )? )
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
    # RFC 3261 lets "<" follow the last token without a blank.
    display_tokens = ( ( token - '*' ) >display_start %display_end ) ( LWS token %display_end )* SWS;
    display_quoted = '"' @quote_open ( fast_qdtext | quoted_pair )* '"' @quote_close SWS;
    action call_bracket_uri { fcall bracket_uri_m; }
    name_addr = ( ( display_tokens | display_quoted ) %display_set )? '<' @call_bracket_uri '>';
    # Without brackets another scheme's URI ends where a header parameter or
    # the next value would begin.
    plain_other_uri = other_scheme >other_scheme_start %other_scheme_end ':'
                      ( ( uric - [;,?] )+ ) >opaque_start %opaque_end;
    addr_spec = plain_sip_uri | plain_tel_uri | plain_other_uri;
    # Blanks may end a value only after its closing bracket.
    name_addr_value = ( name_addr ( WSP* | hparams1 ) ) >value_new %value_end;
    address_value = ( name_addr ( WSP* | hparams1 ) | addr_spec hparams ) >value_new %value_end;

    action token_start { m_Mark = AT(p); m_EmptyValue = false; }
    action token_end { storeToken(AT(p)); }
    list_token = token >token_start >skip_token %token_end;
    token_list = list_token ( COMMA list_token )*;
    event_type = token_nodot ( '.' token_nodot )*;

    action number_value_start { m_Mark = AT(p); }
    action number_value_end { if (!storeNumber(AT(p))) fbreak; }
    number_value = digit+ >number_value_start %number_value_end;

    action text_start { m_TextStart = AT(p); m_EmptyValue = false; }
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
    sent_by = ( alphanum | '[' ) @call_host_here ( SWS ':' SWS port >port_start %port_end )?;
    via_parm = ( sent_protocol LWS sent_by hparams ) >via_new %via_end;

    action asterisk { m_Base->getContacts().setAsterisk(true); }

    action cseq_number { m_Base->setCSeq(static_cast<unsigned int>(inRange(number(m_Mark, AT(p)), kMaxCSeq, "CSeq"))); }
    action cseq_method_start { m_Mark = AT(p); }
    action cseq_method_end { checkCSeqMethod(AT(p)); }
    action rack_response { m_Request->getRAck().setResponseNumber(static_cast<int>(inRange(number(m_Mark, AT(p)), INT_MAX, "RAck"))); }
    action rack_cseq { m_Request->getRAck().setCSeqNumber(static_cast<int>(inRange(number(m_Mark, AT(p)), INT_MAX, "RAck"))); }
    action rack_method { m_Request->getRAck().setMethod(word(m_Mark, AT(p))); }
    action call_id_start { m_Mark = AT(p); }
    action call_id_end { m_Base->setCallId(text(m_Mark, AT(p))); }

    fraction = digit+ ( '.' digit* )?;

    # ---- header values ---------------------------------------------------
    # The header machine reads a name and, after its colon, jumps to the
    # machine of that name's value (dispatch). A value machine reads up to its
    # line break and one byte on: a blank folds the line, anything else is the
    # next header's, which goes back to the header machine.
    action next_header { fhold; fgoto headers; }
    next = any >(line,0) @next_header;

    via_v := ( SWS via_parm ( COMMA via_parm )* CRLF ) $(line,1) . next;
    address_v := ( SWS address_value CRLF ) $(line,1) . next;
    addresses_v := ( SWS address_value ( COMMA address_value )* CRLF ) $(line,1) . next;
    contact_v := ( SWS ( '*' %asterisk | address_value ( COMMA address_value )* ) CRLF ) $(line,1) . next;
    name_addrs_v := ( SWS name_addr_value ( COMMA name_addr_value )* CRLF ) $(line,1) . next;
    # P-Associated-URI may be empty.
    name_addrs_or_none_v := ( SWS ( name_addr_value ( COMMA name_addr_value )* )? CRLF ) $(line,1) . next;
    features_v := ( SWS feature_value ( COMMA feature_value )* CRLF ) $(line,1) . next;
    token_list_v := ( SWS token_list? CRLF ) $(line,1) . next;
    token_v := ( SWS list_token CRLF ) $(line,1) . next;
    semicolon_tokens_v := ( SWS list_token ( SEMI list_token )* CRLF ) $(line,1) . next;
    event_types_v := ( SWS ( event_type >token_start %token_end )
                       ( COMMA event_type >token_start %token_end )* CRLF ) $(line,1) . next;
    number_v := ( SWS number_value CRLF ) $(line,1) . next;
    # Empty reads as no Call-ID: the writer writes a missing one that way.
    call_id_v := ( SWS ( ( word >call_id_start >skip_word ( '@' word >skip_word )? ) %call_id_end )? CRLF ) $(line,1) . next;
    media_type_v := ( SWS ( token SLASH token ) >param_value_start %param_value_end
                        ( SEMI ( token >hparam_start %hparam_name_end EQUAL
                                 ( token | fast_quoted_string ) >hparam_value_start ) %hparam_end )*
                        CRLF ) $(line,1) . next;
    cseq_v := ( SWS digit+ >number_value_start %cseq_number LWS
                token >cseq_method_start %cseq_method_end CRLF ) $(line,1) . next;
    rack_v := ( SWS digit+ >number_value_start %rack_response LWS
                digit+ >number_value_start %rack_cseq LWS token >cseq_method_start %rack_method
                CRLF ) $(line,1) . next;
    event_v := ( SWS event_type >param_value_start %param_value_end hparams CRLF ) $(line,1) . next;
    token_with_params_v := ( SWS token >param_value_start %param_value_end hparams CRLF ) $(line,1) . next;
    number_with_params_v := ( SWS number_value hparams CRLF ) $(line,1) . next;
    timestamp_v := ( SWS fraction ( LWS ( fraction | '.' digit* ) )? CRLF ) $(line,1) . next;
    text_v := ( WSP* text_value? CRLF ) $(line,1) . next;
    products_v := ( SWS server_value CRLF ) $(line,1) . next;
    # Empty only when the line ends right after the colon.
    products_or_none_v := ( ( SWS server_value )? CRLF ) $(line,1) . next;

    action generic_value_start { m_GenValueStart = AT(p); m_EmptyValue = false; }
    action generic_value_end { m_GenValueEnd = AT(p); }
    generic_c = ( 0x20..0x7E | '\t' ) @skip_generic | UTF8_NONASCII | UTF8_CONT;
    generic_first = 0x21..0x7E | UTF8_NONASCII | UTF8_CONT;
    # Any extension header may be empty.
    generic_v := ( SWS ( ( generic_first >generic_value_start ( generic_c | CRLF WSP )* ) %generic_value_end )?
                   CRLF ) $(line,1) . next;

    # ---- the header section ----------------------------------------------
    action header_begin { flushPending(); }
    action begin_value {
        if (m_Target != TNone && !target(m_Target)) fbreak;
        m_EmptyValue = (kKeepsEmpty >> m_Target) & 1;
    }
    action done { fbreak; }
    action start_line_end { fgoto headers; }
    action name_start { m_GenNameStart = AT(p); }
    action name_end { m_GenNameEnd = AT(p); }
    # From the header table: the known names, full and compact, in any case,
    # each setting its target as it ends (known_name), and the dispatch at
    # the colon to the machine of the target's grammar, <grammar>_v
    # (begin_value does what every value needs first).
    include sip_header_names "sip_header_names.rl";
    action n_generic { m_Target = TNone; }
    header_name = known_name | ( token - known_name ) %n_generic;

    main := ( request_line | status_line ) @start_line_end;
    headers := header_name >header_begin >name_start %name_end WSP* ':' @begin_value @dispatch
             | CRLF >header_begin @done;

    # The pieces that many headers embed, entered by fcall from the header
    # rules: one set of states serves every header, so the code that runs
    # stays small.
    request_uri_m := request_uri ' ' @ret_hold;
    bracket_uri_m := ( sip_uri | tel_uri | other_uri ) '>' @ret_hold;
    # A host, left on the first byte that cannot go on with it.
    host_m := ( read_host >host_start %host_end ) $(host,1) . ( any >(host,0) @ret_hold );
    # A parameter after its ";"; what could still continue it wins over the
    # return.
    param_m := ( SWS generic_param %back_mark lws_ahead ) $(param,1) . ( any >(param,0) @ret_back );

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
      m_ContentLengthSeen(false),
      m_Datagram(false),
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
    // Most messages carry no Accept-Contact or Reject-Contact.
    if (!m_Feature.Value().isNull() || m_Feature.Params().Count()) m_Feature = ParamHeader();
    m_FeaturePending = false;
    m_Target = TNone;
    m_EmptyValue = false;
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

bool Parser::ConsumeDatagram(const Bytes& datagram) {
    Reset();
    m_Datagram = true;
    bool ok = Consume(datagram);
    if (ok && m_Phase != 0) {
        OVRA_ERROR << "Datagram ends inside its message";
        m_Phase = 3;
        ok = false;
    }
    m_Datagram = false;
    return ok;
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
            m_ContentLengthSeen = false;
            m_Body.Reset();
            // A note belongs to the message that drew it.
            if (!m_ValidationNote.isNull()) m_ValidationNote.Reset();
            clearMarks();
            %% write init;
            m_Phase = 1;
            break;
        }
        case 1:
            if (!parseHeaderSection()) return m_Phase != 3;
            break;
        case 2:
            if (m_Datagram && !m_ContentLengthSeen) m_ContentLength = static_cast<int>(available);
            if (available < m_ContentLength) {
                if (!m_Datagram) return true;
                OVRA_ERROR << "Datagram ends " << (m_ContentLength - available)
                           << " bytes before its Content-Length";
                m_Phase = 3;
                return false;
            }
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
            if (m_Datagram && m_Start < static_cast<long>(m_Buffer.Length())) {
                OVRA_DEBUG << "Dropping " << (static_cast<long>(m_Buffer.Length()) - m_Start)
                           << " bytes after the message in a datagram";
                m_Buffer.Reset();
                m_Start = 0;
            }
            completeMessage();
            if (m_Keep || m_Datagram) return true;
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
    if (!m_ValidationNote.isEmpty()) {
        OVRA_DEBUG << "Message not valid: " << m_ValidationNote;
        if (!request.isNull())
            requestNotValid(request, m_ValidationNote, Events::CallDirect);
        else
            responseNotValid(response, m_ValidationNote, Events::CallDirect);
    } else if (!request.isNull()) {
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

void Parser::note(const char* problem) {
    if (m_ValidationNote.isEmpty()) m_ValidationNote = Bytes(problem);
}

// Past its field's range a number is no value at all: noted, and stored as 0.
unsigned long long Parser::inRange(unsigned long long value, unsigned long long maximum,
                                   const char* header) {
    if (value <= maximum) return value;
    if (m_ValidationNote.isEmpty()) {
        m_ValidationNote = Bytes("Illegal ");
        m_ValidationNote << header << " value";
    }
    return 0;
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
    m_Uri = new UriPtr();
    m_Request->setRequestUri(m_Uri);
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
#define OVRA_SIP_KIND_Params(id, s, c, sh, g, sec, cp, F)  \
    case T##id:                                       \
        m_Base->get##F() = ParamHeader();             \
        m_ParamTarget = &m_Base->get##F().Params();   \
        break;
#include "ovra/sip/sip_headers.def"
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
    Bytes value = word(m_Mark, end);
    switch (m_Target) {
#define OVRA_SIP_KIND_Params(id, s, c, sh, g, sec, cp, F) \
    case T##id:                                      \
        m_Base->get##F().setValue(std::move(value)); \
        break;
#include "ovra/sip/sip_headers.def"
    default:
        break;
    }
}

void Parser::newUriHeader() {
    auto* const header = new UriHeaderPtr();
    // Constructed, not assigned: assigning a fresh object (count 0) writes a
    // trace line.
    m_UriHeader = SmartPtr<UriHeaderPtr>(header);
    m_Uri = header->getUri().Raw();
    m_ParamTarget = &header->Params();
    m_ValueAttached = false;
}

// May run more than once for one value (a blank after it could still lead to
// a parameter); the value is handed over once and filled in place after.
void Parser::endUriHeader() {
    if (m_ValueAttached || m_UriHeader.isNull()) return;
    m_ValueAttached = true;
    switch (m_Target) {
#define OVRA_SIP_APPEND(id, s, c, sh, g, sec, cp, F)  \
    case T##id:                                  \
        m_Base->get##F().Append(m_UriHeader);    \
        break;
#define OVRA_SIP_KIND_Address(id, s, c, sh, g, sec, cp, F) \
    case T##id:                                        \
        m_Base->set##F(m_UriHeader);                   \
        break;
#define OVRA_SIP_KIND_AddressList OVRA_SIP_APPEND
#define OVRA_SIP_KIND_RouteList OVRA_SIP_APPEND
#define OVRA_SIP_KIND_JoinedList OVRA_SIP_APPEND
#define OVRA_SIP_KIND_Contact OVRA_SIP_APPEND
#include "ovra/sip/sip_headers.def"
#undef OVRA_SIP_APPEND
    default:
        break;
    }
}

void Parser::newVia() {
    auto* const via = new Headers::ViaPtr();
    m_Via = SmartPtr<Headers::ViaPtr>(via);
    m_Uri = via->getUri().Raw();
    m_ParamTarget = &via->Params();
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
        m_Via->setTransport(text(m_Mark, end));  // RFC 3261's other-transport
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
    Bytes name = decoded(m_NameStart, m_NameEnd);
    ParamList& list = header ? m_Uri->Headers() : m_Uri->Params();
    if (m_ValueStart < 0)
        list.Set(std::move(name));
    else
        list.Set(std::move(name), decoded(m_ValueStart, end), false);
}

// Header parameters keep their values as written; Content-Type unquotes
// its values, and the refresher of Session-Expires has its own field.
void Parser::commitHeaderParam(long end) {
    if (!m_ParamTarget) return;
    Bytes name = word(m_NameStart, m_NameEnd);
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
        m_ParamTarget->Set(std::move(name));
    else
        m_ParamTarget->Set(std::move(name), std::move(value), false);
}

void Parser::storeToken(long end) {
    Bytes token = word(m_Mark, end);
    switch (m_Target) {
#define OVRA_SIP_APPEND(id, s, c, sh, g, sec, cp, F)     \
    case T##id:                                     \
        m_Base->get##F().Append(std::move(token));  \
        break;
#define OVRA_SIP_KIND_SpacedList OVRA_SIP_APPEND
#define OVRA_SIP_KIND_CommaList OVRA_SIP_APPEND
#define OVRA_SIP_KIND_SemicolonList OVRA_SIP_APPEND
#define OVRA_SIP_KIND_Text(id, s, c, sh, g, sec, cp, F) \
    case T##id:                                     \
        m_Base->set##F(std::move(token));           \
        break;
#include "ovra/sip/sip_headers.def"
#undef OVRA_SIP_APPEND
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
        m_ContentLengthSeen = true;
        break;
    case TMaxForwards:
        m_Base->setMaxForwards(static_cast<unsigned char>(inRange(value, 255, "Max-Forwards")));
        break;
#define OVRA_SIP_KIND_DeltaSeconds(id, spelling, c, sh, g, sec, cp, F)                            \
    case T##id:                                                                         \
        m_Base->set##F(clamped<int>(inRange(value, kMaxDeltaSeconds, spelling), INT_MAX)); \
        break;
#include "ovra/sip/sip_headers.def"
    case TRSeq:
        m_Response->setRSeq(static_cast<int>(inRange(value, INT_MAX, "RSeq")));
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
        note("Request-URI and CSeq methods do not match");
}

// Values that are only complete when the next header line (or the empty
// line) begins: text values, which may be folded, the Accept-Contact and
// Reject-Contact entries, and generic headers.
void Parser::keepEmptyValue() {
    m_EmptyValue = false;
    const Bytes name = m_Target == TNone ? text(m_GenNameStart, m_GenNameEnd) : Bytes::Use(kSpellings[m_Target]);
    OVRA_TRACE << "empty header " << name;
    m_Base->addCustomHeader(name, Bytes::Use("", 0));
}

void Parser::flushPending() {
    if (m_EmptyValue) keepEmptyValue();
    if (m_FeaturePending) {
        m_FeaturePending = false;
        switch (m_Target) {
#define OVRA_SIP_KIND_Features(id, s, c, sh, g, sec, cp, F) \
    case T##id:                                         \
        m_Base->get##F().Append(m_Feature);             \
        break;
#include "ovra/sip/sip_headers.def"
        default:
            break;
        }
        m_ParamTarget = nullptr;
    }
    if (m_TextStart >= 0) {
        Bytes value = text(m_TextStart, m_TextEnd);
        switch (m_Target) {
#define OVRA_SIP_KIND_Text(id, s, c, sh, g, sec, cp, F) \
        case T##id:                                 \
            m_Base->set##F(std::move(value));       \
            break;
#define OVRA_SIP_KIND_RequestText(id, s, c, sh, g, sec, cp, F) \
        case T##id:                                        \
            if (m_Request) m_Request->set##F(std::move(value)); \
            break;
#define OVRA_SIP_KIND_Generic(id, spelling, c, sh, g, sec, cp, F)  \
        case T##id:                                            \
            m_Base->addCustomHeader(Bytes::Use(spelling), value); \
            break;
#include "ovra/sip/sip_headers.def"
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
        if (name.caseInsensitiveAsciiCompare(Bytes::Use("Date", 4)) && !isSipDate(value))
            note("Illegal Date value");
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
