#pragma once

#include <QByteArray>

#include <functional>

namespace TestSupport {

// Deflates size bytes that fill writes piece by piece (their offset, the
// piece, its length), so that the plain bytes never sit in memory whole: in
// the zlib wrapper (the "deflate" content encoding) or, raw, in none. crc,
// when given, gets their CRC-32.
QByteArray deflatePieces(quint64 size, bool raw, int level,
                         const std::function<void(quint64, char*, int)>& fill, quint32* crc = nullptr);

// inflatedBytes zeros in the zlib wrapper: a hostile body a thousandth the
// size of what it inflates to.
QByteArray compressionBomb(qint64 inflatedBytes);

}  // namespace TestSupport
