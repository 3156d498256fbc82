#include "ui/pc/libqml/items/qml_logger.h"

namespace QML {

bool Logger::log(const QString&, const QMessageLogContext*) { return false; }

}  // namespace QML
