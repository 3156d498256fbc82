#include "tests/support/compression_bomb.h"

#include <zlib.h>

#include <algorithm>

namespace TestSupport {

QByteArray deflatePieces(quint64 size, bool raw, int level,
                         const std::function<void(quint64, char*, int)>& fill, quint32* crc) {
    z_stream z{};
    if (deflateInit2(&z, level, Z_DEFLATED, raw ? -15 : 15, 9, Z_DEFAULT_STRATEGY) != Z_OK) return QByteArray();
    QByteArray piece(1 << 20, '\0');
    QByteArray out(1 << 20, '\0');
    QByteArray packed;
    if (crc) *crc = quint32(crc32(0, nullptr, 0));
    quint64 done = 0;
    for (;;) {
        const int n = int(std::min<quint64>(size - done, quint64(piece.size())));
        fill(done, piece.data(), n);
        if (crc) *crc = quint32(crc32(*crc, reinterpret_cast<const Bytef*>(piece.constData()), uInt(n)));
        done += quint64(n);
        const bool last = done == size;
        z.next_in = reinterpret_cast<Bytef*>(piece.data());
        z.avail_in = uInt(n);
        do {
            z.next_out = reinterpret_cast<Bytef*>(out.data());
            z.avail_out = uInt(out.size());
            deflate(&z, last ? Z_FINISH : Z_NO_FLUSH);
            packed.append(out.constData(), out.size() - int(z.avail_out));
        } while (z.avail_out == 0);
        if (last) break;
    }
    deflateEnd(&z);
    return packed;
}

QByteArray compressionBomb(qint64 inflatedBytes) {
    return deflatePieces(quint64(inflatedBytes), false, 9, [](quint64, char*, int) {});
}

}  // namespace TestSupport
