#pragma once

#include <QString>
#include <QVariant>

namespace Corlen {
namespace Contacts {
class IContact;
}
namespace Models {

// Questions about how the contact models sort.
class Helper {
public:
    // The name field contact lists sort by first.
    enum PrimarySortField { FirstNameSort = 0, LastNameSort = 1 };

    // Whether contacts are sorted by a phonetic reading (furigana): so they
    // are while the program shows Japanese ("settings/language/active" of the
    // application's settings); the given language stands in while none is
    // chosen.
    static bool furiganaSelected(const QVariant& language);

    // The field the contact and participant lists sort by first: the one
    // the user chose ("contactlist/sort" of the user's settings).
    static int getPrimarySortField();
    // What a contact sorts by for that field: the names in its order, else
    // the display name; case folded.
    static QString sortKey(const Corlen::Contacts::IContact& contact, int field);

};

}  // namespace Models
}  // namespace Corlen
