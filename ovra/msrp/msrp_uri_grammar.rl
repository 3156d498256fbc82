// The MSRP URI of RFC 4975 with the authority of RFC 3986, without actions,
// so that every reader of MSRP URIs includes the one grammar:
//   include msrp_uri_grammar "msrp_uri_grammar.rl";
// The grammar is ambiguous where a registered name (which may hold ";")
// meets the transport, so readers recognise with it and take the fields
// apart with Msrp::Detail::readUriFields (msrp_uri_fields.h).
// Names it defines: msrp_alnum msrp_unreserved msrp_pct_encoded
// msrp_sub_delims msrp_scheme msrp_userinfo msrp_h16 msrp_dec_octet
// msrp_IPv4address msrp_ls32 msrp_IPv6address msrp_IPvFuture msrp_IP_literal
// msrp_reg_name msrp_host msrp_port msrp_authority msrp_session_id
// msrp_transport msrp_token msrp_uri_parameter msrp_uri.
%%{
    machine msrp_uri_grammar;
    alphtype unsigned char;

    msrp_alnum = [A-Za-z0-9];
    msrp_unreserved = msrp_alnum | [\-._~];
    msrp_pct_encoded = '%' xdigit xdigit;
    msrp_sub_delims = [!$&'()*+,;=];

    msrp_scheme = [mM][sS][rR][pP] [sS]?;

    msrp_userinfo = ( msrp_unreserved | msrp_pct_encoded | msrp_sub_delims | ':' )*;

    msrp_h16 = xdigit{1,4};
    msrp_dec_octet = digit | [1-9] digit | '1' digit{2} | '2' [0-4] digit | '25' [0-5];
    msrp_IPv4address = msrp_dec_octet '.' msrp_dec_octet '.' msrp_dec_octet '.' msrp_dec_octet;
    msrp_ls32 = ( msrp_h16 ':' msrp_h16 ) | msrp_IPv4address;
    msrp_IPv6address =
                                                ( msrp_h16 ':' ){6} msrp_ls32
        |                                  '::' ( msrp_h16 ':' ){5} msrp_ls32
        | (                       msrp_h16 )? '::' ( msrp_h16 ':' ){4} msrp_ls32
        | ( ( msrp_h16 ':' ){,1} msrp_h16 )? '::' ( msrp_h16 ':' ){3} msrp_ls32
        | ( ( msrp_h16 ':' ){,2} msrp_h16 )? '::' ( msrp_h16 ':' ){2} msrp_ls32
        | ( ( msrp_h16 ':' ){,3} msrp_h16 )? '::'   msrp_h16 ':'      msrp_ls32
        | ( ( msrp_h16 ':' ){,4} msrp_h16 )? '::'                     msrp_ls32
        | ( ( msrp_h16 ':' ){,5} msrp_h16 )? '::'   msrp_h16
        | ( ( msrp_h16 ':' ){,6} msrp_h16 )? '::';
    msrp_IPvFuture = [vV] xdigit+ '.' ( msrp_unreserved | msrp_sub_delims | ':' )+;
    msrp_IP_literal = '[' ( msrp_IPv6address | msrp_IPvFuture ) ']';
    msrp_reg_name = ( msrp_unreserved | msrp_pct_encoded | msrp_sub_delims )*;
    msrp_host = msrp_IP_literal | msrp_IPv4address | msrp_reg_name;
    msrp_port = digit*;
    msrp_authority = ( msrp_userinfo '@' )? msrp_host ( ':' msrp_port )?;

    msrp_session_id = ( msrp_unreserved | [+=/] )+;
    msrp_transport = msrp_alnum+;
    msrp_token = ( 0x21 | 0x23..0x27 | 0x2A..0x2B | 0x2D..0x2E | 0x30..0x39
                 | 0x41..0x5A | 0x5E..0x7E )+;
    msrp_uri_parameter = msrp_token ( '=' msrp_token )?;

    msrp_uri = msrp_scheme '://' msrp_authority ( '/' msrp_session_id )?
               ';' msrp_transport ( ';' msrp_uri_parameter )*;
}%%
