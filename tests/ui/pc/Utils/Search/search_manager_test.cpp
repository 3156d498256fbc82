// The search manager: the text-driven kinds, the shared text, the enterprise
// directory's one load and the Outlook kind's error lines.
#include <QCoreApplication>
#include <QSignalSpy>
#include <QTranslator>

#include "tests/support/log_capture.h"
#include "tests/ui/pc/Utils/Search/search_fixture.h"
#include "ui/pc/Utils/Search/search_manager.h"

namespace {

using namespace SearchTest;
using Corlen::Contacts::Search::SearchType;
using Utils::Search::Search;
using Utils::Search::SearchManager;

constexpr SearchType kTeqa = Corlen::Contacts::Search::TeqaSearch;
constexpr SearchType kEnterprise = Corlen::Contacts::Search::TeqaEnterpriseSearch;
constexpr SearchType kOutlook = Corlen::Contacts::Search::OutlookSearch;
constexpr SearchType kLdap = Corlen::Contacts::Search::LdapSearch;

// Prefixes every text it is asked for with "T:".
class PrefixTranslator : public QTranslator {
public:
    // Ignores context and plural count, so a text carrying "T:" was certainly fetched again while
    // this translator was installed.
    QString translate(const char*, const char* source, const char* = nullptr, int = -1) const override {
        return QStringLiteral("T:") + QString::fromUtf8(source);
    }
    // No messages are loaded into this translator, so the base class would report it as empty,
    // which Qt treats as having nothing to translate.
    bool isEmpty() const override { return false; }
};

class SearchManagerTest : public SearchCore {
protected:
    SearchManagerTest() {
        // Set before any manager is created. With 2 as the minimum, the text "a" is too short for
        // the Teqa and LDAP kinds but still starts Outlook, whose minimum is 1.
        config.setValue(Corlen::Configuration::Config::DirectorySearchMinimumLength, 2);
    }
    // The search text is a static member shared by all managers, so it would carry over into the
    // next test if it were not cleared.
    ~SearchManagerTest() override { SearchManager::m_SearchText.clear(); }

