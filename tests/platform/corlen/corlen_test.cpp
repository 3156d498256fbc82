#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "ovra/crypto/blowfish/blowfish.h"
#include "ovra/events/eventloop.h"
#include "platform/corlen/actions/provider.h"
#include "platform/corlen/actions/source.h"
#include "platform/corlen/client.h"
#include "platform/corlen/utils/credentials/credentials_manager.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/media_engine/sound_facility.h"
#include "platform/corlen/settings.h"
#include "platform/corlen/utils/property_notifier.h"
#include "platform/corlen/utils/settings_value_bool.h"
#include "platform/corlen/utils/shared_pointer.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/log_capture.h"
#include "tests/support/port_block.h"

namespace {

using Corlen::Settings;

// Gives every scope of the settings store its own fresh folder.
class CorlenTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_Dir.isValid());
        for (Settings::SettingsType type :
             {Settings::User, Settings::Application, Settings::Proxy, Settings::ConferenceRoom})
            Settings::setPath(type, m_Dir.path());
    }

    int m_Argc = 1;
    char m_Name[8] = "corlen";
    char* m_Argv[2] = {m_Name, nullptr};
    QCoreApplication m_App{m_Argc, m_Argv};
    QTemporaryDir m_Dir;
};

class Watched : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name WRITE setName NOTIFY nameChanged)
    Q_PROPERTY(QObject* child READ child WRITE setChild NOTIFY childChanged)
public:
    QString name() const { return m_Name; }
    void setName(const QString& name) {
        if (name == m_Name) return;
        m_Name = name;
        emit nameChanged();
    }
    QObject* child() const { return m_Child; }
    void setChild(QObject* child) {
        m_Child = child;
        emit childChanged();
    }
signals:
    void nameChanged();
    void childChanged();

private:
    QString m_Name;
    QObject* m_Child = nullptr;
};

TEST_F(CorlenTest, SharedPointerReadsNullOnceItsObjectIsDeleted) {
    auto* object = new QObject;
    Corlen::Utils::SharedPointer<QObject> pointer(object);
    Corlen::Utils::SharedPointer<QObject> copy(pointer);
    Corlen::Utils::Const::SharedPointer<QObject> constPointer(object);
    EXPECT_EQ(pointer.data(), object);
    EXPECT_EQ(copy.data(), object);
    delete object;
    EXPECT_TRUE(pointer.isNull());
    EXPECT_TRUE(copy.isNull());
    EXPECT_TRUE(constPointer.isNull());

    // Reassigned pointers watch the new object only.
    auto* second = new QObject;
    pointer = second;
    EXPECT_FALSE(pointer.isNull());
    delete second;
    EXPECT_TRUE(pointer.isNull());
}

TEST_F(CorlenTest, ApplicationScopeWritesLandInItsFileAndNotifyOnce) {
    QSignalSpy spy(Settings::getNotifier(), &Corlen::SettingsNotifier::settingsChanged);
    {
        Settings settings(Settings::Application);
        settings.setValue(QStringLiteral("settings/language/active"), QStringLiteral("de"));
        // Any other object of the scope sees the value at once.
        EXPECT_EQ(Settings(Settings::Application)
                      .value(QStringLiteral("settings/language/active"))
                      .toString(),
                  QStringLiteral("de"));
    }
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).value<Settings::SettingsType>(), Settings::Application);
    EXPECT_EQ(spy.at(0).at(1).toString(), QStringLiteral("settings/language/active"));
    EXPECT_EQ(spy.at(0).at(2).toString(), QStringLiteral("de"));

    const QString file = m_Dir.filePath(QStringLiteral("application_setting.ini"));
    ASSERT_TRUE(QFile::exists(file));
    QSettings ini(file, QSettings::IniFormat);
    EXPECT_EQ(ini.value(QStringLiteral("settings/language/active")).toString(), QStringLiteral("de"));
}

TEST_F(CorlenTest, ScopesKeepSeparateFilesInTheirOwnFolders) {
    QTemporaryDir userDir;
    Settings::setPath(Settings::User, userDir.path());
    Settings(Settings::User).setValue(QStringLiteral("contactlist/sort"), 1);
    Settings(Settings::Application).setValue(QStringLiteral("contactlist/sort"), 2);
    EXPECT_EQ(Settings(Settings::User).value(QStringLiteral("contactlist/sort")).toInt(), 1);
    EXPECT_EQ(Settings(Settings::Application).value(QStringLiteral("contactlist/sort")).toInt(), 2);
    EXPECT_TRUE(Settings::fileName(Settings::User).startsWith(userDir.path() + QLatin1Char('/')));
    EXPECT_NE(Settings::fileName(Settings::Proxy), Settings::fileName(Settings::Application));
}

