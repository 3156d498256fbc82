#pragma once

#include <QJsonArray>

namespace TestSupport {

// An array holding one array. Written as QJsonArray{QJsonArray{...}}, clang
// takes the outer braces for a copy of the inner array and gcc for an array
// around it; this says which is meant.
inline QJsonArray arrayOfOne(const QJsonArray& inner) {
    QJsonArray outer;
    outer.append(inner);
    return outer;
}

}  // namespace TestSupport
