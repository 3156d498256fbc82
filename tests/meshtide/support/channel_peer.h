#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QString>

#include <memory>

#include "meshtide/bvsession/ContentItem.h"
#include "meshtide/bvsession/SessionChannel.h"
#include "meshtide/bvsession/SessionScope.h"

class TSessionMgr;
class TSharingMgr;

namespace Meshtide {
namespace Test {

// The other participant of a case: a session manager of the factory joined
// to the case's session (by the case's session harness), with recording
// sinks on the channels it opens, a sender of channel data, and its own
// share registry and roster to share from, open content and set variables.
// Sharing and remote control keep one manager each per process, so the
// peer is where a second participant's side lives.
class ChannelPeer {
public:
    explicit ChannelPeer(TSessionMgr& manager);
    ~ChannelPeer();
    ChannelPeer(const ChannelPeer&) = delete;
    ChannelPeer& operator=(const ChannelPeer&) = delete;

    // Opens the channel and waits for the server's grant.
    bool open(const QString& name, int timeoutMs = 20000);
    // The granted number, 0xFF before.
    uchar number(const QString& name) const;
    // The bare data received on the channel, in order.
    QList<QByteArray> received(const QString& name) const;
    void clearReceived(const QString& name);
    bool send(const QString& name, const QByteArray& bytes, const TSessionScope& scope);
    // Everybody in the current group but the peer.
    TSessionScope others() const;

    TSessionMgr& manager() { return fManager; }
    TSharingMgr& registry();
    long id() const;
    // Opens content of that type and context in the current group; its id.
    QString openContent(int type, const QString& context, const QString& name = QStringLiteral("content"));
    bool setVariable(const QString& name, const QString& value);

private:
    class TRecordingSink;

    TSessionMgr& fManager;
    QMap<QString, std::shared_ptr<TRecordingSink>> fSinks;
};

}  // namespace Test
}  // namespace Meshtide
