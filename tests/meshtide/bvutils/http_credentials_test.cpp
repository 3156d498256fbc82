/*
 * Checks how a list of HTTP logins holds user names, passwords and proxy flags, and how it shares
 * them with a secure store. Add puts items in, Find looks them up by host with or without a realm,
 * GetList writes the items as text while handing passwords to the store, and SetList replaces the
 * items from such text and fetches the passwords back. The fixture gives each test a fresh list
 * tied to its own in-memory store, so both sides can be inspected. The last test uses the
 * process-wide list instead, and has to set its store and empty it first.
 */
#include "meshtide/bvutils/HttpRequest.h"

#include "tests/meshtide/support/memory_credential_store.h"
#include "tests/support/qt_message_capture.h"

#include <gtest/gtest.h>

#include <QThread>

#include <atomic>
#include <memory>
#include <vector>

namespace {

using TList = THttpRequest::TAuthParamList;
using Meshtide::Test::MemoryCredentialStore;

// fStore has to be declared before fList: members are initialised in declaration order, and fList
// is built from fStore.
class StoredCredentials : public ::testing::Test {
protected:
    std::shared_ptr<MemoryCredentialStore> fStore = std::make_shared<MemoryCredentialStore>();
    TList fList{fStore};

    // Looks in the store directly, past the list, to tell what GetList really wrote there. An
    // absent key reads as an empty string, so isEmpty() serves as the check for nothing stored.
    QString password(const char* host, const char* realm, const char* user, bool proxy) const {
        return fStore->Passwords().value(MemoryCredentialStore::KeyText(
            {QString::fromUtf8(host), QString::fromUtf8(realm), QString::fromUtf8(user), proxy}));
    }
};

TEST_F(StoredCredentials, FindMatchesHostAndRealmWithoutCaseAndAnswersTheFirst) {
    ASSERT_TRUE(fList.Add(QStringLiteral("Srv"), QStringLiteral("R"), QStringLiteral("u1"),
                          QStringLiteral("p1"), false));
    // Host and realm differ from the first item only in case, yet this Add succeeds too: it
    // neither replaces that item nor is refused.
    ASSERT_TRUE(fList.Add(QStringLiteral("srv"), QStringLiteral("r"), QStringLiteral("u2"),
                          QStringLiteral("p2"), true));
    QString user, pw;
    // Starts as the opposite of the expected answer, so the check below passes only if Find wrote
    // the flag.
    bool proxy = true;
    ASSERT_TRUE(fList.Find(QStringLiteral("SRV"), QStringLiteral("r"), user, pw, proxy));
    EXPECT_EQ(user, QStringLiteral("u1"));
    EXPECT_EQ(pw, QStringLiteral("p1"));
    EXPECT_FALSE(proxy);
    EXPECT_FALSE(fList.Find(QStringLiteral("SRV"), QStringLiteral("other"), user, pw, proxy));

    QByteArray credentials;
    // Here the host alone decides, and the credentials come back in encoded form instead of split
    // in two.
    ASSERT_TRUE(fList.Find(QStringLiteral("sRv"), credentials, proxy));
    EXPECT_EQ(credentials, TList::EncodeUserNamePassword(QStringLiteral("u1"), QStringLiteral("p1")));
    EXPECT_FALSE(fList.Find(QStringLiteral("elsewhere"), credentials, proxy));
    // Two items went in: both come out.
    EXPECT_EQ(fList.GetList().count(QLatin1Char('~')), 2);
}

TEST_F(StoredCredentials, AddRefusesAnEmptyHostOrEmptyCredentials) {
    // These calls pass credentials that are already encoded. A host and credentials are required,
    // but the realm may be empty, as the third call shows. The single "~" at the end proves that
    // the refused items left nothing behind.
    EXPECT_FALSE(fList.Add(QString(), QStringLiteral("R"), QByteArray("dTpw"), false));
    EXPECT_FALSE(fList.Add(QStringLiteral("H"), QStringLiteral("R"), QByteArray(), false));
    EXPECT_TRUE(fList.Add(QStringLiteral("H"), QString(), QByteArray("dTpw"), false));
    EXPECT_EQ(fList.GetList().count(QLatin1Char('~')), 1);
}

TEST(CredentialCoding, SplitsAtTheFirstColonAndStopsAtANul) {
    QString user = QStringLiteral("kept"), pw = QStringLiteral("kept");
    // The first colon ends the user name, so "u:p:q" gives "u" and "p:q": a password may contain
    // colons, a user name may not.
    ASSERT_TRUE(TList::DecodeUserNamePassword(QByteArray("u:p:q").toBase64(), user, pw));
    EXPECT_EQ(user, QStringLiteral("u"));
    EXPECT_EQ(pw, QStringLiteral("p:q"));

    user = pw = QStringLiteral("kept");
    // A failed decode has to leave both outputs as they were, so a caller's earlier values
    // survive.
    EXPECT_FALSE(TList::DecodeUserNamePassword(QByteArray("nocolon").toBase64(), user, pw));
    EXPECT_EQ(user, QStringLiteral("kept"));
    EXPECT_EQ(pw, QStringLiteral("kept"));
    // The explicit length of 5 keeps the NUL and the bytes after it in the array. The colon sits
    // behind the NUL, so decoding finds no separator and fails.
    EXPECT_FALSE(TList::DecodeUserNamePassword(QByteArray("ab\0:c", 5).toBase64(), user, pw));

    ASSERT_TRUE(TList::DecodeUserNamePassword(
        TList::EncodeUserNamePassword(QStringLiteral("Jürgen"), QStringLiteral("pä:ss")), user, pw));
    EXPECT_EQ(user, QStringLiteral("Jürgen"));
    EXPECT_EQ(pw, QStringLiteral("pä:ss"));
}

TEST_F(StoredCredentials, ExportedTextCarriesNoPasswordAndReadsBackWithIt) {
    ASSERT_TRUE(fList.Add(QStringLiteral("H"), QStringLiteral("R"), QStringLiteral("u"),
                          QStringLiteral("p"), true));
    const QString text = fList.GetList();
    // The fields are host, realm, credentials and proxy flag, joined by "&" and ended by "~".
    // GetList has moved the password into the store under host, realm, user and flag, so the next
    // check has to come after it.
    EXPECT_EQ(text, QStringLiteral("H&R&dTo=&1~"));
    EXPECT_EQ(password("H", "R", "u", true), QStringLiteral("p"));

    // A second list on the same store stands for a later reader: the text supplies the user, the
    // store the password.
    TList other(fStore);
    ASSERT_TRUE(other.SetList(text));
    QString user, pw;
    bool proxy = false;
    ASSERT_TRUE(other.Find(QStringLiteral("h"), QStringLiteral("R"), user, pw, proxy));
    EXPECT_EQ(user, QStringLiteral("u"));
    EXPECT_EQ(pw, QStringLiteral("p"));
    EXPECT_TRUE(proxy);
}

TEST_F(StoredCredentials, SetListStopsAtTheFirstBadEntryKeepingThoseBefore) {
    // complete is the expected return value of SetList, items the number of entries left in the
    // list afterwards. In the second case A is kept, B is refused for its three fields, and C is
    // not reached although it is well formed.
    struct TCase {
        const char* text;
        bool complete;
        int items;
    };
    const TCase cases[] = {
        {"", true, 0},
        {"A&R&dTo=&0~B&R&dTo=~C&R&dTo=&0~", false, 1},  // second entry: three fields
        {"A&R&dTo=&0~B&R&x&dTo=&0~", false, 1},         // second entry: a realm with "&"
        {"A&R&bm9jb2xvbg==&0~", false, 0},               // credentials without ":"
        {"&R&dTo=&0~", false, 0},                        // no host
        {"A&R&dTo=&0~~", false, 1},                      // an empty entry
        {"A&R&dTo=&0~B&&dTo=&x", true, 2},               // last entry without "~"
    };
    for (const TCase& c : cases) {
        TList list(fStore);
        // This entry is there to be replaced. It does not count in any expected number, so SetList
        // has to drop the old items even when it fails or gets empty text.
        ASSERT_TRUE(list.Add(QStringLiteral("Old"), QString(), QByteArray("dTo="), false));
        EXPECT_EQ(list.SetList(QString::fromLatin1(c.text)), c.complete) << c.text;
        EXPECT_EQ(list.GetList().count(QLatin1Char('~')), c.items) << c.text;
    }

    TList list(fStore);
    // A realm with "&" can be added, but its exported text has one field too many, like the third
    // case above, and is refused on reading.
    ASSERT_TRUE(list.Add(QStringLiteral("H"), QStringLiteral("a&b"), QStringLiteral("u"),
                         QStringLiteral("p"), false));
    EXPECT_FALSE(TList(fStore).SetList(list.GetList()));
}

TEST_F(StoredCredentials, ProxyFlagReadsAsADecimalNumber) {
    // A number other than zero, such as 7, means true. Text that is no number, such as "yes",
    // reads as false and does not make the entry bad, so SetList still returns true.
    ASSERT_TRUE(fList.SetList(QStringLiteral("A&R&dTo=&7~B&R&dTo=&yes~C&R&dTo=&0~")));
    bool proxy = false;
    QByteArray credentials;
    ASSERT_TRUE(fList.Find(QStringLiteral("A"), credentials, proxy));
    EXPECT_TRUE(proxy);
    ASSERT_TRUE(fList.Find(QStringLiteral("B"), credentials, proxy));
    EXPECT_FALSE(proxy);
}

TEST_F(StoredCredentials, OlderFormIsReadAndItsPasswordMovesToTheStore) {
    const QString older = QStringLiteral("H&R&") +
                          QString::fromLatin1(QByteArray("u:secret").toBase64()) +
                          QStringLiteral("&0~");
    ASSERT_TRUE(fList.SetList(older));
    QString user, pw;
    bool proxy = true;
    ASSERT_TRUE(fList.Find(QStringLiteral("H"), QStringLiteral("R"), user, pw, proxy));
    EXPECT_EQ(pw, QStringLiteral("secret"));
    // Reading the older form leaves the store untouched; the password moves there on the GetList
    // call below. This check would fail if it came after that call.
    EXPECT_TRUE(password("H", "R", "u", false).isEmpty());

    const QString text = fList.GetList();
    EXPECT_EQ(text, QStringLiteral("H&R&dTo=&0~"));
    EXPECT_FALSE(text.contains(QStringLiteral("secret")));
    EXPECT_EQ(password("H", "R", "u", false), QStringLiteral("secret"));
}

TEST_F(StoredCredentials, UndecodableCredentialsAreExportedAsStoredWithNoPassword) {
    // Add does not require credentials that can be split. Without a user name GetList has no key
    // to store a password under, so it writes the field unchanged.
    ASSERT_TRUE(fList.Add(QStringLiteral("H"), QStringLiteral("R"), QByteArray("bm9jb2xvbg=="), false));
    EXPECT_EQ(fList.GetList(), QStringLiteral("H&R&bm9jb2xvbg==&0~"));
    EXPECT_TRUE(fStore->Passwords().isEmpty());
}

TEST_F(StoredCredentials, WithoutAStoreNoPasswordIsKeptAndTheLogSaysSoOnce) {
    ASSERT_TRUE(fList.Add(QStringLiteral("A"), QStringLiteral("R"), QStringLiteral("u"),
                          QStringLiteral("p1"), false));
    ASSERT_TRUE(fList.Add(QStringLiteral("B"), QStringLiteral("R"), QStringLiteral("v"),
                          QStringLiteral("p2"), true));
    // From here on the store fails, after both items are in the list with their passwords.
    fStore->SetFailing(true);
    QString text;
    QStringList warnings;
    {
        // The inner block limits the capture to this one GetList call. Two passwords are lost but
        // one warning is expected, so the warning belongs to the call, not to the item.
        TestSupport::QtMessageCapture capture;
        text = fList.GetList();
        warnings = capture.texts(QtWarningMsg);
    }
    EXPECT_EQ(text, QStringLiteral("A&R&dTo=&0~B&R&djo=&1~"));
    ASSERT_EQ(warnings.size(), 1);
    EXPECT_TRUE(warnings.at(0).startsWith(
        QStringLiteral("THttpRequest::TAuthParamList::GetList() passwords not kept:")))
        << qPrintable(warnings.at(0));
    EXPECT_FALSE(warnings.at(0).contains(QStringLiteral("p1")));

    // Reading back without a store gives the items with empty passwords.
    TestSupport::QtMessageCapture capture;
    ASSERT_TRUE(fList.SetList(text));
    EXPECT_EQ(capture.texts(QtWarningMsg).size(), 1);
    QString user, pw;
    bool proxy = false;
    ASSERT_TRUE(fList.Find(QStringLiteral("B"), QStringLiteral("R"), user, pw, proxy));
    EXPECT_EQ(user, QStringLiteral("v"));
    EXPECT_TRUE(pw.isEmpty());
}

// The requests of several threads and the proxy factory use the one list at
// once; unguarded, the item vector would be reallocated under a reader.
TEST(ProcessCredentials, AddAndFindFromManyThreadsAtOnce) {
    auto store = std::make_shared<MemoryCredentialStore>();
    // The list is shared by the whole process, so it may hold entries from elsewhere. Emptying it
    // here is what makes the exact count at the end valid.
    THttpRequest::fgAuthParamList.SetSecureStore(store);
    ASSERT_TRUE(THttpRequest::fgAuthParamList.SetList(QString()));

    constexpr int kThreads = 4;
    constexpr int kPerThread = 400;
    std::atomic<int> misses{0};
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it while threads run; misses is
        // shared by reference and outlives them through the wait below.
        threads.emplace_back(QThread::create([t, &misses] {
            for (int i = 0; i < kPerThread; ++i) {
                const QString host = QStringLiteral("h%1-%2").arg(t).arg(i);
                THttpRequest::fgAuthParamList.Add(host, QStringLiteral("R"), QStringLiteral("u"),
                                                  QStringLiteral("p"), false);
                QString user, pw;
                bool proxy = false;
                if (!THttpRequest::fgAuthParamList.Find(host.toUpper(), user, pw, proxy)) ++misses;
                // Exports run in between as well, 8 per thread (400 / 50), so whole-list reads
                // overlap with the additions.
                if (i % 50 == 0) THttpRequest::fgAuthParamList.GetList();
            }
        }));
        threads.back()->start();
    }
    for (auto& thread : threads) ASSERT_TRUE(thread->wait(60000));
    EXPECT_EQ(misses.load(), 0);
    // 4 threads with 400 distinct hosts each have to leave 1600 entries; a smaller count would
    // mean a lost Add.
    EXPECT_EQ(THttpRequest::fgAuthParamList.GetList().count(QLatin1Char('~')), kThreads * kPerThread);
    THttpRequest::fgAuthParamList.SetSecureStore(nullptr);
}

}  // namespace
