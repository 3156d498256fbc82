#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace Corlen {
namespace Controllers {
namespace Search {

struct ContactSearchFields;

// Which directory attribute holds each field of a hit. The fields go by the
// names the account's document uses ("displayName", "firstName",
// "lastName", "phone", "email", "mobile", "homePhone", "pager", "street",
// "city", "state", "postalCode", "title", "department"); each has the usual
// inetOrgPerson attribute unless the document names another.
class LdapAttributes {
public:
    // overrides: field to attribute; unknown fields are left out.
    explicit LdapAttributes(const QHash<QString, QString>& overrides = {});

    // The attributes a query asks the server for.
    QStringList requested() const;
    // The attributes a typed text is looked for in: the names, the number
    // and the e-mail, and the entry's common name.
    QStringList searched() const;
    // Puts one value of the entry's attribute where the hit keeps its field.
    void take(ContactSearchFields& hit, const QString& attribute, const QString& value) const;

private:
    // By field, in the table's order.
    QList<QPair<int, QString>> m_Attributes;
};

}  // namespace Search
}  // namespace Controllers
}  // namespace Corlen
