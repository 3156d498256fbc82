// One directory search: starting and stopping, its group, its hits and how
// a hit becomes a contact.
#include <QSignalSpy>
#include <QTranslator>
#include <QCoreApplication>

#include "tests/support/log_capture.h"
#include "tests/support/refusing_contacts.h"
#include "tests/ui/pc/Utils/Search/search_fixture.h"
#include "ui/pc/Utils/Search/search.h"
#include "ui/pc/Utils/Search/search_manager.h"

namespace {

using namespace SearchTest;
using Corlen::Contacts::Search::SearchType;
using Utils::Search::Search;

// Casts a bare number to the property enum, so the tables below check the numeric values
// themselves. Renumbering the enum makes these tests fail even where every name still compiles.
Corlen::Contacts::Properties::Key key(int number) {
    return static_cast<Corlen::Contacts::Properties::Key>(number);
}

// The searches borrow the controller, the config and the groups model from the base fixture. They
// are locals of a test body, so they are destroyed before the fixture's objects they point to.
class SearchTest : public SearchCore {
protected:
    // The factory returns a raw pointer and the caller takes ownership. A null answer becomes an
    // empty unique_ptr, which compares equal to nullptr. Tests that do not look at the group pass
    // a null model.
    std::unique_ptr<Search> make(SearchType type, Corlen::Models::SearchGroups* groupsModel) {
        return std::unique_ptr<Search>(
            Search::createSearch(&controller, type, &config, groupsModel, nullptr));
    }
    // A Teqa directory search shown in the groups model.
    std::unique_ptr<Search> shownSearch(SearchType type = Corlen::Contacts::Search::TeqaSearch) {
        auto search = make(type, groups.get());
        search->insertGroup();
        return search;
    }
    // The raw pointer is for comparing identity with what the model lists and for attaching spies.
    // It does not keep the group alive.
    Corlen::Contacts::IGroup* groupOf(const Search& search) const { return search.getGroup().data(); }
};

TEST_F(SearchTest, MakesTheFourKindsAndNothingForOthers) {
    const struct {
        SearchType type;
        bool firstTimeCheck;
        const char* name;
    } kinds[] = {{Corlen::Contacts::Search::TeqaSearch, false, "Directory"},
                 {Corlen::Contacts::Search::TeqaEnterpriseSearch, true, "Directory"},
                 {Corlen::Contacts::Search::OutlookSearch, true, "Outlook"},
                 {Corlen::Contacts::Search::LdapSearch, true, "Corporate Directory"}};
    // No groups model is needed here: kind, name and the first-time check are fixed when the
    // search is created, before any group is inserted or text searched.
    for (const auto& kind : kinds) {
        SCOPED_TRACE(kind.type);
        auto search = make(kind.type, nullptr);
        ASSERT_NE(search, nullptr);
        EXPECT_EQ(search->getSearchType(), kind.type);
        EXPECT_EQ(search->isFirstTimeCheck(), kind.firstTimeCheck);
        EXPECT_EQ(search->getName(), QString::fromLatin1(kind.name));
        EXPECT_FALSE(search->isSearching());
        // Compared by address: the search works on the caller's config object, not on a copy.
        EXPECT_EQ(search->getConfig(), &config);
    }
    // A value that is none of the four kinds gives null rather than some default search, so
    // whoever calls the factory with a computed type has to check the result.
    EXPECT_EQ(make(static_cast<SearchType>(5), nullptr), nullptr);
}

// Every case starts from a running search with two hits, so that both outcomes leave a trace. With
// a minimum of 3, "ab" is too short and ends the earlier search; "abc" starts as "abc*"; "abc*"
// gets no second star. With a minimum of 0 even the empty text starts, as "*".
TEST_F(SearchTest, TextsStartOrStopBySearchMinimumAndController) {
    const struct {
        int minimum;
        const char* text;
        const char* query;  // null: nothing may start
    } cases[] = {
        {3, "ab", nullptr}, {3, "abc", "abc*"}, {3, "abc*", "abc*"}, {0, "", "*"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        auto search = shownSearch();
        search->setMinimumSearchLength(c.minimum);
        search->search(QStringLiteral("earlier"));
        ASSERT_NE(lastStart(), nullptr);
        lastStart()->answerPartial(people(2));
        // The two hits must really be there, otherwise the empty container expected after a text
        // that is too short would prove nothing.
        ASSERT_EQ(search->getResults()->contacts().size(), 2);
        // Kept for comparison: a successful start produces a new result object, so an unchanged
        // lastStart() means that nothing was started.
        ContactSearchResult2* earlier = lastStart();
        search->search(QString::fromLatin1(c.text));
        if (c.query) {
            ASSERT_NE(lastStart(), earlier);
            EXPECT_EQ(lastStart()->data().text(), QString::fromLatin1(c.query));
            // The value has all 32 bits set, so the query is sent with no flag left out.
            EXPECT_EQ(lastStart()->data().flags(), 4294967295u);
            EXPECT_TRUE(search->isSearching());
        } else {
            EXPECT_EQ(lastStart(), earlier);
            // A text below the minimum is not simply ignored. It cancels the running search and
            // drops its hits, so that results of an older text do not stay on screen.
            EXPECT_TRUE(earlier->isCancelled());
            EXPECT_TRUE(search->getResults()->contacts().isEmpty());
            EXPECT_FALSE(search->isSearching());
        }
        search->abort();
    }
}

TEST_F(SearchTest, AGroupNotShownOrNoControllerNeverStartsAndEmpties) {
    // Set before shownSearch(), because that helper inserts the group at once. With the third flag
    // false the group stays out, and the later search() starts nothing.
    controller.setKindState(Corlen::Contacts::Search::TeqaSearch, {true, true, false, true});
    auto unchecked = shownSearch();
    EXPECT_FALSE(unchecked->isGroupInserted());
    unchecked->search(QStringLiteral("abc"));
    EXPECT_TRUE(controller.searches().isEmpty());
    EXPECT_FALSE(unchecked->isSearching());

    Search* noController =
        Search::createSearch(nullptr, Corlen::Contacts::Search::TeqaSearch, &config, nullptr, nullptr);
    // Gives the container something to lose. Without a controller search() must still empty the
    // results, not merely return early.
    noController->getResults()->addContact(noController->getResults()->createContact(-1), false, true);
    noController->search(QStringLiteral("abc"));
    EXPECT_TRUE(noController->getResults()->contacts().isEmpty());
    EXPECT_FALSE(noController->isSearching());
    delete noController;

    // Here it is the second flag that is false. That alone keeps the search from starting, even
    // though the flag that kept the group out above is true again.
    controller.setKindState(Corlen::Contacts::Search::LdapSearch, {true, false, true, true});
    auto disabled = make(Corlen::Contacts::Search::LdapSearch, nullptr);
    disabled->search(QStringLiteral("abc"));
    EXPECT_TRUE(controller.searches().isEmpty());
}

TEST_F(SearchTest, AStartAnsweredWithNullLeavesStateAndResults) {
    auto search = shownSearch();
    search->search(QStringLiteral("abc"));
    lastStart()->answerPartial(people(3));
    // Arms the controller for the following start only; the first start above has already been
    // answered normally.
    controller.answerNextStartWithNull();
    // Attached after the first start, so it counts only what the failed one causes.
    QSignalSpy searching(search.get(), &Search::searching);
    search->search(QStringLiteral("abd"));
    // The earlier search goes on as if the second text had never been typed: still searching, its
    // three hits kept, no signal sent. The new result object therefore has to be checked for null
    // before the old run is given up.
    EXPECT_TRUE(search->isSearching());
    EXPECT_EQ(search->getResults()->contacts().size(), 3);
    EXPECT_EQ(searching.count(), 0);
    search->abort();
}

TEST_F(SearchTest, SearchingSignalsOnChangesOnlyAndTheGroupFollows) {
    auto search = shownSearch();
    QSignalSpy searching(search.get(), &Search::searching);
    Corlen::Contacts::IGroup* group = groupOf(*search);
    ASSERT_NE(group, nullptr);
    QSignalSpy groupSearching(group, &Corlen::Contacts::IGroup::searchingChanged);

    // Five calls, but only two changes of state. The first search() turns searching on, the second
    // finds it on already, answerDone() turns it off, and stopSearch() and abort() find it off.
    // That gives one true and one false.
    search->search(QStringLiteral("abc"));
    search->search(QStringLiteral("abcd"));
    lastStart()->answerDone(people(1));
    search->stopSearch();
    search->abort();
    ASSERT_EQ(searching.count(), 2);
    EXPECT_TRUE(searching.at(0).at(0).toBool());
    EXPECT_FALSE(searching.at(1).at(0).toBool());
    // The group repeats each change of its search once, so whoever watches only the group sees the
    // same two transitions.
    EXPECT_EQ(groupSearching.count(), 2);
    EXPECT_FALSE(group->isSearching());

    const struct {
        const char* name;
        std::function<void(Search&, ContactSearchResult2*)> end;
    } ends[] = {
        {"done", [](Search&, ContactSearchResult2* r) { r->answerDone({}); }},
        {"error", [](Search&, ContactSearchResult2* r) { r->answerError(3, QStringLiteral("x")); }},
        {"abort", [](Search& s, ContactSearchResult2*) { s.abort(); }},
        {"stop", [](Search& s, ContactSearchResult2*) { s.stopSearch(); }},
    };
    // One search serves all four endings, so each round also shows that a new start works after
    // the ending of the round before.
    for (const auto& end : ends) {
        SCOPED_TRACE(end.name);
        search->search(QStringLiteral("abc"));
        // Cleared after the start, so that the true signal sent by search() does not count as part
        // of the ending.
        searching.clear();
        end.end(*search, lastStart());
        // Ending twice is deliberate. lastStart() is still the same, already finished object, and
        // a repeated done, error, abort or stop must not signal again.
        end.end(*search, lastStart());
        EXPECT_EQ(searching.count(), 1);
        EXPECT_FALSE(search->isSearching());
    }
}

TEST_F(SearchTest, ConnectsTheResultObjectBySignatureWithoutAFailedCheck) {
    // Has to exist before the search is made and started, so that a message about a failed
    // connection at either step is caught.
    Ovra::Test::LogCapture log;
    auto search = shownSearch();
    search->search(QStringLiteral("abc"));
    lastStart()->answerPartial(people(2));
    EXPECT_EQ(search->getResults()->contacts().size(), 2);
    // Connections by signature text are checked only at run time, so a mismatch compiles and shows
    // up merely as a log message and missing hits. Both are checked here.
    EXPECT_FALSE(log.contains("___connect"));
    search->abort();
}

TEST_F(SearchTest, StopKeepsResultsAbortCancelsAndEmpties) {
    auto search = shownSearch();
    search->search(QStringLiteral("abc"));
    ContactSearchResult2* running = lastStart();
    running->answerPartial(people(4));
    search->stopSearch();
    // stopSearch() ends the run but leaves its four hits for the user. Only abort() below also
    // empties the container.
    EXPECT_EQ(search->getResults()->contacts().size(), 4);
    search->search(QStringLiteral("abc"));
    // Fetched again because the second start has its own result object; the pointer taken before
    // belongs to the stopped run.
    running = lastStart();
    search->abort();
    EXPECT_TRUE(running->isCancelled());
    EXPECT_TRUE(search->getResults()->contacts().isEmpty());
}

TEST_F(SearchTest, HitsOfAnEarlierStartNoLongerReachTheSearch) {
    auto search = shownSearch();
    search->search(QStringLiteral("abc"));
    ContactSearchResult2* first = lastStart();
    search->search(QStringLiteral("abcd"));
    lastStart()->answerPartial(people(1));
    // The first run answers after the second has taken over. Its five hits must not replace the
    // one shown, and its error must not end or empty the search, which an error of the current run
    // would do.
    first->answerPartial(people(5));
    first->answerError(1, QStringLiteral("late"));
    EXPECT_EQ(search->getResults()->contacts().size(), 1);
    EXPECT_TRUE(search->isSearching());
    search->abort();
}

TEST_F(SearchTest, InsertingAndRemovingTheGroup) {
    auto search = shownSearch();
    ASSERT_EQ(groups->groups().size(), 1);
    Corlen::Contacts::IGroup* group = groups->groups().first();
    EXPECT_EQ(group, groupOf(*search));
    EXPECT_EQ(group->getName(), QStringLiteral("Directory"));
    // Compared by address: the model shown under the group is the container's own one, so changes
    // in the container reach the view without copying.
    EXPECT_EQ(groups->modelOf(group), search->getResults()->getModel(3));
    EXPECT_TRUE(search->isGroupInserted());

    search->search(QStringLiteral("abc"));
    ContactSearchResult2* running = lastStart();
    search->removeGroup();
    EXPECT_TRUE(groups->groups().isEmpty());
    EXPECT_FALSE(search->isGroupInserted());
    // Removing the group cuts the search off from its running request without cancelling it. A
    // late answer with three hits is therefore still possible, and must leave the container empty.
    running->answerPartial(people(3));
    EXPECT_TRUE(search->getResults()->contacts().isEmpty());
    EXPECT_FALSE(running->isCancelled());

    search->insertGroup();
    // The search's own group again, no new one.
    EXPECT_EQ(groups->groups(), QList<Corlen::Contacts::IGroup*>{group});

    // Plays the part of a name from before a language change. updateTranslation() must write the
    // search's name into the group again, whatever stands there.
    group->setName(QStringLiteral("renamed"));
    search->updateTranslation();
    EXPECT_EQ(group->getName(), QStringLiteral("Directory"));
}

TEST_F(SearchTest, WithTheGroupsModelGoneGroupsAreLeftAloneAndSearchRuns) {
    auto search = make(Corlen::Contacts::Search::TeqaSearch, groups.get());
    // The model dies while the search still holds on to it. Inserting and removing must notice
    // this and do nothing. Unlike a group kept out by the kind's state, a vanished model does not
    // keep the search from starting.
    groups.reset();
    search->insertGroup();
    search->removeGroup();
    EXPECT_FALSE(search->isGroupInserted());
    EXPECT_FALSE(search->getGroup());
    search->search(QStringLiteral("abc"));
    ASSERT_NE(lastStart(), nullptr);
    EXPECT_TRUE(search->isSearching());
    search->abort();
}

// The limit is inclusive: 10 hits open the group, 11 close it. The 0 comes last so that it also
// shows a closed group opening again when the hits become few.
TEST_F(SearchTest, TheGroupOpensForAtMostTenHits) {
    const struct {
        int hits;
        bool open;
    } cases[] = {{10, true}, {11, false}, {0, true}};
    auto search = shownSearch();
    search->search(QStringLiteral("abc"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hits);
        lastStart()->answerPartial(people(c.hits));
        EXPECT_EQ(groupOf(*search)->isOpen(), c.open);
        // All three answers go to the same run, and each replaces the one before: after the second
        // there are 11 contacts, not 10 + 11 = 21.
        EXPECT_EQ(search->getResults()->contacts().size(), c.hits);
    }
    search->abort();
}

TEST_F(SearchTest, PartialResultsReplaceAndDoneOrErrorEndTheSearch) {
    auto search = shownSearch();
    search->search(QStringLiteral("abc"));
    lastStart()->answerPartial({person("Ann", "A"), person("Ben", "B")});
    lastStart()->answerPartial({person("Cid", "C")});
    // Ann and Ben are gone: a partial answer is the whole current list, not an addition to it. The
    // hits of the final answer below replace it in the same way.
    EXPECT_EQ(firstNames(search->getResults()), QStringList{"Cid"});
    lastStart()->answerDone({person("Dan", "D"), person("Eve", "E")});
    EXPECT_FALSE(search->isSearching());
    EXPECT_EQ(firstNames(search->getResults()), (QStringList{"Dan", "Eve"}));

    search->search(QStringLiteral("abcd"));
    lastStart()->answerPartial({person("Fay", "F")});
    lastStart()->answerError(3, QStringLiteral("x"));
    EXPECT_FALSE(search->isSearching());
    // Hits that came before an error are not kept, unlike those present when a search is stopped.
    EXPECT_TRUE(search->getResults()->contacts().isEmpty());
}

TEST_F(SearchTest, RefusedHitsAreLeftOutAndTheOthersShown) {
    const struct {
        const char* refusal;
        std::function<void(TestSupport::RefusingContactsImpl*)> refuse;
    } refusals[] = {
        {"create", [](TestSupport::RefusingContactsImpl* c) { c->refuseNextCreate(); }},
        {"properties", [](TestSupport::RefusingContactsImpl* c) { c->refuseNextPropertySet(); }},
        {"add", [](TestSupport::RefusingContactsImpl* c) { c->refuseNextAdd(); }},
    };
    for (const auto& refusal : refusals) {
        SCOPED_TRACE(refusal.refusal);
        auto search = make(Corlen::Contacts::Search::TeqaSearch, groups.get());
        auto* results = new TestSupport::RefusingContactsImpl(&config);
        // Swapped in before the group is inserted and the search started, so both work with the
        // refusing container from the start.
        search->setResults(results);
        search->insertGroup();
        search->search(QStringLiteral("abc"));
        // The hits are handed straight to handleContactResult() instead of coming through the
        // controller, because only its return value tells which single hit was refused.
        const Search::ContactSearchResult first(
            new Corlen::Controllers::Search::ContactSearchResultPtr(person("Ann", "A")));
        const Search::ContactSearchResult second(
            new Corlen::Controllers::Search::ContactSearchResultPtr(person("Ben", "B")));
        // Each refusal holds for one call, so arming it here spends it on Ann. Whichever step
        // fails, she gives null and stays out of the container, and Ben after her is handled
        // normally.
        refusal.refuse(results);
        EXPECT_EQ(search->handleContactResult(first), nullptr);
        EXPECT_NE(search->handleContactResult(second), nullptr);
        EXPECT_EQ(firstNames(search->getResults()), QStringList{"Ben"});
        search->abort();
    }
}

// The properties a hit gives its contact.
Search::Properties mapped(Search& search, const ContactSearchFields& hit) {
    const Search::ContactSearchResult result(new Corlen::Controllers::Search::ContactSearchResultPtr(hit));
    Corlen::Contacts::IContact* contact = search.handleContactResult(result);
    // An EXPECT and not an ASSERT, because a fatal assertion can only be used in a function
    // returning void. The empty map returned below lets the caller's checks fail without touching
    // a null contact.
    EXPECT_NE(contact, nullptr);
    return contact ? contact->getProperties() : Search::Properties();
}

// Several directory fields can feed one property. QVariantMap sorts by key, so the order within a
// table row has no effect; which field wins depends on the order of the search's own steps. An
// empty mail does not overwrite emailAddress. The two address lines are joined with a space even
// when the second is missing, which explains the trailing space in "Main St 1 ".
TEST_F(SearchTest, MapsDirectoryFieldsLaterStepsReplacingEarlierOnes) {
    const struct {
        const char* name;
        QVariantMap additional;
        int key;
        const char* expected;
    } cases[] = {
        {"mail over emailAddress", {{"emailAddress", "a@old.test"}, {"mail", "a@new.test"}}, 9, "a@new.test"},
        {"empty mail keeps emailAddress", {{"emailAddress", "a@old.test"}, {"mail", ""}}, 9, "a@old.test"},
        {"l over city", {{"city", "Paris"}, {"l", "London"}}, 17, "London"},
        {"postalcode over zip", {{"zip", "1"}, {"postalcode", "2"}}, 15, "2"},
        {"state over st", {{"st", "CA"}, {"state", "Bavaria"}}, 18, "Bavaria"},
        {"joined lines", {{"streetaddress", "Old 9"}, {"addressLine1", "Main St 1"}, {"addressLine2", "Floor 3"}},
         14, "Main St 1 Floor 3"},
        {"first line only", {{"addressLine1", "Main St 1"}}, 14, "Main St 1 "},
        {"no lines keep streetaddress", {{"streetaddress", "Old 9"}}, 14, "Old 9"},
        {"title", {{"title", "Dr"}}, 10, "Dr"},
        {"conference id", {{"confid", "77"}}, 50, "77"},
    };
    auto search = shownSearch();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ContactSearchFields hit = person("Ann", "Example");
        hit.additionalData = c.additional;
        EXPECT_EQ(mapped(*search, hit).value(key(c.key)).toString(), QString::fromLatin1(c.expected));
    }

    ContactSearchFields bare = person("Ann", "Example");
    bare.jid = QStringLiteral("Ann@Example.TEST");
    const Search::Properties properties = mapped(*search, bare);
    EXPECT_EQ(properties.value(key(34)).toString(), QStringLiteral("ann@example.test"));
    for (int alwaysPresent : {23, 52, 54}) {
        SCOPED_TRACE(alwaysPresent);
        // Presence is checked separately, because value() gives an empty string for a missing key
        // too. These keys are written even when the hit has nothing for them.
        ASSERT_TRUE(properties.contains(key(alwaysPresent)));
        EXPECT_TRUE(properties.value(key(alwaysPresent)).toString().isEmpty());
    }
    EXPECT_FALSE(properties.contains(key(2)));  // no call address
    // Without any address field the street is not written at all, in contrast to the keys that are
    // present but empty.
    EXPECT_FALSE(properties.contains(key(14)));
}

// The card shows a contact's named fields, so a hit's keyed values must
// land in them, under the same numbering the search writes.
TEST_F(SearchTest, AHitsFieldsAreTheContactsOwnFields) {
    ContactSearchFields hit = person("Ann", "Example");
    hit.phone = QStringLiteral("+44 20 7946 0001");
    hit.jid = QStringLiteral("ann@example.test");
    hit.additionalData = {{"mail", "ann@example.test"}, {"streetaddress", "1 High St"}, {"l", "London"},
                          {"title", "Dr"}, {"mobile", "+44 7700 900001"}};
    auto search = shownSearch();
    const Search::ContactSearchResult result(new Corlen::Controllers::Search::ContactSearchResultPtr(hit));
    Corlen::Contacts::IContact* contact = search->handleContactResult(result);
    ASSERT_NE(contact, nullptr);
    const struct {
        const char* field;
        const char* expected;
    } fields[] = {
        {"firstName", "Ann"},        {"lastName", "Example"},         {"email", "ann@example.test"},
        {"street", "1 High St"},     {"city", "London"},              {"title", "Dr"},
        {"workPhone", "+44 20 7946 0001"}, {"mobilePhone", "+44 7700 900001"}, {"jid", "ann@example.test"},
    };
    for (const auto& f : fields) {
        SCOPED_TRACE(f.field);
        // Read by property name through Qt's meta-object. A name the contact does not have gives
        // an invalid variant, hence an empty string, and fails here because every expected text is
        // non-empty.
        EXPECT_EQ(contact->property(f.field).toString(), QString::fromUtf8(f.expected));
    }
    // The whole map is compared, so asking for two keys must return exactly these two. It also
    // ties the named keys to the numbers 9 and 14 used in the mapping table above.
    EXPECT_EQ(contact->getProperties(QList<Corlen::Contacts::Properties::Key>{
                  Corlen::Contacts::Properties::EmailKey, Corlen::Contacts::Properties::StreetKey}),
              (Corlen::Contacts::PropertyMap{{key(9), QStringLiteral("ann@example.test")},
                                             {key(14), QStringLiteral("1 High St")}}));
}

TEST_F(SearchTest, EveryContactIsASearchResultWithTheSharedText) {
    // A static shared by all searches. It is set before the hits arrive, since the contacts made
    // from them carry it, and cleared at the end so that it does not reach other tests.
    Utils::Search::SearchManager::m_SearchText = QStringLiteral("an");
    auto search = shownSearch();
    search->search(QStringLiteral("an"));
    lastStart()->answerDone({person("Ann", "A"), person("Andy", "B")});
    ASSERT_EQ(search->getResults()->contacts().size(), 2);
    for (auto* contact : search->getResults()->contacts()) {
        EXPECT_TRUE(contact->isSearchResult());
        EXPECT_EQ(contact->getSearchText(), QStringLiteral("an"));
    }
    Utils::Search::SearchManager::m_SearchText.clear();
}

// For LDAP the display name is written only if it says more than first and last name: "Ann
// Example" repeats them and is dropped, "Dr. Ann Example" is kept, an empty one is dropped. The
// Teqa directory's display name is written in both cases, even when empty.
TEST_F(SearchTest, DisplayNameOnlyWhereTheDirectoryAddsToTheName) {
    const struct {
        SearchType type;
        const char* displayName;
        bool present;
    } cases[] = {
        {Corlen::Contacts::Search::LdapSearch, "Ann Example", false},
        {Corlen::Contacts::Search::LdapSearch, "Dr. Ann Example", true},
        {Corlen::Contacts::Search::LdapSearch, "", false},
        {Corlen::Contacts::Search::TeqaSearch, "", true},
        {Corlen::Contacts::Search::TeqaSearch, "Ann Example", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.displayName);
        auto search = shownSearch(c.type);
        ContactSearchFields hit = person("Ann", "Example");
        hit.displayName = QString::fromLatin1(c.displayName);
        const Search::Properties properties = mapped(*search, hit);
        EXPECT_EQ(properties.contains(key(1)), c.present);
        if (c.present) {
            EXPECT_EQ(properties.value(key(1)).toString(), hit.displayName);
        }
    }
}

// One lower-case p between digits counts as a pause, so "12p34" passes and "1p2p3" with two does
// not. Other letters are refused, as is a leading capital P. The empty text passes, so a caller
// that needs a number has to test for emptiness itself.
TEST_F(SearchTest, PhoneNumbersAllowDiallingSignsAndOnePause) {
    const struct {
        const char* text;
        bool phone;
    } cases[] = {{"+1 (555) 123-4567", true}, {"12p34", true}, {"1.2", true}, {"", true},
                 {"#31#", true},              {"1p2p3", false}, {"12a", false}, {"P12", false}};
    auto search = make(Corlen::Contacts::Search::TeqaSearch, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(search->isPhoneNumber(QString::fromLatin1(c.text)), c.phone);
    }
}

TEST_F(SearchTest, SortAndReadingAidReachTheContainer) {
    auto search = make(Corlen::Contacts::Search::TeqaSearch, nullptr);
    // The spies sit on the container, not on the search: the search has only to pass each update
    // on, and the container announces it once.
    QSignalSpy sorts(search->getResults(), &Corlen::Contacts::ContactsImpl::primarySortFieldChanged);
    QSignalSpy readings(search->getResults(), &Corlen::Contacts::ContactsImpl::furiganaSelectedChanged);
    search->updatePrimarySortField();
    search->updateFuriganaSelected();
    EXPECT_EQ(sorts.count(), 1);
    EXPECT_EQ(readings.count(), 1);
}

}  // namespace
