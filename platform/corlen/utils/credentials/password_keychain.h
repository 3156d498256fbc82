#pragma once

#include <QString>

namespace Corlen {
namespace Utils {
namespace Credentials {

// Passwords in the desktop's Secret Service (through QtKeychain), one item
// per key under the program's service name. Each call waits for its answer.
class PasswordKeychain {
public:
    explicit PasswordKeychain(const QString& service) : m_Service(service) {}

    // A Secret Service runs on the session bus now; one that could only be
    // started on demand does not count, so a desktop without one keeps the
    // owner-only store rather than waiting on a service that never answers.
    static bool offered();

    QString service() const { return m_Service; }

    bool write(const QString& key, const QString& password) const;
    // False when the service holds nothing under the key or did not answer.
    bool read(const QString& key, QString& password) const;
    // True also when there was nothing to remove.
    bool remove(const QString& key) const;

private:
    QString m_Service;
};

}  // namespace Credentials
}  // namespace Utils
}  // namespace Corlen
