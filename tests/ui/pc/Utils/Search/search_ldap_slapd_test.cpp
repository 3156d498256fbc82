// The program's LDAP search kind against a real directory: slapd on
// loopback (the shared starter), loaded with three people, searched through
// the stand-in's search controller.
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include "platform/corlen/contact_list/icontact.h"

#include <memory>

#include "platform/corlen/utils/credentials/credentials_manager.h"
#include "tests/support/certificate_maker.h"
#include "tests/support/scripted_search_controller.h"
#include "tests/support/slapd_peer.h"
#include "tests/ui/pc/Utils/Search/search_fixture.h"
#include "ui/pc/Utils/Search/search.h"

namespace {

using TestSupport::Slapd;
using Utils::Search::Search;

const QString kBaseDn = QString::fromLatin1(Slapd::kBaseDn);
const QString kRootDn = QString::fromLatin1(Slapd::kRootDn);
// Upper limit, in milliseconds, for one wait on the event loop. The waits end once their condition
// holds, so only a failing test should use it up. Keep it well above the 400 ms directory time
// limit set in the silent-server test, which has to run out within this wait.
constexpr int kWaitMs = 15000;

// Three people, one with every field the search shows.
const QString kPeople = QStringLiteral(
    "dn: uid=ann,ou=people,dc=example,dc=test\nobjectClass: inetOrgPerson\n"
    "uid: ann\ncn: Ann Example\ngivenName: Ann\nsn: Example\n"
    "displayName: Dr. Ann Example\nmail: ann@example.test\nl: London\n"
    "telephoneNumber: +44 20 7946 0001\n\n"
    "dn: uid=ben,ou=people,dc=example,dc=test\nobjectClass: inetOrgPerson\n"
    "uid: ben\ncn: Ben Sample\ngivenName: Ben\nsn: Sample\ndisplayName: Ben Sample\n\n"
    "dn: uid=cid,ou=people,dc=example,dc=test\nobjectClass: inetOrgPerson\n"
    "uid: cid\ncn: Cid Third\ngivenName: Cid\nsn: Third\n\n"
    "dn: uid=odd,ou=people,dc=example,dc=test\nobjectClass: inetOrgPerson\n"
    "uid: odd\ncn: Odd One\ngivenName: Odd\nsn: *)(uid=odd\n\n"
    "dn: uid=jose,ou=people,dc=example,dc=test\nobjectClass: inetOrgPerson\n"
    "uid: jose\ncn:: Sm9zw6kgw4FsdmFyZXo=\ngivenName:: Sm9zw6k=\nsn:: w4FsdmFyZXo=\n"
    "mail: jose.alvarez@example.test\ntelephoneNumber: +34 91 555 0105\n");

// Hit properties are keyed by an enum, and the tests pass its raw numbers. As the checks below
// show, 1 is the display name, 5 the first name, 7 the last name, 9 the e-mail address, 17 the
// city, 20 the phone number and 34 the IM address. The sync test uses the same numbers as decimal
// strings.
Corlen::Contacts::Properties::Key key(int number) {
    return static_cast<Corlen::Contacts::Properties::Key>(number);
}

// Member order matters, because members are destroyed in reverse. The search goes first, while the
// controller, groups and configuration it was given as raw pointers still exist. The controller
// goes before the server and its folder, so queries it waits for still have their directory.
class SearchLdapSlapdTest : public ::testing::Test {
protected:
    // The directory address is left out, as each test gives it through useDirectory once its
    // server is known. With a minimum length of 2, a two-letter text such as "Ci" is just long
    // enough to start a search.
    SearchLdapSlapdTest() {
        controller->setConfig(&config);
        config.setValue(Corlen::Configuration::Config::LdapDirectoryBaseDn, kBaseDn);
        config.setValue(Corlen::Configuration::Config::DirectorySearchMinimumLength, 2);
    }

