// The contact card as it shows on the suite's Xvfb: a stored contact's card
// with its name, presence and fields, and the card of a new contact.
#include <QDir>
#include <QQuickItem>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/corlen/presence/presence_data.h"
#include "tests/ui/pc/libqml/components/contactcard_fixture.h"
#include "tests/ui/pc/support/typing.h"

namespace {

using Models::FieldData;

class ContactCardRenderTest : public PondrelTest::ContactCardFixture {
protected:
    ContactCardRenderTest() : ContactCardFixture(true) {}

    // The texts of the visible items of that name inside the window.
    static QStringList shownTexts(QQuickWindow* window, const char* name) {
        QList<QQuickItem*> items;
        PondrelTest::collectItems(window->contentItem(), QString::fromLatin1(name), &items);
        QStringList texts;
        const QRectF inside(0, 0, window->width(), window->height());
        for (QQuickItem* item : items) {
            if (!item->isVisible() || item->width() <= 0) continue;
            if (!inside.intersects(item->mapRectToScene(item->boundingRect()))) continue;
            texts << item->property("text").toString();
        }
        return texts;
    }
    static void save(QQuickWindow* window, const char* name) {
        QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
        window->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/%1.png").arg(QLatin1String(name)));
    }
};

TEST_F(ContactCardRenderTest, AStoredContactShowsItsNamePresenceAndFilledFields) {
    Corlen::Contacts::IContact* alice =
        stored(7, QStringLiteral("Alice Cooper"), QStringLiteral("alice@example.test"));
    Corlen::Presence::PresenceData presence;
    presence.setInternalPresence(Corlen::Presence::AvailableState);
    alice->setPresenceData(&presence);
    alice->setFirstNameText(QStringLiteral("Alice"));
    alice->setSecondNameText(QStringLiteral("Cooper"));
    alice->setWorkPhone(QStringLiteral("+1 555 0100"));
    QML::ContactCard* card = open(alice, false);
    card->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(card));
    EXPECT_EQ(card->size(), QSize(345, 450));
    EXPECT_TRUE(TestSupport::spinUntil([&] {
        return shownTexts(card, "contactName") == QStringList{QStringLiteral("Alice Cooper")};
    }));
    EXPECT_EQ(shownTexts(card, "availabilityText"), QStringList{QStringLiteral("(Available)")});
    EXPECT_EQ(shownTexts(card, "fieldText"),
              (QStringList{QStringLiteral("Alice Cooper"), QStringLiteral("Alice"),
                           QStringLiteral("Cooper"), QStringLiteral("+1 555 0100"),
                           QStringLiteral("alice@example.test")}));
    const QStringList names = shownTexts(card, "fieldName");
    ASSERT_EQ(names.size(), 5);
    for (const QString& name : names) EXPECT_FALSE(name.isEmpty());
    save(card, "contact_card_view");
    alice->setPresenceData(nullptr);
}

TEST_F(ContactCardRenderTest, TheAddCardOffersEditableBoxesAndWaitsForAValue) {
    QML::ContactCard* card = open(nullptr, false);
    card->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(card));
    EXPECT_EQ(card->title(), QStringLiteral("Add Contact"));
    QList<QQuickItem*> boxes;
    PondrelTest::collectItems(card->contentItem(), QStringLiteral("fieldBox"), &boxes);
    ASSERT_FALSE(boxes.isEmpty());
    for (QQuickItem* box : boxes) EXPECT_TRUE(box->isVisible());
    QQuickItem* add = PondrelTest::findItem(card->contentItem(), "addButton");
    ASSERT_NE(add, nullptr);
    EXPECT_TRUE(add->isVisible());
    EXPECT_FALSE(add->isEnabled());

    QQuickItem* first = textOf(row(card, FieldData::FirstNameField));
    ASSERT_NE(first, nullptr);
    EXPECT_FALSE(first->property("readOnly").toBool());
    ASSERT_TRUE(PondrelTest::typeText(card, first, QStringLiteral("Sam")));
    EXPECT_EQ(first->property("text").toString(), QStringLiteral("Sam"));
    EXPECT_TRUE(add->isEnabled());
    save(card, "contact_card_add");
}

}  // namespace
