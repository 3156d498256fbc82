/*
 * Starts the program inside the test process and checks what a start leaves behind: ordered log
 * lines, windows and message boxes, the credential key and store on disk, and signals between
 * client and application. Files, connector models and box answers that a start will meet are put
 * in place before start(); afterwards the tests look at app(), m_Log and the data folder. Results
 * that arrive on a later turn of the event loop are awaited with the spin helpers. Hooks that
 * outlast one program, such as the browser opener, the offered models and the creation observer,
 * are taken back by the code that set them.
 */
#include <QAction>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "ovra/crypto/blowfish/blowfish.h"
#include "platform/corlen/api_provider/controller.h"
#include "platform/corlen/client.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/settings.h"
#include "platform/corlen/utils/crash_reporter.h"
#include "platform/corlen/utils/credentials/credentials_manager.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/receiver_count.h"
#include "tests/support/scoped_umask.h"
#include "tests/support/sign_in_watch.h"
#include "tests/ui/pc/support/application_objects.h"
#include "tests/ui/pc/support/started_program.h"
#include "tests/ui/pc/support/tray_icon.h"
#include "ui/pc/application.h"
#include "ui/pc/Dialogs/password_change_notification.h"
#include "ui/pc/Providers/menu_action_provider.h"
#include "ui/pc/Utils/browser.h"
#include "ui/pc/Utils/owner_only_files.h"
#include "ui/pc/Utils/Settings/settings_model.h"
#include "ui/pc/Utils/Settings/settings_page.h"
#include "ui/pc/Utils/Settings/settings_section.h"
#include "ui/pc/Utils/preferences_watcher.h"
#include "ui/pc/libqml/components/eula_dialog.h"
#include "ui/pc/libqml/components/loginwindow.h"
#include "ui/pc/libqml/components/connector_notification.h"
#include "ui/pc/libqml/components/presence_request_dialog.h"
#include "ui/pc/libqml/qml_registration.h"

