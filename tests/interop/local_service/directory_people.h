#pragma once

#include <QList>
#include <QString>

namespace LocalService {

// A person of the sample directory: names in several scripts, with
// numbers and addresses to search for.
struct Person {
    const char* uid;
    const char* givenName;
    const char* surname;
    const char* mail;
    const char* phone;
    const char* city;
};

// How a user of the local service is named wherever it is listed: "Bob
// Local", bob@example.test.
struct UserNames {
    QString given;
    QString surname;
    QString mail;
};
UserNames userNames(const QString& user);

// A few dozen people of the sample directory.
const QList<Person>& directoryPeople();

// The directory entries of the people, and of each user (uid, name,
// password, the SIP account's name as the number and, as a labeledURI,
// "xmpp:USER@XMPPDOMAIN"; the user may bind as
// "uid=USER,ou=people,dc=example,dc=test").
QString directoryLdif(const QList<QPair<QString, QString>>& users, const QString& xmppDomain);

}  // namespace LocalService
