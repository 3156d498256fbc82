#pragma once

#include <QString>

#include "ovra/string/bytes.h"

// Text between the program's strings and the signalling library's byte
// strings, in UTF-8 both ways.
Ovra::Bytes QSTB(const QString& text);
QString BTQS(const Ovra::Bytes& bytes);