namespace {

using Config = Corlen::Configuration::Config;
using PondrelTest::StartedProgram;

// Receives what the program hands to the desktop browser.
struct BrowserRecorder {
    // The opener holds a pointer to this object, so the recorder must stay where it was built and
    // must live as long as addresses may be opened.
    BrowserRecorder() {
        Utils::Browser::setOpener([this](const QUrl& url) {
            urls << url;
            // Reports the address as opened, so the caller takes its success path although no
            // browser runs.
            return true;
        });
    }
    // Drops the lambda before the object it points to is gone; otherwise a later test that opens
    // an address would write into a dead list.
    ~BrowserRecorder() { Utils::Browser::setOpener(nullptr); }
    QList<QUrl> urls;
};

using Answerer = PondrelTest::MessageBoxAnswerer;

// A form that signs in by itself as soon as the window is offered at a
// start: a user, a remembered password and auto sign-in.
void fillAutoSignIn(QML::LoginWindow* login) {
    // Filling the form starts nothing by itself. The agreement tests rely on that: they fill it
    // first and expect no sign-in until the window is offered.
    login->setUsername(QStringLiteral("auto"));
    login->setPassword(QStringLiteral("pw"));
    login->setRememberPassword(true);
    login->setAutologin(true);
}

// Position of the first line that contains the text, or lines.size() if none does. A missing line
// thus sorts behind all found ones, which lets a chain of less-than checks prove presence as well
// as order.
size_t indexOf(const std::vector<std::string>& lines, const std::string& text) {
    for (size_t i = 0; i < lines.size(); ++i)
        if (lines[i].find(text) != std::string::npos) return i;
    return lines.size();
}

using StartupTest = StartedProgram;

TEST_F(StartupTest, RunsTheStepsInOrderAndWaitsForTheUser) {
    // Taken before the start because only the difference counts: the total may already be above
    // zero when other tests of this process have started the program.
    const int registrations = QML::Registration::registrationCount();
    ASSERT_TRUE(start());

    // Crash reporting, the cipher list, the language, then the end.
    const std::vector<std::string> lines = m_Log.messages();
    const size_t breakpad = indexOf(lines, "Unable to find crash reporting application.");
    const size_t ciphers = indexOf(lines, "Current system supports the following ciphers");
    const size_t language = indexOf(lines, "systemLocale: ");
    const size_t done = indexOf(lines, "Application initialization is complete.");
    // This one bound covers all four lines. With done below lines.size() and breakpad < ciphers <
    // language < done, a missing earlier line would have index lines.size() and break the chain.
    ASSERT_LT(done, lines.size());
    EXPECT_LT(breakpad, ciphers);
    EXPECT_LT(ciphers, language);
    EXPECT_LT(language, done);
    EXPECT_EQ(m_Log.count("_check___ failed"), 0u);

    // Closing the last window must not end the program, which goes on living in the tray.
    EXPECT_FALSE(QGuiApplication::quitOnLastWindowClosed());
    const PondrelTest::ProcessObjects made(app());
    EXPECT_NE(made.crashReporter, nullptr);
    ASSERT_NE(app().getClient(), nullptr);
    EXPECT_NE(app().getClient()->getCredentialsManager(), nullptr);
    EXPECT_EQ(QML::Registration::registrationCount(), registrations + 1);
    ASSERT_NE(made.preferences, nullptr);
    EXPECT_EQ(made.preferences->parent(), &app());
    ASSERT_NE(made.connector, nullptr);
    // The tray shows the icon, its menu with the application's entries.
    ASSERT_NE(PondrelTest::TrayIcon::icon(), nullptr);
    EXPECT_TRUE(PondrelTest::TrayIcon::entries().contains(QStringLiteral("Exit")))
        << PondrelTest::TrayIcon::entries().join('|').toStdString();
    ASSERT_NE(app().getSettingsModel(), nullptr);
    // The preferences manage the connector controller's extensions: with
    // extensions turned on and an installation's connectors known, the
    // Extensions page lists them.
    const auto managesExtensions = [this] {
        // Fetched anew at each call, since configure() may change the pages between two calls. A
        // page that does not exist counts as "not managed" rather than as an error.
        const Utils::Settings::SettingsPage* page =
            app().getSettingsModel()->getPage(Utils::Settings::SettingsPageType::Extensions);
        if (!page) return false;
        for (const Utils::Settings::SettingsSection* section : page->sections())
            if (section->getType() == Utils::Settings::SettingsSectionType::ManageExtensions) return true;
        return false;
    };
    EXPECT_FALSE(managesExtensions());
    // An empty model is enough: the section depends on a model being offered, not on its rows.
    QStringListModel installed;
    Corlen::ApiProvider::Controller::provideModel(0, &installed);
    Corlen::Settings(Corlen::Settings::Application).setValue(QStringLiteral("settings/api_provider_enabled"), true);
    // The model and the setting take effect in the pages through this call, so it has to follow
    // both changes.
    app().getSettingsModel()->configure(nullptr);
    // An EXPECT and not an ASSERT, so that a failure still reaches the three lines below that undo
    // the changes.
    EXPECT_TRUE(managesExtensions());
    // The model is a local variable, so the controller has to let go of it before the test
    // returns. Removing the setting and configuring again brings the pages back to their first
    // state.
    Corlen::ApiProvider::Controller::provideModel(0, nullptr);
    Corlen::Settings(Corlen::Settings::Application).remove(QStringLiteral("settings/api_provider_enabled"));
    app().getSettingsModel()->configure(nullptr);
    // No one is signed in: no media page.
    EXPECT_EQ(app().getSettingsModel()->getPage(Utils::Settings::SettingsPageType::Media), nullptr);

    QML::LoginWindow* login = app().getLoginWindow();
    ASSERT_NE(login, nullptr);
    EXPECT_TRUE(login->isVisible());
    // Compares addresses: the link in the login window must carry the very action of the menu, so
    // that a change to that action shows in both places.
    EXPECT_EQ(login->preferencesAction(),
              app().getMenuActionProvider()->getAction(Providers::MenuPreferences));
    EXPECT_TRUE(login->getShowPreferencesLink());
    EXPECT_EQ(app().getConnectorNotification(), nullptr);  // the core offers no connectors
    EXPECT_EQ(boxes().count(), 0);
}

// The application watches the settings store through the coalescing
// watcher: a burst of writes reaches the signed-in session once.
TEST_F(StartupTest, ThePreferencesWatcherFoldsSettingsWrites) {
    ASSERT_TRUE(start());
    Corlen::Sessions::SessionManagerBase* session = signInAndWait();
    ASSERT_NE(session, nullptr);
    QSignalSpy changed(session, SIGNAL(preferencesChanged()));
    // What the sign-in itself wrote is announced before the burst: the
    // burst starts once a half second went by without an announcement.
    ASSERT_TRUE(TestSupport::spinUntil(
        [&] {
            // One round notes the count, runs the loop for half a second and compares. A write
            // announced meanwhile, say from 2 to 3, makes the round false and starts another one.
            const int before = changed.count();
            TestSupport::spinFor(500);
            return changed.count() == before;
        },
        15000));
    // Sets the count back to zero so that the checks below see the burst alone.
    changed.clear();
    // The values 0, 1 and 2 differ, so each write is a real change and could cause an announcement
    // of its own.
    for (int i = 0; i < 3; ++i)
        Corlen::Settings(Corlen::Settings::User).setValue(QStringLiteral("settings/test/burst"), i);
    // The loop has not run since the writes, so an announcement here would mean that a write is
    // passed on directly instead of being collected.
    EXPECT_EQ(changed.count(), 0);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return changed.count() == 1; }));
    // Gives a second announcement time to arrive. Without this wait the test would pass as soon as
    // the first one came, even if two more followed.
    TestSupport::spinFor(20);
    EXPECT_EQ(changed.count(), 1);
}

// The core offers a connector model; it outlives the program (TearDown ends
// the program before the members of this fixture go).
class ConnectorStartupTest : public StartedProgram {
protected:
    // Has to be called before start(), as the notification window is made during the start. The
    // kind is remembered so that the destructor withdraws the model from the same place.
    void provide(int kind) {
        m_Kind = kind;
        Corlen::ApiProvider::Controller::provideModel(kind, &m_Connectors);
    }
    // The body of a destructor runs before the members are destroyed, so m_Connectors still exists
    // while the controller is told to forget it.
    ~ConnectorStartupTest() override { Corlen::ApiProvider::Controller::provideModel(m_Kind, nullptr); }

    int m_Kind = 1;
    QStringListModel m_Connectors{QStringList{QStringLiteral("Mail add-in")}};
};

TEST_F(ConnectorStartupTest, TheConnectorModelGetsItsNotificationWindow) {
    provide(1);
    ASSERT_TRUE(start());
    // The window lists the add-ins of the model the core offers.
    QML::ConnectorNotification* notification = app().getConnectorNotification();
    ASSERT_NE(notification, nullptr);
    // Same address, not equal content: the window works on the offered model itself, so later
    // changes to its rows can reach the window.
    EXPECT_EQ(notification->addinsModel(), &m_Connectors);
    EXPECT_EQ(notification->parent(), nullptr);
    // parent() is not virtual in QObject, so the cast decides which one is called. Both views must
    // be without a parent, which means no parent object deletes the window.
    EXPECT_EQ(static_cast<QObject*>(notification)->parent(), nullptr);

    // Signing in keeps the one window rather than making another.
    ASSERT_NE(signInAndWait(), nullptr);
    // The address is compared with the one taken before the sign-in, so a window that was replaced
    // would show up here.
    EXPECT_EQ(app().getConnectorNotification(), notification);
}

