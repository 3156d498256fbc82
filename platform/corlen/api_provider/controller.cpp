#include "platform/corlen/api_provider/controller.h"

namespace Corlen {
namespace ApiProvider {

QAbstractItemModel* Controller::getModel(int) const { return nullptr; }

}  // namespace ApiProvider
}  // namespace Corlen