TEST_F(CorlenTest, SettingsValueBoolMirrorsTheStoredKey) {
    const QString key = QStringLiteral("login/autologin");
    Corlen::Utils::SettingsValueBool value(Settings::Application, key, QVariant(false));
    QSignalSpy spy(&value, &Corlen::Utils::SettingsValueBool::valueChanged);
    EXPECT_FALSE(value.getValue());

    value.setValue(true);
    EXPECT_TRUE(Settings(Settings::Application).value(key).toBool());
    Settings(Settings::Application).setValue(key, true);  // no change of value
    Settings(Settings::User).setValue(key, false);        // another scope
    Settings(Settings::Application).setValue(key, false);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_TRUE(spy.at(0).at(0).toBool());
    EXPECT_FALSE(spy.at(1).at(0).toBool());
}

TEST_F(CorlenTest, ConfigurationReadsInvalidForAnAttributeWithoutValue) {
    Corlen::Configuration::Config config;
    EXPECT_FALSE(config.getValue(Corlen::Configuration::Config::ChatEnabled).isValid());
    EXPECT_FALSE(config.getValue(Corlen::Configuration::Config::ChatEnabled).toBool());
    config.setValue(Corlen::Configuration::Config::ChatEnabled, true);
    EXPECT_TRUE(config.getValue(Corlen::Configuration::Config::ChatEnabled).toBool());
}

TEST_F(CorlenTest, PropertyNotifierFollowsThePropertyAndTheChain) {
    Watched outer;
    Watched inner;
    inner.setName(QStringLiteral("Ann"));
    Corlen::Utils::PropertyNotifier childNotifier(&outer, "child", QMetaType::QObjectStar);
    Corlen::Utils::PropertyNotifier nameNotifier(&childNotifier, "name", QMetaType::QString);
    QSignalSpy boolSpy(&childNotifier, QOverload<bool>::of(&Corlen::Utils::PropertyNotifier::changed));
    QObject target;
    Corlen::Utils::PropertySetter setter(&target, "text", &nameNotifier);

    EXPECT_FALSE(childNotifier.getAsBool());
    outer.setChild(&inner);
    EXPECT_TRUE(childNotifier.getAsBool());
    EXPECT_EQ(nameNotifier.getAsString(), QStringLiteral("Ann"));
    inner.setName(QStringLiteral("Bob"));
    EXPECT_EQ(target.property("text").toString(), QStringLiteral("Bob"));
    outer.setChild(nullptr);
    EXPECT_FALSE(childNotifier.getAsBool());
    EXPECT_EQ(boolSpy.count(), 2);
}

TEST_F(CorlenTest, InitializingMakesTheOneMediaEngineUnlessToldNot) {
    using Corlen::MediaEngine::MediaHandlerBase;
    Ovra::Crypto::Blowfish cipher;
    auto client = std::make_unique<Corlen::Client>(nullptr, nullptr, QStringLiteral("/app"), false);
    EXPECT_EQ(MediaHandlerBase::m_This, nullptr);
    ASSERT_FALSE(client->Initialize(QStringLiteral("a"), QStringLiteral("b"), nullptr));
    EXPECT_EQ(MediaHandlerBase::m_This, nullptr);  // only a client that opened its stores
    ASSERT_TRUE(client->Initialize(QStringLiteral("a"), QStringLiteral("b"), &cipher));
    ASSERT_NE(client->mediaEngine(), nullptr);
    EXPECT_EQ(MediaHandlerBase::m_This, client->mediaEngine());
    EXPECT_NE(MediaHandlerBase::m_This->getSoundFacility(), nullptr);
    MediaHandlerBase* engine = client->mediaEngine();
    ASSERT_TRUE(client->Initialize(QStringLiteral("a"), QStringLiteral("b"), &cipher));
    EXPECT_EQ(client->mediaEngine(), engine);  // one per process

    Corlen::Client second(nullptr, nullptr, QStringLiteral("/app"), false);
    ASSERT_TRUE(second.Initialize(QStringLiteral("a"), QStringLiteral("b"), &cipher));
    EXPECT_EQ(second.mediaEngine(), nullptr);
    client.reset();
    EXPECT_EQ(MediaHandlerBase::m_This, nullptr);

    Corlen::Client without(nullptr, nullptr, QStringLiteral("/app"), false);
    without.setCreateMediaEngine(false);
    ASSERT_TRUE(without.Initialize(QStringLiteral("a"), QStringLiteral("b"), &cipher));
    EXPECT_EQ(MediaHandlerBase::m_This, nullptr);
}

