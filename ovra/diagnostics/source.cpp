#include "ovra/diagnostics/source.h"

namespace Ovra {
namespace Diagnostics {

Source::~Source() = default;

}  // namespace Diagnostics
}  // namespace Ovra
