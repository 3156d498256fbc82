// The user's contact list in the store: every field, favourite and group
// comes back in a new session; a write cut short keeps the previous list; an
// unreadable file is set aside and told; two users' lists stay apart.
#include <QDir>
#include <QFile>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>

#include <signal.h>
#include <sys/resource.h>

#include <memory>

#include "platform/corlen/settings.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/contacts_impl.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/contact_list/igroup.h"
#include "platform/corlen/contact_list/stored_contacts.h"
#include "platform/corlen/contacts_service/contact_store.h"
#include "platform/corlen/models/selection_handler.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/log_capture.h"

namespace {

using Corlen::Contacts::Contacts;
using Corlen::Contacts::IContact;
using Corlen::Contacts::IGroup;
using Corlen::Contacts::StoredContacts;
using Corlen::ContactsService::ContactStore;
using Corlen::ContactsService::StoredList;

// One signed-in session's list over a user's folder.
struct Session {
    explicit Session(const QString& folder)
        : contacts(std::make_unique<Contacts>()),
          stored(std::make_unique<StoredContacts>(contacts.get(), folder)) {}
    ~Session() {
        stored.reset();
        contacts.reset();
    }
    IContact* add(const QString& name, const QString& number = QString()) {
        IContact* contact = contacts->createContact(-1);
        contact->setDisplayName(name);
        contact->setWorkPhone(number);
        contacts->addContact(contact, true, false);
        return contact;
    }
    IContact* find(const QString& name) const {
        for (IContact* contact : contacts->getContacts())
            if (contact->getDisplayName() == name) return contact;
        return nullptr;
    }
    QStringList names() const {
        QStringList names;
        for (const IContact* contact : contacts->getContacts()) names << contact->getDisplayName();
        return names;
    }
    // What the contact list shows: headers and contacts, in order.
    QStringList rows() const {
        QStringList shown;
        const QAbstractItemModel* model = contacts->getGroupsModel();
        for (int row = 0; row < model->rowCount(); ++row) {
            QObject* object = model->index(row, 0)
                                  .data(Corlen::Models::SelectionHandler::SourceObjectRole)
                                  .value<QObject*>();
            if (auto* group = qobject_cast<IGroup*>(object))
                shown << QStringLiteral("[%1]").arg(group->getName());
            else if (auto* contact = qobject_cast<IContact*>(object))
                shown << contact->getDisplayName();
        }
        return shown;
    }

    std::unique_ptr<Contacts> contacts;
    std::unique_ptr<StoredContacts> stored;
};

class StoredContactsTest : public ::testing::Test {
protected:
    QString folder(const char* user) const { return m_Home.filePath(QLatin1String(user)); }
    QString listFile(const char* user) const {
        return QDir(folder(user)).filePath(QLatin1String(ContactStore::kFileName));
    }

