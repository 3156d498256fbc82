// The CPIM header block (RFC 3862) and the IMDN headers of RFC 5438. The
// understood headers, written exactly as below, must match their syntax;
// in any other letter case a line is also read as an ordinary header, so a
// value that fits is stored and one that does not is ignored.
#include "ovra/core/log.h"
#include "ovra/cpim/cpim.h"
#include "ovra/sip/uriheader.h"
#include "ovra/sip/uriparser.h"

OVRA_LOG_SOURCE("ovra/cpim/cpim")

namespace Ovra {
namespace CPIM {
namespace {

using UriRef = Core::Refcounting::SmartPtr<Sip::UriPtr>;

Bytes between(const unsigned char* from, const unsigned char* to) {
    if (!from || to <= from) return Bytes("", -1);
    return Bytes(from, static_cast<int>(to - from));
}

// The URI between the angle brackets, carrying the formal name as written;
// null when the URI does not parse.
UriRef nameAddress(const unsigned char* nameStart, const unsigned char* nameEnd,
                   const unsigned char* uriStart, const unsigned char* uriEnd) {
    UriRef uri = Sip::parseUri(between(uriStart, uriEnd));
    if (uri.isNull()) return uri;
    uri->setDisplayName(nameStart ? between(nameStart, nameEnd) : Bytes("", -1));
    return uri;
}

// Peers send fractional seconds (RFC 3339); the date keeps whole seconds.
Bytes withoutFraction(const unsigned char* from, const unsigned char* to) {
    const unsigned char* dot = from;
    while (dot < to && *dot != '.') ++dot;
    if (dot == to) return between(from, to);
    const unsigned char* rest = dot + 1;
    while (rest < to && *rest >= '0' && *rest <= '9') ++rest;
    Bytes text = between(from, dot);
    text.Append(reinterpret_cast<const char*>(rest), static_cast<unsigned long>(to - rest));
    return text;
}

}  // namespace

%%{
    machine cpim_parser;
    alphtype unsigned char;

    action line_start { nameStart = nameEnd = nullptr; }
    action name_start { nameStart = p; }
    action name_end { nameEnd = p; }
    action uri_start { uriStart = p + 1; }
    action value_start { valueStart = p + 1; }
    action mark { mark = p; }

    action store_from { From = nameAddress(nameStart, nameEnd, uriStart, p); }
    action store_to { To = nameAddress(nameStart, nameEnd, uriStart, p); }
    action store_datetime { DateTime.fromISO8601(withoutFraction(valueStart, p)); }
    action store_subject { Subject = between(valueStart, p); }
    action store_message_id { MessageId = between(valueStart, p); }
    action append_disposition { DispositionNotification.Append(between(mark, p)); }

    action done {
        contentStart = p + 1;
        complete = true;
        fbreak;
    }

    utf8 = (0xC0..0xDF 0x80..0xBF)
         | (0xE0..0xEF (0x80..0xBF){2})
         | (0xF0..0xF7 (0x80..0xBF){3})
         | (0xF8..0xFB (0x80..0xBF){4})
         | (0xFC..0xFD (0x80..0xBF){5});
    crlf = "\r\n";
    name_char = alnum | [!#$%&'*+\-^_`|~];
    name = name_char+;
    header_name = (name ".")? name;
    vchar = 0x20..0x7E | utf8;
    string = '"' ( 0x20..0x21 | 0x23..0x5B | 0x5D..0x7E | utf8
                 | '\\' ( ["'\\bnrtBNRT] | [uU] xdigit{4} ) )* '"';
    param = ";" name "=" ( (name_char | ".")+ | string );
    sp = " " @value_start;
    any_value = vchar*;

    # name-addr: an optional formal name, then the URI in angle brackets
    # (the caller's action runs on the closing bracket).
    word = (name_char | "." | utf8)+;
    formal_name = (word " ")+ >name_start %name_end
                | string >name_start %name_end " ";
    uri_text = ((0x20..0x7E - ">") | utf8)*;
    name_addr = formal_name? "<" @uri_start uri_text;

    date_time = digit{4} "-" digit{2} "-" digit{2} [Tt] digit{2} ":" digit{2} ":" digit{2}
                ("." digit+)? ([Zz] | [+\-] digit{2} ":" digit{2});
    language = alpha{1,8} ("-" alnum{1,8})?;
    message_id = alnum (alnum | [.\-+%=]){3,31};
    disposition = name >mark %append_disposition;

    exact_names = "From" | "To" | "cc" | "DateTime" | "Subject" | "NS" | "Require";
    ordinary = (header_name - exact_names) ":" param* " " any_value crlf;

    exact = "From: " name_addr ">" @store_from crlf
          | "To: " name_addr ">" @store_to crlf
          | "cc: " name_addr ">" crlf
          | "DateTime:" sp date_time "\r" @store_datetime "\n"
          | "Subject:" (";lang=" language)? sp any_value "\r" @store_subject "\n"
          | "NS: " (name " ")? "<" uri_text ">" crlf
          | "Require: " header_name ("," header_name)* crlf;

    lenient = ("from"i - "From") ": " name_addr ">" @store_from any_value crlf
            | ("to"i - "To") ": " name_addr ">" @store_to any_value crlf
            | ("datetime"i - "DateTime") ":" sp date_time "\r" @store_datetime "\n"
            | ("subject"i - "Subject") ":" (";lang=" language)? sp any_value "\r" @store_subject "\n"
            | name "." "message-id"i ":" sp message_id "\r" @store_message_id "\n"
            | (name ".")? "disposition-notification"i ": " disposition (", " disposition)* crlf;

    header = (exact | ordinary | lenient) >line_start;

    main := header+ "\r" "\n" @done;

    write data;
}%%

bool Message::Parse(const Bytes& text) {
    if (text.isNull()) return false;
    const unsigned char* const start = reinterpret_cast<const unsigned char*>(text.Ptr());
    const unsigned char* p = start;
    const unsigned char* const pe = start + text.Length();
    const unsigned char* nameStart = nullptr;
    const unsigned char* nameEnd = nullptr;
    const unsigned char* uriStart = nullptr;
    const unsigned char* valueStart = nullptr;
    const unsigned char* mark = nullptr;
    const unsigned char* contentStart = nullptr;
    bool complete = false;
    int cs;

    %% write init;
    %% write exec;

    if (complete) {
        Content = between(contentStart, pe);
        return true;
    }
    if (cs == cpim_parser_error) {
        OVRA_ERROR << "Error parsing CPIM at: " << static_cast<long long>(p - start);
        return false;
    }
    OVRA_ERROR << "CPIM not complete";
    return false;
}

}  // namespace CPIM
}  // namespace Ovra