    // The manager gets raw pointers to the fixture's groups and controller. Tests keep it in a
    // local variable, so it is destroyed before them.
    std::unique_ptr<SearchManager> makeManager() {
        return std::make_unique<SearchManager>(groups.get(), &controller, nullptr);
    }
    // Covers only the text-driven kinds. The enterprise search is not in getSearches, so asking
    // for it here gives null; use getTeqaEnterpriseSearch instead.
    Search* searchOf(const SearchManager& manager, SearchType type) const {
        for (Search* search : manager.getSearches())
            if (search->getSearchType() == type) return search;
        return nullptr;
    }
    // The latest search started for a kind, or null.
    ContactSearchResult2* lastStartOf(SearchType type) const {
        // Later matches overwrite earlier ones, which relies on the controller listing searches in
        // start order. Cancelled searches stay in that list, so a result other than null does not
        // mean that the search is still running.
        ContactSearchResult2* last = nullptr;
        for (auto* search : controller.searches())
            if (search->type() == type) last = search;
        return last;
    }
    QStringList shownGroupNames() const {
        QStringList names;
        for (auto* group : groups->groups()) names << group->getName();
        return names;
    }
};

TEST_F(SearchManagerTest, HoldsTheThreeTextDrivenKindsInTypeOrder) {
    auto manager = makeManager();
    QList<SearchType> types;
    for (Search* search : manager->getSearches()) types << search->getSearchType();
    EXPECT_EQ(types, (QList<SearchType>{kTeqa, kOutlook, kLdap}));
    // The enterprise search does not exist until createEnterpriseSearch is called.
    EXPECT_EQ(manager->getTeqaEnterpriseSearch(), nullptr);
    EXPECT_FALSE(manager->isSearching(static_cast<SearchType>(5)));
    EXPECT_EQ(shownGroupNames(), (QStringList{"Directory", "Outlook", "Corporate Directory"}));
    EXPECT_EQ(searchOf(*manager, kTeqa)->getMinimumSearchLength(), 2);
    EXPECT_EQ(searchOf(*manager, kLdap)->getMinimumSearchLength(), 2);
    // Outlook keeps its own minimum and does not follow the configured 2.
    EXPECT_EQ(searchOf(*manager, kOutlook)->getMinimumSearchLength(), 1);
}

TEST_F(SearchManagerTest, DestroyingCancelsRunningSearchesAndDeletesThem) {
    auto manager = makeManager();
    manager->createEnterpriseSearch();
    manager->setSearchText(QStringLiteral("ann"));
    // A QPointer turns null when its object is deleted, so it can be checked after the manager is
    // gone.
    QList<QPointer<Search>> searches;
    for (Search* search : manager->getSearches()) searches << search;
    searches << manager->getTeqaEnterpriseSearch();
    const QList<ContactSearchResult2*> running = controller.searches();
    // Three text-driven searches for "ann" plus the enterprise load.
    ASSERT_EQ(running.size(), 4);
    manager.reset();
    for (auto* search : running) EXPECT_TRUE(search->isCancelled());
    for (const auto& search : searches) EXPECT_TRUE(search.isNull());
}

TEST_F(SearchManagerTest, TranslationsRenameOnlyTheGroupsOfEnabledKinds) {
    auto manager = makeManager();
    // The false in second place disables Outlook. This happens after the manager was built, so its
    // group is still shown, but under its old name.
    controller.setKindState(kOutlook, {true, false, true, true});
    PrefixTranslator translator;
    QCoreApplication::installTranslator(&translator);
    manager->updateTranslations();
    QCoreApplication::removeTranslator(&translator);
    EXPECT_EQ(shownGroupNames(), (QStringList{"T:Directory", "Outlook", "T:Corporate Directory"}));
}

TEST_F(SearchManagerTest, TextChangesRestartEveryKindThatMaySearch) {
    Ovra::Test::LogCapture log;
    auto manager = makeManager();
    // One letter reaches only Outlook's minimum, and the controller receives the text with a star
    // added: "a" becomes "a*".
    manager->setSearchText(QStringLiteral("a"));
    EXPECT_EQ(lastStartOf(kTeqa), nullptr);
    EXPECT_EQ(lastStartOf(kLdap), nullptr);
    ASSERT_NE(lastStartOf(kOutlook), nullptr);
    EXPECT_EQ(lastStartOf(kOutlook)->data().text(), QStringLiteral("a*"));
    EXPECT_TRUE(log.contains("Entering setSearchText"));
    EXPECT_TRUE(log.contains("Leaving setSearchText"));
    for (const auto& line : log.lines()) {
        if (line.message.find("setSearchText") != std::string::npos) {
            EXPECT_EQ(line.logger, "ContactSearchLogger");
        }
    }

    // Outlook now holds two hits for "a" while still running. The next text has to cancel that
    // search and clear those hits before new ones come in.
    ContactSearchResult2* outlookA = lastStartOf(kOutlook);
    outlookA->answerPartial(people(2));
    manager->setSearchText(QStringLiteral("ab"));
    EXPECT_TRUE(outlookA->isCancelled());
    for (SearchType type : {kTeqa, kOutlook, kLdap}) {
        SCOPED_TRACE(type);
        ASSERT_NE(lastStartOf(type), nullptr);
        EXPECT_EQ(lastStartOf(type)->data().text(), QStringLiteral("ab*"));
        EXPECT_TRUE(searchOf(*manager, type)->getResults()->contacts().isEmpty());
    }
    EXPECT_EQ(SearchManager::m_SearchText, QStringLiteral("ab"));
    // The hit carries the text as typed, "ab", without the star that was sent to the controller.
    lastStartOf(kLdap)->answerPartial({person("Ann", "B")});
    EXPECT_EQ(searchOf(*manager, kLdap)->getResults()->contacts().first()->getSearchText(),
              QStringLiteral("ab"));

    manager->createEnterpriseSearch();
    lastStartOf(kEnterprise)->answerPartial(people(3));
    // An empty text ends and clears the text-driven searches, but the three enterprise records
    // stay, as that list does not depend on the text.
    manager->setSearchText(QString());
    EXPECT_TRUE(SearchManager::m_SearchText.isEmpty());
    for (Search* search : manager->getSearches()) {
        EXPECT_FALSE(search->isSearching());
        EXPECT_TRUE(search->getResults()->contacts().isEmpty());
    }
    EXPECT_EQ(manager->getTeqaEnterpriseSearch()->getResults()->contacts().size(), 3);
}

TEST_F(SearchManagerTest, DisabledKindsLoseTheirGroupUnreadyOnesKeepItEmpty) {
    auto manager = makeManager();
    manager->setSearchText(QStringLiteral("ab"));
    lastStartOf(kTeqa)->answerPartial(people(2));
    // Outlook is disabled, while Teqa stays enabled with only its last flag false. Outlook
    // therefore loses its group; Teqa keeps its group but loses its two hits.
    controller.setKindState(kOutlook, {true, false, true, true});
    controller.setKindState(kTeqa, {true, true, true, false});
    manager->setSearchText(QStringLiteral("abc"));
    EXPECT_EQ(shownGroupNames(), (QStringList{"Directory", "Corporate Directory"}));
    // The latest start of both kinds is still the one for "ab", which shows that "abc" started
    // neither of them.
    EXPECT_EQ(lastStartOf(kOutlook)->data().text(), QStringLiteral("ab*"));
    EXPECT_EQ(lastStartOf(kTeqa)->data().text(), QStringLiteral("ab*"));
    EXPECT_TRUE(searchOf(*manager, kTeqa)->getResults()->contacts().isEmpty());
    EXPECT_EQ(lastStartOf(kLdap)->data().text(), QStringLiteral("abc*"));
}

TEST_F(SearchManagerTest, StopSearchesEmptiesTheTextAndTheSearches) {
    auto manager = makeManager();
    manager->setSearchText(QStringLiteral("ab"));
    lastStartOf(kLdap)->answerPartial(people(2));
    // Has the effect of clearing the text: the running LDAP search is cancelled and the two hits
    // it already delivered are removed.
    manager->stopSearches();
    EXPECT_TRUE(SearchManager::m_SearchText.isEmpty());
    EXPECT_TRUE(lastStartOf(kLdap)->isCancelled());
    EXPECT_TRUE(searchOf(*manager, kLdap)->getResults()->contacts().isEmpty());
}

TEST_F(SearchManagerTest, TheEnterpriseDirectoryLoadsOnceAndKeepsWhatArrived) {
    auto manager = makeManager();
    QAbstractItemModel* model = manager->createEnterpriseSearch();
    Search* enterprise = manager->getTeqaEnterpriseSearch();
    ASSERT_NE(enterprise, nullptr);
    EXPECT_EQ(model, enterprise->getResults()->getModel(3));
    EXPECT_FALSE(manager->getSearches().contains(enterprise));
    // Creating the enterprise search starts its load at once, with no text set.
    ASSERT_EQ(controller.searches().size(), 1);
    ContactSearchResult2* load = lastStartOf(kEnterprise);
    EXPECT_TRUE(load->data().isWholeDirectory());
    EXPECT_TRUE(manager->isSearching(kEnterprise));

    manager->setSearchText(QStringLiteral("ab"));
    EXPECT_EQ(lastStartOf(kEnterprise), load);
    EXPECT_FALSE(load->isCancelled());

    // Attached after the load began, so the single signal expected below is the one for its end,
    // carrying false.
    QSignalSpy enterpriseSearching(manager.get(), &SearchManager::enterpriseSearching);
    load->answerPartial(people(60));
    // Partial answers add up: 60 and 60 give 120 records.
    load->answerPartial(people(60));
    EXPECT_EQ(enterprise->getResults()->contacts().size(), 120);
    // An error ends the load but keeps the records that arrived, unlike an Outlook error, which
    // empties its group.
    load->answerError(5, QStringLiteral("lost"));
    EXPECT_EQ(enterprise->getResults()->contacts().size(), 120);
    EXPECT_FALSE(manager->isSearching(kEnterprise));
    ASSERT_EQ(enterpriseSearching.count(), 1);
    EXPECT_FALSE(enterpriseSearching.first().first().toBool());
    enterprise->firstTimeCheck();
    EXPECT_EQ(controller.searches().size(), 4);  // the three of the text, no second load
}

TEST_F(SearchManagerTest, ALargeEnterpriseDirectoryTurnsThePresenceSwitchOff) {
    // What counts is the number of records that can be loaded: the total, capped by the limit
    // unless that is 0. The rows give 250, 250, 50, 80 and 101, and the switch goes off for 250
    // and 101 but not for 50 or 80.
    const struct {
        int records;
        int limit;
        bool switchedOff;
    } cases[] = {{250, 0, true}, {250, 500, true}, {250, 50, false}, {80, 0, false}, {101, 101, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.records << " records, limit " << c.limit);
        config.setValue(Corlen::Configuration::Config::EnterpriseDirectoryLimit, c.limit);
        // Limit and total are set before the manager is created. Only three records are delivered,
        // so the outcome has to come from this total and not from the number of arrivals.
        controller.setTotalAvailableRecords(kEnterprise, c.records);
        auto manager = makeManager();
        manager->createEnterpriseSearch();
        lastStartOf(kEnterprise)->answerDone(people(3));
        const auto contacts = manager->getTeqaEnterpriseSearch()->getResults()->contacts();
        ASSERT_EQ(contacts.size(), 3);
        for (auto* contact : contacts) EXPECT_EQ(contact->isEnterprise(), !c.switchedOff);
    }
}

TEST_F(SearchManagerTest, AnEnterpriseKindDisabledAtCreationNeverLoads) {
    controller.setKindState(kEnterprise, {true, false, true, true});
    auto manager = makeManager();
    // A disabled kind still yields a model, so the caller has something to show even though
    // nothing is loaded.
    EXPECT_NE(manager->createEnterpriseSearch(), nullptr);
    controller.enableAllKinds();
    // Enabling the kind later does not help this search: the check after that starts no load
    // either.
    manager->getTeqaEnterpriseSearch()->firstTimeCheck();
    EXPECT_EQ(lastStartOf(kEnterprise), nullptr);
}

TEST_F(SearchManagerTest, OutlookErrorsAreLoggedAndEmptyTheGroup) {
    // Codes 1 and 2 have fixed texts. Code 3 shows the text it came with, or the unknown-error
    // line if that is empty. Code 7 gives the unknown-error line and drops its text.
    const struct {
        int code;
        const char* text;
        const char* line;
    } cases[] = {
        {1, "", "Outlook error: Outlook search is initializing"},
        {2, "", "Outlook error: Operation timeout"},
        {3, "Mailbox locked", "Outlook error: Mailbox locked"},
        {3, "", "Outlook error: Unknown error while obtaining contacts from Outlook"},
        {7, "ignored", "Outlook error: Unknown error while obtaining contacts from Outlook"},
    };
    auto manager = makeManager();
    Search* outlook = searchOf(*manager, kOutlook);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        // A fresh capture in each round keeps lines from earlier rows out of the checks.
        Ovra::Test::LogCapture log;
        // The text is the same in each round, and the test relies on it starting a new Outlook
        // search all the same.
        manager->setSearchText(QStringLiteral("ab"));
        lastStartOf(kOutlook)->answerPartial(people(2));
        lastStartOf(kOutlook)->answerError(c.code, QString::fromLatin1(c.text));
        EXPECT_FALSE(outlook->isSearching());
        EXPECT_TRUE(outlook->getResults()->contacts().isEmpty());
        // The checks in the loop run only on matching lines, so without this flag the test would
        // pass when nothing was logged.
        bool found = false;
        for (const auto& line : log.lines()) {
            const auto at = line.message.find("Outlook error: ");
            if (at == std::string::npos) continue;
            found = true;
            // The message may have something in front of the marker, so the comparison starts at
            // the marker and runs to the end.
            EXPECT_EQ(line.message.substr(at), c.line);
            EXPECT_EQ(line.logger, "ContactSearchLogger");
            EXPECT_EQ(line.level, Ovra::Test::LogCapture::error());
        }
        EXPECT_TRUE(found);
    }
}

}  // namespace