    TestSupport::CoreApplication m_App;
    QTemporaryDir m_Home;
    Ovra::Test::LogCapture m_Log;
};

TEST_F(StoredContactsTest, EveryFieldFavouriteAndGroupComeBackInTheNextSession) {
    int id = 0;
    {
        Session first(folder("alice"));
        IGroup* work = first.contacts->createGroup(QStringLiteral("Work"), -1, -1);
        IContact* bob = first.contacts->createContact(-1);
        for (const char* name : IContact::fieldPropertyNames())
            bob->setProperty(name, QStringLiteral("%1 of Bob").arg(QLatin1String(name)));
        bob->setWorkPhone(QStringLiteral("sip:bob@127.0.0.1"));
        // The card's Group field names his group.
        bob->setProperty("groupID", QStringLiteral("Work"));
        first.contacts->addContact(bob, true, false);
        EXPECT_EQ(QList<int>{work->getId()}, bob->getGroupIds());
        first.contacts->setFavorite(bob->getId());
        first.add(QStringLiteral("Carol"), QStringLiteral("1002"));
        id = bob->getId();
        EXPECT_GT(id, 0);
        EXPECT_EQ(bob->getCallUri(), QStringLiteral("sip:bob@127.0.0.1"));
        ASSERT_TRUE(TestSupport::spinUntil([&] { return QFile::exists(listFile("alice")); }));
    }
    Session next(folder("alice"));
    IContact* bob = next.contacts->getContactById(id);
    ASSERT_NE(bob, nullptr);
    for (const char* name : IContact::fieldPropertyNames()) {
        SCOPED_TRACE(name);
        const QString expected = QLatin1String(name) == QLatin1String("workPhone")
                                     ? QStringLiteral("sip:bob@127.0.0.1")
                                 : QLatin1String(name) == QLatin1String("groupID")
                                     ? QStringLiteral("Work")
                                     : QStringLiteral("%1 of Bob").arg(QLatin1String(name));
        EXPECT_EQ(bob->property(name).toString(), expected);
    }
    EXPECT_EQ(bob->getCallUri(), QStringLiteral("sip:bob@127.0.0.1"));
    EXPECT_TRUE(bob->isFavorite());
    EXPECT_FALSE(bob->isTemporary());
    ASSERT_EQ(bob->getGroupIds().size(), 1);
    IGroup* work = next.contacts->getGroupById(bob->getGroupIds().first());
    ASSERT_NE(work, nullptr);
    EXPECT_EQ(work->getName(), QStringLiteral("Work"));
    IContact* carol = next.find(QStringLiteral("Carol"));
    ASSERT_NE(carol, nullptr);
    EXPECT_EQ(carol->getCallUri(), QStringLiteral("1002"));
    EXPECT_NE(carol->getId(), id);
    // Favourites, My Contacts with the contacts of no group, then the groups.
    const QString bobName = QStringLiteral("displayName of Bob");
    EXPECT_EQ(next.rows(), (QStringList{QStringLiteral("[Favorites]"), bobName, QStringLiteral("[My Contacts]"),
                                        QStringLiteral("Carol"), QStringLiteral("[Work]"), bobName}));

    // Edits, leaving a group and removals last as well.
    carol->setDisplayName(QStringLiteral("Carol Lund"));
    bob->leaveGroup(work->getId());
    next.contacts->removeFavorite(bob->getId());
    next.contacts->removeGroup(work->getId());
    ASSERT_TRUE(next.stored->flush());
    Session third(folder("alice"));
    EXPECT_EQ(third.names(), (QStringList{bobName, QStringLiteral("Carol Lund")}));
    EXPECT_FALSE(third.find(bobName)->isFavorite());
    EXPECT_TRUE(third.find(bobName)->getGroupIds().isEmpty());
    third.contacts->removeContact(Corlen::Contacts::ContactPtr(third.find(bobName)));
    ASSERT_TRUE(third.stored->flush());
    EXPECT_EQ(Session(folder("alice")).names(), QStringList{QStringLiteral("Carol Lund")});
}

// The disk fills up while the list is written: the write fails and says
// so, and the list read next is the one written before.
TEST_F(StoredContactsTest, AWriteCutShortKeepsThePreviousList) {
    {
        Session first(folder("alice"));
        first.add(QStringLiteral("Bob"), QStringLiteral("sip:bob@127.0.0.1"));
        ASSERT_TRUE(first.stored->flush());
        const qint64 written = QFileInfo(listFile("alice")).size();
        ASSERT_GT(written, 0);
        for (int n = 0; n < 200; ++n) first.add(QStringLiteral("Contact %1").arg(n), QString::number(2000 + n));

        struct rlimit saved {};
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        struct rlimit small = saved;
        small.rlim_cur = static_cast<rlim_t>(written + 256);
        const sighandler_t previous = signal(SIGXFSZ, SIG_IGN);
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool stored = first.stored->flush();
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, previous);
        EXPECT_FALSE(stored);
        EXPECT_TRUE(m_Log.contains("the previous one is kept"));
        // The session's list stays as the user made it.
        EXPECT_EQ(first.contacts->getContacts().size(), 201);
        first.stored.reset();
    }
    EXPECT_EQ(Session(folder("alice")).names(), QStringList{QStringLiteral("Bob")});
}

TEST_F(StoredContactsTest, AnUnreadableListIsSetAsideLoggedAndTold) {
    const struct {
        const char* name;
        QByteArray bytes;
    } cases[] = {
        {"not JSON", "{\"format\": 1, \"contacts\": [ {\"id\": 1, \"fie"},
        {"another format", R"({"format": 2, "contacts": [], "groups": []})"},
        {"two contacts with one id",
         R"({"format": 1, "groups": [], "contacts": [{"id": 3, "fields": {}}, {"id": 3, "fields": {}}]})"},
        {"a field that is no text", R"({"format": 1, "groups": [], "contacts": [{"id": 3, "fields": {"displayName": 7}}]})"},
        {"no id", R"({"format": 1, "groups": [], "contacts": [{"fields": {}}]})"},
        {"a group without a name", R"({"format": 1, "contacts": [], "groups": [{"id": 4, "position": 0}]})"},
        // Which of the two would count is not for the reader to guess.
        {"a repeated key", R"({"format": 1, "groups": [], "contacts": [{"id": 3, "fields": {}, "fields": {}}]})"},
    };
    for (const auto& bad : cases) {
        SCOPED_TRACE(bad.name);
        QDir(folder("alice")).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder("alice")));
        QFile file(listFile("alice"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bad.bytes);
        file.close();
        m_Log.clear();

        Session session(folder("alice"));
        EXPECT_TRUE(session.names().isEmpty());
        const QString aside = session.contacts->getSetAsideList();
        ASSERT_FALSE(aside.isEmpty());
        EXPECT_TRUE(m_Log.contains("cannot be read")) << bad.name;
        QFile kept(aside);
        ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
        EXPECT_EQ(kept.readAll(), bad.bytes);
        // The next list is written beside it; the set-aside file stays.
        session.add(QStringLiteral("Bob"));
        ASSERT_TRUE(session.stored->flush());
        EXPECT_TRUE(QFile::exists(aside));
        EXPECT_EQ(Session(folder("alice")).names(), QStringList{QStringLiteral("Bob")});
    }
}

