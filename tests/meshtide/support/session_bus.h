#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace Meshtide {
namespace Test {

// A private D-Bus session bus for one test, optionally with a Secret Service
// (gnome-keyring, its login collection unlocked), both in a temporary folder.
// The process's session bus is pointed at it, so create it before anything
// uses D-Bus. Both programs are stopped by their process ids when it ends.
// A missing program fails the test that asked for it.
class SessionBus {
public:
    enum class EServices { eNone, eSecretService };

    explicit SessionBus(EServices services);
    ~SessionBus();

    SessionBus(const SessionBus&) = delete;
    SessionBus& operator=(const SessionBus&) = delete;

    // Both programs answer.
    bool isReady() const { return m_ready; }
    QString address() const { return m_address; }
    // The folder that holds the bus socket and the keyring files.
    QString folder() const { return m_dir.path(); }

private:
    bool startBus();
    bool startSecretService();

    QTemporaryDir m_dir;
    std::unique_ptr<QProcess> m_bus;
    std::unique_ptr<QProcess> m_keyring;
    QString m_address;
    bool m_ready = false;
};

}  // namespace Test
}  // namespace Meshtide
