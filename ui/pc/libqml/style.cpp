#include "ui/pc/libqml/style.h"

namespace QML {
namespace {
Style* gInstance = nullptr;
}

Style::Style(QObject* parent) : QObject(parent) { gInstance = this; }

Style::~Style() {
    if (gInstance == this) gInstance = nullptr;
}

Style* Style::instance() { return gInstance; }

}  // namespace QML
