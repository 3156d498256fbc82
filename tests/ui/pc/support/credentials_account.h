#pragma once

#include <QTemporaryDir>

#include <memory>

#include "ovra/crypto/blowfish/blowfish.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/utils/credentials/credentials_manager.h"

namespace PondrelTest {

// A session whose credentials store holds one account with an entry of
// every kind (user names "sip-ann", "xmpp-ann", "cn=ann", "web-ann"; the
// passwords "<kind>-pw"), all of them offered in that order.
struct CredentialsAccount {
    CredentialsAccount() {
        cipher.Initialize(Ovra::Bytes(QByteArray(56, 'k').constData()), Ovra::Crypto::Blowfish::CFB);
        store = openStore();
        namespace Kind = Corlen::Utils::Credentials;
        using Corlen::Utils::Credentials::CredentialsData;
        Corlen::Utils::Credentials::UserCredentials record;
        record.setCredentials(Kind::Platform, CredentialsData(user, QStringLiteral("platform-pw")));
        record.setCredentials(Kind::Sip, CredentialsData(QStringLiteral("sip-ann"), QStringLiteral("sip-pw")));
        record.setCredentials(Kind::Xmpp, CredentialsData(QStringLiteral("xmpp-ann"), QStringLiteral("xmpp-pw")));
        record.setCredentials(Kind::Ldap, CredentialsData(QStringLiteral("cn=ann"), QStringLiteral("ldap-pw")));
        record.setCredentials(Kind::Meshtide, CredentialsData(QStringLiteral("web-ann"), QStringLiteral("web-pw")));
        store->addCredentials(record);
        store->setAvailableTypes({Kind::Sip, Kind::Xmpp, Kind::Platform, Kind::Ldap, Kind::Meshtide});
        session.setCredentialsManager(store.get());
    }

    // Another store over the same files, as the next start reads them.
    std::unique_ptr<Corlen::Utils::Credentials::CredentialsManager> openStore() {
        auto opened = std::make_unique<Corlen::Utils::Credentials::CredentialsManager>(
            dir.filePath(QStringLiteral("c.db")), dir.filePath(QStringLiteral("c.dat")), &cipher);
        opened->load();
        opened->m_UserUri = user;
        opened->setSavePassword(true);
        return opened;
    }
    Corlen::Utils::Credentials::CredentialsData storedEntry(Corlen::Utils::Credentials::Type kind) {
        return openStore()->getCredentials(user).getCredentials(kind);
    }

    const QString user = QStringLiteral("ann@example.com");
    QTemporaryDir dir;
    Ovra::Crypto::Blowfish cipher;
    std::unique_ptr<Corlen::Utils::Credentials::CredentialsManager> store;
    Corlen::Configuration::Config config;
    Corlen::Sessions::SessionManagerBase session{user, &config};
};

}  // namespace PondrelTest
