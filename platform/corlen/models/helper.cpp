#include "platform/corlen/models/helper.h"

#include <optional>

#include "platform/corlen/contacts/icontact.h"
#include "platform/corlen/settings.h"

namespace Corlen {
namespace Models {
namespace {
bool gFuriganaSelected = false;
std::optional<int> gPrimarySortField;
}  // namespace

bool Helper::furiganaSelected(const QVariant&) { return gFuriganaSelected; }

void Helper::setFuriganaSelected(bool selected) { gFuriganaSelected = selected; }

int Helper::getPrimarySortField() {
    if (gPrimarySortField) return *gPrimarySortField;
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

void Helper::setPrimarySortField(int field) { gPrimarySortField = field; }

}  // namespace Models
}  // namespace Corlen
