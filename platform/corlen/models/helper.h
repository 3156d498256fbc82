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

    // Whether contacts are sorted by a phonetic reading (furigana) for the
    // given language.
    static bool furiganaSelected(const QVariant& language);

    // The field the contact and participant lists sort by first: the one
    // the user chose ("contactlist/sort" of the user's settings).
    static int getPrimarySortField();
    // What a contact sorts by for that field: the names in its order, else
    // the display name; case folded.
    static QString sortKey(const Corlen::Contacts::IContact& contact, int field);

    // Seam for tests: the reading aid sorted by.
    static void setFuriganaSelected(bool selected);
    // Overrides the user's choice for the rest of the process.
    static void setPrimarySortField(int field);
};

}  // namespace Models
}  // namespace Corlen
