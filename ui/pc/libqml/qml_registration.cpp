#include "ui/pc/libqml/qml_registration.h"

namespace QML {
namespace {
int gRegistrations = 0;
}

void Registration::registerQmlTypes() { ++gRegistrations; }

int Registration::registrationCount() { return gRegistrations; }

}  // namespace QML
