// parseUri: one sip, sips or tel URI, bare or as a name-addr. Before an "@"
// the text can be a user part or a host with port and parameters (user parts
// may hold ";"); the machine follows both readings, stores the host reading as
// it goes and throws it away when an "@" settles the question.
#include "ovra/sip/uriparser.h"

#include <cstring>

#include "ovra/core/log.h"
#include "ovra/sip/escaping.h"

OVRA_LOG_SOURCE("uriparser")

namespace Ovra {
namespace Sip {

namespace {

using Mark = const unsigned char*;

Bytes slice(Mark from, Mark to) {
    return Bytes::Copy(reinterpret_cast<const char*>(from), static_cast<int>(to - from));
}

// Whether text[at..end) begins with the lower-case word, ignoring ASCII case.
bool wordAt(const Bytes& text, unsigned long at, unsigned long end, const char* word) {
    for (; *word; ++at, ++word) {
        if (at >= end) return false;
        char c = text[at];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != *word) return false;
    }
    return true;
}

// The text for a log line, each byte of a password as "*". It works on text
// that failed to parse, so it reads loosely: before each "@", back to the
// nearest "<", ">", '"' or "@", past a scheme if there is one, the password
// runs from the first ":" to the "@".
Bytes maskPasswords(const Bytes& text) {
    Bytes out = Bytes::Copy(text.Ptr(), static_cast<int>(text.Length()));
    const unsigned long n = out.Length();
    unsigned long region = 0;
    for (unsigned long at = 0; at < n; ++at) {
        const char c = out[at];
        if (c == '<' || c == '>' || c == '"') region = at + 1;
        if (c != '@') continue;
        unsigned long from = region;
        for (unsigned long k = region; k < at && from == region; ++k) {
            for (const char* scheme : {"sip:", "sips:", "tel:"}) {
                if (wordAt(out, k, at, scheme)) {
                    from = k + static_cast<unsigned long>(std::strlen(scheme));
                    break;
                }
            }
        }
        while (from < at && out[from] != ':') ++from;
        for (unsigned long k = from + 1; k < at; ++k) out[k] = '*';
        region = at + 1;
    }
    return out;
}

}  // namespace

%%{
    machine uriparser;
    include sip_uri_grammar "uri_grammar.rl";

    action scheme_start { schemeMark = p; }
    action scheme { u.setPrefix(UrlDecode(slice(schemeMark, p))); }

    action display_start { displayMark = p; }
    action display_end { displayEnd = p; }
    action display_tokens { u.setDisplayName(DecodeDisplayName(slice(displayMark, displayEnd))); }
    action quote_open { displayMark = p + 1; }
    action quote_close { u.setDisplayName(DecodeDisplayName(slice(displayMark, p))); }

    action user_start { userMark = p; }
    action password_colon { passwordColon = p; }
    action userinfo {
        if (passwordColon) {
            u.setUsername(UrlDecode(slice(userMark, passwordColon)));
            u.setPassword(UrlDecode(slice(passwordColon + 1, p)));
        } else {
            u.setUsername(UrlDecode(slice(userMark, p)));
        }
        // The host reading was wrong: drop what it stored.
        u.setDomain(Bytes());
        u.setPort(-1);
        portOutOfRange = false;
        u.Params() = ParamList();
        paramName = Bytes();
        paramValue = Bytes();
    }
    action tel_number { u.setUsername(UrlDecode(slice(userMark, p))); }

    action host_start { hostMark = p; }
    action host { u.setDomain(slice(hostMark, p)); }
    action port_start { portMark = p; }
    action port {
        // Read with a stop above the range, so that no length of digits wraps.
        long value = 0;
        for (Mark digit = portMark; digit < p && value <= 65535; ++digit)
            value = value * 10 + (*digit - '0');
        portOutOfRange = value > 65535;
        u.setPort(portOutOfRange ? -1 : static_cast<int>(value));
    }

    action param_mark { paramMark = p; }
    action param_name { paramName = UrlDecode(slice(paramMark, p)); }
    action param_value { paramValue = UrlDecode(slice(paramMark, p)); }
    action param {
        u.Params().Set(paramName, paramValue, false);
        paramName = Bytes();
        paramValue = Bytes();
    }

    uri_param = ';' ( pname >param_mark %param_name )
                    ( '=' ( pvalue >param_mark %param_value ) )?;
    uri_params = ( uri_param %param )*;

    userinfo = ( user >user_start ) ( ':' @password_colon password )? '@' @userinfo;
    hostport = ( host >host_start %host ) ( ':' ( port >port_start %port ) )?;
    sip_uri = ( sip_scheme >scheme_start %scheme ) ':' userinfo? hostport uri_params;
    tel_uri = ( tel_scheme >scheme_start %scheme ) ':'
              ( telephone_subscriber >user_start %tel_number ) uri_params;
    addr_spec = sip_uri | tel_uri;

    display_tokens = ( ( token %display_end ) LWS )+ >display_start %display_tokens;
    display_quoted = '"' @quote_open quoted_content '"' @quote_close LWS?;
    name_addr = LWS? ( display_quoted | display_tokens )? '<' addr_spec '>' LWS?;

    main := addr_spec | name_addr;

    write data;
}%%

Core::Refcounting::SmartPtr<UriPtr> parseUri(const Bytes& text) {
    if (text.isEmpty()) return Core::Refcounting::SmartPtr<UriPtr>();

    Mark p = reinterpret_cast<Mark>(text.Ptr());
    Mark const pe = p + text.Length();
    Mark const eof = pe;
    Core::Refcounting::SmartPtr<UriPtr> uri(new UriPtr);
    UriPtr& u = *uri.Raw();
    Mark schemeMark = p, displayMark = p, displayEnd = p, userMark = p, hostMark = p;
    Mark portMark = p, paramMark = p, passwordColon = nullptr;
    Bytes paramName, paramValue;
    // A port above 65535 makes the URI malformed, unless an "@" later shows
    // that the digits were a password.
    bool portOutOfRange = false;
    int cs;

    %% write init;
    %% write exec;

    if (cs == uriparser_error || portOutOfRange) {
        OVRA_WARN << "URI Invalid: " << maskPasswords(text);
        return Core::Refcounting::SmartPtr<UriPtr>();
    }
    if (cs < uriparser_first_final) {
        OVRA_WARN << "URI Incomplete: " << maskPasswords(text);
        return Core::Refcounting::SmartPtr<UriPtr>();
    }
    return uri;
}

}  // namespace Sip
}  // namespace Ovra
