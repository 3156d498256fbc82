// The tolerant ISO 8601 reader of Date2: basic or extended date and time,
// fraction digits skipped, an offset written with a colon.
#include "ovra/core/log.h"
#include "ovra/date/civil.h"
#include "ovra/date/date.h"
#include "ovra/string/bytes.h"

OVRA_LOG_SOURCE("date_parser")

%%{
    machine date_parser;

    action year { year = year * 10 + (fc - '0'); }
    action month { month = month * 10 + (fc - '0'); }
    action day { day = day * 10 + (fc - '0'); }
    action hour { hour = hour * 10 + (fc - '0'); }
    action minute { minute = minute * 10 + (fc - '0'); }
    action second { second = second * 10 + (fc - '0'); }
    action zone_hour { zoneHour = zoneHour * 10 + (fc - '0'); }
    action zone_minute { zoneMinute = zoneMinute * 10 + (fc - '0'); }
    action zone_negative { negative = true; }

    date = digit{4} $year ('-' digit{2} $month '-' digit{2} $day | digit{2} $month digit{2} $day);
    time = digit{2} $hour
           ( ':' digit{2} $minute ':' digit{2} $second ('.' digit*)?
           | digit{2} $minute digit{2} $second digit* );
    zone = [Zz] | ('+' | '-' @zone_negative) digit{2} $zone_hour ':' (digit{2} $zone_minute)?;

    main := date [Tt] (time zone?)?;

    write data;
}%%

namespace Ovra {

bool Date2::parseDate(const Bytes& input) {
    const char* p = input.isNull() ? "" : input.Ptr();
    const char* const pe = p + input.Length();
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int zoneHour = 0, zoneMinute = 0;
    bool negative = false;
    int cs;

    %% write init;
    %% write exec;

    if (cs == date_parser_error) {
        OVRA_ERROR << "Invalid date: " << input;
        OVRA_ERROR << "  Stuck at " << Core::Logging::Span{p, static_cast<size_t>(pe - p)};
        return false;
    }
    if (cs < date_parser_first_final) {
        OVRA_ERROR << "Incomplete date: " << input;
        OVRA_ERROR << "  Stuck at: " << Core::Logging::Span{p, static_cast<size_t>(pe - p)};
        return false;
    }
    // A zone written as "+05:" has no minutes: it is whole hours.
    const int offset = (negative ? -1 : 1) * (zoneHour * 3600 + zoneMinute * 60);
    Date2 result;
    if (!result.setDate(year, month, day, hour, minute, second, -offset)) {
        OVRA_ERROR << "Failed to set this time: " << input;
        return false;
    }
    // Fields that carry out of years 0 to 9999 (month 00 of year 0000) name
    // an instant this reader could not read back from its own writing.
    const int64_t civilYear = Dates::civilFromSeconds(result.Epoch()).year;
    if (civilYear < 0 || civilYear > 9999) {
        OVRA_ERROR << "Date outside the years 0 to 9999: " << input;
        return false;
    }
    *this = result;
    return true;
}

}  // namespace Ovra
