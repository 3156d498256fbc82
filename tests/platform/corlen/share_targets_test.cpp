// The sharing object's share targets on an X server of the case's own: the
// screens and another program's application, listed afresh at each
// preparation, with the program's own windows left out.
#include <gtest/gtest.h>

#include <QPointer>

#include <memory>

#include "platform/corlen/collaboration/meshtide_new.h"
#include "platform/pyraclient/scraping_object_manager.h"
#include "tests/platform/own_desktop_fixture.h"

namespace {

using PyraClient::ScrapingObject;

class ShareTargets : public OwnDesktopTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(showFlatWindow(fEditor, QStringLiteral("Editor"), QColor("#20a040"), QRect(50, 60, 160, 90)))
            << fEditor.report().toStdString();
    }
    static QStringList names(const QList<QObject*>& scrapers) {
        QStringList found;
        for (QObject* scraper : scrapers) found << qobject_cast<ScrapingObject*>(scraper)->getName();
        return found;
    }
    qint64 editorWindow() const {
        for (auto* window : PyraClient::ScrapingObjectManager::windows({}, nullptr)) {
            const qint64 id = window->getTitle() == QLatin1String("Editor") ? window->getWindowId() : 0;
            delete window;
            if (id) return id;
        }
        return 0;
    }

    TestSupport::PeerProcess fEditor{QStringLiteral("editor")};
    Corlen::Meshtide::MeshtideNew fSharing;
};

TEST_F(ShareTargets, ThePreparationListsTheScreensAndTheOtherProgramsApplications) {
    fSharing.prepareShareTargets();
    EXPECT_EQ(names(fSharing.getDisplayScrapers()), QStringList{"1"});
    const QList<QObject*> applications = fSharing.getApplicationScrapers();
    ASSERT_EQ(names(applications), QStringList{"Editor"});
    auto* editor = qobject_cast<ScrapingObject*>(applications.first());
    EXPECT_EQ(editor->getScrapingTarget(), fEditor.pid());
    const PyraClient::ImageFuture picture = editor->getScrape();
    ASSERT_EQ(picture->state(), PyraClient::FutureBase::Succeeded);
    EXPECT_EQ(picture->result().size(), QSize(160, 90));
    EXPECT_EQ(QColor(picture->result().pixel(80, 45)), QColor("#20a040"));

    // Listed afresh: the old objects go, a suppressed window is left out.
    QPointer<QObject> old = applications.first();
    const qint64 window = editorWindow();
    ASSERT_NE(window, 0);
    fSharing.getWindowModel()->updateSuppressionList(window, true);
    fSharing.prepareShareTargets();
    EXPECT_TRUE(fSharing.getApplicationScrapers().isEmpty());
    EXPECT_EQ(fSharing.getDisplayScrapers().size(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(old.isNull());
}

TEST_F(ShareTargets, ListsTheControlFaceSetStay) {
    ScrapingObject display(ScrapingObject::Display, 0, QStringLiteral("Set"));
    fSharing.setScrapers({&display}, {});
    fSharing.prepareShareTargets();
    EXPECT_EQ(names(fSharing.getDisplayScrapers()), QStringList{"Set"});
    EXPECT_TRUE(fSharing.getApplicationScrapers().isEmpty());
}

}  // namespace
