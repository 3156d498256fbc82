#pragma once

#include <QList>
#include <QObject>
#include <QTcpServer>

class QTcpSocket;

namespace TestSupport {

// A TCP relay on 127.0.0.1 between a client and a server on loopback: each
// connection it takes is passed byte for byte to the server (TLS inside
// passes untouched). On command it resets every connection (both sides get
// a TCP reset), or black-holes them: nothing passes either way and new
// connections are held unanswered until the black hole ends, which resets
// them all. What waits for a side is bounded.
class TcpRelay : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kMaxPendingBytes = 4 * 1024 * 1024;

    explicit TcpRelay(quint16 serverPort, QObject* parent = nullptr);
    ~TcpRelay() override;

    bool listen();
    quint16 port() const { return m_Server.serverPort(); }
    int connections() const { return m_Pairs.size(); }
    // How many connections it has taken so far.
    int accepted() const { return m_Accepted; }

    void resetAll();
    void startBlackHole();
    void endBlackHole();

private:
    struct Pair {
        QTcpSocket* client;
        QTcpSocket* server;  // null while black-holed before it was made
    };
    void onNewConnection();
    void connectServer(Pair& pair);
    void pass(QTcpSocket* from);
    void drop(QTcpSocket* either);
    Pair* pairOf(QTcpSocket* socket);

    quint16 m_ServerPort;
    QTcpServer m_Server;
    QList<Pair> m_Pairs;
    bool m_BlackHole = false;
    int m_Accepted = 0;
};

}  // namespace TestSupport