    // Can be called again within a test to switch to another address or attribute map. An ASSERT
    // that fails in here leaves only this helper, not the test that called it, although the test
    // is still marked as failed.
    void useDirectory(const QString& url) {
        config.setValue(Corlen::Configuration::Config::LdapDirectoryUrl, url);
        // The new search is built before reset deletes the previous one, so for a moment two
        // searches share the same groups object. The address is written first so that it is in
        // place whenever the new search reads it.
        search.reset(Search::createSearch(controller.get(), Corlen::Contacts::Search::LdapSearch, &config,
                                          groups.get(), nullptr));
        // Some tests read the state of the first group in the model, so the group has to be
        // inserted before any text is searched.
        search->insertGroup();
        ASSERT_TRUE(search->isGroupInserted());
    }
    // Gives the controller a user whose Ldap entry holds the given DN and password. A second call
    // destroys the previous manager before the controller receives the new pointer, so call it
    // only while no search is running.
    void bindAs(const QString& dn, const QString& password) {
        credentials = std::make_unique<Corlen::Utils::Credentials::CredentialsManager>(
            folder.filePath(QStringLiteral("credentials.enc")), folder.filePath(QStringLiteral("credentials")));
        Corlen::Utils::Credentials::UserCredentials user;
        // The name of this entry is the same "ann" that is set as the user URI below; the
        // directory's own DN and password go into the separate Ldap entry.
        user.setCredentials(Corlen::Utils::Credentials::Platform,
                            Corlen::Utils::Credentials::CredentialsData(QStringLiteral("ann"), QString()));
        user.setCredentials(Corlen::Utils::Credentials::Ldap,
                            Corlen::Utils::Credentials::CredentialsData(dn, password));
        credentials->addCredentials(user);
        credentials->m_UserUri = QStringLiteral("ann");
        controller->setCredentialsManager(credentials.get());
    }
    // Searches the text and waits until the search has ended.
    bool searchFor(const QString& text) {
        search->search(text);
        // No running search at this point means that none was started, for instance because the
        // text is below the minimum length. Returning false at once keeps that from passing for a
        // search that ended. A true result says only that the search ended: an error ends it as
        // well, so tests that care also connect to searchError.
        if (!search->isSearching()) return false;
        return TestSupport::spinUntil([this] { return !search->isSearching(); }, kWaitMs);
    }
    // Searches the text in the fixture's directory read through those
    // attributes.
    bool searchWithAttributes(const QHash<QString, QString>& attributes, const QString& text) {
        // The attribute map is set before the search is created and run. An empty map stands for
        // the usual attribute names.
        controller->setDirectoryAttributes(attributes);
        useDirectory(slapd.url());
        return searchFor(text);
    }
    // Reads the container as it is now, so take what you need from the hits before starting
    // another search, which replaces its contents.
    QList<Corlen::Contacts::IContact*> hits() const { return search->getResults()->contacts(); }
    bool startDirectory(const QString& people = kPeople) {
        // The people have to be handed over before the start, and so does any TLS setup, which the
        // TLS tests do before calling this helper.
        slapd.setPeople(people);
        if (slapd.start(folder.path())) return true;
        // ASSERT macros need a void function, so the failure is recorded here with the server's
        // own message and the caller's ASSERT_TRUE on the result ends the test.
        ADD_FAILURE() << slapd.error().toStdString();
        return false;
    }