Corlen::Utils::Credentials::UserCredentials platformCredentials(const QString& user) {
    Corlen::Utils::Credentials::CredentialsData data;
    data.setUsername(user);
    data.setPassword(QStringLiteral("pw"));
    Corlen::Utils::Credentials::UserCredentials credentials;
    credentials.setCredentials(Corlen::Utils::Credentials::Platform, data);
    return credentials;
}

TEST_F(CorlenTest, SigninOpensALocalSessionOrEndsInTheScriptedError) {
    QAction signOut(nullptr);
    QAction exitAction(nullptr);
    Corlen::Client client(&signOut, &exitAction, QStringLiteral("/app"), false);
    EXPECT_FALSE(client.Initialize(QStringLiteral("a"), QStringLiteral("b"), nullptr));
    Ovra::Crypto::Blowfish cipher;
    ASSERT_TRUE(client.Initialize(QStringLiteral("a"), QStringLiteral("b"), &cipher));
    EXPECT_EQ(client.cipher(), &cipher);  // the very object, no copy
    ASSERT_NE(client.getCredentialsManager(), nullptr);
    EXPECT_EQ(client.getCredentialsManager()->storePath(), QStringLiteral("b"));

    QStringList folders;
    QObject::connect(&client, &Corlen::Client::ensureUserSettingsDirExists,
                     [&folders](QDir&, const QString& name) { folders << name; });
    int opened = 0;
    int closed = 0;
    QObject::connect(&client, &Corlen::Client::sessionOpened,
                     [&opened](Corlen::Sessions::SessionManagerBase&) { ++opened; });
    QObject::connect(&client, &Corlen::Client::sessionClosed,
                     [&closed](Corlen::Sessions::SessionManagerBase&) { ++closed; });
    QSignalSpy failed(&client, &Corlen::Client::sessionError);
    QSignalSpy quit(&client, &Corlen::Client::quit);
    // The states and the session's own signals in the order they come.
    QStringList heard;
    QObject::connect(&client, &Corlen::Client::sessionStateChange,
                     [&heard](Corlen::Sessions::SessionManagerBase*,
                              Corlen::Sessions::SessionManagerBase::State state) {
                         heard << QString::number(state);
                     });
    QObject::connect(&client, &Corlen::Client::sessionOpened,
                     [&heard](Corlen::Sessions::SessionManagerBase&) { heard << "opened"; });
    QObject::connect(&client, &Corlen::Client::sessionClosed,
                     [&heard](Corlen::Sessions::SessionManagerBase&) { heard << "closed"; });
    QObject::connect(&client, &Corlen::Client::sessionError, [&heard] { heard << "error"; });
    QObject::connect(&client, &Corlen::Client::startingLogout, [&heard] { heard << "logout"; });

    client.signin(platformCredentials(QStringLiteral("a/b")), QString(), &cipher, nullptr);
    EXPECT_EQ(heard, QStringList{"1"});
    ASSERT_TRUE(QTest::qWaitFor([&opened]() { return opened == 1; }, 5000));
    EXPECT_EQ(heard, (QStringList{"1", "3", "14", "opened"}));
    EXPECT_EQ(folders, QStringList{QStringLiteral("a/b")});
    Corlen::Utils::SharedPointer<Corlen::Sessions::SessionManagerBase> session(client.getSession());
    ASSERT_FALSE(session.isNull());
    heard.clear();
    // Signing out takes a turn of the event loop, as with a service; a
    // second request meanwhile starts nothing more.
    signOut.trigger();
    signOut.trigger();
    EXPECT_EQ(heard, (QStringList{"logout", "15"}));
    EXPECT_EQ(session->getState(), Corlen::Sessions::SessionManagerBase::Closing);
    EXPECT_EQ(closed, 0);
    ASSERT_TRUE(QTest::qWaitFor([&closed]() { return closed == 1; }, 5000));
    EXPECT_EQ(heard, (QStringList{"logout", "15", "closed", "0"}));
    EXPECT_EQ(client.getSession(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&session]() { return session.isNull(); }, 5000));

    heard.clear();
    // The local service refuses a user without a name.
    client.signin(platformCredentials(QString()), QString(), &cipher, nullptr);
    ASSERT_TRUE(failed.wait(5000));
    EXPECT_EQ(failed.at(0).at(2).value<Corlen::Sessions::SessionManagerBase::Error>(),
              Corlen::Sessions::SessionManagerBase::AuthenticationFailed);
    EXPECT_EQ(opened, 1);
    // Signed out before the error is told, so a box the error opens stays.
    EXPECT_EQ(heard, (QStringList{"1", "3", "0", "error"}));

    exitAction.trigger();
    EXPECT_EQ(quit.count(), 1);

    // With a session, Exit quits only once the session has closed.
    client.signin(platformCredentials(QStringLiteral("carl")), QString(), &cipher, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&opened]() { return opened == 2; }, 5000));
    exitAction.trigger();
    EXPECT_EQ(quit.count(), 1);
    ASSERT_TRUE(quit.wait(5000));
    EXPECT_EQ(closed, 2);
    EXPECT_EQ(client.getSession(), nullptr);
}

