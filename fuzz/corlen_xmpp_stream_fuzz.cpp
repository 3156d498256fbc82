// The server's stream bytes as the XMPP service reads them, in pieces of a
// size the first byte picks: however they are cut, the same bytes pass (or
// the stream closes the same way), and the document the library then builds
// of what passed stays within the bounds.
#include <QByteArray>
#include <QDomDocument>

#include <cstddef>
#include <cstdint>

#include "platform/corlen/xmpp_service/stream_scanner.h"

namespace {

using Corlen::XmppService::StreamScanner;

StreamScanner::Output scanned(const QByteArray& bytes, int piece) {
    StreamScanner scanner;
    StreamScanner::Output all;
    for (int at = 0; at < bytes.size() && !scanner.isClosed(); at += piece) scanner.feed(bytes.mid(at, piece), all);
    return all;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const int piece = 1 + data[0] % 64;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1, static_cast<int>(size - 1));
    const StreamScanner::Output whole = scanned(bytes, bytes.size() + 1);
    const StreamScanner::Output cut = scanned(bytes, piece);
    if (whole.pass != cut.pass || whole.closeCondition != cut.closeCondition || whole.dropped != cut.dropped)
        __builtin_trap();
    // The library's own reading: the stream's header, what followed, and an
    // end it adds.
    QDomDocument document;
    document.setContent(whole.pass + "</stream:stream>", true);
    return 0;
}
