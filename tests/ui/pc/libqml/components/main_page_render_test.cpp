// The main page's history and active communications really drawn on the
// suite's Xvfb: a missed call's red title, the tabs' badges, a call in
// progress with its timer and its hang-up button; grabs go to the build's
// artifacts for a look.
#include <QDir>
#include <QImage>
#include <QSet>
#include <QSignalSpy>
#include <QStandardItem>
#include <QStandardItemModel>

#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/models/active_comms.h"
#include "tests/support/suite_display.h"
#include "tests/ui/pc/libqml/components/main_page_fixture.h"

namespace {

using Corlen::Configuration::Config;
using Corlen::Models::TimelineEntry;
using PondrelTest::findItem;

// Fills the fixture's models, loads the main page on the suite's display, and checks both the
// items' properties and the pixels of a grabbed frame. Data the page needs from the start goes
// into the models before load(); later changes reach the loaded page through its models,
// properties or clicks, and a test waits with spinUntil where the page needs time to follow.
// grab() saves the frame and returns it, and drawsColour() looks for a colour within one item's
// part of it.
class MainPageRenderTest : public PondrelTest::MainPageTest {
protected:
    void SetUp() override {
        // The display has to be claimed before the base SetUp prepares the page's window. A failed
        // assertion returns from here, so the base SetUp is not reached and the test body does not
        // run.
        ASSERT_TRUE(TestSupport::UseSuiteDisplayForQuick());
        MainPageTest::SetUp();
    }
    // Failures here are expectations, not assertions, because a function that returns an image
    // cannot use ASSERT. The test goes on with whatever was grabbed.
    QImage grab(const char* file) {
        // The spy is connected before update() asks for a frame, so the swap that follows is
        // counted.
        QSignalSpy swapped(m_Window.get(), &QQuickWindow::frameSwapped);
        m_Window->update();
        // A loaded machine's software rendering can take seconds a frame.
        EXPECT_TRUE(TestSupport::spinUntil([&swapped] { return swapped.count() > 0; }, 20000))
            << "no frame drawn";
        const QImage image = m_Window->grabWindow();
        // QImage::save does not create directories, and mkpath also succeeds when the directory is
        // already there.
        QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
        EXPECT_TRUE(image.save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/") + QLatin1String(file)));
        return image;
    }
    // Whether the grab holds a pixel of that colour inside the item.
    bool drawsColour(const QImage& image, QQuickItem* item, const QColor& colour) const {
        // Scene coordinates start at the window's top left corner, as the grabbed image does, so
        // the box only needs scaling.
        const QRectF box = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        // The image is in device pixels and the items in logical ones. A 300 wide window grabbed
        // 600 wide gives 2, and an item from x 10 to 26 is then searched from 20 to 51.
        const qreal ratio = image.width() / qreal(m_Window->width());
        // The match is exact, so blended edge pixels do not count and one fully covered pixel is
        // enough. The box is not clipped to the image, so the item has to lie inside the window.
        for (int y = int(box.top() * ratio); y < int(box.bottom() * ratio); ++y)
            for (int x = int(box.left() * ratio); x < int(box.right() * ratio); ++x)
                if (image.pixelColor(x, y) == colour) return true;
        return false;
    }
};

// An error row spans the whole width, also where the left pane runs up to
// the top: its start is drawn, not hidden under the pane.
TEST_F(MainPageRenderTest, AnErrorRowIsDrawnWholeAboveTheLeftPane) {
    ASSERT_TRUE(load());
    QQuickItem* banner = item("errorBanner");
    // The row is added after loading, so the banner has to grow from the model's change. The model
    // takes ownership of the item.
    m_Errors.appendRow(new QStandardItem(QStringLiteral("Chat unavailable")));
    ASSERT_TRUE(TestSupport::spinUntil([&] { return banner->height() == 20; }, 20000))
        << "the banner stayed " << banner->height() << " high";
    // value(0) gives null for an empty list where first() would be invalid, so the next assertion
    // can report a missing text.
    QQuickItem* text = items("errorText").value(0);
    ASSERT_TRUE(text);
    QQuickItem* pane = item("leftPane");
    // The scan below covers just the pane's width, so it can find letters there only if the text
    // begins left of the pane's right edge.
    ASSERT_LT(text->mapToScene(QPointF()).x(), pane->width()) << "the row starts over the pane";
    const QImage image = grab("main-page-error-row.png");
    const qreal ratio = image.width() / qreal(m_Window->width());
    const QColor paneColour = m_Program->style->property("leftBarBackground").value<QColor>();
    const QColor bannerColour = m_Program->style->property("errorBgColor").value<QColor>();
    int paneDots = 0;
    // Lightness runs from 0 to 255. With a banner of lightness 200, a dot counts as ink below 140,
    // which leaves out faint blending at the letters' edges.
    int inkDots = 0;
    // The scanned area is one row high and as wide as the pane. At a ratio of 2 that is 40 image
    // lines.
    for (int y = 0; y < int(20 * ratio); ++y)
        for (int x = 0; x < int(pane->width() * ratio); ++x) {
            const QColor dot = image.pixelColor(x, y);
            paneDots += dot == paneColour;
            // The text's letters: well off the banner's colour.
            inkDots += qAbs(dot.lightness() - bannerColour.lightness()) > 60;
        }
    // Both counts are needed: an empty banner would hide the pane as well, and letters could be
    // drawn with the pane still showing around them.
    EXPECT_EQ(paneDots, 0) << "the pane shows through the row";
    EXPECT_GT(inkDots, 0) << "no letters over the pane";
}

// The rooms view: each kept room with the rooms' picture, its name over its
// address, and the mark of the rooms the user is in, also on the chosen row.
TEST_F(MainPageRenderTest, TheRoomsViewShowsEachRoomsPictureNameAddressAndWhetherTheUserIsIn) {
    // Owned by the case's owner, so they outlive the page.
    auto* kept = new QStandardItemModel(&m_Owner);
    // This replaces the model's role names, so display is listed again. The numbers have to match
    // the roles given to setData below, since the page reads the values by these names.
    kept->setItemRoleNames({{Qt::DisplayRole, "display"}, {Qt::UserRole + 1, "roomJid"}, {Qt::UserRole + 2, "joined"}});
    const struct {
        const char* name;
        const char* jid;
        bool joined;
    } rooms[] = {{"Design Review", "design@conference.example.test", true},
                 {"Budget", "budget@conference.example.test", false}};
    for (const auto& room : rooms) {
        auto* row = new QStandardItem(QString::fromLatin1(room.name));
        row->setData(QString::fromLatin1(room.jid), Qt::UserRole + 1);
        row->setData(room.joined, Qt::UserRole + 2);
        kept->appendRow(row);
    }
    auto* filter = new Corlen::Models::ChatRoomsFilter(&m_Owner);
    filter->setSourceModel(kept);
    // The filter has to be in place before load().
    m_RoomsFilter = filter;
    ASSERT_TRUE(load());
    setView(QStringLiteral("roomsView"));
    const QList<QQuickItem*> rows = items("roomRow");
    // The loops below pair rows.at(i) with rooms[i], so the count is asserted first.
    ASSERT_EQ(rows.size(), 2);
    QList<QQuickItem*> images;
    for (QQuickItem* row : rows) {
        images << findItem(row, "roomPicture");
        // The mark is collected where it shows: two pictures and the joined room's mark make the
        // three images expected below.
        if (findItem(row, "roomJoined")->isVisible()) images << findItem(row, "roomJoined");
    }
    EXPECT_EQ(images.size(), 3);
    // Images may finish loading after their rows exist, so all of them are polled until ready.
    EXPECT_TRUE(TestSupport::spinUntil([&] {
        for (QQuickItem* image : images)
            if (image->property("status").toInt() != 1 /* Image.Ready */) return false;
        return true;
    }));
    for (int i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rooms[i].name);
        QQuickItem* row = rows.at(i);
        EXPECT_EQ(findItem(row, "roomName")->property("text").toString(), QLatin1String(rooms[i].name));
        QQuickItem* address = findItem(row, "roomAddress");
        EXPECT_TRUE(address->isVisible());
        EXPECT_EQ(address->property("text").toString(), QLatin1String(rooms[i].jid));
        EXPECT_EQ(findItem(row, "roomJoined")->isVisible(), rooms[i].joined);
        EXPECT_EQ(findItem(row, "roomPicture")->width(), 24);
        EXPECT_EQ(row->width(), item("activeView")->width());
        // The address sits below the name, both inside the row.
        EXPECT_GT(address->mapToScene(QPointF()).y(), findItem(row, "roomName")->mapToScene(QPointF()).y());
        // Mapping the point at the item's full height gives its bottom edge, so this compares the
        // two lower edges.
        EXPECT_LE(address->mapToScene(QPointF(0, address->height())).y(), row->mapToScene(QPointF(0, row->height())).y());
    }
    grab("main-page-rooms.png");
    // Chosen, the joined room keeps its mark, drawn for the chosen row.
    QQuickItem* mark = findItem(rows.at(0), "roomJoined");
    // The source is kept from before the click. Waiting first for another source and then for
    // status 1 (Ready) keeps the old picture's ready state from passing for the new one's.
    const QString plain = mark->property("source").toString();
    click(rows.at(0));
    EXPECT_TRUE(TestSupport::spinUntil([&] { return mark->property("source").toString() != plain; }));
    EXPECT_TRUE(TestSupport::spinUntil([&] { return mark->property("status").toInt() == 1; }));
    EXPECT_TRUE(mark->isVisible());
    grab("main-page-rooms-chosen.png");
}

TEST_F(MainPageRenderTest, TheHistoryDrawsAMissedCallInRedAndTheTabsBadges) {
    m_Config.setValue(Config::ChatEnabled, true);
    m_Config.setValue(Config::VisualVoiceMailEnabled, true);
    useTimelineTabs();
    // Two counts are above zero and one is zero, so two badges are expected below.
    m_Timeline.setCounts(1, 1, 0);
    auto* missed = new TimelineEntry(&m_Owner);
    missed->setMissed(true);
    addHistoryRow(missed, {TimelineEntry::CallEntry, TimelineEntry::MissedCall, nullptr, "+15551234"});
    // The chat row is the counterpart: its title must not contain the red looked for in the missed
    // call's title.
    auto* chat = new TimelineEntry(&m_Owner);
    chat->setType(TimelineEntry::ChatEntry);
    addHistoryRow(chat, {TimelineEntry::ChatEntry, TimelineEntry::Chat, nullptr, "ann@example.test"});
    // The page opens in the last active view, so the history shows without a setView() call.
    m_Buttons->setLastActiveView(Models::LeftPaneButtonsModel::HistoryButton);
    ASSERT_TRUE(load());
    const QList<QQuickItem*> titles = items("historyTitle");
    ASSERT_EQ(titles.size(), 2);
    // A visible badge can still be zero wide, so the width is checked too.
    int badges = 0;
    for (QQuickItem* badge : items("historyTabBadge"))
        if (badge->isVisible() && badge->width() > 0) ++badges;
    EXPECT_EQ(badges, 2);
    const QImage image = grab("main-page-history.png");
    EXPECT_TRUE(drawsColour(image, titles.at(0), m_Program->style->property("redText").value<QColor>()));
    EXPECT_FALSE(drawsColour(image, titles.at(1), m_Program->style->property("redText").value<QColor>()));
}

TEST_F(MainPageRenderTest, EachHistoryTabDrawsItsPictureInTheColourOfItsState) {
    m_Config.setValue(Config::ChatEnabled, true);
    m_Config.setValue(Config::VisualVoiceMailEnabled, true);
    useTimelineTabs();
    m_Buttons->setLastActiveView(Models::LeftPaneButtonsModel::HistoryButton);
    ASSERT_TRUE(load());
    for (int chosen : {0, 1, 2}) {
        SCOPED_TRACE(chosen);
        // The flag takes the same values as the tabs' filterType, so each round chooses another
        // tab. The grab has one file name, and the last round's picture is the one that stays.
        m_Window->set_timelinefilterflag(chosen);
        const QList<QQuickItem*> tabs = items("historyTab");
        ASSERT_EQ(tabs.size(), 3);
        const QImage image = grab("main-page-history-tabs.png");
        QStringList pictures;
        for (QQuickItem* tab : tabs) {
            const int type = tab->property("filterType").toInt();
            SCOPED_TRACE(type);
            QQuickItem* picture = PondrelTest::findItem(tab, "historyTabImage");
            ASSERT_NE(picture, nullptr);
            EXPECT_TRUE(picture->isVisible());
            EXPECT_EQ(picture->property("status").toInt(), 1) << "the picture loaded";
            EXPECT_EQ(picture->width(), 16);
            pictures << picture->property("source").toString();
            // With 1 chosen, tab 1 has to contain white and tabs 0 and 2 the style's medium text
            // colour.
            const QColor drawn = type == chosen ? QColor(Qt::white) : m_Program->style->property("mediumText").value<QColor>();
            EXPECT_TRUE(drawsColour(image, picture, drawn));
        }
        // Two tabs sharing a picture would leave two sources here instead of three.
        pictures.removeDuplicates();
        EXPECT_EQ(pictures.size(), 3) << "each tab its own picture";
    }
}

TEST_F(MainPageRenderTest, ACallInProgressDrawsItsHeaderTimerAndHangUpButton) {
    auto* call = addCall(addSession(), Corlen::MediaEngine::CallBasePtr::Active);
    // The timer is given as text, so the result does not depend on a clock.
    call->setTimer(QStringLiteral("02:15"));
    ASSERT_TRUE(load());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return item("activeCommunications")->height() > 0; }));
    EXPECT_EQ(item("activeHeader")->property("text").toString(), QStringLiteral("Active (1)"));
    QQuickItem* timer = item("activeStatus");
    EXPECT_EQ(timer->property("text").toString(), QStringLiteral("02:15"));
    EXPECT_TRUE(timer->isVisible());
    EXPECT_GT(timer->width(), 0);
    QQuickItem* hangUp = item("hangUpButton");
    EXPECT_TRUE(hangUp->isVisible());
    EXPECT_EQ(hangUp->property("toolTipText").toString(), QStringLiteral("Hang Up"));
    const QRectF box = hangUp->mapRectToScene(QRectF(0, 0, hangUp->width(), hangUp->height()));
    // An item can count as visible while lying outside the window, so its whole box is compared
    // with the window's area.
    EXPECT_TRUE(QRectF(0, 0, m_Window->width(), m_Window->height()).contains(box));
    // Each of the call's buttons shown is its drawn image, no two alike.
    QSet<QString> sources;
    // The list keeps one entry per visible button while the set drops repeated sources, so equal
    // sizes mean that no two buttons share an image. Four buttons with one shared picture would
    // give 4 and 3.
    QStringList shown;
    for (const char* name : {"hangUpButton", "muteButton", "holdButton", "transferButton", "addPeopleButton",
                             "parkButton", "moreButton"}) {
        QQuickItem* button = item(name);
        ASSERT_TRUE(button) << name;
        // Hidden buttons are left out, and the minimum of four below keeps the loop from passing
        // with nearly everything hidden.
        if (!button->isVisible()) continue;
        shown << QLatin1String(name);
        QQuickItem* image = findItem(button, "buttonImage");
        ASSERT_TRUE(image) << name;
        EXPECT_TRUE(TestSupport::spinUntil([image] { return image->property("status").toInt() == 1; }))
            << name << " " << image->property("source").toString().toStdString();
        sources << image->property("source").toString();
    }
    EXPECT_GE(shown.size(), 4) << shown.join('|').toStdString();
    EXPECT_EQ(sources.size(), shown.size());
    grab("main-page-active.png");
}

}  // namespace

