#pragma once

#include <QByteArray>
#include <QtGlobal>

class QNetworkReply;
class QNetworkRequest;

namespace Trust {

// A peer's HTTP body through Qt's network access manager, within a bound.
// Left to itself the manager asks for gzip and deflate and inflates what
// comes without any bound, and buffers whatever the socket brings until the
// reader reads. With these the body comes as sent, and a reply buffers at
// most kReadBufferBytes: its reader reads at every readyRead.
class PeerBody {
public:
    static constexpr qint64 kReadBufferBytes = 64 * 1024;

    // Asks for the body as it is, with nothing the manager would inflate.
    static void prepareRequest(QNetworkRequest& request);
    // Bounds what the reply buffers between two reads.
    static void prepareReply(QNetworkReply& reply);
    // The encoding the peer sent although it was not asked for; empty when
    // the body comes as it is.
    static QByteArray unaskedEncoding(const QNetworkReply& reply);
    // Appends what the reply holds, at most one byte past maxBytes; false
    // once the body is larger than maxBytes.
    static bool readWithin(QNetworkReply& reply, QByteArray& body, qint64 maxBytes);
};

}  // namespace Trust