// The session keeps the user's data in the folder the program gives for
// that user (the main window's web cache goes there).
TEST_F(CorlenTest, TheSessionsDataFolderIsTheUsersSettingsFolder) {
    Corlen::Client client(nullptr, nullptr, QStringLiteral("/app"), false);
    Ovra::Crypto::Blowfish cipher;
    ASSERT_TRUE(client.Initialize(QStringLiteral("a"), m_Dir.filePath(QStringLiteral("store")), &cipher));
    const QString folder = m_Dir.filePath(QStringLiteral("users/dora"));
    QObject::connect(&client, &Corlen::Client::ensureUserSettingsDirExists, [&folder](QDir& dir, const QString&) {
        QDir().mkpath(folder);
        dir = QDir(folder);
    });
    QSignalSpy opened(&client, &Corlen::Client::sessionOpened);
    client.signin(platformCredentials(QStringLiteral("dora")), QString(), &cipher, nullptr);
    ASSERT_TRUE(opened.wait(5000));
    ASSERT_NE(client.getSession(), nullptr);
    EXPECT_EQ(client.getSession()->getDataFolder(), QDir(folder).absolutePath());
}

// The manager lists every user, an update replaces only the kinds it
// carries, and an entry that may not keep its password is stored without it.
TEST_F(CorlenTest, CredentialsAreListedUpdatedByKindAndStoredAsTheEntryAllows) {
    using namespace Corlen::Utils::Credentials;
    Ovra::Crypto::Blowfish cipher;
    ASSERT_TRUE(cipher.Initialize(Ovra::Bytes(QByteArray(56, 'k').constData()),
                                  Ovra::Crypto::Blowfish::CFB));
    const QString store = m_Dir.filePath(QStringLiteral("store.db"));
    const QString plain = m_Dir.filePath(QStringLiteral("store.dat"));
    CredentialsManager manager(store, plain, &cipher);
    manager.setSavePassword(true);
    UserCredentials bob = platformCredentials(QStringLiteral("bob"));
    CredentialsData ldap;
    ldap.setUsername(QStringLiteral("bob-ldap"));
    bob.setCredentials(Ldap, ldap);
    manager.addCredentials(bob);
    manager.addCredentials(platformCredentials(QStringLiteral("ann")));
    QStringList listed;
    for (const UserCredentials& user : manager.getAllCredentials())
        listed << user.getCredentials(Platform).getUsername();
    EXPECT_EQ(listed, (QStringList{"ann", "bob"}));

    CredentialsData entry = manager.getCredentials(QStringLiteral("bob")).getCredentials(Platform);
    EXPECT_TRUE(entry.getSavePassword());
    entry.setSavePassword(false);
    entry.setDmUrl(QStringLiteral("https://dm.example"));
    UserCredentials update;
    update.setCredentials(Platform, entry);
    manager.updateCredentials(update);
    const UserCredentials updated = manager.getCredentials(QStringLiteral("bob"));
    EXPECT_EQ(updated.getCredentials(Ldap).getUsername(), QStringLiteral("bob-ldap"));
    EXPECT_EQ(updated.getCredentials(Platform).getDmUrl(), QStringLiteral("https://dm.example"));
    EXPECT_FALSE(updated.getCredentials(Platform).getSavePassword());
    EXPECT_EQ(updated.getCredentials(Platform).getPassword(), QStringLiteral("pw"));  // kept for the session
    manager.updateCredentials(platformCredentials(QStringLiteral("cid")));
    EXPECT_TRUE(manager.hasCredentials(QStringLiteral("cid")));

    CredentialsManager reader(store, plain, &cipher);
    ASSERT_TRUE(reader.load());
    EXPECT_EQ(reader.getCredentials(QStringLiteral("bob")).getCredentials(Platform).getPassword(), QString());
    EXPECT_EQ(reader.getCredentials(QStringLiteral("ann")).getCredentials(Platform).getPassword(),
              QStringLiteral("pw"));
}

