#pragma once

#include <QObject>
#include <QString>

namespace Corlen {
namespace Utils {
namespace Credentials {

// The stored sign-in credentials; the sign-in window and the password notice
// read and write them through it.
class CredentialsManager : public QObject {
    Q_OBJECT
public:
    CredentialsManager(const QString& encryptedStorePath, const QString& storePath,
                       QObject* parent = nullptr);

    QString encryptedStorePath() const { return m_EncryptedStorePath; }
    QString storePath() const { return m_StorePath; }

private:
    QString m_EncryptedStorePath;
    QString m_StorePath;
};

}  // namespace Credentials
}  // namespace Utils
}  // namespace Corlen