TEST_F(StoredContactsTest, TwoUsersNeverSeeEachOthersContacts) {
    {
        Session alice(folder("alice"));
        alice.add(QStringLiteral("Bob"));
    }
    {
        Session bob(folder("bob"));
        EXPECT_TRUE(bob.names().isEmpty());
        bob.add(QStringLiteral("Alice"));
    }
    EXPECT_EQ(Session(folder("alice")).names(), QStringList{QStringLiteral("Bob")});
    EXPECT_EQ(Session(folder("bob")).names(), QStringList{QStringLiteral("Alice")});
    // Only its user reads a list.
    EXPECT_EQ(QFile::permissions(listFile("alice")) & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);
}

// "Add to Contacts" on a directory hit lists a copy (the search deletes
// its hits); on a caller or a history row, known by an address only, the
// address becomes the contact's number.
TEST_F(StoredContactsTest, ContactsAddedFromOutsideArePrefilledAndKept) {
    int hitCopy = 0;
    {
        Session session(folder("alice"));
        Corlen::Contacts::ContactsImpl search(nullptr);
        IContact* hit = search.createContact(-1);
        hit->setSearchResult(true);
        hit->setDisplayName(QStringLiteral("Dora Directory"));
        hit->setProperty("email", QStringLiteral("dora@example.test"));
        hit->setMobilePhone(QStringLiteral("+46 70 555"));
        search.addContact(hit, false, false);
        session.contacts->addContact(hit, true, false);
        IContact* listed = session.contacts->getContact(hit, 0);
        ASSERT_NE(listed, nullptr);
        EXPECT_NE(listed, hit);
        hitCopy = listed->getId();
        search.removeAllContacts();

        const QString address = QStringLiteral("sip:carol@127.0.0.1");
        Corlen::Contacts::ContactPtr caller = session.contacts->getContactByAddress(address, true, 0);
        ASSERT_TRUE(caller);
        caller->setDisplayName(QStringLiteral("Carol"));
        caller->setCallUri(address);
        session.contacts->addContact(caller.data(), true, false);
        EXPECT_FALSE(caller->isTemporary());
        EXPECT_EQ(caller->workPhone(), address);
        EXPECT_EQ(session.names(), (QStringList{QStringLiteral("Dora Directory"), QStringLiteral("Carol")}));
    }
    Session next(folder("alice"));
    IContact* dora = next.contacts->getContactById(hitCopy);
    ASSERT_NE(dora, nullptr);
    EXPECT_EQ(dora->getDisplayName(), QStringLiteral("Dora Directory"));
    EXPECT_EQ(dora->property("email").toString(), QStringLiteral("dora@example.test"));
    EXPECT_EQ(dora->getCallUri(), QStringLiteral("+46 70 555"));
    ASSERT_NE(next.find(QStringLiteral("Carol")), nullptr);
    EXPECT_EQ(next.find(QStringLiteral("Carol"))->getCallUri(), QStringLiteral("sip:carol@127.0.0.1"));
}

// A contact of the list offers its card, the favourite mark and deleting,
// never adding it again; deleted, it is a contact to add once more.
TEST_F(StoredContactsTest, AListedContactOffersItsCardFavouriteAndDeletion) {
    using Corlen::Actions::Action;
    const auto ids = [](const IContact* contact) {
        QList<int> result;
        for (const Corlen::Actions::ActionData& data : contact->getActions()) result << data.getId();
        return result;
    };
    Session session(folder("alice"));
    IContact* fresh = session.contacts->createContact(-1);
    EXPECT_TRUE(ids(fresh).contains(Action::AddContact));
    EXPECT_FALSE(ids(fresh).contains(Action::DeleteContact));
    delete fresh;

    IContact* bob = session.add(QStringLiteral("Bob"), QStringLiteral("sip:bob@example.test"));
    const QList<int> listed{Action::Chat,        Action::Call,        Action::CallFromPhone, Action::VideoCall,
                            Action::ViewProfile, Action::SetFavorite, Action::DeleteContact};
    EXPECT_EQ(ids(bob), listed);
    session.contacts->setFavorite(bob->getId());
    ASSERT_TRUE(bob->isFavorite());
    EXPECT_TRUE(ids(bob).contains(Action::RemoveFavorite));
    EXPECT_FALSE(ids(bob).contains(Action::SetFavorite));

    session.contacts->removeContact(Corlen::Contacts::ContactPtr(bob));
    EXPECT_TRUE(ids(bob).contains(Action::AddContact));
    EXPECT_FALSE(ids(bob).contains(Action::DeleteContact));
}