// Where no Secret Service runs, the client keeps the remembered password in
// the folder's owner-only store, and says so.
TEST_F(CorlenTest, WithoutASecretServiceTheRememberedPasswordStaysInTheOwnerOnlyStore) {
    using namespace Corlen::Utils::Credentials;
    Ovra::Test::LogCapture log;
    Ovra::Crypto::Blowfish cipher;
    ASSERT_TRUE(cipher.Initialize(Ovra::Bytes(QByteArray(56, 'k').constData()),
                                  Ovra::Crypto::Blowfish::CFB));
    const QString store = m_Dir.filePath(QStringLiteral("store.db"));
    const QString plain = m_Dir.filePath(QStringLiteral("store.dat"));
    QAction signOut(nullptr);
    QAction exitAction(nullptr);
    {
        Corlen::Client client(&signOut, &exitAction, QStringLiteral("/app"), false);
        ASSERT_TRUE(client.Initialize(store, plain, &cipher));
        client.getCredentialsManager()->setSavePassword(true);
        client.getCredentialsManager()->addCredentials(platformCredentials(QStringLiteral("ann")));
    }
    EXPECT_TRUE(log.contains("No Secret Service on the session bus: remembered passwords are kept in " +
                             store.toStdString() + " (owner-only)"));
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ReadOther | QFileDevice::WriteOther;
    EXPECT_EQ(QFile::permissions(store) & others, QFileDevice::Permissions());
    CredentialsManager reader(store, plain, &cipher);
    ASSERT_TRUE(reader.load());
    EXPECT_EQ(reader.getCredentials(QStringLiteral("ann")).getCredentials(Platform).getPassword(),
              QStringLiteral("pw"));
}

// Two unreadable stores on one day: the second is kept beside the first,
// which stays as it was.
TEST_F(CorlenTest, UnreadableStoresAreKeptAsideWithoutOverwritingEachOther) {
    Ovra::Crypto::Blowfish cipher;
    ASSERT_TRUE(cipher.Initialize(Ovra::Bytes(QByteArray(56, 'k').constData()),
                                  Ovra::Crypto::Blowfish::CFB));
    const QString store = m_Dir.filePath(QStringLiteral("store.db"));
    const QString plain = m_Dir.filePath(QStringLiteral("store.dat"));
    const QByteArray contents[] = {QByteArray(40, 'x'), QByteArray(24, 'y')};
    for (const QByteArray& content : contents) {
        QFile file(store);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        Corlen::Utils::Credentials::CredentialsManager manager(store, plain, &cipher);
        EXPECT_TRUE(manager.load());
        EXPECT_FALSE(QFile::exists(store));
    }
    QStringList aside = QDir(m_Dir.path()).entryList({QStringLiteral("store.db.unreadable-*")});
    ASSERT_EQ(aside.size(), 2);
    std::sort(aside.begin(), aside.end());  // "<date>" sorts before "<date>-2"
    EXPECT_TRUE(aside.at(1).endsWith(QStringLiteral("-2")));
    for (int i = 0; i < 2; ++i) {
        QFile file(m_Dir.filePath(aside.at(i)));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), contents[i]);
    }
    // No address list existed, so none was moved.
    EXPECT_TRUE(QDir(m_Dir.path()).entryList({QStringLiteral("store.dat*")}).isEmpty());
}

TEST_F(CorlenTest, ProviderOffersAcceptedActionsAndAnnouncesTriggers) {
    Corlen::Actions::Source source;
    source.setActions({Corlen::Actions::ActionData(Corlen::Actions::Action::Call),
                       Corlen::Actions::ActionData(Corlen::Actions::Action::Chat)});
    Corlen::Actions::ActionsProviderFactory factory;
    QObject owner;
    Corlen::Actions::Provider* provider = factory.createActionsProvider(&owner, true);
    ASSERT_EQ(provider->parent(), &owner);
    provider->setAcceptedActions({Corlen::Actions::Action::Call}, true);
    provider->setActionSource(&source);
    EXPECT_EQ(provider->getActionById(Corlen::Actions::Action::Chat), nullptr);
    Corlen::Actions::Action* call = provider->getActionById(Corlen::Actions::Action::Call);
    ASSERT_NE(call, nullptr);

    int triggered = 0;
    QObject::connect(provider, &Corlen::Actions::Provider::actionTriggered,
                     [&triggered](Corlen::Actions::ActionData& data, Corlen::Actions::Source&) {
                         if (data.getId() == Corlen::Actions::Action::Call) ++triggered;
                     });
    Corlen::Actions::Enabler veto(false);
    provider->registerActionEnabler(&veto);
    call->trigger();
    EXPECT_EQ(triggered, 0);
    veto.setEnabled(true);
    QAction qaction(nullptr);
    provider->linkQAction(&qaction, Corlen::Actions::Action::Call);
    qaction.trigger();
    EXPECT_EQ(triggered, 1);
}

