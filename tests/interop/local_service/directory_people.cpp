#include "tests/interop/local_service/directory_people.h"

#include <QPair>

#include "tests/support/slapd_peer.h"

namespace LocalService {

namespace {

QString personEntry(const QString& uid, const QString& given, const QString& surname, const QString& mail,
                    const QString& phone, const QString& city, const QString& password,
                    const QString& imAddress = QString()) {
    using TestSupport::Slapd;
    QString entry = Slapd::attribute(QStringLiteral("dn"),
                                     QStringLiteral("uid=%1,%2").arg(uid, QLatin1String(Slapd::kPeopleDn)));
    entry += QStringLiteral("objectClass: inetOrgPerson\n");
    entry += Slapd::attribute(QStringLiteral("uid"), uid);
    entry += Slapd::attribute(QStringLiteral("cn"), given + ' ' + surname);
    entry += Slapd::attribute(QStringLiteral("givenName"), given);
    entry += Slapd::attribute(QStringLiteral("sn"), surname);
    entry += Slapd::attribute(QStringLiteral("displayName"), given + ' ' + surname);
    if (!mail.isEmpty()) entry += Slapd::attribute(QStringLiteral("mail"), mail);
    if (!phone.isEmpty()) entry += Slapd::attribute(QStringLiteral("telephoneNumber"), phone);
    if (!city.isEmpty()) entry += Slapd::attribute(QStringLiteral("l"), city);
    if (!imAddress.isEmpty())
        entry += Slapd::attribute(QStringLiteral("labeledURI"), QStringLiteral("xmpp:") + imAddress);
    if (!password.isEmpty()) entry += Slapd::attribute(QStringLiteral("userPassword"), password);
    return entry + '\n';
}

}  // namespace

UserNames userNames(const QString& user) {
    QString given = user;
    if (!given.isEmpty()) given[0] = given[0].toUpper();
    return {given, QStringLiteral("Local"), user + QStringLiteral("@example.test")};
}

const QList<Person>& directoryPeople() {
    static const QList<Person> people{
        {"ann.example", "Ann", "Example", "ann@example.test", "+44 20 7946 0001", "London"},
        {"ben.sample", "Ben", "Sample", "ben@example.test", "+44 20 7946 0002", "London"},
        {"cid.third", "Cid", "Third", "cid@example.test", "+1 555 0100", "Boston"},
        {"dora.north", "Dora", "North", "dora.north@example.test", "+1 555 0101", "Chicago"},
        {"eve.stone", "Eve", "Stone", "eve.stone@example.test", "+1 555 0102", "Denver"},
        {"finn.walker", "Finn", "Walker", "finn@example.test", "+353 1 555 0103", "Dublin"},
        {"grace.hill", "Grace", "Hill", "grace.hill@example.test", "+61 2 5550 0104", "Sydney"},
        {"jose.alvarez", "José", "Álvarez", "jose.alvarez@example.test", "+34 91 555 0105", "Madrid"},
        {"zoe.bronte", "Zoë", "Brontë", "zoe.bronte@example.test", "+44 113 496 0106", "Leeds"},
        {"francois.lefevre", "François", "Lefèvre", "francois.lefevre@example.test", "+33 1 55 50 01 07",
         "Paris"},
        {"jurgen.muller", "Jürgen", "Müller", "juergen.mueller@example.test", "+49 30 5550 0108", "Berlin"},
        {"soren.kjaer", "Søren", "Kjær", "soren.kjaer@example.test", "+45 55 50 01 09", "København"},
        {"agnieszka.wojcik", "Agnieszka", "Wójcik", "agnieszka.wojcik@example.test", "+48 22 555 0110", "Kraków"},
        {"ines.goncalves", "Inês", "Gonçalves", "ines.goncalves@example.test", "+351 21 555 0111", "Lisboa"},
        {"ozlem.yilmaz", "Özlem", "Yılmaz", "ozlem.yilmaz@example.test", "+90 212 555 0112", "İstanbul"},
        {"noemi.szabo", "Noémi", "Szabó", "noemi.szabo@example.test", "+36 1 555 0113", "Budapest"},
        {"taro.yamada", "太郎", "山田", "taro.yamada@example.test", "+81 3 5550 0114", "東京"},
        {"hanako.suzuki", "花子", "鈴木", "hanako.suzuki@example.test", "+81 6 5550 0115", "大阪"},
        {"fang.wang", "芳", "王", "fang.wang@example.test", "+86 10 5550 0116", "北京"},
        {"wei.li", "伟", "李", "wei.li@example.test", "+86 21 5550 0117", "上海"},
        {"minjun.kim", "민준", "김", "minjun.kim@example.test", "+82 2 555 0118", "서울"},
        {"seoyeon.park", "서연", "박", "seoyeon.park@example.test", "+82 51 555 0119", "부산"},
        {"ivan.petrov", "Иван", "Петров", "ivan.petrov@example.test", "+7 495 555 0120", "Москва"},
        {"olena.kovalenko", "Олена", "Коваленко", "olena.kovalenko@example.test", "+380 44 555 0121", "Київ"},
        {"nikos.papadopoulos", "Νίκος", "Παπαδόπουλος", "nikos.p@example.test", "+30 21 0555 0122", "Αθήνα"},
        {"omar.haddad", "عمر", "حداد", "omar.haddad@example.test", "+961 1 555 0123", "بيروت"},
        {"noa.levi", "נועה", "לוי", "noa.levi@example.test", "+972 3 555 0124", "תל אביב"},
        {"priya.sharma", "प्रिया", "शर्मा", "priya.sharma@example.test", "+91 22 5550 0125", "मुंबई"},
        {"room.3", "Meeting Room", "3", "room3@example.test", "+1 555 0126", "Boston"},
        {"lab.42", "Lab", "42", "lab42@example.test", "+1 555 0142", "Denver"},
        {"help.desk", "Help", "Desk", "helpdesk@example.test", "+1 555 0199", "Chicago"},
        {"anna.o.brien", "Anna", "O'Brien", "anna.obrien@example.test", "+353 21 555 0127", "Cork"},
    };
    return people;
}

QString directoryLdif(const QList<QPair<QString, QString>>& users, const QString& xmppDomain) {
    QString ldif;
    for (const auto& user : users) {
        const UserNames names = userNames(user.first);
        // The user's number is the SIP account's name: the SIP server routes
        // it to wherever the user signed in, so a search result can be called.
        ldif += personEntry(user.first, names.given, names.surname, names.mail,
                            user.first, QString(), user.second, user.first + '@' + xmppDomain);
    }
    for (const Person& p : directoryPeople())
        ldif += personEntry(QString::fromUtf8(p.uid), QString::fromUtf8(p.givenName), QString::fromUtf8(p.surname),
                            QString::fromUtf8(p.mail), QString::fromUtf8(p.phone), QString::fromUtf8(p.city),
                            QString());
    return ldif;
}

}  // namespace LocalService
