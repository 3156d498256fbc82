#include "platform/corlen/models/helper.h"

namespace Corlen {
namespace Models {
namespace {
bool gFuriganaSelected = false;
int gPrimarySortField = 0;
}  // namespace

bool Helper::furiganaSelected(const QVariant&) { return gFuriganaSelected; }

void Helper::setFuriganaSelected(bool selected) { gFuriganaSelected = selected; }

int Helper::getPrimarySortField() { return gPrimarySortField; }

void Helper::setPrimarySortField(int field) { gPrimarySortField = field; }

}  // namespace Models
}  // namespace Corlen
