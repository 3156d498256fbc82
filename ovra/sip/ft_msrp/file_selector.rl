// The "file-selector" value of RFC 5547: name, size, type and hash items in
// any order, one space between them. Keywords match without case; a name is
// stored at its closing quote, a type at its first parameter, the other items
// where they end (a space or the end of the value), so a value cut short
// keeps its complete items.
#include "ovra/core/log.h"
#include "ovra/filetransfers/ft_interfaces.h"
#include "ovra/sip/escaping.h"
#include "ovra/sip/ft_msrp/ft_sdp_info.h"

OVRA_LOG_SOURCE("ovra/sip/ft_msrp/file_selector")

namespace Ovra {
namespace Sip {
namespace Msrp {
namespace {

enum class Item { None, Name, Size, Type, Hash };

Bytes textOf(const unsigned char* from, const unsigned char* to) {
    return Bytes::Copy(from, static_cast<int>(to - from));
}

}  // namespace

%%{
    machine file_selector;
    alphtype unsigned char;

    action name_begin { item = Item::Name; mark = p; }
    action name_end { d.name = UrlDecode(textOf(mark, p)); }

    action size_begin { item = Item::Size; mark = p; end = nullptr; }
    action size_digit { end = p + 1; }

    action type_begin { item = Item::Type; mark = p; end = nullptr; }
    action subtype_char { end = p + 1; }
    action type_store { d.type = textOf(mark, end); }

    action hash_begin { item = Item::Hash; digits = Bytes(); }
    action hash_pair { digits.Append(reinterpret_cast<const char*>(p) - 1, 2); }

    action item_end { closeItem(); }

    tchar = '!' | 0x23..0x27 | '*' | '+' | '-' | '.' | digit | upper | 0x5e..0x7e;
    token = tchar+;
    quoted_byte = (any - (0 | 10 | 13 | '"' | '%')) | ('%' xdigit xdigit);
    quoted = '"' quoted_byte+ '"';

    name_item = 'name:'i '"' (quoted_byte+ >name_begin) '"' @name_end;
    size_item = 'size:'i ([1-9] digit*) >size_begin $size_digit;
    parameter = ';' >type_store token '=' quoted;
    type_item = 'type:'i (token '/' (token $subtype_char)) >type_begin parameter*;
    hash_pair = xdigit xdigit @hash_pair;
    hash_item = 'hash:'i (token ':') >hash_begin hash_pair (':'? hash_pair)*;

    item = name_item | size_item | type_item | hash_item;
    separator = ' ' >item_end;

    main := (item (separator item)* separator?)?;

    write data;
}%%

bool parse_file_selector(const Bytes& value,
                         const Core::Refcounting::SmartPtr<Filetransfers::DescriptorPtr>& descriptor) {
    if (descriptor.isNull()) return false;
    Filetransfers::DescriptorPtr& d = *descriptor.Raw();
    const unsigned char* p = reinterpret_cast<const unsigned char*>(value.Ptr());
    const unsigned char* const pe = p + (value.isNull() ? 0 : value.Length());
    const unsigned char* mark = p;
    const unsigned char* end = nullptr;
    Bytes digits;
    Item item = Item::None;
    int cs;

    // Stores the item that ends here; the name was stored at its quote.
    auto closeItem = [&]() {
        switch (item) {
        case Item::Size:
            if (end) d.size = textOf(mark, end).toNumber(0, 10);
            break;
        case Item::Type:
            if (end) d.type = textOf(mark, end);
            break;
        case Item::Hash:
            if (!digits.isEmpty()) d.hash = digits;
            break;
        case Item::None:
        case Item::Name:
            break;
        }
        item = Item::None;
    };

    %% write init;
    if (p != pe) {
        %% write exec;
    }

    if (cs == file_selector_error) {
        OVRA_INFO << "Parsing error at: " << textOf(p, pe);
        return false;
    }
    closeItem();
    return true;
}

}  // namespace Msrp
}  // namespace Sip
}  // namespace Ovra
