#include "tests/meshtide/support/zlib_reference.h"

#include <gtest/gtest.h>

#include <zlib.h>

namespace Meshtide {
namespace Test {

QByteArray ZlibDeflate(const QByteArray& plain, int level, int windowBits, int memLevel) {
    z_stream s{};
    EXPECT_EQ(deflateInit2(&s, level, Z_DEFLATED, windowBits, memLevel, Z_DEFAULT_STRATEGY), Z_OK);
    QByteArray out(int(deflateBound(&s, uLong(plain.size()))) + 32, '\0');
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(plain.constData()));
    s.avail_in = uInt(plain.size());
    s.next_out = reinterpret_cast<Bytef*>(out.data());
    s.avail_out = uInt(out.size());
    EXPECT_EQ(deflate(&s, Z_FINISH), Z_STREAM_END);
    out.resize(int(s.total_out));
    deflateEnd(&s);
    return out;
}

QByteArray ZlibInflate(const QByteArray& packed, int windowBits) {
    z_stream s{};
    if (inflateInit2(&s, windowBits) != Z_OK) return QByteArray();
    s.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.constData()));
    s.avail_in = uInt(packed.size());
    QByteArray out;
    char piece[4096];
    int status;
    do {
        s.next_out = reinterpret_cast<Bytef*>(piece);
        s.avail_out = sizeof piece;
        status = inflate(&s, Z_SYNC_FLUSH);
        out.append(piece, int(sizeof piece - s.avail_out));
    } while (status == Z_OK && (s.avail_in > 0 || s.avail_out == 0));
    inflateEnd(&s);
    return status == Z_STREAM_END || status == Z_OK || status == Z_BUF_ERROR ? out : QByteArray();
}

}  // namespace Test
}  // namespace Meshtide
