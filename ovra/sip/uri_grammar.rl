// The URI grammar of SIP (RFC 3261) and tel (RFC 3966) as the client accepts
// it, without actions, so that other grammars can include it and attach their
// own: include sip_uri_grammar "uri_grammar.rl";
// Ragel refuses a second definition of a name, so an including grammar uses
// these as they are: WSP line_break LWS alphanum hex mark unreserved escaped
// token UTF8_CONT UTF8_NONASCII qdtext quoted_pair quoted_content
// quoted_string sip_scheme tel_scheme user password domainlabel toplabel
// hostname IPv4address hex4 hexseq hexpart IPv6address IPv6reference host
// port paramchar pname pvalue hnvchar hname hvalue visual_separator
// global_number local_digit local_number telephone_subscriber.
%%{
    machine sip_uri_grammar;
    alphtype unsigned char;

    # Whitespace: blanks and tabs, at most one line break that must be
    # followed by a blank or tab.
    WSP = [ \t];
    line_break = '\r'? '\n';
    LWS = ( WSP* line_break )? WSP+;

    alphanum = [A-Za-z0-9];
    hex = [0-9A-Fa-f];
    mark = [\-_.!~*'()];
    unreserved = alphanum | mark;
    escaped = '%' hex hex;

    # Display names.
    token = ( alphanum | [\-.!%*_+`'~] )+;
    UTF8_CONT = 0x80..0xBF;
    UTF8_NONASCII = 0xC0..0xDF UTF8_CONT
                  | 0xE0..0xEF UTF8_CONT{2}
                  | 0xF0..0xF7 UTF8_CONT{3}
                  | 0xF8..0xFB UTF8_CONT{4}
                  | 0xFC..0xFD UTF8_CONT{5};
    qdtext = LWS | 0x21 | 0x23..0x5B | 0x5D..0x7E | UTF8_NONASCII;
    quoted_pair = '\\' ( 0x00..0x09 | 0x0B..0x0C | 0x0E..0x7F );
    # What lies between the double quotes of a quoted string.
    quoted_content = ( qdtext | quoted_pair )*;
    quoted_string = '"' quoted_content '"';

    # Schemes, letters in either case.
    sip_scheme = [sS][iI][pP] [sS]?;
    tel_scheme = [tT][eE][lL];

    # userinfo of sip and sips URIs: user [":" password] "@".
    user = ( unreserved | escaped | [&=+$,;?/] )+;
    password = ( unreserved | escaped | [&=+$,] )*;

    # Hosts. IPv4 groups are not range-checked.
    domainlabel = alphanum | alphanum ( alphanum | '-' )* alphanum;
    toplabel = alpha | alpha ( alphanum | '-' )* alphanum;
    hostname = ( domainlabel '.' )* toplabel '.'?;
    IPv4address = digit{1,3} '.' digit{1,3} '.' digit{1,3} '.' digit{1,3};
    hex4 = hex{1,4};
    hexseq = hex4 ( ':' hex4 )*;
    hexpart = hexseq | hexseq '::' hexseq? | '::' hexseq?;
    IPv6address = hexpart ( ':' IPv4address )?;
    IPv6reference = '[' IPv6address ']';
    host = hostname | IPv4address | IPv6reference;
    port = digit+;

    # ;name[=value] of sip, sips and tel URIs.
    paramchar = unreserved | escaped | [\[\]/:&+$];
    pname = paramchar+;
    pvalue = paramchar+;

    # ?name=value&... of sip and sips URIs; parseUri refuses them, the
    # message parser's URIs may carry them.
    hnvchar = unreserved | escaped | [\[\]/?:+$];
    hname = hnvchar+;
    hvalue = hnvchar*;

    # The number of a tel URI: global (with "+") or local.
    visual_separator = [\-.()];
    global_number = '+' ( digit | visual_separator )* digit ( digit | visual_separator )*;
    local_digit = hex | [*#];
    local_number = visual_separator* local_digit ( local_digit | visual_separator )*;
    telephone_subscriber = global_number | local_number;
}%%
