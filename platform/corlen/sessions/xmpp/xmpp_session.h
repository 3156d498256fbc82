#pragma once

#include <QObject>

class QXmppClient;

namespace Corlen {
namespace Sessions {
namespace Xmpp {

// The session's XMPP connection. The local service speaks no XMPP, so it
// has no client unless a test hands one in.
class Session : public QObject {
    Q_OBJECT
public:
    explicit Session(QXmppClient* client = nullptr, QObject* parent = nullptr)
        : QObject(parent), m_Client(client) {}

    QXmppClient* getClient() const { return m_Client; }

private:
    QXmppClient* m_Client;
};

}  // namespace Xmpp
}  // namespace Sessions
}  // namespace Corlen