    // Declared first so that the application object exists before the other members are built and
    // outlives all of them.
    TestSupport::CoreApplication app;
    Corlen::Configuration::Config config;
    std::unique_ptr<Corlen::Models::SearchGroups> groups = std::make_unique<Corlen::Models::SearchGroups>();
    QTemporaryDir folder;
    Slapd slapd;
    // Its destructor waits for the queries still running.
    std::unique_ptr<TestSupport::ScriptedSearchController> controller =
        std::make_unique<TestSupport::ScriptedSearchController>();
    std::unique_ptr<Corlen::Utils::Credentials::CredentialsManager> credentials;
    std::unique_ptr<Search> search;
};

// Ann's display name "Dr. Ann Example" differs from first plus last name, "Ann Example", and is
// kept. Ben's "Ben Sample" equals his first and last name joined by a space, so it is dropped.
TEST_F(SearchLdapSlapdTest, FindsPeopleAndKeepsADisplayNameOnlyWhenItAddsToTheName) {
    ASSERT_TRUE(startDirectory());
    useDirectory(slapd.url());
    ASSERT_TRUE(searchFor(QStringLiteral("Ann")));
    ASSERT_EQ(hits().size(), 1);
    const auto ann = hits().first()->getProperties();
    EXPECT_EQ(ann.value(key(1)).toString(), QStringLiteral("Dr. Ann Example"));
    EXPECT_EQ(ann.value(key(5)).toString(), QStringLiteral("Ann"));
    EXPECT_EQ(ann.value(key(7)).toString(), QStringLiteral("Example"));
    EXPECT_EQ(ann.value(key(9)).toString(), QStringLiteral("ann@example.test"));
    EXPECT_EQ(ann.value(key(17)).toString(), QStringLiteral("London"));
    EXPECT_EQ(ann.value(key(20)).toString(), QStringLiteral("+44 20 7946 0001"));

    ASSERT_TRUE(searchFor(QStringLiteral("Ben")));
    ASSERT_EQ(hits().size(), 1);
    EXPECT_EQ(hits().first()->getProperties().value(key(5)).toString(), QStringLiteral("Ben"));
    // Checks that the key is missing, not merely that its value is empty, which value().toString()
    // could not tell apart.
    EXPECT_FALSE(hits().first()->getProperties().contains(key(1)));
}

// Adding a contact looks it up in the directory: the one entry with its
// e-mail address or its name gives the entry's values; none is an error,
// after which the card adds the contact as typed.
TEST_F(SearchLdapSlapdTest, AContactSynchronisesWithTheOneEntryThatMatchesIt) {
    ASSERT_TRUE(startDirectory());
    useDirectory(slapd.url());
    // The rows look up by e-mail address alone, by first and last name alone, and by a name that
    // no entry has. Cid's entry has no city, so an empty one is expected there.
    const struct {
        const char* email;
        const char* first;
        const char* last;
        const char* foundFirstName;  // null: no entry matches
        const char* foundCity;
    } cases[] = {
        {"ann@example.test", "", "", "Ann", "London"},
        {"", "Cid", "Third", "Cid", ""},
        {"", "Nobody", "Here", nullptr, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.email) + c.first);
        Corlen::Contacts::IContact contact;
        contact.setProperty("email", QString::fromUtf8(c.email));
        contact.setFirstNameText(QString::fromUtf8(c.first));
        contact.setSecondNameText(QString::fromUtf8(c.last));
        // The lookup goes straight through the controller, not through the search object. The
        // handlers are connected after this call, so the test relies on the outcome arriving later
        // from the event loop; a signal emitted inside the call would be missed and the wait would
        // run to its limit.
        Corlen::Controllers::Search::ContactSyncResult* result = controller->syncContact(&contact, QStringList());
        ASSERT_TRUE(result);
        bool done = false;
        // Starts at -1 because 0 is a real code here: it is the one expected when no entry
        // matches. That is also why the wait tests for errorCode >= 0.
        int errorCode = -1;
        QObject::connect(result, &Corlen::Controllers::Search::ContactSyncResult::syncDone, [&] { done = true; });
        QObject::connect(result, &Corlen::Controllers::Search::ContactSyncResult::syncError,
                         [&](int code, const QString&) { errorCode = code; });
        ASSERT_TRUE(TestSupport::spinUntil([&] { return done || errorCode >= 0; }, kWaitMs));
        if (!c.foundFirstName) {
            EXPECT_FALSE(done);
            EXPECT_EQ(errorCode, 0);
            continue;
        }
        ASSERT_TRUE(done);
        EXPECT_FALSE(result->hasMultipleMatches());
        const QVariantMap found = result->getProperties();
        // The sync result is a string-keyed map, so number 5 is looked up as "5". A missing key
        // gives an empty string too, so this does not distinguish a missing city from an empty
        // one.
        EXPECT_EQ(found.value(QString::number(5)).toString(), QString::fromUtf8(c.foundFirstName));
        EXPECT_EQ(found.value(QString::number(17)).toString(), QString::fromUtf8(c.foundCity));
    }
}

