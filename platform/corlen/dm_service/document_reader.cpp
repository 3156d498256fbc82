#include "platform/corlen/dm_service/document_reader.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QRegularExpression>
#include <QSet>
#include <QUrl>

#include <cmath>
#include <functional>

#include "trust/peer_json.h"

namespace Corlen {
namespace DmService {

namespace {

constexpr int kMaxTextLength = 2048;
constexpr int kMaxListLength = 1000;

// A host name or an IP literal; nothing that could change the address it
// ends up in (no user part, path, parameter or white space).
bool isHost(const QString& host) {
    if (host.isEmpty() || host.size() > 253) return false;
    if (!QHostAddress(host).isNull()) return true;
    static const QRegularExpression name(
        QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?(\\.[A-Za-z0-9]([A-Za-z0-9-]*[A-Za-z0-9])?)*\\z"));
    return name.match(host).hasMatch();
}

// "sip:user@host" with nothing that would change a request built from it.
bool isSipAddress(const QString& text) {
    static const QRegularExpression form(QStringLiteral("^sips?:[^\\s@<>\";:]+@([^\\s@<>\";:]+)\\z"));
    const QRegularExpressionMatch match = form.match(text);
    return match.hasMatch() && isHost(match.captured(1));
}

bool hasControl(const QString& text) {
    for (const QChar c : text)
        if (c.category() == QChar::Other_Control) return true;
    return false;
}

// One JSON object of the document, read key by key. The first fault is
// the one reported; keys nobody asked for are collected as ignored.
class ObjectReader {
public:
    ObjectReader(const QJsonObject& object, const QString& path, DocumentReading& reading)
        : m_Object(object), m_Path(path), m_Reading(reading) {}

    ~ObjectReader() {
        for (auto it = m_Object.begin(); it != m_Object.end(); ++it)
            if (!m_Asked.contains(it.key())) m_Reading.ignoredKeys << where(it.key());
    }

    bool failed() const { return !m_Reading.error.isEmpty(); }

    bool has(const QString& key) {
        m_Asked.insert(key);
        return m_Object.contains(key);
    }

    QString where(const QString& key) const { return m_Path.isEmpty() ? key : m_Path + '.' + key; }

    void fail(const QString& key, const QString& what) {
        if (!failed()) m_Reading.error = where(key) + QStringLiteral(": ") + what;
    }

    bool flag(const QString& key) {
        if (!has(key)) return false;
        const QJsonValue value = m_Object.value(key);
        if (!value.isBool()) fail(key, QStringLiteral("not true or false"));
        return value.toBool();
    }
    QString text(const QString& key, bool required = false) {
        if (!has(key)) {
            if (required) fail(key, QStringLiteral("missing"));
            return QString();
        }
        const QJsonValue value = m_Object.value(key);
        if (!value.isString()) {
            fail(key, QStringLiteral("not a text"));
            return QString();
        }
        const QString result = value.toString().trimmed();
        if (result.size() > kMaxTextLength)
            fail(key, QStringLiteral("longer than %1 characters").arg(kMaxTextLength));
        else if (hasControl(result))
            fail(key, QStringLiteral("holds a control character"));
        else if (required && result.isEmpty())
            fail(key, QStringLiteral("empty"));
        return result;
    }

    // A user part or another name that goes into addresses as it is.
    QString name(const QString& key) {
        const QString result = text(key);
        static const QRegularExpression bad(QStringLiteral("[\\s@:;/<>\"\\\\]"));
        if (result.contains(bad)) fail(key, QStringLiteral("not a plain name"));
        return result;
    }

    QString host(const QString& key, bool required = false) {
        const QString result = text(key, required);
        if (!result.isEmpty() && !isHost(result)) fail(key, QStringLiteral("not a host name or address"));
        return result;
    }

    // "host", "host:port", "[v6]" or "[v6]:port".
    void hostAndPort(const QString& key, bool required, QString& host, quint16& port) {
        const QString value = text(key, required);
        if (value.isEmpty()) return;
        static const QRegularExpression form(
            QStringLiteral("^(?:\\[([0-9A-Fa-f:.]+)\\]|([^:\\[\\]]+))(?::([0-9]{1,5}))?\\z"));
        const QRegularExpressionMatch match = form.match(value);
        const QString found = match.hasMatch() ? match.captured(1) + match.captured(2) : QString();
        const uint number = match.captured(3).toUInt();
        if (!isHost(found) || number > 65535 || (!match.captured(3).isEmpty() && number == 0)) {
            fail(key, QStringLiteral("not a host with an optional port"));
            return;
        }
        host = found;
        port = quint16(number);
    }

    quint16 port(const QString& key, quint16 fallback) {
        if (!has(key)) return fallback;
        const QJsonValue value = m_Object.value(key);
        const double number = value.toDouble(-1);
        if (!value.isDouble() || number < 1 || number > 65535 || std::floor(number) != number) {
            fail(key, QStringLiteral("not a port number"));
            return fallback;
        }
        return quint16(number);
    }

    // A URL of one of the schemes, with a host.
    QString url(const QString& key, const QStringList& schemes, bool required) {
        const QString value = text(key, required);
        if (value.isEmpty()) return value;
        const QUrl url(value, QUrl::StrictMode);
        if (!url.isValid() || !schemes.contains(url.scheme().toLower()) || !isHost(url.host()))
            fail(key, QStringLiteral("not a %1 address").arg(schemes.join(QStringLiteral(" or "))));
        return value;
    }

    QStringList texts(const QString& key) {
        if (!has(key)) return {};
        const QJsonValue value = m_Object.value(key);
        QStringList result;
        if (!value.isArray() || value.toArray().size() > kMaxListLength) {
            fail(key, QStringLiteral("not a list of texts"));
            return result;
        }
        for (const QJsonValue item : value.toArray()) {
            const QString entry = item.toString().trimmed();
            if (!item.isString() || entry.size() > kMaxTextLength || hasControl(entry)) {
                fail(key, QStringLiteral("not a list of texts"));
                return {};
            }
            result << entry;
        }
        return result;
    }

    // A section: absent, or an object read by the function.
    template <typename T>
    std::optional<T> section(const QString& key, const std::function<T(ObjectReader&)>& readSection) {
        if (!has(key)) return std::nullopt;
        const QJsonValue value = m_Object.value(key);
        if (!value.isObject()) {
            fail(key, QStringLiteral("not an object"));
            return std::nullopt;
        }
        ObjectReader inner(value.toObject(), where(key), m_Reading);
        return readSection(inner);
    }

    const QJsonObject& object() const { return m_Object; }
    void askedAll() {
        for (auto it = m_Object.begin(); it != m_Object.end(); ++it) m_Asked.insert(it.key());
    }

private:
    QJsonObject m_Object;
    QString m_Path;
    DocumentReading& m_Reading;
    QSet<QString> m_Asked;
};

const QStringList kWebSchemes{QStringLiteral("http"), QStringLiteral("https")};

AccountServices::Sip readSip(ObjectReader& r) {
    AccountServices::Sip sip;
    r.hostAndPort(QStringLiteral("registrar"), true, sip.registrar, sip.registrarPort);
    r.hostAndPort(QStringLiteral("proxy"), false, sip.proxy, sip.proxyPort);
    if (r.has(QStringLiteral("transport"))) {
        sip.transport = r.text(QStringLiteral("transport")).toLower();
        if (sip.transport != QLatin1String("udp") && sip.transport != QLatin1String("tcp") &&
            sip.transport != QLatin1String("tls"))
            r.fail(QStringLiteral("transport"), QStringLiteral("not udp, tcp or tls"));
    }
    sip.domain = r.host(QStringLiteral("domain"));
    sip.user = r.name(QStringLiteral("user"));
    sip.sharedLine = r.flag(QStringLiteral("sharedLine"));
    return sip;
}

AccountServices::Xmpp readXmpp(ObjectReader& r) {
    AccountServices::Xmpp xmpp;
    xmpp.server = r.host(QStringLiteral("server"), true);
    xmpp.port = r.port(QStringLiteral("port"), xmpp.port);
    xmpp.domain = r.host(QStringLiteral("domain"));
    xmpp.user = r.name(QStringLiteral("user"));
    xmpp.conferenceDomain = r.host(QStringLiteral("conferenceDomain"));
    return xmpp;
}

AccountServices::Directory readDirectory(ObjectReader& r) {
    AccountServices::Directory directory;
    directory.uri = r.url(QStringLiteral("uri"), {QStringLiteral("ldap"), QStringLiteral("ldaps")}, true);
    directory.base = r.text(QStringLiteral("base"), true);
    directory.bindDn = r.text(QStringLiteral("bindDn"));
    directory.user = r.name(QStringLiteral("user"));
    const auto attributes = r.section<QHash<QString, QString>>(
        QStringLiteral("attributes"), [](ObjectReader& fields) {
            QHash<QString, QString> names;
            static const QRegularExpression attribute(QStringLiteral("^[A-Za-z][A-Za-z0-9-]*\\z"));
            for (const QString& field : fields.object().keys()) {
                const QString value = fields.text(field, true);
                if (!value.isEmpty() && !attribute.match(value).hasMatch())
                    fields.fail(field, QStringLiteral("not an attribute name"));
                names.insert(field, value);
            }
            return names;
        });
    if (attributes) directory.attributes = *attributes;
    return directory;
}

AccountServices::Conference readConference(ObjectReader& r) {
    AccountServices::Conference conference;
    conference.server = r.url(QStringLiteral("server"), kWebSchemes, true);
    conference.myRoomSession = r.name(QStringLiteral("myRoomSession"));
    conference.user = r.name(QStringLiteral("user"));
    return conference;
}

AccountServices::VoiceMail readVoiceMail(ObjectReader& r) {
    AccountServices::VoiceMail voiceMail;
    voiceMail.accessNumber = r.text(QStringLiteral("accessNumber"));
    static const QRegularExpression dialable(QStringLiteral("^[0-9*#+]*\\z"));
    if (!dialable.match(voiceMail.accessNumber).hasMatch())
        r.fail(QStringLiteral("accessNumber"), QStringLiteral("not a number to dial"));
    voiceMail.messageSummaryAccount = r.text(QStringLiteral("messageSummaryAccount"));
    if (!voiceMail.messageSummaryAccount.isEmpty() && !isSipAddress(voiceMail.messageSummaryAccount))
        r.fail(QStringLiteral("messageSummaryAccount"), QStringLiteral("not a SIP address"));
    return voiceMail;
}

AccountServices::Emergency readEmergency(ObjectReader& r) {
    AccountServices::Emergency emergency;
    emergency.verificationUrl = r.url(QStringLiteral("verificationUrl"), kWebSchemes, true);
    return emergency;
}

// Feature values are scalars or lists of texts; what each one means is
// the configuration's to say.
QVariantHash readFeatures(ObjectReader& r) {
    QVariantHash features;
    for (auto it = r.object().begin(); it != r.object().end(); ++it) {
        const QJsonValue value = it.value();
        if (value.isBool() || value.isDouble()) {
            features.insert(it.key(), value.toVariant());
        } else if (value.isString()) {
            features.insert(it.key(), r.text(it.key()));
        } else if (value.isArray()) {
            features.insert(it.key(), r.texts(it.key()));
        } else {
            r.fail(it.key(), QStringLiteral("not a flag, number, text or list of texts"));
        }
    }
    r.askedAll();
    return features;
}

void readAccount(ObjectReader& top, AccountServices& account) {
    if (!top.has(QStringLiteral("version"))) {
        top.fail(QStringLiteral("version"), QStringLiteral("missing"));
        return;
    }
    const QJsonValue version = top.object().value(QStringLiteral("version"));
    const double number = version.toDouble(-1);
    if (!version.isDouble() || number != std::floor(number)) {
        top.fail(QStringLiteral("version"), QStringLiteral("not a whole number"));
        return;
    }
    if (number != DocumentReader::kVersion) {
        top.fail(QStringLiteral("version"),
                 QStringLiteral("unknown version %1 (this client reads version %2)")
                     .arg(number, 0, 'f', 0)
                     .arg(DocumentReader::kVersion));
        top.askedAll();
        return;
    }
    account.version = DocumentReader::kVersion;
    account.displayName = top.text(QStringLiteral("displayName"));
    top.section<bool>(QStringLiteral("services"), [&account](ObjectReader& services) {
        account.sip = services.section<AccountServices::Sip>(QStringLiteral("sip"), readSip);
        account.xmpp = services.section<AccountServices::Xmpp>(QStringLiteral("xmpp"), readXmpp);
        account.directory =
            services.section<AccountServices::Directory>(QStringLiteral("directory"), readDirectory);
        account.conference =
            services.section<AccountServices::Conference>(QStringLiteral("conference"), readConference);
        account.voiceMail =
            services.section<AccountServices::VoiceMail>(QStringLiteral("voiceMail"), readVoiceMail);
        account.emergency =
            services.section<AccountServices::Emergency>(QStringLiteral("emergency"), readEmergency);
        return true;
    });
    account.monitoredUsers = top.texts(QStringLiteral("monitoredUsers"));
    for (const QString& user : qAsConst(account.monitoredUsers))
        if (!isSipAddress(user)) top.fail(QStringLiteral("monitoredUsers"), user + QStringLiteral(" is not a SIP address"));
    account.executives = top.texts(QStringLiteral("executives"));
    for (const QString& executive : qAsConst(account.executives))
        if (!isSipAddress(executive))
            top.fail(QStringLiteral("executives"), executive + QStringLiteral(" is not a SIP address"));
    const auto features = top.section<QVariantHash>(QStringLiteral("features"), readFeatures);
    if (features) account.features = *features;
}

}  // namespace

DocumentReading DocumentReader::read(const QByteArray& document) {
    DocumentReading reading;
    QString why;
    const QJsonDocument json = Trust::PeerJson::read(document, &why);
    if (json.isNull()) {
        reading.error = QStringLiteral("not a JSON document (%1)").arg(why);
        return reading;
    }
    if (!json.isObject()) {
        reading.error = QStringLiteral("not a JSON object");
        return reading;
    }
    AccountServices account;
    {
        ObjectReader top(json.object(), QString(), reading);
        readAccount(top, account);
    }
    if (!reading.error.isEmpty()) {
        reading.ignoredKeys.clear();
        return reading;
    }
    reading.account = account;
    return reading;
}

}  // namespace DmService
}  // namespace Corlen
