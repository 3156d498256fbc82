// Absolute http and https URLs: host name, IPv4 or bracketed IPv6 host, port,
// path, query and a dropped fragment; no user information.
#include "ovra/core/log.h"
#include "ovra/core/logger/logger.h"
#include "ovra/net/http/url.h"

OVRA_LOG_SOURCE_CHANNEL("url", "HttpLogger")

%%{
    machine url;

    action tls { m_Tls = true; }
    action mark { mark = p; }
    action host { m_Host = Bytes::Copy(mark, static_cast<int>(p - mark)); }
    action port_digit {
        if (!explicitPort) {
            explicitPort = true;
            port = 0;
        }
        // A port beyond 16 bits is malformed, never wrapped.
        port = port * 10 + static_cast<unsigned>(fc - '0');
        if (port > 65535) fgoto *url_error;
        m_Port = static_cast<unsigned short>(port);
    }
    action path {
        m_Path = Bytes::Copy(mark, static_cast<int>(p - mark));
        pathTaken = true;
    }
    action query_start { mark = p + 1; }
    action query {
        // An empty query is still a query: it replaces the earlier one.
        m_Query = Bytes();
        m_Query.Append(mark, static_cast<unsigned long>(p - mark));
        queryTaken = true;
    }

    ipv4 = digit{1,3} '.' digit{1,3} '.' digit{1,3} '.' digit{1,3};
    h16 = xdigit{1,4};
    groups = h16 (':' h16)*;
    ipv6 = groups (':' ipv4)? | groups? '::' (groups (':' ipv4)?)?;
    label = alnum ((alnum | '-')* alnum)?;
    last_label = alpha ((alnum | '-')* alnum)?;
    name = label | (label '.')+ last_label;
    host = ('[' ipv6 ']' | ipv4 | name) >mark %host;

    unreserved = alnum | [\-._~];
    sub_delims = [!$&'()*+,;=];
    pct_encoded = '%' xdigit xdigit;
    pchar = unreserved | pct_encoded | sub_delims | ':' | '@';
    path = ('/' (pchar | '/')*) >mark %path;
    query = ('?' @query_start (pchar | '/' | '?')*) %query;
    fragment = '#' pchar*;

    main := 'http'i ('s'i @tls)? '://' host (':' digit* $port_digit)? (path query?)? fragment?;

    write data;
}%%

namespace Ovra {
namespace Net {
namespace Http {

bool Url::Parse(const Bytes& text) {
    m_Tls = false;
    m_Port = 80;
    m_Valid = false;
    OVRA_DEBUG << "Parsing url '" << LogForm(text) << "'";

    const char* p = text.isNull() ? "" : text.Ptr();
    const char* const pe = p + text.Length();
    const char* const eof = pe;
    const char* mark = p;
    bool explicitPort = false;
    unsigned port = 0;
    bool pathTaken = false;
    bool queryTaken = false;
    int cs;

    %% write init;
    %% write exec;

    if (cs == url_error) {
        OVRA_ERROR << "Ovra:HTTP::Url Invalid URL";
        OVRA_INFO << "Failed parsing at "
                  << LogForm(text, text.Length() - static_cast<unsigned long>(pe - p));
        return false;
    }
    if (cs < url_first_final) {
        OVRA_WARN << "Ovra:HTTP::Url Incomplete URL";
        return false;
    }
    if (!explicitPort && m_Tls) m_Port = 443;
    if (!pathTaken || m_Path.isEmpty()) m_Path = Bytes("/");
    // A URL without a query has none, whatever this object held before.
    if (!queryTaken) m_Query = Bytes();
    m_Valid = true;
    return true;
}

}  // namespace Http
}  // namespace Net
}  // namespace Ovra
