#pragma once

#include <QByteArray>

namespace Meshtide {
namespace Test {

// zlib itself, to check our streams against: window bits 15 for the zlib
// format, 31 for gzip, -15 for raw deflate.
QByteArray ZlibDeflate(const QByteArray& plain, int level, int windowBits, int memLevel);
// Inflates as far as the data goes; null on a data error.
QByteArray ZlibInflate(const QByteArray& packed, int windowBits);

}  // namespace Test
}  // namespace Meshtide