TEST_F(ConnectorStartupTest, AConnectorModelOfAnotherKindMakesNoNotification) {
    // Kind 1 leads to a window in the test above; kind 2 with the same rows must not, so it is the
    // kind and not the content that decides.
    provide(2);
    ASSERT_TRUE(start());
    EXPECT_EQ(app().getConnectorNotification(), nullptr);
}

TEST_F(StartupTest, DisableBreakpadCreatesNoCrashReporter) {
    // The first argument is the state of the agreement: true starts as after acceptance, while the
    // agreement tests further down pass false. The list holds extra command line arguments.
    ASSERT_TRUE(start(true, {QByteArrayLiteral("--disable-breakpad")}));
    EXPECT_EQ(PondrelTest::ProcessObjects(app()).crashReporter, nullptr);
    EXPECT_TRUE(m_Log.contains("breakpad disabled"));
    // The line that an ordinary start logs must be absent, which shows that the step was skipped
    // and not merely that it failed.
    EXPECT_FALSE(m_Log.contains("Unable to find crash reporting application."));
}

TEST_F(StartupTest, AFailedClientInitializationIsShownAndStartUpGoesOn) {
    // A store that cannot even be opened makes the client's initialisation fail.
    QDir().mkpath(m_Environment.dataFolder() + QStringLiteral("/credentials_encrypted.db"));

    // Queued before start(), because the box opens during the start and needs its answer there.
    answerBoxes({Answerer::press(QDialogButtonBox::Ok)});
    ASSERT_TRUE(start());
    ASSERT_EQ(boxes().count(), 1);
    const Answerer::Seen& box = boxes().seen().first();
    EXPECT_EQ(box.icon, QStyle::SP_MessageBoxCritical);
    EXPECT_EQ(box.title, QStringLiteral("Pondrel: Initialization Error"));
    EXPECT_EQ(box.text, QStringLiteral("Initialization of the application failed!"));
    EXPECT_EQ(box.buttons, QDialogButtonBox::Ok);
    EXPECT_FALSE(box.onTop);
    EXPECT_FALSE(box.hasParent);
    EXPECT_TRUE(m_Log.contains("Initialization of the application failed!"));
    // The failure is reported, yet the start runs to its last step and offers the login window,
    // unlike the unreadable key further down, where start() returns false.
    EXPECT_TRUE(m_Log.contains("Application initialization is complete."));
    ASSERT_NE(app().getLoginWindow(), nullptr);
    EXPECT_TRUE(app().getLoginWindow()->isVisible());

    // The client's session signals reach nothing of the program.
    Corlen::Client* client = app().getClient();
    Corlen::Utils::Credentials::CredentialsData data;
    data.setUsername(QStringLiteral("alice"));
    Corlen::Utils::Credentials::UserCredentials credentials;
    credentials.setCredentials(Corlen::Utils::Credentials::Platform, data);
    // Signs in on the client directly, past the login window, so that a session opens even though
    // the program has not connected itself to this client.
    client->signin(credentials, QString(), nullptr, nullptr);
    ASSERT_TRUE(TestSupport::spinUntil([client]() { return client->getSession() != nullptr; }));
    // The absence of a reaction can only be checked after queued deliveries had a chance to run;
    // checking at once would pass for the wrong reason.
    TestSupport::spinFor(50);
    EXPECT_EQ(app().getSessionManager(), nullptr);
    EXPECT_EQ(app().getMainWindow(), nullptr);
    EXPECT_FALSE(m_Log.contains("Entering cbSessionOpened"));
}

// Identity and behaviour are checked separately: first that the client points at the application's
// cipher object, then that this object encrypts with the stored key and in CFB mode.
TEST_F(StartupTest, TheClientGetsTheApplicationsCipherKeyedInCfbWithTheStoredKey) {
    // An installation whose key exists already keeps it.
    QByteArray key;
    // Gives 56 different bytes, so a key that is cut short, shifted or reordered changes the
    // result. The cast wraps at 256: i = 36 gives 255, i = 37 gives 262 and is stored as 6.
    for (int i = 0; i < 56; ++i) key.append(static_cast<char>(i * 7 + 3));
    QDir().mkpath(m_Environment.dataFolder());
    QFile keyFile(m_Environment.dataFolder() + QStringLiteral("/credentials.key"));
    ASSERT_TRUE(keyFile.open(QIODevice::WriteOnly));
    keyFile.write(key);
    // Closed before the start so that the bytes are on disk, and not in the buffer of this QFile,
    // when the program reads the key.
    keyFile.close();

    ASSERT_TRUE(start());
    ASSERT_NE(app().getClient(), nullptr);
    EXPECT_EQ(app().getClient()->cipher(), &app().getCredentialCipher());

    // Sixteen bytes are two whole Blowfish blocks of eight, so the way a mode links one block to
    // the next takes part in the comparison too.
    const Ovra::Bytes plain("sixteen byte txt");
    const Ovra::Bytes used = app().getCredentialCipher().Encrypt(plain);
    ASSERT_FALSE(used.isNull());
    for (Ovra::Crypto::Blowfish::Mode mode :
         {Ovra::Crypto::Blowfish::ECB, Ovra::Crypto::Blowfish::CBC, Ovra::Crypto::Blowfish::CFB}) {
        Ovra::Crypto::Blowfish expected;
        ASSERT_TRUE(expected.Initialize(Ovra::Bytes::Copy(key.constData(), key.size()), mode));
        // Compares two truth values, so it demands a match for CFB and a difference for ECB and
        // CBC. A check for CFB alone would not notice if the modes gave the same output.
        EXPECT_EQ(expected.Encrypt(plain) == used, mode == Ovra::Crypto::Blowfish::CFB) << mode;
    }
    EXPECT_FALSE(m_Log.contains(key.toHex().toStdString()));
}

