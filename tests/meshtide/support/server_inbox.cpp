#include "tests/meshtide/support/server_inbox.h"

#include "meshtide/bvsession/SendQueues.h"
#include "meshtide/bvsession/SessionMgr.h"
#include "tests/meshtide/support/fake_conference_server.h"
#include "tests/meshtide/support/wire_params.h"
#include "tests/support/event_loop_runner.h"

#include <gtest/gtest.h>

#include <QJsonObject>

namespace Meshtide {
namespace Test {

namespace {

constexpr int kWaitMs = 20000;
// A sharing code no message uses: the server drops it.
constexpr int kMarker = 231;

// The connection's own commands: the transport sends them of itself.
bool IsTransportsOwn(int code) {
    switch (code) {
    case 1:                                       // connection id
    case 4: case 5: case 6: case 7:               // channels
    case 19: case 20: case 21:                    // channel data
    case 31: case 32: case 33: case 34: case 35: case 36:
    case 26: case 27: case 28:                    // UDP
    case 29:                                      // echo probe
    case 240:                                     // keep-alive
    case 243: case 244:                           // UDP probes
        return true;
    default:
        return false;
    }
}

bool IsMessageIn(const QJsonObject& e) {
    return e.value("event").toString() == "message" && e.value("dir").toString() == "in";
}

QByteArray ParamsOf(const QJsonObject& e) {
    return QByteArray::fromHex(e.value("fields").toObject().value("params").toString().toLatin1());
}

int CountOf(const FakeConferenceServer& server, const QString& event) {
    int count = 0;
    for (const QJsonObject& e : server.events()) count += e.value("event").toString() == event;
    return count;
}

}  // namespace

ServerInbox::ServerInbox(TSessionMgr& manager, FakeConferenceServer& server) : fManager(manager), fServer(server) {}

bool ServerInbox::sendMarker(int priority, bool namesPriority) {
    TSessionMsg marker(TSessionMsg::ECommands(kMarker), 128);
    marker.AddParam(quint32(fNextMarker++));
    marker.AddParam(quint8(priority));
    marker.AddParam(quint8(namesPriority ? 1 : 0));
    return fManager.SendMsg(marker, TSessionMsg::EPriorities(priority));
}

bool ServerInbox::hold() {
    if (!settle()) return false;
    const int held = CountOf(fServer, "held");
    if (!fServer.control(QJsonObject{{"cmd", "scenario"}, {"set", QJsonObject{{"posts", QJsonObject{{"hold", true}}}}}}))
        return false;
    // A post of its own that the server keeps: what follows waits behind it.
    if (!sendMarker(0, false) ||
        !TestSupport::spinUntil([&] { return CountOf(fServer, "held") > held; }, kWaitMs)) {
        ADD_FAILURE() << "no post was held";
        return false;
    }
    fHeld = true;
    return true;
}

bool ServerInbox::leaveRoomInQueues(qint64 least, qint64 most) {
    if (!fHeld && !hold()) return false;
    // The server takes a message of at most a mebibyte.
    constexpr int kLargest = (1 << 20) - 64;
    for (int round = 0; round < 1000; ++round) {
        const qint64 room = TSendQueues::kMaxBytes - fManager.GetOutgoingDataSize();
        if (room >= least && room <= most) return true;
        TSessionMsg filler(TSessionMsg::ECommands(kMarker), 128);
        const qint64 overhead = TSessionMsg::kHeaderSize;
        const qint64 wanted = room - (least + most) / 2 - overhead;
        if (wanted <= 0) break;
        filler.AddParam(QByteArray(int(qMin<qint64>(wanted, kLargest)), 'f'));
        if (!fManager.SendMsg(filler, TSessionMsg::ePriority0)) break;
    }
    ADD_FAILURE() << "the queues could not be filled to leave " << least << ".." << most << " bytes";
    return false;
}

bool ServerInbox::settle() {
    const bool held = fHeld;
    const quint32 last = fNextMarker + (held ? 7 : 0);
    if (held) {
        for (int priority = 7; priority >= 0; --priority)
            if (!sendMarker(priority, true)) return false;
        fHeld = false;
        if (!fServer.control(QJsonObject{{"cmd", "release"}})) return false;
    } else if (!sendMarker(0, false)) {
        ADD_FAILURE() << "the manager refused the marker: no connection";
        return false;
    }
    const QByteArray lastParams = Wire::u32(last);
    const bool arrived = TestSupport::spinUntil(
        [&] {
            const std::vector<QJsonObject> events = fServer.events();
            for (size_t i = fSettledTo; i < events.size(); ++i)
                if (IsMessageIn(events[i]) && events[i].value("code").toInt() == kMarker &&
                    ParamsOf(events[i]).startsWith(lastParams))
                    return true;
            return false;
        },
        kWaitMs);
    if (!arrived) {
        ADD_FAILURE() << "the server did not get what the manager sent";
        return false;
    }
    collect();
    return true;
}

void ServerInbox::collect() {
    const std::vector<QJsonObject> events = fServer.events();
    int pending = 0;
    for (size_t i = fSettledTo; i < events.size(); ++i) {
        const QJsonObject& e = events[i];
        if (!IsMessageIn(e)) continue;
        const int code = e.value("code").toInt();
        const QByteArray params = ParamsOf(e);
        if (code == kMarker) {
            // A marker of a held section names its priority for the
            // messages before it.
            if (params.size() >= 6 && params.at(5) == 1) {
                const int priority = quint8(params.at(4));
                for (int k = fPriorities.size() - pending; k < fPriorities.size(); ++k) fPriorities[k] = priority;
            }
            pending = 0;
            continue;
        }
        if (IsTransportsOwn(code)) continue;
        fReceived << Wire::entry(code, params);
        fPriorities << -1;
        ++pending;
    }
    fSettledTo = events.size();
}

bool ServerInbox::clear() {
    const bool settled = settle();
    fReceived.clear();
    fPriorities.clear();
    return settled;
}

QStringList ServerInbox::received() {
    settle();
    return fReceived;
}

bool ServerInbox::waitFor(int count) {
    if (TestSupport::spinUntil(
            [&] {
                collect();
                return fReceived.size() >= count;
            },
            kWaitMs))
        return true;
    ADD_FAILURE() << "the server received " << fReceived.size() << " messages, not " << count;
    return false;
}

TSessionMsg ServerInbox::message(const QString& entry) {
    TSessionMsg msg(TSessionMsg::ECommands(entry.section(':', 0, 0).toInt()), 128);
    msg.AddParam(QByteArray::fromHex(entry.section(':', 1).toLatin1()));
    return msg;
}

QList<TSessionMsg> ServerInbox::takeMessages() {
    QList<TSessionMsg> messages;
    for (const QString& entry : received()) messages << message(entry);
    fReceived.clear();
    fPriorities.clear();
    return messages;
}

QList<int> ServerInbox::priorities() {
    settle();
    return fPriorities;
}

}  // namespace Test
}  // namespace Meshtide
