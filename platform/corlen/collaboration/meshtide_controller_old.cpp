/*
 * Get() hands out the controller constructed last, or null once that one is destroyed.
 */
#include "platform/corlen/collaboration/meshtide_controller_old.h"

namespace Corlen {
namespace Meshtide {
namespace {
MeshtideControllerOld* gController = nullptr;
}

MeshtideControllerOld::MeshtideControllerOld(QObject* parent) : QObject(parent) { gController = this; }

MeshtideControllerOld::~MeshtideControllerOld() {
    // Destroying an earlier controller must not unregister a later one.
    if (gController == this) gController = nullptr;
}

MeshtideControllerOld* MeshtideControllerOld::Get() { return gController; }

}  // namespace Meshtide
}  // namespace Corlen
