#pragma once

#include <QString>

namespace Corlen {
namespace Controllers {
namespace Search {

// The bare XMPP address a directory value names: an "xmpp:" URI (RFC 5122,
// as a labeledURI holds it, with an optional label after a space) or a bare
// "user@domain". Empty for anything else -- another scheme, a malformed or
// oversized address -- so a directory entry cannot hand the chat a web
// link or a crafted text.
QString directoryImAddress(const QString& value);

}  // namespace Search
}  // namespace Controllers
}  // namespace Corlen