TEST_F(StartupTest, TheFirstStartMakesAPrivateRandomKey) {
    ASSERT_TRUE(start());
    QFile keyFile(Application::credentialKeyPath());
    ASSERT_TRUE(keyFile.exists());
    EXPECT_EQ(keyFile.size(), 56);
    // Masks the four read and write bits of group and others and expects none of them set. A mode
    // of 0640, for example, would leave ReadGroup over and fail.
    EXPECT_EQ(keyFile.permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                       QFileDevice::ReadOther | QFileDevice::WriteOther),
              QFileDevice::Permissions());
    ASSERT_TRUE(keyFile.open(QIODevice::ReadOnly));
    EXPECT_NE(keyFile.readAll(), QByteArray(56, '\0'));
}

// A key file that cannot be opened at all: a folder.
TEST_F(StartupTest, AKeyFolderInPlaceOfTheKeyStopsStartUpVisibly) {
    QDir().mkpath(m_Environment.dataFolder() + QStringLiteral("/credentials.key"));
    answerBoxes({Answerer::press(QDialogButtonBox::Ok)});
    // A start without a usable key ends early: start() reports false and, as checked below, no
    // client has been made.
    EXPECT_FALSE(start());
    ASSERT_EQ(boxes().count(), 1);
    EXPECT_EQ(boxes().last().icon, QStyle::SP_MessageBoxCritical);
    EXPECT_EQ(boxes().last().title, QStringLiteral("Pondrel: Initialization Error"));
    EXPECT_TRUE(m_Log.contains("Unable to read the credential key"));
    EXPECT_EQ(app().getClient(), nullptr);
}

// Stored credentials from an earlier start, and the key file as it is found
// at this start: the key that made the store, none, or a damaged one.
enum class KeyFound { Right, Missing, Damaged };

// Lays down what an earlier start would have left and reads the folder back afterwards. Used
// directly by a TEST_F and, with a parameter added, by the three KeyFound cases.
class StoredCredentials : public StartedProgram {
protected:
    QString dataFile(const QString& name) const {
        return m_Environment.dataFolder() + QLatin1Char('/') + name;
    }
    // The one file kept aside for that name, or empty text.
    QString asideName(const QString& name) const {
        // The pattern finds the name with any ending after ".unreadable-"; the expression below
        // then requires four, two and two digits. mid(name.size()) cuts off the original name, so
        // only the ending is matched.
        const QStringList found = QDir(m_Environment.dataFolder())
                                      .entryList({name + QStringLiteral(".unreadable-*")}, QDir::Files);
        // None and several both give empty text. readAll() of that yields no bytes, so a caller
        // that expects exactly one file with known content fails in either case.
        if (found.size() != 1) return QString();
        EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\.unreadable-\\d{4}-\\d{2}-\\d{2}$"))
                        .match(found.first().mid(name.size()))
                        .hasMatch())
            << found.first().toStdString();
        return dataFile(found.first());
    }
    static Ovra::Crypto::Blowfish cipherFor(const QByteArray& key) {
        Ovra::Crypto::Blowfish cipher;
        // EXPECT instead of ASSERT, because a fatal assertion returns without a value and does not
        // compile in a function that returns something.
        EXPECT_TRUE(cipher.Initialize(Ovra::Bytes::Copy(key.constData(), key.size()),
                                      Ovra::Crypto::Blowfish::CFB));
        return cipher;
    }
    // Holds a user name without a password, filed under Platform. That is enough for
    // hasCredentials() to find the user by name.
    static Corlen::Utils::Credentials::UserCredentials credentialsOf(const QString& user) {
        Corlen::Utils::Credentials::CredentialsData data;
        data.setUsername(user);
        Corlen::Utils::Credentials::UserCredentials credentials;
        credentials.setCredentials(Corlen::Utils::Credentials::Platform, data);
        return credentials;
    }
    void writeKey(const QByteArray& key) {
        QFile file(dataFile(QStringLiteral("credentials.key")));
        // A failed ASSERT leaves only this helper and the calling test goes on; the test then
        // fails as well. The file is flushed and closed when the QFile goes out of scope.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(key);
    }
    // The stores as an earlier start with m_OldKey left them.
    void storeEarlierCredentials() {
        QDir().mkpath(m_Environment.dataFolder());
        // Declared before the manager, which takes its address, and therefore destroyed after it.
        Ovra::Crypto::Blowfish cipher = cipherFor(m_OldKey);
        Corlen::Utils::Credentials::CredentialsManager earlier(
            dataFile(QStringLiteral("credentials_encrypted.db")),
            dataFile(QStringLiteral("credentials.dat")), &cipher);
        earlier.addCredentials(credentialsOf(QStringLiteral("old@example.test")));
        ASSERT_TRUE(QFile::exists(dataFile(QStringLiteral("credentials_encrypted.db"))));
        // Keeps the exact bytes, so that tests can tell an untouched or merely renamed store from
        // one that was written again.
        m_OldStore = readAll(dataFile(QStringLiteral("credentials_encrypted.db")));
    }
    static QByteArray readAll(const QString& path) {
        QFile file(path);
        // A file that cannot be opened and an empty file both give no bytes; callers that care
        // about the difference check for existence too.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Whether the store on disk holds the user, read with the program's cipher.
    bool storeHolds(const QString& user) {
        // Works on a copy of the cipher and with a manager of its own, so the answer comes from
        // the file and not from what the running program has in memory.
        Ovra::Crypto::Blowfish cipher = app().getCredentialCipher();
        Corlen::Utils::Credentials::CredentialsManager reader(
            dataFile(QStringLiteral("credentials_encrypted.db")),
            dataFile(QStringLiteral("credentials.dat")), &cipher);
        // A store that does not load counts as not holding the user, so false may mean "no such
        // user" as well as "not readable with this key".
        return reader.load() && reader.hasCredentials(user);
    }
    // Qt reports the rights of the owner and those of the current user as separate flags. For a
    // file of one's own with mode 0600 both pairs are set, so an exact comparison needs all four.
    static QFileDevice::Permissions ownerOnly() {
        return QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
               QFileDevice::WriteUser;
    }

    QByteArray m_OldKey = QByteArray(56, '\x5a');
    QByteArray m_OldStore;
};

