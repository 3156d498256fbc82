// The byte ranges of an incoming file, fed pieces the input chooses: their
// places, lengths, repeats and overlaps, with bytes that agree or not, under
// a known size or none. What goes on is checked against a model holding
// every byte: only new bytes go on, never past the size, a piece over held
// bytes goes in only when it repeats them (and, while the bound keeps every
// piece's bytes, always does, whatever the boundaries), and the file is
// complete exactly when every byte is in.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <string>

#include "ovra/sip/ft_msrp/file_ranges.h"

namespace {

using Ovra::Sip::Msrp::FileRanges;

bool agreesWith(const std::map<int64_t, char>& held, int64_t first, const std::string& piece) {
    for (size_t i = 0; i < piece.size(); ++i) {
        auto it = held.find(first + static_cast<int64_t>(i));
        if (it != held.end() && it->second != piece[i]) return false;
    }
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    // The high bit: a known size of 1 to 64 bytes.
    const int64_t total = (data[0] & 0x80) ? 1 + (data[0] & 0x3f) : -1;
    // Bit 0x20: a bound that keeps the bytes of a few pieces only.
    const bool keepsAll = !(data[0] & 0x20);
    FileRanges ranges(total, 1 + (data[0] & 0x40 ? 4 : 64), keepsAll ? int64_t(1) << 20 : 16);
    std::map<int64_t, char> held;  // byte number to its value
    // Each piece: first byte, length, a value bit that alters its bytes.
    for (size_t at = 1; at + 3 <= size; at += 3) {
        const int64_t first = data[at] % 72;
        const int64_t length = data[at + 1] % 40;
        const bool altered = data[at + 2] & 1;
        std::string piece;
        for (int64_t n = first; n < first + length; ++n)
            piece += static_cast<char>('a' + (n % 26) + (altered && n % 3 == 0 ? 1 : 0));
        const FileRanges::Outcome outcome =
            ranges.place(first, Ovra::Bytes::Copy(piece.data(), static_cast<int>(piece.size())));
        const int64_t last = first + length - 1;
        if (first < 1) {
            if (outcome != FileRanges::BadRange) std::abort();
            continue;
        }
        if (length > 0 && total >= 0 && last > total) {
            if (outcome != FileRanges::PastTotal) std::abort();
            continue;
        }
        if (outcome != FileRanges::Placed) {
            if (outcome != FileRanges::Conflict && outcome != FileRanges::TooMany) std::abort();
            if (outcome == FileRanges::Conflict && keepsAll && agreesWith(held, first, piece)) std::abort();
            if (!ranges.fresh().empty()) std::abort();
            continue;
        }
        // Placed: what was held agrees, what is fresh was not held, and
        // together they are the piece.
        int64_t freshBytes = 0;
        for (const FileRanges::Span& span : ranges.fresh()) {
            if (span.offset < 0 || span.length <= 0 || span.offset + span.length > length) std::abort();
            if (span.first != first + span.offset) std::abort();
            for (int64_t n = span.first; n < span.first + span.length; ++n) {
                if (held.count(n)) std::abort();
                held[n] = piece[static_cast<size_t>(n - first)];
            }
            freshBytes += span.length;
        }
        for (int64_t n = first; n <= last; ++n) {
            auto it = held.find(n);
            if (it == held.end() || it->second != piece[static_cast<size_t>(n - first)]) std::abort();
        }
        if (freshBytes > length) std::abort();
    }
    if (ranges.bytesHeld() != static_cast<int64_t>(held.size())) std::abort();
    const bool whole = total >= 0 ? static_cast<int64_t>(held.size()) == total
                                  : !held.empty() && held.begin()->first == 1 &&
                                        held.rbegin()->first == static_cast<int64_t>(held.size());
    if (ranges.complete() != whole) std::abort();
    return 0;
}
