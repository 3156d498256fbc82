// ISO 8601 date-times for Date: basic or extended, each separator optional on
// its own, an optional time and zone after the "T".
#include "ovra/core/log.h"
#include "ovra/date/date.h"

OVRA_LOG_SOURCE_CHANNEL("iso8601", "DateLogger")

%%{
    machine iso8601;

    action year { year = year * 10 + (fc - '0'); }
    action month { month = month * 10 + (fc - '0'); }
    action day { day = day * 10 + (fc - '0'); }
    action hour { hour = hour * 10 + (fc - '0'); }
    action minute { minute = minute * 10 + (fc - '0'); }
    action second { second = second * 10 + (fc - '0'); }
    action zone_digit {
        OVRA_DEBUG << "TZ digit: " << fc;
        zone = zone * 10 + (fc - '0');
        ++zoneDigits;
    }
    action zone_negative { negative = true; }

    date = digit{4} $year '-'? digit{2} $month '-'? digit{2} $day;
    time = digit{2} $hour ':'? digit{2} $minute ':'? digit{2} $second;
    offset = ('+' | '-' @zone_negative) digit{2} $zone_digit ':'? (digit{2} $zone_digit)?;
    zone = [Zz] | offset;

    main := date [Tt] time? zone?;

    write data;
}%%

namespace Ovra {

bool Date::parseISO8601(const char* p, const char* pe) {
    if (!p) p = pe = "";
    const char* const text = p;
    const size_t length = static_cast<size_t>(pe - p);
    unsigned int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, zone = 0;
    int zoneDigits = 0;
    bool negative = false;
    int cs;

    %% write init;
    %% write exec;

    if (cs == iso8601_error) {
        OVRA_ERROR << "Ovra:Date There was an error in the date: " << Core::Logging::Span{text, length};
        return false;
    }
    if (cs < iso8601_first_final) {
        OVRA_WARN << "Detected incomplete date: " << Core::Logging::Span{text, length};
        return false;
    }
    // "+05" is whole hours; "+0005" five minutes.
    const int hhmm = zoneDigits == 2 ? static_cast<int>(zone) * 100 : static_cast<int>(zone);
    return setExact(static_cast<unsigned short>(year), static_cast<unsigned short>(month),
                    static_cast<unsigned short>(day), static_cast<unsigned short>(hour),
                    static_cast<unsigned short>(minute), static_cast<unsigned short>(second),
                    negative ? -hhmm : hhmm, 0);
}

}  // namespace Ovra