// The program connects to these by signature text; each must exist exactly.
TEST_F(CorlenTest, SignaturesTheProgramConnectsToExist) {
    QAction action(nullptr);
    Corlen::Client client(&action, &action, QString(), false);
    Corlen::Sessions::SessionManagerBase session(QStringLiteral("u"), nullptr);
    Corlen::Sessions::SubSession subSession(QStringLiteral("xmpp"));
    Corlen::Actions::Provider provider;
    Corlen::Actions::Action coreAction(Corlen::Actions::ActionData(1), nullptr);
    Corlen::Actions::Enabler enabler;
    Corlen::Actions::Source source;
    Watched watched;
    Corlen::Utils::PropertyNotifier notifier(&watched, "name", QMetaType::QString);
    Corlen::Utils::SettingsValueBool value(Settings::User, QStringLiteral("k"), false);

    const struct {
        const QObject* object;
        const char* signature;  // as the program writes it
        bool signal;
    } cases[] = {
        {&client, "sessionOpened(Corlen::Sessions::SessionManagerBase&)", true},
        {&client, "sessionClosed( Corlen::Sessions::SessionManagerBase& )", true},
        {&client,
         "sessionError( Corlen::Sessions::SessionManagerBase*, "
         "Corlen::Sessions::SessionManagerBase::State, Corlen::Sessions::SessionManagerBase::Error )",
         true},
        {&client,
         "sessionStateChange( Corlen::Sessions::SessionManagerBase*, "
         "Corlen::Sessions::SessionManagerBase::State )",
         true},
        {&client,
         "subSessionStateChange(const Corlen::Sessions::SubSession*, "
         "Corlen::Sessions::SubSession::State)",
         true},
        {&client, "quit()", true},
        {&client, "newVersionFound(bool, const QUrl&)", true},
        {&client, "ensureUserSettingsDirExists(QDir&, const QString&)", true},
        {&client,
         "requestProxyCredentials(bool, const QString &, const QString &, bool, QObject *, "
         "const QString &)",
         true},
        {&client, "showDisclaimerDialog()", true},
        {&client, "credentialsUpdateNeeded(int)", true},
        {&client, "sendCredentials(const QString &, const QString &)", true},
        {&client, "pwdUpdateFailedOrCancelled()", true},
        {&client, "pwdUpdateSuccessful()", true},
        {&client, "pwdUpdateNetworkError()", true},
        {&client, "basicLoggingEnabled(bool)", false},
        {&client, "advancedLoggingEnabled(bool)", false},
        {&client, "clearLogs()", false},
        {&client, "disclaimerAccepted()", false},
        {&client, "disclaimerRejected()", false},
        {&client, "maybeQuit()", false},
        {&session, "forceLogout()", true},
        {&subSession, "stateChanged(const Corlen::Sessions::SubSession*,Corlen::Sessions::SubSession::State)",
         true},
        {&session, "reconnectionStateChanged( Corlen::Sessions::SessionManagerBase*, bool )", true},
        {&session,
         "subSessionStateChanged( Corlen::Sessions::SessionManagerBase*, const "
         "Corlen::Sessions::SubSession *, Corlen::Sessions::SubSession::State )",
         true},
        {&session, "reconnectingFinished()", true},
        {&session, "aboutToShutdown()", true},
        {&provider, "actionTriggered( Corlen::Actions::ActionData &, Corlen::Actions::Source & )",
         true},
        {&provider, "actionConfirmationRequired(Corlen::Actions::Action&, Corlen::Actions::ActionData&)",
         true},
        {&coreAction, "enabled( bool )", true},
        {&coreAction, "trigger()", false},
        {&enabler, "enable( const Corlen::Actions::Enabler * )", true},
        {&source, "actionsChanged()", true},
        {&source, "sourceDestroyed()", true},
        {&notifier, "changed( bool )", true},
        {&notifier, "changed( QObject * )", true},
        {&notifier, "changed( QString )", true},
        {&value, "valueChanged(bool)", true},
        {&value, "setValue(bool)", false},
        {Settings::getNotifier(), "settingsChanged(Corlen::Settings::SettingsType, QString, QVariant)",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.signature);
        const QByteArray normalized = QMetaObject::normalizedSignature(c.signature);
        const QMetaObject* meta = c.object->metaObject();
        EXPECT_GE(c.signal ? meta->indexOfSignal(normalized) : meta->indexOfMethod(normalized), 0);
    }
}

