// Feeds arbitrary bytes to the date and URL readers and to the word-wrap
// tokenizer: each must answer, never crash, and leave what it wrote sound.
#include <cstddef>
#include <cstdint>

#include "ovra/container/list.h"
#include "ovra/date/date.h"
#include "ovra/net/http/url.h"
#include "ovra/string/bytes.h"
#include "ovra/wordwrap/word_wrap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Ovra::Bytes text(reinterpret_cast<const char*>(data), static_cast<int>(size));

    Ovra::Date date;
    if (date.fromISO8601(text)) date.asISO8601(true);
    if (date.fromRFC2822(text)) date.asRFC2822(true);

    Ovra::Date2 instant;
    if (instant.parseDate(text)) {
        Ovra::Date2::ISO8601FormatOptions options;
        options.extended = 1;
        options.utc = true;
        options.zulu = true;
        Ovra::Date2 back;
        if (!back.parseDate(instant.asISO8601(options)) || !(back == instant))
            __builtin_trap();
    }

    Ovra::Net::Http::Url url;
    if (url.Parse(text)) url.AsString(true);
    if (!(Ovra::Net::Http::Url::Decode(Ovra::Net::Http::Url::Encode(text)) == text))
        __builtin_trap();

    Ovra::Container::List<Ovra::Bytes> smileys;
    smileys << Ovra::Bytes(":)") << Ovra::Bytes(";-)") << Ovra::Bytes("\xc3\xa9");
    Ovra::WordWrap::Tokenizer tokenizer;
    delete tokenizer.Process(text, smileys);
    return 0;
}
