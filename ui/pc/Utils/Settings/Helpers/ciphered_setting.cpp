#include "ui/pc/Utils/Settings/Helpers/ciphered_setting.h"

#include <QByteArray>
#include <QCoreApplication>

#include "ovra/core/log.h"
#include "ovra/crypto/blowfish/blowfish.h"
#include "ui/pc/application.h"

OVRA_LOG_SOURCE("ui/pc/Utils/Settings/Helpers/ciphered_setting")

namespace Utils {
namespace Settings {

namespace {

// Marks a value this installation's key wrote: any other key gives other
// bytes here.
const QByteArray kTag = QByteArrayLiteral("pondrel-ciphered:");

const Ovra::Crypto::Blowfish* programCipher() {
    const auto* app = qobject_cast<const Application*>(QCoreApplication::instance());
    return app ? &app->getCredentialCipher() : nullptr;
}

Ovra::Bytes bytesOf(const QByteArray& data) {
    return Ovra::Bytes::Copy(data.constData(), data.size());
}

}  // namespace

CipheredSetting::CipheredSetting(Corlen::Settings::SettingsType scope, const QString& key)
    : m_Scope(scope), m_Key(key) {}

QString CipheredSetting::read() const {
    const QByteArray stored =
        QByteArray::fromBase64(Corlen::Settings(m_Scope).value(m_Key).toString().toLatin1());
    const Ovra::Crypto::Blowfish* cipher = programCipher();
    if (stored.isEmpty() || !cipher) return QString();
    const Ovra::Bytes plain = cipher->Decrypt(bytesOf(stored));
    if (plain.isNull()) return QString();
    const QByteArray text(plain.Ptr(), static_cast<int>(plain.Length()));
    if (!text.startsWith(kTag)) return QString();
    return QString::fromUtf8(text.mid(kTag.size()));
}

bool CipheredSetting::write(const QString& text) const {
    if (text.isEmpty()) {
        Corlen::Settings(m_Scope).setValue(m_Key, QString());
        return true;
    }
    const Ovra::Crypto::Blowfish* cipher = programCipher();
    const Ovra::Bytes encrypted =
        cipher ? cipher->Encrypt(bytesOf(kTag + text.toUtf8())) : Ovra::Bytes();
    if (encrypted.isNull()) {
        OVRA_ERROR << "No credential key: " << m_Key << " is not stored";
        return false;
    }
    const QByteArray data(encrypted.Ptr(), static_cast<int>(encrypted.Length()));
    Corlen::Settings(m_Scope).setValue(m_Key, QString::fromLatin1(data.toBase64()));
    return true;
}

}  // namespace Settings
}  // namespace Utils
