#pragma once

#include <QString>

#include <sys/types.h>

namespace TestSupport {

// An X server of the test's own, for tests that talk to other X clients
// (the clipboard belongs to the server, and the suite's shared Xvfb serves
// other tests at the same moment). Xvfb picks a free display itself and
// tells it through a pipe; the server is stopped by its process id.
class PrivateXServer {
public:
    PrivateXServer();
    ~PrivateXServer();

    PrivateXServer(const PrivateXServer&) = delete;
    PrivateXServer& operator=(const PrivateXServer&) = delete;

    bool isRunning() const { return m_Pid > 0 && !m_Display.isEmpty(); }
    // ":N", empty when the server did not start.
    QString display() const { return m_Display; }
    // Points DISPLAY at this server and makes Qt use it without GL; call
    // before the application object exists.
    void useForQt() const;

private:
    pid_t m_Pid = -1;
    QString m_Display;
};

}  // namespace TestSupport