// A registrar on loopback: it grants each REGISTER (for grantSeconds, or
// the time asked) unless the next of its refusals says otherwise, grants
// each publication, and never answers a PUBLISH that removes one.
class ScriptedRegistrar : public QObject {
public:
    explicit ScriptedRegistrar(unsigned short port) {
        m_Bound = m_Socket.bind(QHostAddress::LocalHost, port);
        connect(&m_Socket, &QUdpSocket::readyRead, this, [this] { read(); });
        m_Clock.start();
    }
    bool bound() const { return m_Bound; }
    std::string grantSeconds;
    // Status lines with their header lines, for the next REGISTERs.
    std::vector<std::string> refusals;
    std::vector<qint64> registerTimes;  // ms since the registrar began
    int removals = 0;
    int publications = 0;
    int datagrams = 0;

private:
    static std::string header(const std::string& text, const std::string& name) {
        const size_t at = text.find("\r\n" + name + ": ");
        if (at == std::string::npos) return std::string();
        const size_t from = at + name.size() + 4;
        return text.substr(from, text.find("\r\n", from) - from);
    }
    void read() {
        while (m_Socket.hasPendingDatagrams()) {
            QByteArray data(static_cast<int>(m_Socket.pendingDatagramSize()), '\0');
            QHostAddress from;
            quint16 port = 0;
            m_Socket.readDatagram(data.data(), data.size(), &from, &port);
            ++datagrams;
            const std::string text = data.toStdString();
            const std::string method = text.substr(0, text.find(' '));
            std::string extra;
            std::string status = "200 OK\r\n";
            if (method == "PUBLISH") {
                if (header(text, "Expires") == "0") {
                    ++removals;
                    continue;
                }
                ++publications;
                extra = "SIP-ETag: e" + std::to_string(publications) + "\r\nExpires: 3600\r\n";
            } else if (method == "REGISTER") {
                registerTimes.push_back(m_Clock.elapsed());
                std::string expires = header(text, "Expires").empty() ? "3600" : header(text, "Expires");
                if (!grantSeconds.empty() && expires != "0") expires = grantSeconds;
                extra = "Contact: " + header(text, "Contact") + ";expires=" + expires + "\r\nExpires: " + expires + "\r\n";
                if (!refusals.empty()) {
                    status = refusals.front();
                    refusals.erase(refusals.begin());
                    extra.clear();
                }
            } else if (method == "ACK" || text.rfind("SIP/2.0", 0) == 0) {
                continue;
            }
            const std::string answer = "SIP/2.0 " + status + "Via: " + header(text, "Via") +
                                       "\r\nFrom: " + header(text, "From") + "\r\nTo: " + header(text, "To") +
                                       ";tag=registrar\r\nCall-ID: " + header(text, "Call-ID") +
                                       "\r\nCSeq: " + header(text, "CSeq") + "\r\n" + extra +
                                       "Content-Length: 0\r\n\r\n";
            m_Socket.writeDatagram(answer.data(), static_cast<qint64>(answer.size()), from, port);
        }
    }

    QUdpSocket m_Socket;
    QElapsedTimer m_Clock;
    bool m_Bound = false;
};

// A signed-in client of the tests' SIP timings at the registrar of ports.
class SipSignIn {
public:
    SipSignIn(const TestSupport::PortBlock& ports, const Corlen::SipService::Timings& timings)
        : client(nullptr, nullptr, QString(), false) {
        client.setCreateMediaEngine(false);
        client.setSipTimings(timings);
        client.setSipLocalPort(ports.first());
        client.signin(platformCredentials(QStringLiteral("alice@example.test")),
                      QStringLiteral("sip:127.0.0.1:%1").arg(ports.port(10)), nullptr, nullptr);
    }
    bool waitOpen() {
        using State = Corlen::Sessions::SessionManagerBase::State;
        return TestSupport::spinUntil(
            [&] { return client.getSession() && client.getSession()->getState() == State::Open; }, 10000);
    }

    Corlen::Client client;
};

Corlen::SipService::Timings quickTimings() {
    Corlen::SipService::Timings timings;
    timings.t1Ms = 50;
    timings.t2Ms = 400;
    timings.t4Ms = 500;
    timings.retryFirstMs = 100;
    timings.retryCapMs = 400;
    timings.signOutWaitMs = 1000;
    return timings;
}