// A contact with a chat address keeps its whole card and its favourite
// mark in the store, whose roster item keeps only a name and groups; when
// the roster has listed the address already, the stored card joins that
// contact (one contact, the name the user typed) instead of a second one.
TEST_F(StoredContactsTest, AContactWithAChatAddressKeepsItsCardAndJoinsItsRosterItem) {
    {
        Session session(folder("alice"));
        IContact* dana = session.add(QStringLiteral("Dana Newcomer"));
        dana->setJid(QStringLiteral("dana@example.test"));
        dana->setProperty("title", QStringLiteral("Engineer"));
        dana->setProperty("email", QStringLiteral("dana@mail.example.test"));
        session.contacts->setFavorite(dana->getId());
        session.add(QStringLiteral("Carol"), QStringLiteral("1002"));
    }
    for (const bool rosterFirst : {false, true}) {
        SCOPED_TRACE(rosterFirst ? "the roster listed her first" : "the store listed her first");
        auto contacts = std::make_unique<Contacts>();
        IContact* roster = nullptr;
        if (rosterFirst) {
            roster = contacts->createContact(-1);
            roster->setId(40);
            roster->setJid(QStringLiteral("dana@example.test"));
            roster->setDisplayName(QStringLiteral("dana"));
            contacts->addToList(roster);
        }
        auto stored = std::make_unique<StoredContacts>(contacts.get(), folder("alice"));
        int listed = 0;
        IContact* dana = nullptr;
        for (IContact* contact : contacts->getContacts())
            if (contact->getJid() == QLatin1String("dana@example.test")) {
                ++listed;
                dana = contact;
            }
        EXPECT_EQ(1, listed);
        ASSERT_TRUE(dana);
        if (rosterFirst) EXPECT_EQ(roster, dana);
        EXPECT_EQ(QStringLiteral("Dana Newcomer"), dana->getDisplayName());
        EXPECT_EQ(QStringLiteral("Engineer"), dana->property("title").toString());
        EXPECT_EQ(QStringLiteral("dana@mail.example.test"), dana->property("email").toString());
        EXPECT_TRUE(dana->isFavorite());
        stored.reset();
        contacts.reset();
    }
}

// "Sort by Last Name" and "Sort by First Name" write the user's setting and
// ask the list to sort again.
TEST_F(StoredContactsTest, TheListSortsByTheNameTheUserChose) {
    Corlen::Settings::setPath(Corlen::Settings::User, folder("settings"));
    Session session(folder("alice"));
    for (const auto& name : {std::make_pair("Ann", "Zed"), std::make_pair("Bob", "Young"), std::make_pair("Cy", "Xu")}) {
        IContact* contact = session.add(QStringLiteral("%1 %2").arg(QLatin1String(name.first), QLatin1String(name.second)));
        contact->setFirstNameText(QLatin1String(name.first));
        contact->setSecondNameText(QLatin1String(name.second));
    }
    const struct {
        const char* chosen;
        QStringList rows;
    } cases[] = {
        {"last name", {QStringLiteral("Cy Xu"), QStringLiteral("Bob Young"), QStringLiteral("Ann Zed")}},
        {"first name", {QStringLiteral("Ann Zed"), QStringLiteral("Bob Young"), QStringLiteral("Cy Xu")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        Corlen::Settings(Corlen::Settings::User).setValue(QStringLiteral("contactlist/sort"), QLatin1String(c.chosen));
        session.contacts->updatePrimarySortField();
        QStringList contacts = session.rows();
        contacts.erase(std::remove_if(contacts.begin(), contacts.end(),
                                      [](const QString& row) { return row.startsWith(QLatin1Char('[')); }),
                       contacts.end());
        EXPECT_EQ(contacts, c.rows);
    }
}

TEST_F(StoredContactsTest, TheStoredFormReadsBackAsWritten) {
    StoredList list;
    list.contacts.append({4, {{QStringLiteral("displayName"), QStringLiteral("Bob \"B\" Stone")},
                              {QStringLiteral("workPhone"), QStringLiteral("+46 8 123")}},
                          QStringLiteral("sip:bob@127.0.0.1"), {1000, 1001}});
    list.contacts.append({9, {}, QString(), {}});
    list.groups.append({1000, QStringLiteral("Work"), 2});
    list.groups.append({1001, QStringLiteral("Ünïcode ☃"), -1});
    list.favourites = {9, 4};
    StoredList read;
    ASSERT_TRUE(ContactStore::decode(ContactStore::encode(list), read));
    EXPECT_TRUE(read == list);
}

}  // namespace
