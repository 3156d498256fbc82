#pragma once

#include <QByteArray>
#include <QString>

namespace Utils {

// The installation's credential key in its file: read when it is there, made
// once from random bytes when it is not, owner-only from the creating call
// on. An existing key that others could read is narrowed to its owner. A
// damaged key (a file of the wrong length) could never decrypt anything, so
// it is moved aside beside itself (suffix ".unreadable-<date>", never
// deleted) and a new one takes its place. The key is never logged.
class CredentialKeyFile {
public:
    static constexpr int kLength = 56;

    explicit CredentialKeyFile(const QString& path) : m_Path(path) {}

    // The key, or empty when the file can neither be read nor made.
    QByteArray load() const;

private:
    QByteArray make() const;

    QString m_Path;
};

}  // namespace Utils
