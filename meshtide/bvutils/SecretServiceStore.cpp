#include "meshtide/bvutils/SecretServiceStore.h"

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QMap>

namespace {

const QString kService = QStringLiteral("org.freedesktop.secrets");
const QString kServicePath = QStringLiteral("/org/freedesktop/secrets");
const QString kServiceInterface = QStringLiteral("org.freedesktop.Secret.Service");
const QString kCollectionInterface = QStringLiteral("org.freedesktop.Secret.Collection");
const QString kItemInterface = QStringLiteral("org.freedesktop.Secret.Item");
const QString kSessionInterface = QStringLiteral("org.freedesktop.Secret.Session");
const QString kPropertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString kNoObject = QStringLiteral("/");
// Long enough for a busy daemon, short enough that a hung one does not stall
// a request for long.
constexpr int kCallTimeoutMs = 5000;

using TAttributes = QMap<QString, QString>;

// The Secret Service's secret structure, (oayays).
struct TSecret {
    QDBusObjectPath fSession;
    QByteArray fParameters;
    QByteArray fValue;
    QString fContentType;
};

}  // namespace

Q_DECLARE_METATYPE(TSecret)

namespace {

QDBusArgument& operator<<(QDBusArgument& argument, const TSecret& secret) {
    argument.beginStructure();
    argument << secret.fSession << secret.fParameters << secret.fValue << secret.fContentType;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, TSecret& secret) {
    argument.beginStructure();
    argument >> secret.fSession >> secret.fParameters >> secret.fValue >> secret.fContentType;
    argument.endStructure();
    return argument;
}

void registerTypes() {
    static const bool registered = [] {
        qDBusRegisterMetaType<TSecret>();
        qDBusRegisterMetaType<TAttributes>();
        qDBusRegisterMetaType<QList<QDBusObjectPath>>();
        return true;
    }();
    Q_UNUSED(registered);
}

TAttributes attributesOf(const TSecureCredentialKey& key) {
    TAttributes attributes;
    attributes.insert(QStringLiteral("application"), QStringLiteral("meshtide"));
    attributes.insert(QStringLiteral("host"), key.fHost);
    attributes.insert(QStringLiteral("realm"), key.fRealm);
    attributes.insert(QStringLiteral("user"), key.fUser);
    attributes.insert(QStringLiteral("proxy"), key.fProxy ? QStringLiteral("1") : QStringLiteral("0"));
    return attributes;
}

// A plain session on the default collection, closed again when it ends.
// Plain means the secret crosses the user's own session bus unencrypted, as
// between the bus and any local client; it is never written anywhere.
class TSecretServiceSession {
public:
    TSecretServiceSession() : fBus(QDBusConnection::sessionBus()) {
        registerTypes();
        if (!fBus.isConnected()) {
            fError = QStringLiteral("no session bus");
            return;
        }
        QDBusMessage reply = call(kServicePath, kServiceInterface, QStringLiteral("OpenSession"),
                                  {QStringLiteral("plain"),
                                   QVariant::fromValue(QDBusVariant(QString()))});
        if (!ok(reply, 2)) return;
        fSession = qvariant_cast<QDBusObjectPath>(reply.arguments().at(1));

        reply = call(kServicePath, kServiceInterface, QStringLiteral("ReadAlias"),
                     {QStringLiteral("default")});
        if (!ok(reply, 1)) return;
        fCollection = qvariant_cast<QDBusObjectPath>(reply.arguments().at(0)).path();
        if (fCollection.isEmpty() || fCollection == kNoObject) {
            fError = QStringLiteral("the Secret Service has no default collection");
            return;
        }

        reply = call(fCollection, kPropertiesInterface, QStringLiteral("Get"),
                     {kCollectionInterface, QStringLiteral("Locked")});
        if (!ok(reply, 1)) return;
        if (qvariant_cast<QDBusVariant>(reply.arguments().at(0)).variant().toBool()) {
            fError = QStringLiteral("the default collection is locked");
            return;
        }
        fReady = true;
    }

    ~TSecretServiceSession() {
        if (!fSession.path().isEmpty() && fSession.path() != kNoObject) {
            call(fSession.path(), kSessionInterface, QStringLiteral("Close"), {});
        }
    }

    TSecretServiceSession(const TSecretServiceSession&) = delete;
    TSecretServiceSession& operator=(const TSecretServiceSession&) = delete;

    bool ready(QString& error) const {
        if (!fReady) error = fError;
        return fReady;
    }

