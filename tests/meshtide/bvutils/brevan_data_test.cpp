#include "meshtide/bvutils/BrevanData.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSignalSpy>

#include <memory>

namespace {

// Looks into the class-wide dictionary.
class Registry : public TBrevanData {
public:
    static TBrevanData* find(const QString& id) { return fDataDictionary.value(id, nullptr); }
    static int count() { return fDataDictionary.size(); }
};

TEST(TBrevanData, GeneratedIdIsABracelessUuidAndTheObjectIsRegistered) {
    TBrevanData a;
    TBrevanData b;
    EXPECT_TRUE(QRegularExpression(QStringLiteral(
                    "^[0-9a-f]{8}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{4}-[0-9a-f]{12}$"))
                    .match(a.id())
                    .hasMatch())
        << a.id().toStdString();
    EXPECT_NE(a.id(), b.id());
    EXPECT_TRUE(a.name().isEmpty());
    EXPECT_TRUE(a.image().isNull());
    EXPECT_EQ(a.ready(), 0);
    EXPECT_EQ(Registry::find(a.id()), &a);
    EXPECT_EQ(Registry::find(b.id()), &b);
}

TEST(TBrevanData, ExplicitIdAndNameAndDestructionUnregisters) {
    QString id;
    {
        TBrevanData named(QStringLiteral("share-1"), QStringLiteral("Desktop"), nullptr);
        EXPECT_EQ(named.id(), QLatin1String("share-1"));
        EXPECT_EQ(named.name(), QLatin1String("Desktop"));
        EXPECT_EQ(Registry::find(QStringLiteral("share-1")), &named);
    }
    EXPECT_EQ(Registry::find(QStringLiteral("share-1")), nullptr);
    EXPECT_EQ(Registry::count(), 0);
}

TEST(TBrevanData, ChildrenGoWithTheirParentAndLeaveTheDictionary) {
    auto parent = std::make_unique<QObject>();
    new TBrevanData(QStringLiteral("child"), parent.get());
    EXPECT_NE(Registry::find(QStringLiteral("child")), nullptr);
    parent.reset();
    EXPECT_EQ(Registry::count(), 0);
}

TEST(TBrevanData, ASharedIdMapsToTheLaterObjectAndEitherDestructionRemovesIt) {
    auto first = std::make_unique<TBrevanData>(QStringLiteral("same"), nullptr);
    auto second = std::make_unique<TBrevanData>(QStringLiteral("same"), nullptr);
    EXPECT_EQ(Registry::find(QStringLiteral("same")), second.get());
    first.reset();
    EXPECT_EQ(Registry::find(QStringLiteral("same")), nullptr);
    second.reset();
    EXPECT_EQ(Registry::count(), 0);
}

TEST(TBrevanData, ReadyFollowsTheSignAndIsAnnouncedEveryTime) {
    TBrevanData data;
    QSignalSpy spy(&data, &TBrevanData::sigReady);
    const struct {
        int given;
        int state;
    } cases[] = {{2, 1}, {1, 1}, {0, -1}, {-1, -1}, {-7, -1}, {5, 1}};
    for (const auto& c : cases) {
        data.setReady(c.given);
        EXPECT_EQ(data.ready(), c.state) << c.given;
        ASSERT_FALSE(spy.isEmpty());
        EXPECT_EQ(spy.takeFirst().at(0).toBool(), c.state == 1) << c.given;
        EXPECT_TRUE(spy.isEmpty());
    }
}

TEST(TBrevanData, NameChangesAreAnnouncedOnlyWhenTheNameChanges) {
    TBrevanData data(QStringLiteral("x"), QStringLiteral("Sharing"), nullptr);
    QSignalSpy spy(&data, &TBrevanData::sigNameChanged);
    data.setName(QStringLiteral("Sharing"));
    EXPECT_EQ(spy.count(), 0);
    data.setName(QStringLiteral("sharing"));  // case counts
    data.setName(QStringLiteral("MyShare"));
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy.at(0).at(0).toString(), QLatin1String("sharing"));
    EXPECT_EQ(spy.at(1).at(0).toString(), QLatin1String("MyShare"));
    EXPECT_EQ(data.name(), QLatin1String("MyShare"));
}

TEST(TBrevanData, EverySetImageIsAnnouncedEvenTheSameImage) {
    TBrevanData data;
    QSignalSpy spy(&data, &TBrevanData::sigPictureChanged);
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    data.setImage(image);
    data.setImage(image);
    EXPECT_EQ(spy.count(), 2);
    EXPECT_EQ(data.image(), image);
}

TEST(TBrevanData, RegistrationCanBeUndoneByIdAndRedone) {
    TBrevanData data(QStringLiteral("r"), nullptr);
    TBrevanData::unregisterData(QStringLiteral("r"));
    EXPECT_EQ(Registry::find(QStringLiteral("r")), nullptr);
    TBrevanData::registerData(&data);
    EXPECT_EQ(Registry::find(QStringLiteral("r")), &data);
    data.powerUser(true);
}

}  // namespace