class StoredCredentialsStartupTest : public StoredCredentials,
                                     public ::testing::WithParamInterface<KeyFound> {};

// Right keeps key and store as they were. Missing and Damaged lead to a new key and to the old
// store being put aside. In all three cases the start shows no box and a sign-in works afterwards.
TEST_P(StoredCredentialsStartupTest, AStoreTheKeyCannotReadIsKeptAsideAndSignInWorks) {
    storeEarlierCredentials();
    // With KeyFound::Missing neither line applies and the folder has a store but no key file.
    // "short" has 5 bytes where a whole key has 56.
    if (GetParam() == KeyFound::Right) writeKey(m_OldKey);
    if (GetParam() == KeyFound::Damaged) writeKey("short");

    ASSERT_TRUE(start());
    EXPECT_EQ(boxes().count(), 0);
    Corlen::Utils::Credentials::CredentialsManager* manager =
        app().getClient()->getCredentialsManager();
    ASSERT_NE(manager, nullptr);
    const QString store = dataFile(QStringLiteral("credentials_encrypted.db"));
    // Looked up before the sign-in further down, while the folder still shows what the start alone
    // did.
    const QString storeAside = asideName(QStringLiteral("credentials_encrypted.db"));
    const QString plainAside = asideName(QStringLiteral("credentials.dat"));
    const QString keyAside = asideName(QStringLiteral("credentials.key"));
    // Read from disk after the start, so it is the old key for Right and the newly made one
    // otherwise; the size must be 56 in each case.
    const QByteArray key = readAll(dataFile(QStringLiteral("credentials.key")));
    EXPECT_EQ(key.size(), 56);

    if (GetParam() == KeyFound::Right) {
        // Nothing is renamed and the remembered user is there.
        EXPECT_EQ(key, m_OldKey);
        EXPECT_TRUE(manager->hasCredentials(QStringLiteral("old@example.test")));
        // Byte for byte the same: a store that can be read is not written again by the start.
        EXPECT_EQ(readAll(store), m_OldStore);
        // Looks for any file or folder put aside, not only for the three names used above.
        const QStringList aside = QDir(m_Environment.dataFolder())
                                      .entryList({QStringLiteral("*.unreadable-*")}, QDir::AllEntries);
        EXPECT_TRUE(aside.isEmpty()) << aside.join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(m_Log.count("does not decrypt"), 0u);
    } else {
        EXPECT_NE(key, m_OldKey);
        EXPECT_FALSE(manager->hasCredentials(QStringLiteral("old@example.test")));
        // The store is kept aside as it was, with its address list, owner-only.
        EXPECT_FALSE(QFile::exists(store));
        EXPECT_EQ(readAll(storeAside), m_OldStore);
        EXPECT_TRUE(QFile::exists(plainAside));
        EXPECT_EQ(QFile::permissions(storeAside), ownerOnly());
        EXPECT_EQ(QFile::permissions(plainAside), ownerOnly());
        // One warning names it; neither the key nor the store's bytes are logged.
        size_t warnings = 0;
        // Counts warnings that mention the path of the store. The path of the file kept aside
        // begins with the same text, so a second warning naming only that one would count too and
        // break the check for 1.
        for (const Ovra::Test::CapturedLine& line : m_Log.lines())
            if (line.level == Ovra::Test::LogCapture::warn() &&
                line.message.find(store.toStdString()) != std::string::npos)
                ++warnings;
        EXPECT_EQ(warnings, 1u);
        EXPECT_TRUE(m_Log.contains(storeAside.toStdString()));
        EXPECT_FALSE(m_Log.contains(m_OldKey.toHex().toStdString()));
        EXPECT_FALSE(m_Log.contains(key.toHex().toStdString()));
        // A damaged key is kept aside too, never overwritten.
        EXPECT_EQ(readAll(keyAside), GetParam() == KeyFound::Damaged ? QByteArray("short")
                                                                     : QByteArray());
        if (GetParam() == KeyFound::Damaged) {
            EXPECT_EQ(QFile::permissions(keyAside), ownerOnly());
        }
    }

    // Sign-in opens a session, and what it stores reads back with the key in use.
    ASSERT_NE(signInAndWait(), nullptr);
    // Uses the manager pointer taken before the sign-in, so the test also depends on the client
    // keeping the same manager. The name is read now because the sign-in has to set it first.
    const QString user = manager->m_UserUri;
    ASSERT_FALSE(user.isEmpty());
    EXPECT_TRUE(storeHolds(user));
    // With the right key the old user and the new one share a store. Otherwise the store began
    // afresh at the sign-in and holds no trace of the old user.
    EXPECT_EQ(storeHolds(QStringLiteral("old@example.test")), GetParam() == KeyFound::Right);
}

