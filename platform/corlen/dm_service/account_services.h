#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace Corlen {
namespace DmService {

// What an account's device-management document says: the services the
// account has, where they are, and the account's feature settings. A
// service the document does not name is absent (std::nullopt). Each
// service's `user` is its own user part; empty means the name the user
// typed at sign-in. Passwords are never part of it: the typed password
// signs in to every service.
//
// New services and fields are added here as members with defaults, so a
// reader of today's fields keeps working.
struct AccountServices {
    // SIP registrar and outbound proxy; hosts are names or IP literals,
    // a port of 0 is the transport's default.
    struct Sip {
        QString registrar;
        quint16 registrarPort = 0;
        QString proxy;  // empty: requests go to the registrar
        quint16 proxyPort = 0;
        QString transport = QStringLiteral("udp");  // "udp", "tcp" or "tls"
        QString domain;  // of the user's address; the registrar's host when empty
        QString user;
        // The user's line is shared with other devices: its appearances
        // are followed (call-info).
        bool sharedLine = false;
    };
    struct Xmpp {
        QString server;
        quint16 port = 5222;
        QString domain;  // of the user's JID; the server when empty
        QString user;
        QString conferenceDomain;  // the multi-user chat service; empty without rooms
    };
    // The corporate directory. `bindDn` may hold "%u", replaced by the
    // directory's user part; empty binds anonymously. `attributes` maps a
    // contact field ("displayName", "email" ...) to the directory's attribute.
    struct Directory {
        QString uri;  // "ldap://127.0.0.1:389/" or "ldaps://..."
        QString base;
        QString bindDn;
        QString user;
        QHash<QString, QString> attributes;
    };
    // The collaboration conference server and the user's own room on it.
    struct Conference {
        QString server;  // "http://127.0.0.1:8080/" or "https://..."
        QString myRoomSession;  // empty without an own room
        QString user;
    };
    struct VoiceMail {
        QString accessNumber;
        QString messageSummaryAccount;  // the SIP address whose message summary is watched
    };
    struct Emergency {
        QString verificationUrl;
    };

    int version = 0;
    QString displayName;
    std::optional<Sip> sip;
    std::optional<Xmpp> xmpp;
    std::optional<Directory> directory;
    std::optional<Conference> conference;
    std::optional<VoiceMail> voiceMail;
    std::optional<Emergency> emergency;
    // Users whose lines the account watches (team telephony), as SIP addresses.
    QStringList monitoredUsers;
    // For an assistant: the executives it serves and calls for.
    QStringList executives;
    // The account's feature settings, by the name of the setting: a bool,
    // a number, a text or a list of texts each.
    QVariantHash features;
};

}  // namespace DmService
}  // namespace Corlen
