#pragma once

#include "tests/support/peer_process.h"

#include <QString>

#include <memory>

class QTemporaryDir;

namespace TestSupport {

// A peer whose one configuration serves every case of a test executable
// (squid, lighttpd, nginx serving fixed content). Under ctest a fixture's
// setup test starts it once, detached and bounded in time, and writes its
// state file; the cases read that file; the cleanup test stops it by its
// process id. A case run without a state file starts one for itself.
//
// Cases run side by side on one shared peer, so each uses paths of its own
// and reads only its own lines of the peer's logs.
class SharedPeer {
public:
    struct TState {
        quint16 port = 0;
        qint64 pid = 0;
        qint64 wrapperPid = 0;
        QString folder;
    };

    // The peers are known by name (peer_recipes.h).
    // For a case: the fixture's peer, or one of its own when no state file
    // exists. isReady() is false, with error(), when neither is there.
    explicit SharedPeer(const QString& name);
    ~SharedPeer();
    SharedPeer(const SharedPeer&) = delete;
    SharedPeer& operator=(const SharedPeer&) = delete;

    bool isReady() const { return m_ready; }
    bool isOwn() const { return m_own != nullptr; }
    const TState& state() const { return m_state; }
    QString error() const { return m_error; }

    // The fixture's two steps, run by the pondrel_peer tool. The state file
    // of a peer is per test executable.
    static bool Setup(const QString& executable, const QString& name, int lifetimeSeconds,
                      QString& error);
    static bool Cleanup(const QString& executable, const QString& name, QString& error);

    static QString StateFile(const QString& executable, const QString& name);
    // The running executable's file name.
    static QString CurrentExecutable();

private:
    static bool Launch(const QString& name, const QString& folder, int lifetimeSeconds,
                       PeerProcess& process, QString& error);

    TState m_state;
    std::unique_ptr<PeerProcess> m_own;
    std::unique_ptr<QTemporaryDir> m_ownFolder;
    QString m_error;
    bool m_ready = false;
};

}  // namespace TestSupport
