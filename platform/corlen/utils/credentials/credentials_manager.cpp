#include "platform/corlen/utils/credentials/credentials_manager.h"

namespace Corlen {
namespace Utils {
namespace Credentials {

CredentialsManager::CredentialsManager(const QString& encryptedStorePath,
                                       const QString& storePath, QObject* parent)
    : QObject(parent), m_EncryptedStorePath(encryptedStorePath), m_StorePath(storePath) {}

}  // namespace Credentials
}  // namespace Utils
}  // namespace Corlen
