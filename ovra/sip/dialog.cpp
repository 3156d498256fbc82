#include "ovra/sip/dialog.h"

namespace Ovra {
namespace Sip {

Dialog::Dialog() = default;

Dialog::~Dialog() = default;

}  // namespace Sip
}  // namespace Ovra
