#pragma once

#include <QObject>
#include <QString>

namespace Corlen {
namespace Databases {

// The session's communication history, kept in an encrypted and a plain
// database file.
class Comms : public QObject {
    Q_OBJECT
public:
    Comms(const QString& encryptedPath, const QString& plainPath, QObject* parent = nullptr)
        : QObject(parent), m_EncryptedPath(encryptedPath), m_PlainPath(plainPath) {}

    QString encryptedPath() const { return m_EncryptedPath; }
    QString plainPath() const { return m_PlainPath; }

private:
    QString m_EncryptedPath;
    QString m_PlainPath;
};

}  // namespace Databases
}  // namespace Corlen
