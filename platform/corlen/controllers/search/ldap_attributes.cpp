#include "platform/corlen/controllers/search/ldap_attributes.h"

#include "platform/corlen/controllers/search/directory_im_address.h"
#include "platform/corlen/controllers/search/search_controller.h"

namespace Corlen {
namespace Controllers {
namespace Search {

namespace {

enum class Place { DisplayName, FirstName, LastName, Phone, ImAddress, Additional };

// additional: the key of the hit's additional data the program reads.
const struct Field {
    const char* name;
    const char* attribute;
    Place place;
    const char* additional;
    bool searched;
} kFields[] = {
    {"displayName", "displayName", Place::DisplayName, nullptr, true},
    {"firstName", "givenName", Place::FirstName, nullptr, true},
    {"lastName", "sn", Place::LastName, nullptr, true},
    {"phone", "telephoneNumber", Place::Phone, nullptr, true},
    {"email", "mail", Place::Additional, "mail", true},
    {"mobile", "mobile", Place::Additional, "mobile", false},
    {"homePhone", "homePhone", Place::Additional, "homephone", false},
    {"pager", "pager", Place::Additional, "pager", false},
    {"street", "street", Place::Additional, "streetaddress", false},
    {"city", "l", Place::Additional, "l", false},
    {"state", "st", Place::Additional, "st", false},
    {"postalCode", "postalCode", Place::Additional, "postalcode", false},
    {"title", "title", Place::Additional, "title", false},
    {"department", "departmentNumber", Place::Additional, "department", false},
    // inetOrgPerson has no IM attribute; a labeledURI holds an "xmpp:" URI.
    {"imAddress", "labeledURI", Place::ImAddress, nullptr, false},
};

// Keeps the first value a field gets.
void fill(QString& field, const QString& value) {
    if (field.isEmpty()) field = value;
}

}  // namespace

LdapAttributes::LdapAttributes(const QHash<QString, QString>& overrides) {
    for (int i = 0; i < int(sizeof kFields / sizeof kFields[0]); ++i) {
        const QString field = QString::fromLatin1(kFields[i].name);
        const QString named = overrides.value(field);
        m_Attributes.append({i, named.isEmpty() ? QString::fromLatin1(kFields[i].attribute) : named});
    }
}

QStringList LdapAttributes::requested() const {
    QStringList attributes;
    for (const auto& entry : m_Attributes)
        if (!attributes.contains(entry.second, Qt::CaseInsensitive)) attributes << entry.second;
    return attributes;
}

QStringList LdapAttributes::searched() const {
    QStringList attributes{QStringLiteral("cn")};
    for (const auto& entry : m_Attributes)
        if (kFields[entry.first].searched && !attributes.contains(entry.second, Qt::CaseInsensitive))
            attributes << entry.second;
    return attributes;
}

void LdapAttributes::take(ContactSearchFields& hit, const QString& attribute, const QString& value) const {
    // One attribute may hold several fields, and several values: the first
    // usable value of each field is kept.
    for (const auto& entry : m_Attributes) {
        if (entry.second.compare(attribute, Qt::CaseInsensitive) != 0) continue;
        const Field& field = kFields[entry.first];
        switch (field.place) {
            case Place::DisplayName: fill(hit.displayName, value); break;
            case Place::FirstName: fill(hit.firstName, value); break;
            case Place::LastName: fill(hit.lastName, value); break;
            case Place::Phone: fill(hit.phone, value); break;
            case Place::ImAddress: fill(hit.jid, directoryImAddress(value)); break;
            case Place::Additional: {
                const QString key = QString::fromLatin1(field.additional);
                if (!hit.additionalData.contains(key)) hit.additionalData.insert(key, value);
                break;
            }
        }
    }
}

}  // namespace Search
}  // namespace Controllers
}  // namespace Corlen