namespace {

// The executives the user assists, from the core's model, as the selector
// draws them: the one called as, then the list to choose another from.
TEST_F(MainPageRenderTest, TheExecutiveSelectorListsTheExecutivesAndCallsAsTheChosenOne) {
    Corlen::Contacts::Contacts contacts;
    QList<Corlen::Contacts::IContact*> executives;
    // Zoe is added before Adam, so the order expected in the list differs from the order of
    // adding.
    for (const char* name : {"Zoe Zed", "Adam Young"}) {
        auto* executive = new Corlen::Contacts::IContact(&contacts);
        executive->setDisplayName(QLatin1String(name));
        // section() splits at the space: part 0 of "Zoe Zed" is "Zoe", and everything from part 1
        // on is "Zed".
        executive->setFirstNameText(QString::fromLatin1(name).section(QLatin1Char(' '), 0, 0));
        executive->setSecondNameText(QString::fromLatin1(name).section(QLatin1Char(' '), 1));
        contacts.addExecutive(executive);
        executives << executive;
    }
    m_Window->m_executivesModel = contacts.getModel(Corlen::Contacts::Contacts::ExecutivesModel);
    m_Window->m_executiveCallContact = executives.at(0);
    ASSERT_TRUE(load());
    QQuickItem* selector = item("executiveSelector");
    ASSERT_TRUE(selector->isVisible());
    EXPECT_EQ(selector->height(), 20);
    EXPECT_EQ(selector->width(), m_Window->contentItem()->width());
    EXPECT_EQ(item("callAsName")->property("text").toString(), QStringLiteral("Zoe Zed"));

    click(selector);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return item("executiveChoices")->isVisible(); }));
    // The texts are taken in drawn order with their prefix: a check mark and a space for the
    // chosen one, three spaces for the other.
    QStringList shown;
    for (QQuickItem* choice : items("executiveChoice"))
        shown << PondrelTest::findItem(choice, "executiveChoiceText")->property("text").toString();
    // By first name, the chosen one checked.
    EXPECT_EQ(shown, QStringList({QStringLiteral("   Adam Young"), QStringLiteral("\u2713 Zoe Zed")}));
    grab("main-page-executives.png");

    // The first choice is Adam, who was added second, hence executives.at(1). The click has to
    // change the window's contact, close the list and update the shown name.
    click(items("executiveChoice").first());
    EXPECT_EQ(m_Window->m_executiveCallContact, executives.at(1));
    EXPECT_FALSE(item("executiveChoices")->isVisible());
    EXPECT_EQ(item("callAsName")->property("text").toString(), QStringLiteral("Adam Young"));
}

}  // namespace
