#pragma once

#include <QString>
#include <QVariant>

// Objects and arrays nested deeper than this fail like any other error, so
// hostile text cannot exhaust the stack.
constexpr int kJsonMaxDepth = 256;

// Reads the JSON object at the start of the text (after white space) into
// QVariantMap / QVariantList / QString / int / qlonglong / double / bool
// values; null becomes a null QString. Whatever follows the object is ignored.
// Members and elements need no commas between them, but a trailing comma is
// an error. An invalid QVariant on any error; there are no partial results.
QVariant jsonParse(const QString& text);
