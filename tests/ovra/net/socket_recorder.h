#pragma once

#include <functional>
#include <string>
#include <vector>

#include "ovra/events/object.h"
#include "ovra/net/qt/tcp_socket.h"

namespace NetTest {

// Records what a stream socket announces, in order: "connected",
// "connect-failed", "disconnected", "error <n>"; received bytes go to data.
class SocketRecorder : public Ovra::Events::Object {
public:
    using Ptr = Ovra::Net::Tcp::SocketPtr::Ptr;

    void watch(Ovra::Net::Tcp::SocketPtr& socket);

    void onConnected(Ptr socket);
    void onConnectFailed(Ptr socket);
    void onDisconnected(Ptr socket);
    void onError(Ptr socket, int error);
    void onData(Ptr socket, Ovra::Bytes data);

    bool saw(const std::string& event) const;

    std::vector<std::string> events;
    std::string data;
    int pieces = 0;
    // Status of the socket when sigConnected arrived.
    int statusWhenConnected = -1;
    // Runs after each recorded piece of data.
    std::function<void(Ptr&)> afterData;
    // Runs after each recorded connect failure.
    std::function<void(Ptr&)> afterConnectFailed;
};

}  // namespace NetTest
