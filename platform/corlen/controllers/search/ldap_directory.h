#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <atomic>

#include "platform/corlen/controllers/search/search_controller.h"

namespace Corlen {
namespace Controllers {
namespace Search {

// One query of a corporate LDAP directory, run on the calling thread with a
// connection of its own (the controller runs it on a worker).
class LdapDirectory {
public:
    struct Settings {
        QString url;     // "ldap://127.0.0.1:389/" or "ldaps://..."
        QString baseDn;
        QString bindDn;  // empty: anonymous
        QString password;
        int timeLimitMs = 10000;
        int sizeLimit = 100;  // entries at most, asked of the server and kept
        // The authorities a server's certificate must chain to (a PEM file);
        // empty: the system's.
        QString caFile;
        // Field to attribute, where the directory differs from the usual
        // (see LdapAttributes).
        QHash<QString, QString> attributes;
    };
    struct Outcome {
        bool ok = false;
        int code = 0;   // the library's result code when not ok
        QString error;  // the library's text when not ok
        QList<ContactSearchFields> hits;
    };

    explicit LdapDirectory(const Settings& settings) : m_Settings(settings) {}

    // Ends early, abandoning the query, once cancelled reads true.
    Outcome search(const QString& query, const std::atomic<bool>* cancelled = nullptr) const;

    // A password goes only over ldaps:// or to this machine. An ldap://
    // query asks for StartTLS first and goes on in the clear only where the
    // server declines it; a certificate that does not verify ends the query.
    static bool mayCarryPassword(const QString& url);

private:
    Settings m_Settings;
};

}  // namespace Search
}  // namespace Controllers
}  // namespace Corlen
