#include "ui/pc/libqml/style.h"

#include <QVariant>

namespace QML {
namespace {
Style* gInstance = nullptr;
}

Style::Style(QObject* parent) : QObject(parent) { gInstance = this; }

Style::~Style() {
    if (gInstance == this) gInstance = nullptr;
}

Style* Style::instance() { return gInstance; }

QColor Style::getColor(const QString& name) const {
    QColor color;
    const QVariant value = property(name.toLatin1().constData());
    if (value.isValid()) color.setNamedColor(value.toString());
    return color;
}

}  // namespace QML
