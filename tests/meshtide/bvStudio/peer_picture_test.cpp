// The bound on peers' pictures: each by what a session shows at most, and
// all of them alive together by one total.
#include <QBuffer>
#include <QImage>
#include <QList>

#include <gtest/gtest.h>

#include "meshtide/bvStudio/PeerPicture.h"
#include "tests/support/gui_application.h"

namespace {

QByteArray png(const QSize& size) {
    QImage picture(size, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

TEST(PeerPicture, EachPictureIsBoundedByWhatASessionShows) {
    const struct {
        QSize size;
        bool acceptable;
    } cases[] = {
        {{7680, 4320}, true},     // an 8K screen
        {{11520, 2160}, true},    // three 4K screens side by side
        {{16384, 2304}, true},    // the widest, as tall as the pixels allow
        {{16384, 16384}, false},  // 1 GiB at 32 bits
        {{8192, 8192}, false},
        {{16385, 1}, false},
        {{0, 10}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.size.width()) + "x" + std::to_string(c.size.height()));
        EXPECT_EQ(TPeerPicture::isAcceptableSize(c.size), c.acceptable);
        EXPECT_EQ(TPeerPicture::allocate(c.size, QImage::Format_RGB32).isNull(), !c.acceptable);
    }
}

// Pictures of 16 MiB each: past the total, a further one is refused until
// earlier ones go; the pixels read as they came.
TEST(PeerPicture, PicturesAliveTogetherAreBoundedInTotal) {
    TestSupport::EnsureGuiApplication();
    const QByteArray bytes = png(QSize(2048, 2048));
    ASSERT_EQ(TPeerPicture::bytesHeld(), 0);
    QList<QImage> held;
    for (int i = 0; i < 40; ++i) {
        const QImage picture = TPeerPicture::decode(bytes, "PNG");
        if (picture.isNull()) break;
        ASSERT_EQ(picture.pixel(2047, 2047), QColor(Qt::darkCyan).rgb());
        held << picture;
    }
    EXPECT_EQ(held.size(), int(TPeerPicture::kMaxTotalBytes / (qint64(16) << 20)));
    EXPECT_LE(TPeerPicture::bytesHeld(), TPeerPicture::kMaxTotalBytes);
    EXPECT_TRUE(TPeerPicture::allocate(QSize(2048, 2048), QImage::Format_RGB32).isNull());

    // A copy changed on its own leaves the held picture as it was.
    QImage copy = held.first();
    copy.setPixel(0, 0, qRgb(1, 2, 3));
    EXPECT_EQ(held.first().pixel(0, 0), QColor(Qt::darkCyan).rgb());

    held.removeFirst();
    EXPECT_FALSE(TPeerPicture::decode(bytes, "PNG").isNull());
    copy = QImage();
    held.clear();
    EXPECT_EQ(TPeerPicture::bytesHeld(), 0);
}

}  // namespace