INSTANTIATE_TEST_SUITE_P(KeyFound, StoredCredentialsStartupTest,
                         ::testing::Values(KeyFound::Right, KeyFound::Missing, KeyFound::Damaged),
                         [](const ::testing::TestParamInfo<KeyFound>& info) {
                             // The texts become part of the test names, so they must be unique and
                             // made of letters, digits or underscores. The switch covers the whole
                             // enum; the return behind it keeps the function complete for the
                             // compiler.
                             switch (info.param) {
                             case KeyFound::Right: return std::string("RightKey");
                             case KeyFound::Missing: return std::string("MissingKey");
                             case KeyFound::Damaged: return std::string("DamagedKey");
                             }
                             return std::string();
                         });

// An installation from before keys and folders were private: both are
// narrowed to their owner, each with one line, and the key still serves.
TEST_F(StoredCredentials, AKeyAndFolderOthersCouldReadAreNarrowedAndStillServe) {
    // Fixes the umask so that the result does not depend on the environment; with 022 the files
    // laid down here do not become private by accident.
    TestSupport::ScopedUmask umask(022);
    storeEarlierCredentials();
    writeKey(m_OldKey);
    const QString key = dataFile(QStringLiteral("credentials.key"));
    const QString folder = m_Environment.dataFolder();
    // chmod ignores the umask and sets the modes exactly. It comes after the writing, so the
    // program meets 0644 and 0755 and has to take the rights of group and others away: 0600 and
    // 0700.
    ASSERT_EQ(::chmod(QFile::encodeName(key).constData(), 0644), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(folder).constData(), 0755), 0);

    ASSERT_TRUE(start());
    EXPECT_EQ(boxes().count(), 0);
    EXPECT_EQ(TestSupport::modeOf(QFile::encodeName(key).constData()), mode_t(0600));
    EXPECT_EQ(TestSupport::modeOf(QFile::encodeName(folder).constData()), mode_t(0700));
    EXPECT_EQ(m_Log.count("Narrowed " + key.toStdString() + " to its owner"), 1u);
    EXPECT_EQ(m_Log.count("Narrowed " + folder.toStdString() + " to its owner"), 1u);
    // One line for the key and one for the folder make 2, so a third line would mean that
    // something else was narrowed or that one of them was done twice.
    EXPECT_EQ(m_Log.count("Narrowed "), 2u);
    EXPECT_EQ(readAll(key), m_OldKey);
    ASSERT_NE(app().getClient()->getCredentialsManager(), nullptr);
    EXPECT_TRUE(app().getClient()->getCredentialsManager()->hasCredentials(
        QStringLiteral("old@example.test")));
    EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("*.unreadable-*")}).isEmpty());
}

// Under the usual umask a first start leaves the key 0600 and its folder
// 0700; the key is owner-only already as the creating call hands it back.
TEST_F(StartupTest, TheFirstStartMakesTheKeyOwnerOnlyFromItsCreation) {
    TestSupport::ScopedUmask umask(022);
    QList<QPair<QString, mode_t>> created;
    // The observer receives the open descriptor at creation, so the mode is read at that moment.
    // Looking at the path after the start could not tell a file made private from one narrowed a
    // little later.
    Utils::OwnerOnlyFiles::setCreationObserver([&created](const QString& path, int descriptor) {
        // st_mode also holds the file type; & 07777 leaves the permission bits, so 0100600 becomes
        // 0600. If fstat fails, 07777 is recorded, which can never pass as 0600.
        struct stat status;
        created << qMakePair(path, ::fstat(descriptor, &status) == 0 ? status.st_mode & 07777
                                                                     : mode_t(07777));
    });
    const bool started = start();
    // Removed before the result is asserted: the lambda refers to the local list, and a failed
    // ASSERT would return and leave the observer with a dangling reference.
    Utils::OwnerOnlyFiles::setCreationObserver(nullptr);
    ASSERT_TRUE(started);

    // Exactly one creation is reported, so the key was not made a second time or by way of another
    // file that the observer would have seen.
    ASSERT_EQ(created.size(), 1);
    EXPECT_EQ(created.first().first, Application::credentialKeyPath());
    EXPECT_EQ(created.first().second, mode_t(0600));
    const QByteArray key = QFile::encodeName(Application::credentialKeyPath());
    EXPECT_EQ(TestSupport::modeOf(key.constData()), mode_t(0600));
    EXPECT_EQ(TestSupport::modeOf(QFile::encodeName(m_Environment.dataFolder()).constData()),
              mode_t(0700));
    EXPECT_EQ(m_Log.count("Narrowed "), 0u);  // private from birth: nothing to narrow
}

