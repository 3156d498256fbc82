#pragma once

#include <QVariant>

namespace Corlen {
namespace Models {

// Questions about how the contact models sort.
class Helper {
public:
    // The name field contact lists sort by first.
    enum PrimarySortField { FirstNameSort = 0, LastNameSort = 1 };

    // Whether contacts are sorted by a phonetic reading (furigana) for the
    // given language.
    static bool furiganaSelected(const QVariant& language);

    // The field the participant lists sort by first.
    static int getPrimarySortField();

    // Control face.
    static void setFuriganaSelected(bool selected);
    static void setPrimarySortField(int field);
};

}  // namespace Models
}  // namespace Corlen
