#include "tests/meshtide/support/channel_peer.h"

#include <vector>

#include "meshtide/bvsession/ContentType.h"
#include "meshtide/bvsession/SessionGroupMgr.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/bvsession/SessionUser.h"
#include "meshtide/bvutils/ThreadLocks.h"
#include "tests/support/event_loop_runner.h"

namespace Meshtide {
namespace Test {

class ChannelPeer::TRecordingSink : public VChannelNotification {
public:
    void OnChannelResponse(QString, uchar channel, bool granted) override {
        TMutexLocker lock(&fLock);
        if (granted) fNumber = channel;
    }
    void OnDataFromChannel(uchar, QByteArray data) override {
        TMutexLocker lock(&fLock);
        fReceived.push_back(data);
    }
    uchar number() const {
        TMutexLocker lock(&fLock);
        return fNumber;
    }
    QList<QByteArray> received() const {
        TMutexLocker lock(&fLock);
        return QList<QByteArray>(fReceived.begin(), fReceived.end());
    }
    void clear() {
        TMutexLocker lock(&fLock);
        fReceived.clear();
    }

private:
    mutable QMutex fLock;
    uchar fNumber = 0xFF;
    // Not a Qt list: one copied out would share its block, which Qt's own
    // (uninstrumented) growing races with in the sanitizer.
    std::vector<QByteArray> fReceived;
};

ChannelPeer::ChannelPeer(TSessionMgr& manager) : fManager(manager) {}

ChannelPeer::~ChannelPeer() {
    for (const auto& sink : fSinks) fManager.RemoveChannel(sink.get());
}

bool ChannelPeer::open(const QString& name, int timeoutMs) {
    auto sink = std::make_shared<TRecordingSink>();
    fSinks.insert(name, sink);
    if (!fManager.AddChannel(sink.get(), false, name, TSessionMsg::ePriority3, TSessionChannel::eNoSocket, 0))
        return false;
    return TestSupport::spinUntil([&] { return sink->number() != 0xFF; }, timeoutMs);
}

uchar ChannelPeer::number(const QString& name) const {
    const auto sink = fSinks.value(name);
    return sink ? sink->number() : 0xFF;
}

QList<QByteArray> ChannelPeer::received(const QString& name) const {
    const auto sink = fSinks.value(name);
    return sink ? sink->received() : QList<QByteArray>();
}

void ChannelPeer::clearReceived(const QString& name) {
    if (const auto sink = fSinks.value(name)) sink->clear();
}

bool ChannelPeer::send(const QString& name, const QByteArray& bytes, const TSessionScope& scope) {
    return fManager.SendData(number(name), bytes, scope);
}

TSessionScope ChannelPeer::others() const {
    return TSessionScope(&fManager, QFlags<TSessionScope::EUserScope>(14), fManager.GetMe().GetGroupID());
}

TSharingMgr& ChannelPeer::registry() { return *fManager.fSharingMgr; }

long ChannelPeer::id() const { return fManager.GetMe().GetFCID(); }

QString ChannelPeer::openContent(int type, const QString& context, const QString& name) {
    return fManager.fGroupMgr->Invoke(fManager.GetConfig().GetContentType(type), context,
                                      TContentItem::kContentShared, name);
}

bool ChannelPeer::setVariable(const QString& name, const QString& value) {
    const TSessionScope group(&fManager, TSessionScope::kUserScopeAll, fManager.GetMe().GetGroupID());
    return fManager.SetVariable(name, value, group, true);
}

}  // namespace Test
}  // namespace Meshtide
