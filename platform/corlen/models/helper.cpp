#include "platform/corlen/models/helper.h"

namespace Corlen {
namespace Models {
namespace {
bool gFuriganaSelected = false;
}

bool Helper::furiganaSelected(const QVariant&) { return gFuriganaSelected; }

void Helper::setFuriganaSelected(bool selected) { gFuriganaSelected = selected; }

}  // namespace Models
}  // namespace Corlen
