#include <gtest/gtest.h>
#include <QPixmap>

#include <memory>

#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/collaboration/meshtide_controller_new.h"
#include "platform/corlen/presence/presence_on_demand_handler.h"
#include "platform/pyraclient/scraping_object_manager.h"
#include "tests/support/gui_application.h"
#include "tests/support/log_capture.h"
#include "tests/support/recording_share.h"
#include "tests/support/staged_image_source.h"
#include "tests/ui/pc/support/filled_image.h"
#include "ui/pc/Providers/image_providers.h"

namespace {

using PyraClient::ScrapingObjectManager;

QPixmap pixmapOf(QSize size, Qt::GlobalColor colour) {
    QPixmap pixmap(size);
    pixmap.fill(colour);
    return pixmap;
}

QImage imageOf(QSize size, Qt::GlobalColor colour) {
    return PondrelTest::filledImage(size, colour);
}

class AvatarProviderTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestSupport::EnsureGuiApplication();
        m_Contacts = std::make_unique<Corlen::Contacts::Contacts>();
        auto* anna = new Corlen::Contacts::IContact(m_Contacts.get());
        anna->setJid("anna@127.0.0.1");
        m_AnnaPresence.setAvatar(pixmapOf({80, 40}, Qt::red));
        anna->setPresenceData(&m_AnnaPresence);
        m_Contacts->addToList(anna);
        m_Provider =
            std::make_unique<Providers::AvatarImageProvider>(m_Contacts.get(), nullptr, nullptr);
    }
    QPixmap request(const QString& id, QSize requested = QSize(-1, -1), QSize* size = nullptr) {
        QSize ignored;
        return m_Provider->requestPixmap(id, size ? size : &ignored, requested);
    }
    static QImage resource(const QString& path) { return QImage(path); }

    Corlen::Presence::PresenceData m_AnnaPresence;
    std::unique_ptr<Corlen::Contacts::Contacts> m_Contacts;
    std::unique_ptr<Providers::AvatarImageProvider> m_Provider;
};

TEST_F(AvatarProviderTest, UnknownKeysGiveTheDefaultPictures) {
    const std::pair<const char*, const char*> cases[] = {
        {"nobody@x/small/call", ":/presence/avatar_callonly_small.png"},
        {"nobody@x/call", ":/presence/avatar_callonly.png"},
        {"nobody@x/small", ":/presence/avatar_small.png"},
        {"nobody@x", ":/presence/avatar.png"},
    };
    for (const auto& [id, picture] : cases) {
        EXPECT_EQ(m_Provider->getDefaultAvatarResource(id), picture);
        const QImage expected = resource(picture);
        ASSERT_FALSE(expected.isNull()) << picture;
        EXPECT_EQ(request(id).toImage().convertToFormat(expected.format()), expected) << id;
    }
}

TEST_F(AvatarProviderTest, ContactsThenPresenceOnDemand) {
    EXPECT_EQ(request("anna@127.0.0.1/small").toImage().pixelColor(0, 0), QColor(Qt::red));

    Corlen::Presence::PresenceOnDemandHandler first, second;
    Corlen::Presence::PresenceData outsider;
    outsider.setAvatar(pixmapOf({10, 10}, Qt::green));
    second.setPresence("guest@127.0.0.1", &outsider);
    m_Provider->onPODHandlerChanged(&first);
    EXPECT_EQ(request("guest@127.0.0.1").size(), resource(":/presence/avatar.png").size());
    m_Provider->onPODHandlerChanged(&second);
    EXPECT_EQ(request("guest@127.0.0.1/call").toImage().pixelColor(0, 0), QColor(Qt::green));

    m_Contacts.reset();
    EXPECT_EQ(request("anna@127.0.0.1").toImage(),
              resource(":/presence/avatar.png").convertToFormat(request("x").toImage().format()));
}