    bool findItems(const TSecureCredentialKey& key, QList<QDBusObjectPath>& items) {
        const QDBusMessage reply =
            call(fCollection, kCollectionInterface, QStringLiteral("SearchItems"),
                 {QVariant::fromValue(attributesOf(key))});
        if (!ok(reply, 1)) return false;
        items = qdbus_cast<QList<QDBusObjectPath>>(reply.arguments().at(0));
        return true;
    }

    bool createItem(const TSecureCredentialKey& key, const QString& password) {
        QVariantMap properties;
        properties.insert(kItemInterface + QStringLiteral(".Label"),
                          QStringLiteral("Brevan HTTP credentials of %1 for %2 (%3)")
                              .arg(key.fUser, key.fHost, key.fRealm));
        properties.insert(kItemInterface + QStringLiteral(".Attributes"),
                          QVariant::fromValue(attributesOf(key)));
        const TSecret secret{fSession, QByteArray(), password.toUtf8(),
                             QStringLiteral("text/plain; charset=utf8")};
        const QDBusMessage reply =
            call(fCollection, kCollectionInterface, QStringLiteral("CreateItem"),
                 {properties, QVariant::fromValue(secret), true});
        if (!ok(reply, 2)) return false;
        // A prompt means the service wants the user first: nothing was kept.
        if (qvariant_cast<QDBusObjectPath>(reply.arguments().at(1)).path() != kNoObject) {
            fError = QStringLiteral("the Secret Service asked for a prompt");
            return false;
        }
        return true;
    }

    bool readSecret(const QDBusObjectPath& item, QString& password) {
        const QDBusMessage reply = call(item.path(), kItemInterface, QStringLiteral("GetSecret"),
                                        {QVariant::fromValue(fSession)});
        if (!ok(reply, 1)) return false;
        const TSecret secret = qdbus_cast<TSecret>(reply.arguments().at(0));
        password = QString::fromUtf8(secret.fValue);
        return true;
    }

    bool deleteItem(const QDBusObjectPath& item) {
        return ok(call(item.path(), kItemInterface, QStringLiteral("Delete"), {}), 1);
    }

    QString error() const { return fError; }

private:
    QDBusMessage call(const QString& path, const QString& interface, const QString& method,
                      const QVariantList& arguments) {
        QDBusMessage message = QDBusMessage::createMethodCall(kService, path, interface, method);
        message.setArguments(arguments);
        return fBus.call(message, QDBus::Block, kCallTimeoutMs);
    }

    bool ok(const QDBusMessage& reply, int arguments) {
        if (reply.type() == QDBusMessage::ErrorMessage) {
            fError = QStringLiteral("the Secret Service answered %1").arg(reply.errorName());
            return false;
        }
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < arguments) {
            fError = QStringLiteral("the Secret Service gave no usable answer");
            return false;
        }
        return true;
    }

    QDBusConnection fBus;
    QDBusObjectPath fSession;
    QString fCollection;
    QString fError;
    bool fReady = false;
};

}  // namespace

bool TSecretServiceStore::SetPassword(const TSecureCredentialKey& key, const QString& password,
                                      QString& error) {
    TSecretServiceSession session;
    if (!session.ready(error)) return false;
    if (session.createItem(key, password)) return true;
    error = session.error();
    return false;
}

namespace {

// The items filed under the key, through a session that is ready.
bool findItems(TSecretServiceSession& session, const TSecureCredentialKey& key,
               QList<QDBusObjectPath>& items, QString& error) {
    if (!session.ready(error)) return false;
    if (session.findItems(key, items)) return true;
    error = session.error();
    return false;
}

}  // namespace

bool TSecretServiceStore::GetPassword(const TSecureCredentialKey& key, QString& password,
                                      QString& error) {
    TSecretServiceSession session;
    QList<QDBusObjectPath> items;
    if (!findItems(session, key, items, error)) return false;
    password.clear();
    if (items.isEmpty()) return true;
    if (session.readSecret(items.first(), password)) return true;
    error = session.error();
    return false;
}

bool TSecretServiceStore::RemovePassword(const TSecureCredentialKey& key, QString& error) {
    TSecretServiceSession session;
    QList<QDBusObjectPath> items;
    if (!findItems(session, key, items, error)) return false;
    for (const QDBusObjectPath& item : items) {
        if (!session.deleteItem(item)) {
            error = session.error();
            return false;
        }
    }
    return true;
}
