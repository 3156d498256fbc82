#pragma once

#include <QSize>
#include <QString>

#include <sys/types.h>

namespace TestSupport {

// An X server of the test's own, for tests that talk to other X clients
// (the clipboard belongs to the server, and the suite's shared Xvfb serves
// other tests at the same moment). Xvfb picks a free display itself and
// tells it through a pipe; the server is stopped by its process id.
class PrivateXServer {
public:
    struct Options {
        // Without it Xvfb resets whenever its last client leaves, losing the
        // pointer position and other server state between a test and a
        // helper program it runs.
        bool noReset = false;
        // A flat black root window instead of the stipple.
        bool blackRoot = false;
        QSize screenSize{1024, 768};
    };

    // A desktop that shows only what a case puts on it: a flat black root
    // that stays as it is between clients.
    static Options FlatDesktop() {
        Options options;
        options.noReset = true;
        options.blackRoot = true;
        return options;
    }

    PrivateXServer();
    explicit PrivateXServer(const Options& options);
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