TEST_F(StartupTest, AStoreThatDoesNotDecryptWithTheRightKeyIsKeptAsideToo) {
    // A damaged store: the key is fine, the bytes are not.
    QDir().mkpath(m_Environment.dataFolder());
    QFile store(m_Environment.dataFolder() + QStringLiteral("/credentials_encrypted.db"));
    ASSERT_TRUE(store.open(QIODevice::WriteOnly));
    // Filler that no cipher produced. No key file is laid down, so the start makes a whole one and
    // the fault lies with the store alone.
    store.write(QByteArray(40, 'x'));
    store.close();

    ASSERT_TRUE(start());
    EXPECT_EQ(boxes().count(), 0);
    ASSERT_NE(app().getClient()->getCredentialsManager(), nullptr);
    // exists() asks the disk by name, so it sees the renaming although this QFile object was made
    // before the start.
    EXPECT_FALSE(store.exists());
    EXPECT_EQ(QDir(m_Environment.dataFolder())
                  .entryList({QStringLiteral("credentials_encrypted.db.unreadable-*")})
                  .size(),
              1);
    EXPECT_EQ(m_Log.count("does not decrypt with this installation's key"), 1u);
    // Putting the store aside must leave the manager usable, so a sign-in still has to open a
    // session.
    ASSERT_NE(signInAndWait(), nullptr);
}

