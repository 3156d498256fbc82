#include "ui/pc/Utils/window_manager_call_helper.h"

namespace Utils {

WindowManagerCallHelper::WindowManagerCallHelper(QObject* parent) : QObject(parent) {}

}  // namespace Utils
