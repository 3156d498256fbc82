#include "tests/ovra/net/socket_recorder.h"

#include <algorithm>

#include "ovra/events/signal.h"

namespace NetTest {

using Ovra::Events::Connect;

void SocketRecorder::watch(Ovra::Net::Tcp::SocketPtr& socket) {
    Connect(socket.sigConnected, this, &SocketRecorder::onConnected);
    Connect(socket.sigConnectFailed, this, &SocketRecorder::onConnectFailed);
    Connect(socket.sigDisconnected, this, &SocketRecorder::onDisconnected);
    Connect(socket.sigError, this, &SocketRecorder::onError);
    Connect(socket.sigDataReceived, this, &SocketRecorder::onData);
}

void SocketRecorder::onConnected(Ptr socket) {
    statusWhenConnected = socket->Status();
    events.push_back("connected");
}

void SocketRecorder::onConnectFailed(Ptr socket) {
    events.push_back("connect-failed");
    if (afterConnectFailed) afterConnectFailed(socket);
}

void SocketRecorder::onDisconnected(Ptr) { events.push_back("disconnected"); }

void SocketRecorder::onError(Ptr, int error) { events.push_back("error " + std::to_string(error)); }

void SocketRecorder::onData(Ptr socket, Ovra::Bytes bytes) {
    if (!bytes.isEmpty()) data.append(bytes.Ptr(), bytes.Length());
    ++pieces;
    if (afterData) afterData(socket);
}

bool SocketRecorder::saw(const std::string& event) const {
    return std::find(events.begin(), events.end(), event) != events.end();
}

}  // namespace NetTest