// A text may be the start of a first name, last name, phone number or e-mail address. Case is
// ignored, as "jos" and "JOSE.ALVAREZ@" show, and so is spacing in phone numbers: "+4420 7946"
// finds "+44 20 7946 0001".
TEST_F(SearchLdapSlapdTest, FindsAPersonByFirstNameLastNameNumberOrEmail) {
    ASSERT_TRUE(startDirectory());
    useDirectory(slapd.url());
    const struct {
        const char* text;
        const char* firstName;
    } cases[] = {
        {"Ci", "Cid"},           {"Sampl", "Ben"},         {"Álv", "José"},         {"jos", "José"},
        {"+34 91 555", "José"},  {"+4420 7946", "Ann"},    {"ann@example", "Ann"}, {"JOSE.ALVAREZ@", "José"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        ASSERT_TRUE(searchFor(QString::fromUtf8(c.text)));
        // Exactly one hit is required, so a text that also matched another person through some
        // other field would fail here.
        ASSERT_EQ(hits().size(), 1);
        EXPECT_EQ(hits().first()->getProperties().value(key(5)).toString(), QString::fromUtf8(c.firstName));
    }
}

// A directory that keeps its people's fields under other attributes: the
// account's document names them, and the search looks there and fills the
// hit's fields from there.
TEST_F(SearchLdapSlapdTest, TheDocumentsAttributeNamesAreWhereFieldsAreFoundAndRead) {
    ASSERT_TRUE(startDirectory(QStringLiteral(
        "dn: uid=kim,ou=people,dc=example,dc=test\nobjectClass: inetOrgPerson\n"
        "uid: kim\ncn: Kim Lee (Sales)\ngivenName: Kim\nsn: Lee\ndisplayName: K. Lee\n"
        "mobile: +44 7700 900123\ntelephoneNumber: +44 20 7946 0999\nmail: kim@example.test\n"
        "description: kim.lee@sales.example.test\n")));
    // "+44 7700" occurs only in mobile, so it finds nothing until phone is mapped there. A mapping
    // replaces the usual attribute instead of adding to it: with email mapped to description,
    // "kim@example" from mail no longer matches. Fields without a mapping keep their usual source,
    // as the fourth row's name and phone number show.
    const struct {
        const char* name;
        QHash<QString, QString> attributes;
        const char* text;
        int found;
        const char* displayName;
        const char* phone;
        const char* email;
    } cases[] = {
        {"the usual", {}, "+44 7700", 0, "", "", ""},
        {"the usual", {}, "+44 20 7946", 1, "K. Lee", "+44 20 7946 0999", "kim@example.test"},
        {"mapped",
         {{QStringLiteral("phone"), QStringLiteral("mobile")},
          {QStringLiteral("displayName"), QStringLiteral("cn")},
          {QStringLiteral("email"), QStringLiteral("description")}},
         "+44 7700",
         1,
         "Kim Lee (Sales)",
         "+44 7700 900123",
         "kim.lee@sales.example.test"},
        {"mapped", {{QStringLiteral("email"), QStringLiteral("description")}}, "kim.lee@sales", 1, "K. Lee",
         "+44 20 7946 0999", "kim.lee@sales.example.test"},
        {"mapped", {{QStringLiteral("email"), QStringLiteral("description")}}, "kim@example", 0, "", "", ""},
    };
    for (const auto& c : cases) {
        // Row names repeat, so the text is added to tell the rows apart in a failure message.
        SCOPED_TRACE(std::string(c.name) + " " + c.text);
        ASSERT_TRUE(searchWithAttributes(c.attributes, QString::fromUtf8(c.text)));
        ASSERT_EQ(hits().size(), c.found);
        // Rows that expect no hit leave the remaining columns empty, and there is no first hit to
        // read.
        if (!c.found) continue;
        const auto kim = hits().first()->getProperties();
        EXPECT_EQ(kim.value(key(1)).toString(), QString::fromUtf8(c.displayName));
        EXPECT_EQ(kim.value(key(20)).toString(), QString::fromUtf8(c.phone));
        EXPECT_EQ(kim.value(key(9)).toString(), QString::fromUtf8(c.email));
    }
}

// The IM address comes from the first value of the entry's labeledURI that
// is an XMPP address (or from the attribute the document names); a hit
// without one offers no chat.
TEST_F(SearchLdapSlapdTest, AnXmppLabeledUriIsTheHitsImAddressAndOffersAChat) {
    ASSERT_TRUE(startDirectory(QStringLiteral(
        "dn: uid=bob,ou=people,dc=example,dc=test\nobjectClass: inetOrgPerson\n"
        "uid: bob\ncn: Bob Local\ngivenName: Bob\nsn: Local\n"
        "labeledURI: https://example.test/~bob Bob's page\nlabeledURI: xmpp:Bob@Example.test Chat\n"
        "description: xmpp:robert@chat.example.test\n\n"
        "dn: uid=eve,ou=people,dc=example,dc=test\nobjectClass: inetOrgPerson\n"
        "uid: eve\ncn: Eve Web\ngivenName: Eve\nsn: Web\nlabeledURI: https://example.test/~eve\n"
        "description: xmpp:eve@evil@example.test\n")));
    const struct {
        const char* name;
        QHash<QString, QString> attributes;
        const char* text;
        const char* address;
    } cases[] = {
        {"the usual", {}, "Bob", "bob@example.test"},
        {"the usual", {}, "Eve", ""},
        {"mapped", {{QStringLiteral("imAddress"), QStringLiteral("description")}}, "Bob", "robert@chat.example.test"},
        {"mapped", {{QStringLiteral("imAddress"), QStringLiteral("description")}}, "Eve", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.text);
        ASSERT_TRUE(searchWithAttributes(c.attributes, QString::fromUtf8(c.text)));
        ASSERT_EQ(hits().size(), 1);
        Corlen::Contacts::IContact* hit = hits().first();
        EXPECT_EQ(hit->getProperties().value(key(34)).toString(), QString::fromUtf8(c.address));
        // The property and the contact's JID have to agree, also when both are empty.
        EXPECT_EQ(hit->getJid(), QString::fromUtf8(c.address));
        bool chat = false;
        for (const Corlen::Actions::ActionData& action : hit->getActions())
            chat = chat || action.getId() == Corlen::Actions::Action::Chat;
        // The chat action is expected exactly when the row's address is not empty.
        EXPECT_EQ(chat, *c.address != '\0');
    }
}

// Typed filter syntax is matched as text: only the entry whose name holds it.
TEST_F(SearchLdapSlapdTest, AnInjectionAttemptFindsOnlyLiteralMatches) {
    ASSERT_TRUE(startDirectory());
    useDirectory(slapd.url());
    // The surname of uid=odd begins with "*)(uid=", so the leading star, the brackets and the
    // equals sign match there as plain characters. Read as filter syntax, uid=* would match each
    // person loaded, and the single hit would not hold.
    ASSERT_TRUE(searchFor(QStringLiteral("*)(uid=*")));
    ASSERT_EQ(hits().size(), 1);
    EXPECT_EQ(hits().first()->getProperties().value(key(5)).toString(), QStringLiteral("Odd"));
}

TEST_F(SearchLdapSlapdTest, NeverMoreHitsThanTheSizeLimit) {
    QString people;
    // arg() replaces each %1 in the text, so the first round gives uid sam0 and last name Number0.
    // The empty line at the end separates one entry from the next.
    for (int i = 0; i < 8; ++i)
        people += QStringLiteral("dn: uid=sam%1,ou=people,dc=example,dc=test\nobjectClass: inetOrgPerson\n"
                                 "uid: sam%1\ncn: Sam Number%1\ngivenName: Sam\nsn: Number%1\n\n")
                      .arg(i);
    ASSERT_TRUE(startDirectory(people));
    useDirectory(slapd.url());
    ASSERT_TRUE(searchFor(QStringLiteral("Sam")));
    // All eight are found before a limit is set, which shows that the later drop to three comes
    // from the limit and not from the data.
    EXPECT_EQ(hits().size(), 8);
    // The same search object is used again, so the limit has to be picked up from the
    // configuration for each search, not just when the object is created.
    config.setValue(Corlen::Configuration::Config::EnterpriseDirectoryLimit, 3);
    ASSERT_TRUE(searchFor(QStringLiteral("Sam")));
    EXPECT_EQ(hits().size(), 3);
}

TEST_F(SearchLdapSlapdTest, ANewerSearchCancelsTheOlderOne) {
    ASSERT_TRUE(startDirectory());
    useDirectory(slapd.url());
    QList<QString> done;
    search->search(QStringLiteral("Ann"));
    // The controller lists searches with the newest last, so this is the one just started for
    // "Ann". The handler is attached before the event loop runs again.
    QObject::connect(controller->searches().last(), &Corlen::Controllers::Search::ContactSearchResult2::searchDone,
                     [&] { done << QStringLiteral("Ann"); });
    // As the manager does for every new text.
    search->abort();
    // Waiting for the second search also gives the first one time to report, so the empty list
    // checked at the end means that its result was really held back.
    ASSERT_TRUE(searchFor(QStringLiteral("Ben")));
    ASSERT_EQ(hits().size(), 1);
    EXPECT_EQ(hits().first()->getProperties().value(key(5)).toString(), QStringLiteral("Ben"));
    EXPECT_TRUE(done.isEmpty());
}

// The directory refuses every operation in the clear: a search needs
// StartTLS on ldap:// or ldaps://, both verified against the program's
// authorities.
TEST_F(SearchLdapSlapdTest, TlsToATrustedDirectoryFindsPeople) {
    TestSupport::CertificateMaker certificates(folder.path());
    ASSERT_TRUE(certificates.makeCa(QStringLiteral("Directory CA")));
    // The certificate names the loopback IP address, as the server is reached by address and
    // verification compares the certificate with the address used.
    ASSERT_TRUE(certificates.makeServer(QStringLiteral("slapd"), QStringLiteral("127.0.0.1"),
                                        {QStringLiteral("IP:127.0.0.1")}));
    // Without this step the server's certificate would chain to an unknown authority, and the
    // searches would end in an error as they do in the next test.
    ASSERT_TRUE(certificates.trustCa());
    slapd.setTls(certificates.path(QStringLiteral("slapd.pem")), certificates.path(QStringLiteral("slapd.key")), true);
    ASSERT_TRUE(startDirectory());
    // One server answers both addresses: the first goes through StartTLS on a plain connection,
    // the second uses TLS from the beginning.
    for (const QString& url : {slapd.url(), slapd.ldapsUrl()}) {
        SCOPED_TRACE(url.toStdString());
        useDirectory(url);
        ASSERT_TRUE(searchFor(QStringLiteral("Ann")));
        EXPECT_EQ(hits().size(), 1);
    }
}

TEST_F(SearchLdapSlapdTest, TlsToAnUntrustedDirectoryEndsInAnError) {
    TestSupport::CertificateMaker certificates(folder.path());
    // This certificate is signed by itself and never added to the trusted authorities. Its address
    // is right, so the missing trust is what has to make the search fail.
    ASSERT_TRUE(certificates.makeSelfSigned(QStringLiteral("slapd"), QStringLiteral("127.0.0.1"),
                                            {QStringLiteral("IP:127.0.0.1")}));
    slapd.setTls(certificates.path(QStringLiteral("slapd.pem")), certificates.path(QStringLiteral("slapd.key")), false);
    ASSERT_TRUE(startDirectory());
    for (const QString& url : {slapd.url(), slapd.ldapsUrl()}) {
        SCOPED_TRACE(url.toStdString());
        useDirectory(url);
        bool failed = false;
        // Started directly and not through searchFor, because the error handler has to be attached
        // to this search's result before the event loop delivers anything.
        search->search(QStringLiteral("Ann"));
        QObject::connect(controller->searches().last(),
                         &Corlen::Controllers::Search::ContactSearchResult2::searchError, [&] { failed = true; });
        ASSERT_TRUE(TestSupport::spinUntil([this] { return !search->isSearching(); }, kWaitMs));
        // Both checks are needed: an empty list alone would also fit a search that worked and
        // found nobody.
        EXPECT_TRUE(failed);
        EXPECT_TRUE(hits().isEmpty());
    }
}

TEST_F(SearchLdapSlapdTest, ATypedFilterFragmentMatchesNothing) {
    ASSERT_TRUE(startDirectory());
    useDirectory(slapd.url());
    // No entry contains this text. If its bracket closed the filter early, the uid=* part would
    // match people, so an empty result shows that it was taken literally.
    ASSERT_TRUE(searchFor(QStringLiteral("x)(uid=*")));
    EXPECT_TRUE(hits().isEmpty());
    EXPECT_TRUE(groups->groups().first()->isOpen());
    // The same directory answers a real search, so nothing above failed quietly.
    ASSERT_TRUE(searchFor(QStringLiteral("Ci")));
    EXPECT_EQ(hits().size(), 1);
}

TEST_F(SearchLdapSlapdTest, BindsWithTheDirectoryCredentialsAndFailsCleanlyWithWrongOnes) {
    ASSERT_TRUE(startDirectory());
    bindAs(kRootDn, slapd.rootPassword());
    useDirectory(slapd.url());
    ASSERT_TRUE(searchFor(QStringLiteral("Ann")));
    EXPECT_EQ(hits().size(), 1);

    // Only the credentials change; the search object stays the same, so the new password has to
    // reach it through the controller.
    bindAs(kRootDn, QStringLiteral("wrong"));
    search->search(QStringLiteral("Ben"));
    Corlen::Controllers::Search::ContactSearchResult2* running = controller->searches().last();
    QString error;
    QObject::connect(running, &Corlen::Controllers::Search::ContactSearchResult2::searchError,
                     [&](int, const QString& text) { error = text; });
    ASSERT_TRUE(TestSupport::spinUntil([this] { return !search->isSearching(); }, kWaitMs));
    EXPECT_EQ(error, QStringLiteral("Invalid credentials"));
    // The hit from the earlier successful search must be gone too, so a failed bind does not leave
    // old results on show.
    EXPECT_TRUE(hits().isEmpty());
    EXPECT_FALSE(groups->groups().first()->isSearching());
}

TEST_F(SearchLdapSlapdTest, AStoppedDirectoryEndsInAnError) {
    ASSERT_TRUE(startDirectory());
    // The address is taken while the server is still running. After the stop nothing listens
    // there, so the error comes from the failed connection.
    const QString url = slapd.url();
    ASSERT_TRUE(slapd.stop());
    useDirectory(url);
    bool failed = false;
    search->search(QStringLiteral("Ann"));
    QObject::connect(controller->searches().last(), &Corlen::Controllers::Search::ContactSearchResult2::searchError,
                     [&] { failed = true; });
    ASSERT_TRUE(TestSupport::spinUntil([this] { return !search->isSearching(); }, kWaitMs));
    EXPECT_TRUE(failed);
    EXPECT_TRUE(hits().isEmpty());
    EXPECT_FALSE(groups->groups().first()->isSearching());
}

TEST_F(SearchLdapSlapdTest, ASilentServerTimesOutWithoutBlockingTheInterface) {
    QTcpServer silent;
    // The system picks a free port, so the port can be read only after listen. A client can
    // connect, but no code here ever replies, which leaves the time limit as the only way for the
    // search to end.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    controller->setLdapTimeLimitMs(400);
    useDirectory(QStringLiteral("ldap://127.0.0.1:%1/").arg(silent.serverPort()));
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
    // A 20 ms timer shows whether the event loop keeps running. Over the 400 ms limit it could
    // fire about 20 times; asking for at least 5 leaves room for a slow machine.
    timer.start(20);
    bool failed = false;
    search->search(QStringLiteral("Ann"));
    QObject::connect(controller->searches().last(), &Corlen::Controllers::Search::ContactSearchResult2::searchError,
                     [&] { failed = true; });
    // No tick yet means that search() returned without running the event loop itself; the ticks
    // counted later therefore come from the wait.
    EXPECT_EQ(ticks, 0);
    ASSERT_TRUE(TestSupport::spinUntil([this] { return !search->isSearching(); }, kWaitMs));
    EXPECT_TRUE(failed);
    EXPECT_GE(ticks, 5);
    EXPECT_TRUE(hits().isEmpty());
}

}  // namespace
