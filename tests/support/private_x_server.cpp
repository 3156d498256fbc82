#include "tests/support/private_x_server.h"

#include "tests/support/peer_groups.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

namespace TestSupport {
namespace {

constexpr int kStartTimeoutMs = 10000;

// Reads the display number Xvfb writes, up to its line end.
QString readDisplay(int fd) {
    std::string number;
    for (;;) {
        pollfd ready{fd, POLLIN, 0};
        if (poll(&ready, 1, kStartTimeoutMs) <= 0) return QString();
        char c = 0;
        if (read(fd, &c, 1) != 1) return QString();
        if (c == '\n') break;
        number += c;
    }
    return number.empty() ? QString() : QStringLiteral(":") + QString::fromStdString(number);
}

}  // namespace

PrivateXServer::PrivateXServer() : PrivateXServer(Options()) {}

PrivateXServer::PrivateXServer(const Options& options) {
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return;
    // The child inherits a copy without close-on-exec; everything it needs is
    // made before the fork.
    const int writeEnd = fcntl(fds[1], F_DUPFD, 3);
    const std::string fdText = std::to_string(writeEnd);
    const int devNull = open("/dev/null", O_WRONLY | O_CLOEXEC);
    const std::string screen = std::to_string(options.screenSize.width()) + "x" +
                               std::to_string(options.screenSize.height()) + "x24";
    std::vector<const char*> arguments{"Xvfb", "-displayfd", fdText.c_str(), "-screen", "0",
                                       screen.c_str(), "-nolisten", "tcp"};
    if (options.noReset) arguments.push_back("-noreset");
    if (options.blackRoot) arguments.push_back("-br");
    arguments.push_back(nullptr);
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid == 0) {
        PeerGroups::bindToParent(parent);
        if (devNull >= 0) {
            dup2(devNull, STDOUT_FILENO);
            dup2(devNull, STDERR_FILENO);
        }
        execvp("Xvfb", const_cast<char* const*>(arguments.data()));
        _exit(127);
    }
    close(writeEnd);
    close(fds[1]);
    if (devNull >= 0) close(devNull);
    if (pid > 0) {
        m_Pid = pid;
        m_Display = readDisplay(fds[0]);
    }
    close(fds[0]);
}

PrivateXServer::~PrivateXServer() {
    if (m_Pid <= 0) return;
    kill(m_Pid, SIGTERM);
    int status = 0;
    waitpid(m_Pid, &status, 0);
}

void PrivateXServer::useForQt() const {
    setenv("DISPLAY", m_Display.toLocal8Bit().constData(), 1);
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    setenv("QT_XCB_GL_INTEGRATION", "none", 1);
}

}  // namespace TestSupport
