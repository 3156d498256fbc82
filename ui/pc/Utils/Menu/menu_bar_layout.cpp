#include "ui/pc/Utils/Menu/menu_bar_layout.h"

#include <QMetaEnum>

namespace Utils {
namespace MenuBar {
namespace {

template <class Holder>
QString keyText(int value, bool unsignedNumber) {
    const QMetaEnum meta = QMetaEnum::fromType<typename Holder::Value>();
    const char* key = meta.valueToKey(value);
    const QString shown = key ? QString::fromLatin1(key)
                              : unsignedNumber ? QString::number(quint32(value)) : QString::number(value);
    return QStringLiteral("%1::Value(%2)").arg(QString::fromLatin1(Holder::staticMetaObject.className()), shown);
}

}  // namespace

QString WindowContext::enumToString(Value value) { return keyText<WindowContext>(value, true); }
QString Context::enumToString(Value value) { return keyText<Context>(value, false); }
QString ItemType::enumToString(Value value) { return keyText<ItemType>(value, false); }
QString MenuId::enumToString(Value value) { return keyText<MenuId>(value, false); }
QString ActionId::enumToString(Value value) { return keyText<ActionId>(value, false); }
QString ActionGroupId::enumToString(Value value) { return keyText<ActionGroupId>(value, false); }
QString TextId::enumToString(Value value) { return keyText<TextId>(value, false); }

}  // namespace MenuBar
}  // namespace Utils
