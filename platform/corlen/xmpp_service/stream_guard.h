#pragma once

#include <QObject>
#include <QPointer>
#include <QSslSocket>

#include "platform/corlen/xmpp_service/stream_scanner.h"

class QXmppClient;

namespace Corlen {
namespace XmppService {

// Stands between the client's socket and the library's reading of it: the
// bytes the server sends go through a StreamScanner first, and the library
// reads only what the scanner passes. A stanza left out is logged; a
// stream the scanner refuses is closed with its stream error.
class StreamGuard : public QObject {
    Q_OBJECT
public:
    explicit StreamGuard(QXmppClient& client, QObject* parent = nullptr);

    // False where the library's stream could not be taken over (the
    // library reads the socket alone then).
    bool isGuarding() const { return m_Socket != nullptr; }

private:
    void onReadyRead();

    QPointer<QSslSocket> m_Socket;
    QObject* m_Stream = nullptr;
    StreamScanner m_Scanner;
};

}  // namespace XmppService
}  // namespace Corlen
