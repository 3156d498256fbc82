#pragma once

#include <QString>
#include <QVariant>

namespace Mac {

// Reads an XML property list: dictionaries become QVariantMap, arrays
// QVariantList, strings and dates QString, integers qlonglong, reals double,
// booleans bool and data QByteArray. Binary property lists are not read.
// An unreadable or malformed file gives an invalid QVariant.
QVariant readPropertyList(const QString& file);

}  // namespace Mac
