#include "trust/peer_body.h"

#include <QNetworkReply>
#include <QNetworkRequest>

namespace Trust {

void PeerBody::prepareRequest(QNetworkRequest& request) {
    // A request that names its encodings is one the manager leaves as it comes.
    request.setRawHeader("Accept-Encoding", "identity");
}

void PeerBody::prepareReply(QNetworkReply& reply) { reply.setReadBufferSize(kReadBufferBytes); }

QByteArray PeerBody::unaskedEncoding(const QNetworkReply& reply) {
    const QByteArray encoding = reply.rawHeader("Content-Encoding").trimmed().toLower();
    return encoding == "identity" ? QByteArray() : encoding;
}

bool PeerBody::readWithin(QNetworkReply& reply, QByteArray& body, qint64 maxBytes) {
    const qint64 room = maxBytes + 1 - body.size();
    if (room > 0) body += reply.read(room);
    return body.size() <= maxBytes;
}

}  // namespace Trust
