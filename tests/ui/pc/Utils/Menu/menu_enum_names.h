#pragma once

#include <QMetaEnum>
#include <QString>

namespace PondrelTest {

// A menu identifier by its key, or its number when it has none.
template <typename Enum>
QString keyOf(Enum value) {
    const char* key = QMetaEnum::fromType<Enum>().valueToKey(value);
    return key ? QString::fromLatin1(key) : QString::number(value);
}

}  // namespace PondrelTest