// A removal of the publication that the server never answers holds neither
// the sign-out nor the library past the sign-out's limit: the session closes
// at the limit and the library's loop it started stops with it.
TEST_F(CorlenTest, SignOutEndsAtItsLimitWhenTheServerNeverAnswersTheRemoval) {
    TestSupport::PortBlock ports;
    ASSERT_NE(0, ports.first());
    ScriptedRegistrar registrar(ports.port(10));
    ASSERT_TRUE(registrar.bound());
    ASSERT_EQ(Ovra::Events::_globalEventloop, nullptr);
    const Corlen::SipService::Timings timings = quickTimings();
    SipSignIn signIn(ports, timings);
    Corlen::Client& client = signIn.client;
    ASSERT_TRUE(signIn.waitOpen());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return registrar.publications > 0; }, 5000));
    EXPECT_NE(Ovra::Events::_globalEventloop, nullptr);

    QElapsedTimer clock;
    clock.start();
    client.signout();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return client.getSession() == nullptr; }, 10000));
    EXPECT_LT(clock.elapsed(), timings.signOutWaitMs + 2000);
    EXPECT_GE(registrar.removals, 1);
    EXPECT_TRUE(TestSupport::spinUntil([] { return Ovra::Events::_globalEventloop == nullptr; }, 2000));
    // Nothing of the session sends on: no retransmission of the removal.
    const int sent = registrar.datagrams;
    TestSupport::spinFor(300);
    EXPECT_EQ(registrar.datagrams, sent);
}

// A refresh answered 503 or 500 with Retry-After: the next REGISTER waits
// at least that long, however short the back-off's own delay.
TEST_F(CorlenTest, ALostRegistrationWaitsTheServersRetryAfter) {
    for (const char* status : {"503 Service Unavailable", "500 Server Internal Error"}) {
        SCOPED_TRACE(status);
        TestSupport::PortBlock ports;
        ASSERT_NE(0, ports.first());
        ScriptedRegistrar registrar(ports.port(10));
        ASSERT_TRUE(registrar.bound());
        registrar.grantSeconds = "2";
        SipSignIn signIn(ports, quickTimings());
        ASSERT_TRUE(signIn.waitOpen());
        registrar.refusals = {std::string(status) + "\r\nRetry-After: 2\r\n"};
        // The refresh (after half the 2 s), refused; then the new registration.
        ASSERT_TRUE(TestSupport::spinUntil([&] { return registrar.registerTimes.size() >= 3; }, 8000));
        // A millisecond of the two clocks' rounding.
        EXPECT_GE(registrar.registerTimes[2] - registrar.registerTimes[1], 1999);
        signIn.client.signout();
        ASSERT_TRUE(TestSupport::spinUntil([&] { return signIn.client.getSession() == nullptr; }, 10000));
    }
}

// A first REGISTER answered as a busy server answers (408, 500, 503) is
// tried again with back-off: one such answer still signs the user in; a
// server that keeps refusing fails the sign-in as a connection failure.
TEST_F(CorlenTest, TheFirstRegistrationIsTriedAgainAfterATransientRefusal) {
    using Error = Corlen::Sessions::SessionManagerBase::Error;
    const struct {
        const char* status;
        int refusals;
        bool opens;
    } cases[] = {{"503 Service Unavailable\r\n", 1, true},
                 {"408 Request Timeout\r\n", 1, true},
                 {"500 Server Internal Error\r\nRetry-After: 1\r\n", 1, true},
                 {"503 Service Unavailable\r\n", 10, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        TestSupport::PortBlock ports;
        ASSERT_NE(0, ports.first());
        ScriptedRegistrar registrar(ports.port(10));
        ASSERT_TRUE(registrar.bound());
        registrar.refusals = std::vector<std::string>(static_cast<size_t>(c.refusals), c.status);
        std::vector<Error> errors;
        SipSignIn signIn(ports, quickTimings());
        QObject::connect(&signIn.client, &Corlen::Client::sessionError,
                         [&](Corlen::Sessions::SessionManagerBase*, Corlen::Sessions::SessionManagerBase::State,
                             Error error) { errors.push_back(error); });
        if (c.opens) {
            EXPECT_TRUE(signIn.waitOpen());
            EXPECT_TRUE(errors.empty());
            EXPECT_EQ(registrar.registerTimes.size(), 2u);
        } else {
            EXPECT_TRUE(TestSupport::spinUntil([&] { return !errors.empty(); }, 10000));
            EXPECT_EQ(errors, std::vector<Error>{Error::ConnectionFailed});
            EXPECT_EQ(registrar.registerTimes.size(), 3u);
        }
        signIn.client.signout();
        ASSERT_TRUE(TestSupport::spinUntil([&] { return signIn.client.getSession() == nullptr; }, 10000));
    }
}

}  // namespace

#include "corlen_test.moc"
