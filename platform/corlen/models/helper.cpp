#include "platform/corlen/models/helper.h"

#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/settings.h"

namespace Corlen {
namespace Models {
bool Helper::furiganaSelected(const QVariant& language) {
    const QString active =
        Settings(Settings::Application).value(QStringLiteral("settings/language/active"), language).toString();
    return active == QLatin1String("ja") || active.startsWith(QLatin1String("ja_"));
}

int Helper::getPrimarySortField() {
    // What the user chose in the contact list's menu.
    const QString chosen = Settings(Settings::User).value(QStringLiteral("contactlist/sort")).toString();
    return chosen == QLatin1String("last name") ? LastNameSort : FirstNameSort;
}

QString Helper::sortKey(const Contacts::IContact& contact, int field) {
    const QString first = contact.getFirstNameText();
    const QString last = contact.getSecondNameText();
    QString key = field == LastNameSort ? last + QLatin1Char(' ') + first : first + QLatin1Char(' ') + last;
    key = key.trimmed();
    if (key.isEmpty()) key = contact.getDisplayName();
    return key.toCaseFolded();
}

}  // namespace Models
}  // namespace Corlen
