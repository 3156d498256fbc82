#pragma once

#include <QVariant>

namespace Corlen {
namespace Models {

// Questions about how the contact models sort.
class Helper {
public:
    // Whether contacts are sorted by a phonetic reading (furigana) for the
    // given language.
    static bool furiganaSelected(const QVariant& language);

    // Control face.
    static void setFuriganaSelected(bool selected);
};

}  // namespace Models
}  // namespace Corlen
