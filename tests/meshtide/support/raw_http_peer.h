#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace Meshtide {
namespace Test {

// A scripted HTTP server for raw-byte cases (raw_http_peer.py, run by
// Debian's Python as the case's child): each connection follows its list of
// steps, and everything the client sent is kept per connection. See the
// script for the steps.
class RawHttpPeer {
public:
    RawHttpPeer();
    ~RawHttpPeer();
    RawHttpPeer(const RawHttpPeer&) = delete;
    RawHttpPeer& operator=(const RawHttpPeer&) = delete;

    // One list of steps per connection. Port 0 takes a free port. False,
    // failing the test with the peer's output, when it does not come up.
    bool start(const QJsonArray& connections, quint16 port = 0);
    void stop();

    quint16 port() const { return m_port; }
    // What the client sent on connection `index` (from 0).
    QByteArray received(int index) const;
    int connections() const;
    // True once the client closed connection `index` after a drain step.
    bool sawClose(int index) const;
    // Lets a "wait_file" step go on.
    void release(const QString& name);

    // Steps.
    static QJsonObject readHead(bool body = true);
    static QJsonObject send(const QByteArray& bytes);
    // times < 0 sends until the client closes.
    static QJsonObject sendRepeated(const QByteArray& bytes, int times);
    static QJsonObject sendBytewise(const QByteArray& bytes);
    static QJsonObject waitFile(const QString& name);
    static QJsonObject pause(int ms);
    static QJsonObject close();
    static QJsonObject drain();

private:
    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_process;
    quint16 m_port = 0;
};

}  // namespace Test
}  // namespace Meshtide
