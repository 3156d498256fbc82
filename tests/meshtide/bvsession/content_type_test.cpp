#include "meshtide/bvsession/ContentType.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST(ContentTypeValues, TheTypeNumberFixesFileKindAndFlags) {
    const struct {
        int type;
        const char* name;
        const char* fileType;
        const char* mimeType;
        bool noActivate;
        bool localOnly;
    } cases[] = {{7, "", "", "", false, false},
                 {7, "Polls", "q", "application/x-BrevanQnA", true, false},
                 {13, "Board", "w", "", false, false},
                 {11, "Browse", "", "", true, false},
                 {200, "Start", "", "", true, true},
                 {210, "About", "", "", true, true},
                 {203, "Files", "", "", false, false},
                 {204, "Breakout", "", "", false, false},
                 {8, "Other", "", "", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.type) + " " + c.name);
        const TContentType type(TContentType::ETypes(c.type), c.name, TButtonImageSet(), "ext", "path");
        const bool empty = QString(c.name).isEmpty();
        EXPECT_EQ(int(type.GetType()), empty ? 0 : c.type);
        EXPECT_EQ(type.GetFileType(), c.fileType);
        if (*c.mimeType) {
            EXPECT_EQ(type.GetMimeType(), c.mimeType);
        }
        EXPECT_EQ(type.IsNoActivate(), c.noActivate);
        EXPECT_EQ(type.IsLocalOnly(), c.localOnly);
        EXPECT_EQ(type.GetPath(), empty ? "" : "path");
        EXPECT_EQ(type.GetExt(), empty ? "" : "ext");
    }
    const TContentType none;
    EXPECT_EQ(none.GetType(), TContentType::kTypeNone);
    EXPECT_TRUE(none.GetName().isEmpty());
    EXPECT_TRUE(none.GetImages().isEmpty());
}

TEST(ContentTypeValues, ACopyChangesAlone) {
    TContentType original(TContentType::kTypeSlatewell, "Board");
    TContentType copy = original;
    copy.SetName("Renamed");
    copy.SetLocalOnly(true);
    EXPECT_EQ(original.GetName(), "Board");
    EXPECT_FALSE(original.IsLocalOnly());
    EXPECT_EQ(copy.GetName(), "Renamed");

    TAgendaItem item(5, "Intro", original, "About it", true, true, {});
    TAgendaItem itemCopy = item;
    itemCopy.SetName("Other");
    itemCopy.SetInstanceID(9);
    EXPECT_EQ(item.GetName(), "Intro");
    EXPECT_EQ(item.GetInstanceID(), -1);
    EXPECT_EQ(item.GetID(), 5);
    EXPECT_EQ(item.GetDescription(), "About it");
    EXPECT_TRUE(item.IsVisible());
    EXPECT_TRUE(item.IsStart());
    EXPECT_FALSE(item.IsFolderLevel());
    EXPECT_EQ(item.GetContentType().GetName(), "Board");
}

TEST(AgendaItemValues, AttributesAreOrderedByNameAndUnique) {
    TAgendaItem item(1, "Intro", TContentType(), QString(), false, false, {{"z", "0"}});
    item.setAttributes({{"b", "1"}, {"a", "2"}, {"b", "3"}});
    TAgendaItem::TAttributes list = {{"stale", "x"}};
    item.attributes(list);
    EXPECT_EQ(list, (TAgendaItem::TAttributes{{"a", "2"}, {"b", "3"}}));
    EXPECT_EQ(item.attribute("b"), "3");
    EXPECT_TRUE(item.attribute("B").isEmpty());
    EXPECT_TRUE(item.attribute("z").isEmpty());

    const TAgendaItem built(1, "Intro", TContentType(), QString(), false, false, {{"b", "1"}, {"a", "2"}, {"b", "3"}});
    built.attributes(list);
    EXPECT_EQ(list, (TAgendaItem::TAttributes{{"a", "2"}, {"b", "3"}}));
}

TEST(AgendaItemValues, ADefaultItemHasNoIds) {
    const TAgendaItem item;
    EXPECT_EQ(item.GetID(), -1);
    EXPECT_EQ(item.GetInstanceID(), -1);
    EXPECT_EQ(item.GetPvrInstanceID(), 0);
    EXPECT_EQ(item.GetContentType().GetType(), TContentType::kTypeNone);
    EXPECT_FALSE(item.IsVisible());
    TAgendaItem::TAttributes list;
    item.attributes(list);
    EXPECT_TRUE(list.isEmpty());
}

TEST(AgendaItemValues, ACopyOnAnotherThreadStaysIntact) {
    TAgendaItem original(7, "Intro", TContentType(TContentType::kTypePolling, "Polls"), "d", true, false,
                         {{"a", "1"}});
    std::atomic<bool> copied{false};
    std::atomic<bool> changed{false};
    bool intact = false;
    std::thread reader([copy = original, &copied, &changed, &intact]() mutable {
        copied = true;
        while (!changed) std::this_thread::yield();
        intact = copy.GetName() == "Intro" && copy.attribute("a") == "1" && copy.GetContentType().GetName() == "Polls";
    });
    while (!copied) std::this_thread::yield();
    for (int i = 0; i < 100; ++i) {
        original.SetName(QString::number(i));
        original.setAttributes({{"a", QString::number(i)}});
    }
    changed = true;
    reader.join();
    EXPECT_TRUE(intact);
    EXPECT_EQ(original.GetName(), "99");
}
