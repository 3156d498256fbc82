#include "platform/corlen/controllers/search/ldap_attributes.h"

#include "platform/corlen/controllers/search/search_controller.h"

namespace Corlen {
namespace Controllers {
namespace Search {

namespace {

enum class Place { DisplayName, FirstName, LastName, Phone, Additional };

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
};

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
    // One attribute may hold several fields.
    for (const auto& entry : m_Attributes) {
        if (entry.second.compare(attribute, Qt::CaseInsensitive) != 0) continue;
        const Field& field = kFields[entry.first];
        switch (field.place) {
            case Place::DisplayName: hit.displayName = value; break;
            case Place::FirstName: hit.firstName = value; break;
            case Place::LastName: hit.lastName = value; break;
            case Place::Phone: hit.phone = value; break;
            case Place::Additional: hit.additionalData.insert(QString::fromLatin1(field.additional), value); break;
        }
    }
}

}  // namespace Search
}  // namespace Controllers
}  // namespace Corlen
