#include "meshtide/bvutils/ButtonImageSet.h"

#include <gtest/gtest.h>

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QVariant>

#include "tests/support/gui_application.h"

namespace {

using R = TResources::EResources;
using T = TButtonImageSet;

constexpr R kNone = TResources::eResNone;

QImage filled(Qt::GlobalColor color, int side = 8) {
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(color);
    return image;
}

class ButtonImageSet : public ::testing::Test {
protected:
    // Icons render through pixmaps, which need the GUI application.
    static void SetUpTestSuite() { TestSupport::EnsureGuiApplication(); }
};

std::vector<R> resources(const TButtonImageSet& set) {
    return {set.resource(T::eImageNormal), set.resource(T::eImageActive),
            set.resource(T::eImageSelected), set.resource(T::eImageDisabled)};
}

TEST_F(ButtonImageSet, DefaultIsEmptyWithNoPictures) {
    const TButtonImageSet set;
    EXPECT_TRUE(set.isEmpty());
    EXPECT_EQ(resources(set), std::vector<R>(4, kNone));
    EXPECT_TRUE(set.image(T::eImageDisabled).isNull());
    EXPECT_TRUE(set.icon().isNull());
    EXPECT_FALSE(set.size().isValid());
}

TEST_F(ButtonImageSet, ConsecutiveResourcesFromAFirstIdAndACount) {
    const struct {
        int first;
        int count;
        std::vector<int> states;  // what resource() answers per state
    } cases[] = {
        {15, 3, {15, 16, 17, 15}},   // state 3 has none and answers state 0
        {15, 4, {15, 16, 17, 18}},
        {15, 9, {15, 16, 17, 18}},   // at most four
        {15, 1, {15, 15, 15, 15}},
        {15, 0, {15, 15, 15, 15}},   // counts as one
        {15, -3, {15, 15, 15, 15}},
        {621, 4, {621, 622, 621, 621}},  // never past the last row
        {622, 2, {622, 622, 622, 622}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.first << " x " << c.count);
        TButtonImageSet set(R(c.first), c.count);
        const std::vector<R> expected = {R(c.states[0]), R(c.states[1]), R(c.states[2]),
                                         R(c.states[3])};
        EXPECT_EQ(resources(set), expected);
        EXPECT_FALSE(set.isEmpty());
        set.setResource(R(c.first), c.count);  // the operation clears first
        EXPECT_EQ(resources(set), expected);
    }
}

TEST_F(ButtonImageSet, FourResourceIds) {
    const TButtonImageSet set(R(19), R(20), kNone, R(22));
    EXPECT_EQ(resources(set), (std::vector<R>{R(19), R(20), R(19), R(22)}));
    // The cache has none of their files yet: null pictures, empty icon.
    EXPECT_TRUE(set.image(T::eImageActive).isNull());
    EXPECT_TRUE(set.icon().isNull());
    EXPECT_FALSE(set.size().isValid());
}

TEST_F(ButtonImageSet, AnImageOfALaterStateAlsoBecomesTheNormalOne) {
    TButtonImageSet set;
    const QImage red = filled(Qt::red);
    set.setImage(T::eImageDisabled, red);
    EXPECT_FALSE(set.isEmpty());
    EXPECT_EQ(set.image(T::eImageDisabled), red);
    EXPECT_EQ(set.image(T::eImageNormal), red);
    EXPECT_EQ(set.image(T::eImageActive), red);  // falls back to the normal one
    EXPECT_EQ(set.resource(T::eImageDisabled), kNone);
    EXPECT_EQ(set.size(), QSize(8, 8));

    const QImage blue = filled(Qt::blue);
    set.setImage(T::eImageActive, blue);  // normal is taken now
    EXPECT_EQ(set.image(T::eImageActive), blue);
    EXPECT_EQ(set.image(T::eImageNormal), red);
}

TEST_F(ButtonImageSet, SwitchingModesDropsTheOtherModesContent) {
    TButtonImageSet set(filled(Qt::red), filled(Qt::green), QImage(), QImage());
    set.setResource(T::eImageActive, R(40));
    EXPECT_EQ(resources(set), (std::vector<R>{R(40), R(40), R(40), R(40)}));
    EXPECT_TRUE(set.image(T::eImageNormal).isNull());
    EXPECT_FALSE(set.size().isValid());

    set.setResource(T::eImageSelected, R(41));  // same mode: added
    EXPECT_EQ(resources(set), (std::vector<R>{R(40), R(40), R(41), R(40)}));

    set.setImage(T::eImageNormal, filled(Qt::blue));
    EXPECT_EQ(resources(set), std::vector<R>(4, kNone));
    EXPECT_EQ(set.image(T::eImageSelected), filled(Qt::blue));
}

TEST_F(ButtonImageSet, FourImagesWithANullFirstStayEmpty) {
    const TButtonImageSet empty(QImage(), filled(Qt::red), filled(Qt::red), filled(Qt::red));
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_TRUE(empty.image(T::eImageActive).isNull());

    const TButtonImageSet own(filled(Qt::red), QImage(), filled(Qt::green), QImage());
    EXPECT_FALSE(own.isEmpty());
    EXPECT_EQ(own.image(T::eImageActive), filled(Qt::red));
    EXPECT_EQ(own.image(T::eImageSelected), filled(Qt::green));
    EXPECT_EQ(own.resource(T::eImageNormal), kNone);
}

TEST_F(ButtonImageSet, AnIconGivesFourImagesOfItsModes) {
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(filled(Qt::red, 32)), QIcon::Normal, QIcon::Off);
    icon.addPixmap(QPixmap::fromImage(filled(Qt::green, 32)), QIcon::Active, QIcon::Off);
    icon.addPixmap(QPixmap::fromImage(filled(Qt::blue, 32)), QIcon::Normal, QIcon::On);
    const TButtonImageSet set(icon);
    EXPECT_FALSE(set.isEmpty());
    EXPECT_FALSE(set.icon().isNull());
    EXPECT_EQ(set.size(), QSize(32, 32));
    EXPECT_EQ(set.image(T::eImageNormal).pixelColor(3, 3), QColor(Qt::red));
    EXPECT_EQ(set.image(T::eImageActive).pixelColor(3, 3), QColor(Qt::green));
    EXPECT_FALSE(set.image(T::eImageDisabled).isNull());
    EXPECT_EQ(set.resource(T::eImageNormal), kNone);
}

TEST_F(ButtonImageSet, CopiesAreIndependentOnceChanged) {
    TButtonImageSet first(R(15), 4);
    TButtonImageSet second;
    second = first;
    second.setResource(T::eImageDisabled, R(99));
    EXPECT_EQ(first.resource(T::eImageDisabled), R(18));
    EXPECT_EQ(second.resource(T::eImageDisabled), R(99));
    TButtonImageSet third(first);
    third.clear();
    EXPECT_TRUE(third.isEmpty());
    EXPECT_FALSE(first.isEmpty());
}

TEST_F(ButtonImageSet, TravelsInAVariant) {
    const QVariant v = QVariant::fromValue(TButtonImageSet(R(15), 2));
    ASSERT_TRUE(v.canConvert<TButtonImageSet>());
    EXPECT_EQ(v.value<TButtonImageSet>().resource(T::eImageActive), R(16));
}

}  // namespace