TEST_F(AvatarProviderTest, RequestedSizes) {
    struct Case {
        QSize requested;
        QSize expected;
    } cases[] = {
        {{-1, -1}, {80, 40}}, {{64, 32}, {64, 32}}, {{64, 64}, {64, 32}}, {{20, 40}, {20, 10}},
        {{64, 0}, {64, 32}},  {{0, 20}, {40, 20}},  {{0, 0}, {80, 40}},
    };
    for (const Case& c : cases) {
        QSize size;
        const QPixmap pixmap = request("anna@127.0.0.1", c.requested, &size);
        EXPECT_EQ(pixmap.size(), c.expected) << c.requested.width() << "x" << c.requested.height();
        EXPECT_EQ(size, c.expected);
    }
}

class PreviewProviderTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestSupport::EnsureGuiApplication();
        m_Staged.setImage(ScrapingObjectManager::Window, 5,
                                        imageOf({20, 10}, Qt::red));
        m_Staged.setImage(ScrapingObjectManager::Application, 6,
                                        imageOf({20, 10}, Qt::green));
        m_Staged.setImage(ScrapingObjectManager::Display, 0,
                                        imageOf({20, 10}, Qt::blue));
        m_Icons.setApplicationIcon(42, imageOf({16, 16}, Qt::yellow));
        m_Controller.setApplicationIcons(&m_Icons);
        m_Share.setPreviewImage(imageOf({30, 30}, Qt::cyan));
        m_Controller.addShare("a b", &m_Share);
    }
    QImage request(const QString& id, QSize requested = QSize(-1, -1)) {
        QSize size;
        const QImage image = m_Provider.requestImage(id, &size, requested);
        // A malformed address returns before any size is known.
        if (!image.isNull()) {
            EXPECT_EQ(size, image.size());
        }
        return image;
    }
    static QColor colourOf(const QImage& image) {
        return image.isNull() ? QColor() : image.pixelColor(0, 0);
    }

    TestSupport::StagedImageSource m_Staged;
    Ovra::Test::LogCapture m_Log;
    TestSupport::StagedApplicationIcons m_Icons;
    TestSupport::RecordingShare m_Share;
    Corlen::Meshtide::MeshtideControllerNew m_Controller;
    Providers::ScrapePreviewProvider m_Provider{&m_Controller};
};

TEST_F(PreviewProviderTest, AddressesAndTheirPictures) {
    EXPECT_EQ(colourOf(request("windows/5")), QColor(Qt::red));
    EXPECT_EQ(colourOf(request("applications/6")), QColor(Qt::green));
    EXPECT_EQ(colourOf(request("displays/0")), QColor(Qt::blue));
    EXPECT_EQ(colourOf(request("appicons/42/7")), QColor(Qt::yellow));
    EXPECT_EQ(colourOf(request("appicons/42")), QColor(Qt::yellow));
    EXPECT_EQ(colourOf(request("sharepreview/a%20b/3")), QColor(Qt::cyan));
    EXPECT_TRUE(request("sharepreview/unknown/3").isNull());
    EXPECT_TRUE(request("other/5").isNull());
    EXPECT_EQ(request("windows/5", {10, 10}).size(), QSize(10, 5));
    EXPECT_EQ(request("windows/5", {0, 0}).size(), QSize(20, 10));
    EXPECT_FALSE(m_Log.contains("failed"));
}

TEST_F(PreviewProviderTest, MalformedAddressesAreLoggedAndGiveNothing) {
    const std::pair<const char*, const char*> cases[] = {
        {"windows/0", "targetId != 0 failed. Returning from failed assertion with return value"},
        {"applications/0",
         "targetId != 0 failed. Returning from failed assertion with return value"},
        {"windows/x", "ok failed. Returning from failed assertion with return value"},
        {"windows/-3", "ok failed. Returning from failed assertion with return value"},
        {"foo", "s.size() >= 2 failed. Returning from failed assertion with return value"},
    };
    for (const auto& [id, line] : cases) {
        m_Log.clear();
        EXPECT_TRUE(request(id).isNull()) << id;
        EXPECT_TRUE(m_Log.contains(line)) << id;
    }
    m_Controller.setApplicationIcons(nullptr);
    EXPECT_TRUE(request("appicons/42").isNull());
}

}  // namespace
