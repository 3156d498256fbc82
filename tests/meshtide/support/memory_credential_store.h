#pragma once

#include "meshtide/bvutils/SecureCredentialStore.h"
#include "meshtide/bvutils/ThreadLocks.h"

#include <QMap>
#include <QMutex>
#include <QStringList>

namespace Meshtide {
namespace Test {

// A secure store in memory, for tests of what goes into the store and what
// comes back. Can be switched to fail like a store that does not answer.
class MemoryCredentialStore : public VSecureCredentialStore {
public:
    static QString KeyText(const TSecureCredentialKey& key) {
        return QStringList{key.fHost, key.fRealm, key.fUser,
                           key.fProxy ? QStringLiteral("1") : QStringLiteral("0")}
            .join(QLatin1Char('\n'));
    }

    bool SetPassword(const TSecureCredentialKey& key, const QString& password,
                     QString& error) override {
        TMutexLocker lock(&fLock);
        if (fFailing) return fail(error);
        // A new node rather than Qt's assignment over the old password: the
        // old one ends in inline code, where the thread check sees its drop.
        fPasswords.remove(KeyText(key));
        fPasswords.insert(KeyText(key), password);
        return true;
    }

    bool GetPassword(const TSecureCredentialKey& key, QString& password, QString& error) override {
        TMutexLocker lock(&fLock);
        if (fFailing) return fail(error);
        password = fPasswords.value(KeyText(key));
        return true;
    }

    bool RemovePassword(const TSecureCredentialKey& key, QString& error) override {
        TMutexLocker lock(&fLock);
        if (fFailing) return fail(error);
        fPasswords.remove(KeyText(key));
        return true;
    }

    void SetFailing(bool failing) {
        TMutexLocker lock(&fLock);
        fFailing = failing;
    }

    QMap<QString, QString> Passwords() const {
        TMutexLocker lock(&fLock);
        return fPasswords;
    }

private:
    static bool fail(QString& error) {
        error = QStringLiteral("the test store is switched off");
        return false;
    }

    mutable QMutex fLock;
    QMap<QString, QString> fPasswords;
    bool fFailing = false;
};

}  // namespace Test
}  // namespace Meshtide
