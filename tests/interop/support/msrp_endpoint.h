#pragma once

#include <QJsonObject>

#include <functional>
#include <string>
#include <vector>

#include "tests/interop/support/peers.h"

namespace Interop {

// tests/interop/peers/msrp_endpoint.py on 127.0.0.1: an MSRP endpoint that
// validates every frame it receives, answers requests, sends what it is told
// and records frames and completed messages as JSON lines.
class MsrpEndpoint {
public:
    using Records = std::vector<QJsonObject>;

    explicit MsrpEndpoint(const std::string& name = "msrp-endpoint")
        : m_Process(QString::fromStdString(name)) {}

    // Passive: listening on port. Active (port 0): connects on command.
    bool start(unsigned short port, const std::string& path,
               const std::vector<std::string>& extra = {});
    // One command line; false when the endpoint is gone.
    bool command(const QJsonObject& command);
    // Connects to 127.0.0.1:port and waits until it is connected.
    bool connectTo(unsigned short port);
    // Sends a message to the peer at toPath over the newest connection.
    bool send(QJsonObject command);

    Records records() const;
    // Frames received ("in") or written ("out").
    Records frames(const char* direction) const;
    // Completed or aborted messages, and events ("connected", "closed" ...).
    Records events(const char* name) const;
    bool waitFor(const std::function<bool(const Records&)>& done, int deadlineMs = 20000) const;
    // Set once the endpoint found a frame that breaks RFC 4975 (it exits).
    std::string violation() const;

    const std::string& path() const { return m_Path; }
    TestSupport::PeerProcess& process() { return m_Process; }

private:
    TestSupport::PeerProcess m_Process;
    std::string m_RecordPath;
    std::string m_Path;
};

// A header's value in a recorded frame; empty when absent.
std::string header(const QJsonObject& frame, const std::string& name);

}  // namespace Interop
