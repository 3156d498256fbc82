// Internet message date-times, with the zone names and military letters of
// the obsolete syntax.
#include <cctype>
#include <cstring>

#include "ovra/core/log.h"
#include "ovra/date/date.h"

OVRA_LOG_SOURCE_CHANNEL("rfc2822", "DateLogger")

%%{
    machine rfc2822;

    action day { day = day * 10 + (fc - '0'); }
    action year { year = year * 10 + (fc - '0'); }
    action hour { hour = hour * 10 + (fc - '0'); }
    action minute { minute = minute * 10 + (fc - '0'); }
    action second { second = second * 10 + (fc - '0'); }
    action zone_digit {
        OVRA_DEBUG << "TZ digit: " << fc;
        zone = zone * 10 + (fc - '0');
    }
    action zone_negative { negative = true; }
    action zone_name { zoneName = p; }

    ws = [ \t\n\v\f\r];
    day_name = 'Mon'i | 'Tue'i | 'Wed'i | 'Thu'i | 'Fri'i | 'Sat'i | 'Sun'i;
    month = 'Jan'i @{ month = 1; } | 'Feb'i @{ month = 2; } | 'Mar'i @{ month = 3; }
          | 'Apr'i @{ month = 4; } | 'May'i @{ month = 5; } | 'Jun'i @{ month = 6; }
          | 'Jul'i @{ month = 7; } | 'Aug'i @{ month = 8; } | 'Sep'i @{ month = 9; }
          | 'Oct'i @{ month = 10; } | 'Nov'i @{ month = 11; } | 'Dec'i @{ month = 12; };
    time = digit{2} $hour ':' digit{2} $minute (':' digit{2} $second)?;
    numeric_zone = ('+' | '-' @zone_negative) digit{4} $zone_digit;
    known_zone = 'UT'i | 'GMT'i | 'EST'i | 'EDT'i | 'CST'i | 'CDT'i | 'MST'i | 'MDT'i
               | 'PST'i | 'PDT'i;
    military = alpha - [Jj];
    other_zone = upper{3,4};
    zone = numeric_zone | (known_zone | military | other_zone) >zone_name;

    main := ws* (day_name ws* ',' ws*)? digit{2} $day ws* month ws* digit{4} $year ws+
            time ws+ zone ws*;

    write data;
}%%

namespace Ovra {

namespace {

struct NamedZone {
    const char* name;
    int offset;
};

const NamedZone kNamedZones[] = {
    {"UT", 0},     {"GMT", 0},    {"EST", -500}, {"EDT", -400}, {"CST", -600},
    {"CDT", -500}, {"MST", -700}, {"MDT", -600}, {"PST", -800}, {"PDT", -700},
};

int militaryOffset(char letter) {
    const char c = static_cast<char>(std::toupper(static_cast<unsigned char>(letter)));
    if (c >= 'A' && c <= 'I') return (c - 'A' + 1) * 100;
    if (c >= 'K' && c <= 'M') return (c - 'K' + 10) * 100;
    if (c >= 'N' && c <= 'Y') return -(c - 'N' + 1) * 100;
    return 0;  // Z
}

// The offset of a zone written as letters; names outside the table mean an
// unknown offset, which RFC 2822 reads as -0000.
int namedZoneOffset(const char* name, const char* end) {
    size_t n = 0;
    while (name + n < end && std::isalpha(static_cast<unsigned char>(name[n]))) ++n;
    if (n == 1) {
        const int offset = militaryOffset(*name);
        OVRA_DEBUG << "Military time: '" << *name << "' is " << offset;
        return offset;
    }
    for (const NamedZone& zone : kNamedZones) {
        if (std::strlen(zone.name) != n) continue;
        bool same = true;
        for (size_t i = 0; i < n && same; ++i)
            same = std::toupper(static_cast<unsigned char>(name[i])) == zone.name[i];
        if (same) return zone.offset;
    }
    return 0;
}

}  // namespace

bool Date::parseRFC2822(const char* p, const char* pe) {
    if (!p) p = pe = "";
    const char* const text = p;
    const size_t length = static_cast<size_t>(pe - p);
    OVRA_DEBUG.append("Parsing: ", 9).append(text, length);
    unsigned int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, zone = 0;
    bool negative = false;
    const char* zoneName = nullptr;
    int cs;

    %% write init;
    %% write exec;

    if (cs == rfc2822_error) {
        OVRA_ERROR << "Ovra:Date There was an error in the date: " << Core::Logging::Span{text, length};
        return false;
    }
    if (cs < rfc2822_first_final) {
        OVRA_WARN << "Detected incomplete date: " << Core::Logging::Span{text, length};
        return false;
    }
    int tz = negative ? -static_cast<int>(zone) : static_cast<int>(zone);
    if (zoneName) tz = namedZoneOffset(zoneName, pe);
    // Zones here always carry their minutes.
    return setExact(static_cast<unsigned short>(year), static_cast<unsigned short>(month),
                    static_cast<unsigned short>(day), static_cast<unsigned short>(hour),
                    static_cast<unsigned short>(minute), static_cast<unsigned short>(second),
                    tz, 0);
}

}  // namespace Ovra
