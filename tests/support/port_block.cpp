#include "tests/support/port_block.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>
#include <QRandomGenerator>
#include <QString>

namespace TestSupport {

namespace {

constexpr int kLowest = 20000;
constexpr int kHighest = 32767;
constexpr int kBlocks = (kHighest - kLowest + 1) / PortBlock::kSize;

bool bindable(int type, int port) {
    const int fd = ::socket(AF_INET, type, 0);
    if (fd < 0) return false;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    const bool ok = ::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return ok;
}

bool blockIsFree(int first) {
    for (int port = first; port < first + PortBlock::kSize; ++port)
        if (!bindable(SOCK_DGRAM, port) || !bindable(SOCK_STREAM, port)) return false;
    return true;
}

}  // namespace

PortBlock::PortBlock() {
    // A random start spreads parallel processes over the range.
    const int start = static_cast<int>(QRandomGenerator::global()->bounded(kBlocks));
    for (int i = 0; i < kBlocks; ++i) {
        const int first = kLowest + ((start + i) % kBlocks) * kSize;
        const QString name =
            QDir::temp().filePath(QStringLiteral("pondrel-port-block-%1.lock").arg(first));
        const int fd = ::open(name.toLocal8Bit().constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
        if (fd < 0) continue;
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || !blockIsFree(first)) {
            ::close(fd);
            continue;
        }
        m_First = static_cast<unsigned short>(first);
        m_LockFd = fd;
        return;
    }
}

PortBlock::~PortBlock() {
    if (m_LockFd >= 0) ::close(m_LockFd);
}

unsigned short PortBlock::port(int offset) const {
    return static_cast<unsigned short>(m_First + offset);
}

}  // namespace TestSupport