// The emergency-calling disclosure, by configured mode and answer.
TEST_F(StartupTest, TheDisclosureTakesThePathOfItsMode) {
    ASSERT_TRUE(start());
    Corlen::Client* client = app().getClient();
    Config* config = client->getConfig();
    config->setValue(Config::DisclosureDeclineUrl, QStringLiteral("https://example.com/declined"));
    BrowserRecorder browser;

    // "disabled" still shows the box, but with Ok as its only button. The "other" row declines:
    // rejected is expected once, accepted not at all, and one address goes to the browser.
    const struct {
        const char* mode;
        bool accept;
        bool okOnly;
        bool opensUrl;
    } cases[] = {
        {"disabled", true, true, false},
        {"", true, false, false},
        {"other", false, false, true},
        {"", false, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + (c.accept ? " accepted" : " declined"));
        config->setValue(Config::DisclosureMode, QString::fromLatin1(c.mode));
        // Emptied in each round, so an address from an earlier case cannot satisfy the size check
        // of this one.
        browser.urls.clear();
        boxes().script({Answerer::press(c.accept ? QDialogButtonBox::Ok : QDialogButtonBox::Cancel)});
        const int before = boxes().count();
        QSignalSpy accepted(&app(), &Application::disclaimerAccepted);
        QSignalSpy rejected(&app(), &Application::disclaimerRejected);
        // Asked by the core; the box opens on a later turn of the loop.
        QMetaObject::invokeMethod(client, "showDisclaimerDialog");
        EXPECT_EQ(boxes().count(), before);
        // Waits for either signal, so a wrong answer ends the wait too and then shows up in the
        // separate counts below.
        ASSERT_TRUE(TestSupport::spinUntil([&]() { return accepted.count() + rejected.count() > 0; }));
        ASSERT_EQ(boxes().count(), before + 1);
        const Answerer::Seen& box = boxes().last();
        EXPECT_EQ(box.icon, QStyle::SP_MessageBoxQuestion);
        EXPECT_EQ(box.title, QStringLiteral("E911 Disclosure"));
        EXPECT_TRUE(box.text.startsWith(QStringLiteral("WARNING: Do not use your soft phone")));
        // Ok alone is a single enum value while Ok | Cancel is a set of flags; the explicit
        // StandardButtons gives both branches the same type.
        EXPECT_EQ(box.buttons, c.okOnly ? QDialogButtonBox::StandardButtons(QDialogButtonBox::Ok)
                                        : QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        EXPECT_TRUE(box.modal);
        EXPECT_EQ(accepted.count(), c.accept ? 1 : 0);
        EXPECT_EQ(rejected.count(), c.accept ? 0 : 1);
        // The answer is handed on to the core.
        EXPECT_GE(TestSupport::receiverCount(&app(), c.accept ? SIGNAL(disclaimerAccepted()) : SIGNAL(disclaimerRejected())), 1);
        EXPECT_EQ(browser.urls.size(), c.opensUrl ? 1 : 0);
    }
    // The last round was a refusal, so its address is still in the list. value(0) gives an empty
    // QUrl if the list is empty, which fails the check instead of reading past the end.
    EXPECT_EQ(browser.urls.value(0), QUrl(QStringLiteral("https://example.com/declined")));

    // An address the browser should not be handed is refused.
    config->setValue(Config::DisclosureDeclineUrl, QStringLiteral("file:///etc/passwd"));
    browser.urls.clear();
    boxes().script({Answerer::press(QDialogButtonBox::Cancel)});
    // Called directly, so it returns only when the box has been answered, and the checks can
    // follow without spinning the loop.
    app().onShowDisclaimerDialog();
    EXPECT_TRUE(browser.urls.isEmpty());
    EXPECT_TRUE(m_Log.contains("Refusing to open an address that is not http or https: file:///etc/passwd"));
}

// In "exit" mode a refusal ends the event loop instead of sending disclaimerRejected, so the proof
// is the return value of exec().
TEST_F(StartupTest, DecliningAnExitDisclosureOpensTheAddressAndQuits) {
    ASSERT_TRUE(start());
    Config* config = app().getClient()->getConfig();
    config->setValue(Config::DisclosureMode, QStringLiteral("exit"));
    config->setValue(Config::DisclosureDeclineUrl, QStringLiteral("example.com/declined"));
    BrowserRecorder browser;
    QSignalSpy rejected(&app(), &Application::disclaimerRejected);
    boxes().script({Answerer::press(QDialogButtonBox::Cancel)});

    // Runs from inside exec(), because a request to quit has no effect before the loop is running.
    QTimer::singleShot(0, &app(), &Application::onShowDisclaimerDialog);
    // Ends the loop after five seconds if the refusal does not. The code 7 then differs from the
    // expected 0, so the test fails instead of hanging.
    QTimer::singleShot(5000, []() { QCoreApplication::exit(7); });
    EXPECT_EQ(QApplication::exec(), 0);
    ASSERT_EQ(browser.urls.size(), 1);
    EXPECT_EQ(browser.urls.first(), QUrl(QStringLiteral("http://example.com/declined")));
    EXPECT_EQ(rejected.count(), 0);
}

TEST_F(StartupTest, WithoutAnAcceptedAgreementTheAgreementComesFirst) {
    ASSERT_TRUE(start(false));
    TestSupport::SignInWatch signIns(app().getClient());
    // The guarded pointer becomes null when the dialog is deleted, which the test waits for below;
    // a plain pointer would dangle.
    QPointer<QML::EulaDialog> eula = QML::EulaDialog::GetInstance();
    EXPECT_TRUE(eula->isVisible());
    EXPECT_EQ(eula->title(), QStringLiteral("End User License Agreement"));
    QML::LoginWindow* login = app().getLoginWindow();
    ASSERT_NE(login, nullptr);
    EXPECT_FALSE(login->isVisible());
    // A form ready to sign in by itself: only a start-up offer of the window
    // does, and the agreement's acceptance is one.
    fillAutoSignIn(login);
    // Lets the loop turn a little, so that a sign-in that was merely delayed would have begun
    // before the count is checked.
    TestSupport::spinFor(20);
    EXPECT_EQ(signIns.started(), 0);

    eula->onLicenceAccepted();
    eula->close();
    EXPECT_TRUE(login->isVisible());
    EXPECT_EQ(signIns.started(), 1);
    EXPECT_TRUE(Corlen::Settings(Corlen::Settings::Application)
                    .value(QStringLiteral("eulaAccepted"))
                    .toBool());
    // Closing does not delete the dialog at once; the deletion comes on a later turn of the loop.
    ASSERT_TRUE(TestSupport::spinUntil([&eula]() { return eula.isNull(); }));
    EXPECT_NE(QML::EulaDialog::GetInstance(), nullptr);  // a new one on demand
    // The call above has just made a new dialog that nobody closes, so the test removes it and the
    // next test does not meet it.
    delete QML::EulaDialog::GetInstance();
}

TEST_F(StartupTest, DecliningTheAgreementTriggersExit) {
    ASSERT_TRUE(start(false));
    QAction* exitAction = app().getMenuActionProvider()->getAction(Providers::MenuExit);
    // Both spies are set up before the refusal, since a QSignalSpy counts only what is emitted
    // after it was made.
    QSignalSpy exits(exitAction, &QAction::triggered);
    QSignalSpy quits(app().getClient(), &Corlen::Client::quit);
    TestSupport::SignInWatch signIns(app().getClient());
    QPointer<QML::EulaDialog> eula = QML::EulaDialog::GetInstance();
    fillAutoSignIn(app().getLoginWindow());
    eula->onCloseClicked();
    // The refusal has already triggered Exit; closing afterwards must not do so again, which is
    // why the counts below are exactly 1.
    eula->close();
    ASSERT_TRUE(TestSupport::spinUntil([&eula]() { return eula.isNull(); }));
    EXPECT_EQ(exits.count(), 1);
    EXPECT_EQ(quits.count(), 1);
    // Never offered for a sign-in: the Exit only shows it signing out.
    EXPECT_EQ(signIns.started(), 0);
    ASSERT_TRUE(TestSupport::spinUntil(
        [this] { return app().getLoginWindow()->getLoginState() == QML::LoginWindow::SigningOut; }));
    EXPECT_FALSE(Corlen::Settings(Corlen::Settings::Application)
                     .value(QStringLiteral("eulaAccepted"))
                     .toBool());
}

// Covers three stages: without a profile path the request is only logged, with one it opens a
// notice, and an open notice is reused until it is deleted.
TEST_F(StartupTest, ThePasswordNoticeNeedsATeqaProfileAndIsShownOnce) {
    ASSERT_TRUE(start());
    Corlen::Client* client = app().getClient();
    emit client->credentialsUpdateNeeded(3);
    EXPECT_TRUE(m_Log.contains("Teqa profile path not configured"));
    EXPECT_EQ(app().getPasswordChangeNotification(), nullptr);

    client->getConfig()->setValue(Config::TeqaProfilePath, QStringLiteral("/profile"));
    const struct {
        int days;
        Dialogs::PasswordChangeNotification::Mode mode;
    } cases[] = {{3, Dialogs::PasswordChangeNotification::Notify},
                 {-1, Dialogs::PasswordChangeNotification::Change}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.days);
        emit client->credentialsUpdateNeeded(c.days);
        QPointer<Dialogs::PasswordChangeNotification> notice = app().getPasswordChangeNotification();
        ASSERT_FALSE(notice.isNull());
        EXPECT_EQ(notice->mode(), c.mode);
        // A second notice while one is open only brings it forward.
        notice->hide();
        // Sends the opposite case on purpose: -1 while the notice for 3 is open, and 3 while the
        // one for -1 is open. Had the request replaced or altered the notice, its mode would
        // differ from c.mode.
        emit client->credentialsUpdateNeeded(c.days < 0 ? 3 : -1);
        EXPECT_EQ(app().getPasswordChangeNotification(), notice.data());
        EXPECT_EQ(notice->mode(), c.mode);
        EXPECT_TRUE(notice->isVisible());
        // Once it is gone the next notice makes a new one.
        delete notice.data();
        EXPECT_EQ(app().getPasswordChangeNotification(), nullptr);
    }
    EXPECT_EQ(m_Log.count("_check___ failed"), 0u);
}

}  // namespace
