// The Advanced page over the program's process object: the logging switches
// and buttons against the application, the proxy store, the credentials
// store and the call bridge.
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/configuration/config.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/collaboration/meshtide_controller_new.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/settings.h"
#include "platform/corlen/utils/credentials/credentials_manager.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/log_capture.h"
#include "tests/support/recording_collaboration_shares.h"
#include "tests/ui/pc/support/credentials_account.h"
#include "tests/ui/pc/support/message_box_answerer.h"
#include "tests/ui/pc/support/program_environment.h"
#include "tests/ui/pc/support/started_program.h"
#include "ui/pc/Dialogs/message_window.h"
#include "ui/pc/Utils/Settings/PageContentProviders/advanced/advanced_page_handler.h"
#include "ui/pc/Utils/Settings/PageContentProviders/advanced/proxy_selection_item.h"
#include "ui/pc/Utils/Settings/PageContentProviders/advanced/settings_credential_item.h"
#include "ui/pc/Utils/Settings/settings_item.h"
#include "ui/pc/application.h"

namespace {

using namespace Utils::Settings;
using Config = Corlen::Configuration::Config;
using Corlen::Sessions::SessionManagerBase;
using Corlen::Utils::Credentials::CredentialsData;
using Corlen::Utils::Credentials::CredentialsManager;
using Corlen::Utils::Credentials::UserCredentials;
namespace Kind = Corlen::Utils::Credentials;
using Id = SettingsItemTextId;
using PondrelTest::MessageBoxAnswerer;

// Where the desktop would have opened a file address.
class FileOpener : public QObject {
    Q_OBJECT
public:
    QList<QUrl> opened;
public slots:
    // Has to be a slot, because QDesktopServices finds the handler's method by its name through
    // the meta-object. That is also why this class needs Q_OBJECT and the moc file is included at
    // the end.
    void open(const QUrl& url) { opened << url; }
};

// Opens the settings anew on every call, so a test sees what was really stored and not a value
// that an item of the page remembers.
QVariant stored(Corlen::Settings::SettingsType scope, const char* key) {
    return Corlen::Settings(scope).value(QLatin1String(key));
}

// Where a test needs a certain starting state it calls this before fetching the section, so that
// the items are built from the stored value.
void store(Corlen::Settings::SettingsType scope, const char* key, const QVariant& value) {
    Corlen::Settings(scope).setValue(QLatin1String(key), value);
}

// Gives the first match, or null when the section has no such item. The configuration URL appears
// twice under one id, so for that id this finds the label and not the field.
SettingsItem* itemOf(const QList<SettingsItem*>& items, Id::Value id) {
    for (SettingsItem* item : items)
        if (item->getTextId() == id) return item;
    return nullptr;
}

// Keeps the order of the section, so comparing with a list checks the order of the items as well
// as their presence.
QStringList descriptions(const QList<SettingsItem*>& items) {
    QStringList texts;
    for (const SettingsItem* item : items) texts << item->getDescription();
    return texts;
}

class AdvancedPageTest : public ::testing::Test {
protected:
    // The default URL is a static that several tests overwrite. Restoring it in the destructor
    // works even when a failed ASSERT leaves the test body early.
    AdvancedPageTest() { m_SavedDmUrl = Corlen::Settings::KDefaultDmUrl; }
    ~AdvancedPageTest() override { Corlen::Settings::KDefaultDmUrl = m_SavedDmUrl; }

    // Tests that change the configuration between cases pass a handler of their own, so that each
    // case starts with a fresh page. The short form below uses the fixture's handler.
    QList<SettingsItem*> content(SettingsSectionType::Value section, AdvancedPageHandler& handler) {
        return handler.getSectionContent(section, &m_Account.session, &m_Owner);
    }
    QList<SettingsItem*> content(SettingsSectionType::Value section) { return content(section, m_Handler); }
    CredentialsData storedEntry(Kind::Type kind) { return m_Account.storedEntry(kind); }

    // The order of the members matters. The environment comes first, so it is there before the
    // application and the account are made and outlives both, and the log capture is running
    // before the application starts.
    PondrelTest::ProgramEnvironment m_Environment;
    Ovra::Test::LogCapture m_Log;
    PondrelTest::ApplicationHolder m_App;
    QString m_SavedDmUrl;
    PondrelTest::CredentialsAccount m_Account;
    // References into the account, so they must stay declared after it.
    Config& m_Config = m_Account.config;
    SessionManagerBase& m_Session = m_Account.session;
    QObject m_Owner;
    AdvancedPageHandler m_Handler{nullptr};
};

TEST_F(AdvancedPageTest, DetailedLoggingFollowsBasicLogging) {
    // An uneven start on purpose: detailed logging is stored as on while basic logging is off. The
    // page must show it as disabled and yet keep the stored choice.
    store(Corlen::Settings::Application, "settings/loggingenabled", false);
    store(Corlen::Settings::Application, "settings/advloggingenabled", true);
    QSignalSpy advanced(&*m_App, &Application::advancedLoggingEnabled);
    const QList<SettingsItem*> items = content(SettingsSectionType::Troubleshoot);
    EXPECT_EQ(descriptions(items), (QStringList{"Basic logging", "Detailed logging", "Show Logs", "Delete Logs"}));
    SettingsItem* basic = itemOf(items, Id::EnableBasicLogging);
    SettingsItem* detailed = itemOf(items, Id::EnableAdvancedLogging);
    ASSERT_TRUE(basic && detailed);
    EXPECT_FALSE(basic->isOn());
    EXPECT_FALSE(detailed->isEnabled());

    basic->setOn(true);
    EXPECT_TRUE(detailed->isEnabled());
    EXPECT_TRUE(detailed->isOn());  // as stored; switching basic on does not switch it
    // The user's own choice survives a round trip: with detailed off, switching basic off and on
    // again enables the switch but does not turn it on.
    detailed->setOn(false);
    basic->setOn(false);
    basic->setOn(true);
    EXPECT_TRUE(detailed->isEnabled());
    EXPECT_FALSE(detailed->isOn());

    detailed->setOn(true);
    // The two signals come from switching detailed off and on by hand. Enabling or disabling the
    // switch while its value stays the same sends none.
    ASSERT_EQ(advanced.count(), 2);
    EXPECT_TRUE(advanced.last().at(0).toBool());
    // The other direction does change it: switching basic off while detailed is on switches
    // detailed off too, stores false and tells the application, which makes the third signal.
    basic->setOn(false);
    EXPECT_FALSE(detailed->isOn());
    EXPECT_FALSE(detailed->isEnabled());
    EXPECT_FALSE(stored(Corlen::Settings::Application, "settings/advloggingenabled").toBool());
    ASSERT_EQ(advanced.count(), 3);
    EXPECT_FALSE(advanced.last().at(0).toBool());
}

TEST_F(AdvancedPageTest, BasicLoggingIsStoredTwiceAndTheApplicationReadsItAfterwards) {
    store(Corlen::Settings::Application, "settings/loggingenabled", true);
    store(Corlen::Settings::Application, "settings/xmpploggingenabled", true);
    QSignalSpy applied(&*m_App, &Application::basicLoggingEnabled);
    const QList<SettingsItem*> items = content(SettingsSectionType::Troubleshoot);
    SettingsItem* basic = itemOf(items, Id::EnableBasicLogging);
    ASSERT_TRUE(basic && basic->isOn());
    // What the application finds when it is told.
    QList<QVariant> seenByApplication;
    // Reads the store at the very moment the signal is sent. This pins the order of steps: basic
    // logging is stored, then the signal goes out, then the second key is stored. A listener may
    // rely on the first key but not yet on the second.
    QObject::connect(&m_Handler, &AdvancedPageHandler::enableBasicLogging, [&seenByApplication] {
        seenByApplication << stored(Corlen::Settings::Application, "settings/loggingenabled")
                          << stored(Corlen::Settings::Application, "settings/xmpploggingenabled");
    });
    // Both keys start as true, so false comes first. Each round then flips the value, and the old
    // one still seen under the second key is exactly !on.
    for (bool on : {false, true}) {
        SCOPED_TRACE(on);
        seenByApplication.clear();
        basic->setOn(on);
        EXPECT_EQ(stored(Corlen::Settings::Application, "settings/loggingenabled").toBool(), on);
        EXPECT_EQ(stored(Corlen::Settings::Application, "settings/xmpploggingenabled").toBool(), on);
        ASSERT_EQ(seenByApplication.size(), 2);
        EXPECT_EQ(seenByApplication[0].toBool(), on);
        EXPECT_EQ(seenByApplication[1].toBool(), !on);  // stored after
        EXPECT_EQ(applied.last().at(0).toBool(), on);
    }
    // One signal for each switch, so storing under two keys does not apply the setting twice.
    EXPECT_EQ(applied.count(), 2);
}

TEST_F(AdvancedPageTest, ShowLogsOpensTheLogFolder) {
    FileOpener opener;
    // Catches file addresses inside the program, so no file manager opens during the test. The
    // handler is removed right after the click, because opener is a local object and must not stay
    // registered beyond its life.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &opener, "open");
    const QList<SettingsItem*> items = content(SettingsSectionType::Troubleshoot);
    emit itemOf(items, Id::OpenFolder)->clicked();
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(opener.opened.size(), 1);
    // Only the end of the path is checked, since the folder above it depends on the test's
    // environment.
    EXPECT_TRUE(opener.opened[0].path().endsWith(QStringLiteral("/logs"))) << opener.opened[0].toString().toStdString();
}

TEST_F(AdvancedPageTest, DeleteLogsAsksFirstAndOnlyAcceptanceDeletes) {
    const QString logs = m_Environment.dataFolder() + QStringLiteral("/logs");
    const QStringList files{logs + QStringLiteral("/ondrel/pondrel.log.1"), logs + QStringLiteral("/xmpp.log.2")};
    const struct {
        const char* press;
        bool deleted;
    } cases[] = {{"Cancel", false}, {"Delete Logs", true}};
    QSignalSpy cleared(&*m_App, &Application::clearLogs);
    // Cancel has to come first: the check for the line about starting over needs a log into which
    // no earlier round has written it. The files are created again in each round.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.press);
        for (const QString& path : files) {
            // A log in a folder of its own is deleted too.
            QDir().mkpath(QFileInfo(path).path());
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write("a line\n");
        }
        MessageBoxAnswerer boxes;
        // Keeps the box on screen instead of answering it, so the test can look at its texts and
        // buttons and then press one itself.
        boxes.script({MessageBoxAnswerer::leaveOpen()});
        const QList<SettingsItem*> items = content(SettingsSectionType::Troubleshoot);
        // The spy lives through both rounds, so each round counts only what it adds.
        const int before = cleared.count();
        emit itemOf(items, Id::ClearAllLogs)->clicked();
        ASSERT_TRUE(TestSupport::spinUntil([&] { return boxes.count() == 1; }));
        // Becomes null when the box is deleted, and that is what the wait after the click looks
        // for.
        QPointer<Dialogs::MessageWindow> box = boxes.last().box;
        ASSERT_TRUE(box);
        EXPECT_EQ(boxes.last().title, QStringLiteral("Confirm Deletion"));
        EXPECT_EQ(boxes.last().text, QStringLiteral("Delete all log files for this application?"));
        EXPECT_TRUE(boxes.last().modal);
        EXPECT_FALSE(boxes.last().hasParent);
        QStringList buttons;
        QPushButton* pressed = nullptr;
        for (QPushButton* button : box->findChildren<QPushButton*>()) {
            buttons << button->text();
            // Cancel is the default button, so pressing Enter without reading deletes nothing.
            EXPECT_EQ(button->isDefault(), button->text() == QStringLiteral("Cancel")) << button->text().toStdString();
            if (button->text() == QLatin1String(c.press)) pressed = button;
        }
        EXPECT_EQ(buttons, (QStringList{"Cancel", "Delete Logs"}));
        ASSERT_TRUE(pressed);
        // From the event loop, as a user's click comes, so the box's own
        // deletion follows.
        QTimer::singleShot(0, pressed, &QPushButton::click);
        ASSERT_TRUE(TestSupport::spinUntil([&] { return !box; }));
        EXPECT_EQ(cleared.count() - before, c.deleted ? 1 : 0);
        for (const QString& path : files) EXPECT_EQ(QFile::exists(path), !c.deleted) << path.toStdString();
        // The log starts over in its file.
        QFile log(logs + QStringLiteral("/Pondrel.log"));
        // A log that is missing or cannot be opened counts as empty, which is right for the Cancel
        // round and makes the other one fail.
        const QByteArray written = log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
        EXPECT_EQ(written.contains("Log files removed. Starting over!!!"), c.deleted);
    }
}

TEST_F(AdvancedPageTest, TheProxyChoiceIsStoredOnlyWhenSetAndTheServersAreReadBack) {
    store(Corlen::Settings::Proxy, "proxy_settings/type", 2);
    // Stored as text although it is a port: the item hands it out as a string and the field is
    // edited as one.
    store(Corlen::Settings::Proxy, "proxy_settings/httpsport", "3129");
    const QList<SettingsItem*> items = content(SettingsSectionType::Proxy);
    ASSERT_EQ(items.size(), 1);
    auto* proxy = qobject_cast<ProxySelectionItem*>(items[0]);
    ASSERT_TRUE(proxy);
    EXPECT_EQ(proxy->getType(), SettingsItemType::ProxySelection);
    EXPECT_EQ(proxy->getDescription(), QStringLiteral("Restart this application for changes to take effect."));
    EXPECT_TRUE(proxy->getClientProxy());
    EXPECT_FALSE(proxy->getNoProxy() || proxy->getSystemProxy());
    EXPECT_EQ(proxy->getSecurePort(), QStringLiteral("3129"));

    // A group of choices also reports the one being left, with false. That must neither store
    // anything nor clear the selection; only a true selects, as setSystemProxy(true) does when it
    // changes the stored 2 to 1.
    proxy->setClientProxy(false);
    proxy->setNoProxy(false);
    EXPECT_EQ(stored(Corlen::Settings::Proxy, "proxy_settings/type").toInt(), 2);
    EXPECT_TRUE(proxy->getClientProxy());
    proxy->setSystemProxy(true);
    EXPECT_EQ(stored(Corlen::Settings::Proxy, "proxy_settings/type").toInt(), 1);
    EXPECT_TRUE(proxy->getSystemProxy());

    // Setting the server both stores it and reports it, so a bound field shows what was actually
    // taken over.
    QSignalSpy server(proxy, &ProxySelectionItem::serverChanged);
    proxy->setServer(QStringLiteral("127.0.0.1"));
    EXPECT_EQ(stored(Corlen::Settings::Proxy, "proxy_settings/httpserver").toString(), QStringLiteral("127.0.0.1"));
    ASSERT_EQ(server.count(), 1);
    EXPECT_EQ(server[0][0].toString(), QStringLiteral("127.0.0.1"));

    QRegExp port = proxy->getPortValidatorRegExp();
    EXPECT_TRUE(port.exactMatch(QStringLiteral("8080")));
    // An empty port is accepted, so the user can clear the field. Letters are refused even after
    // valid digits.
    EXPECT_TRUE(port.exactMatch(QString()));
    EXPECT_FALSE(port.exactMatch(QStringLiteral("80a")));
}

// The URL and the read-only accounts appear only while the default URL is empty; with "local:"
// they all go. Web collaboration disappears either when its credentials are hidden or when the
// other sharing library is enabled. LDAP stays in all four cases.
TEST_F(AdvancedPageTest, CredentialsSectionFollowsTheConfiguration) {
    store(Corlen::Settings::Application, "defaults/dm_config_file", "https://dm.example/config");
    const QStringList readOnlyKinds{"SIP", "IM Address (xmpp)", "Vantrel ID"};
    const QStringList dmUrl{"Configuration URL", "Configuration URL"};
    const struct {
        const char* name;
        const char* defaultDmUrl;
        std::initializer_list<Config::Attribute> on;
        QStringList shown;
    } cases[] = {
        {"own configuration URL", "", {},
         dmUrl + readOnlyKinds + QStringList{"Corporate Directory (LDAP)", "Web Collaboration"}},
        {"built-in configuration URL", "local:", {}, {"Corporate Directory (LDAP)", "Web Collaboration"}},
        {"web collaboration hidden", "local:", {Config::MeshtideCredentialsHidden}, {"Corporate Directory (LDAP)"}},
        {"sharing by the scraping library", "", {Config::PyraSharingEnabled},
         dmUrl + readOnlyKinds + QStringList{"Corporate Directory (LDAP)"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Corlen::Settings::KDefaultDmUrl = QString::fromUtf8(c.defaultDmUrl);
        // Removes the attributes of the case before, which would otherwise hide items in this one
        // too.
        m_Config.clear();
        for (Config::Attribute attribute : c.on) m_Config.setValue(attribute, true);
        AdvancedPageHandler handler(nullptr);
        const QList<SettingsItem*> items = content(SettingsSectionType::Credentials, handler);
        EXPECT_EQ(descriptions(items), c.shown);
        for (SettingsItem* item : items) {
            SCOPED_TRACE(item->getDescription().toStdString());
            auto* credential = qobject_cast<SettingsCredentialItem*>(item);
            switch (item->getTextId()) {
            case Id::DMUrl:
                // As a Qt child of the handler the item is deleted with it, so it must not be used
                // after the handler of this round is gone.
                EXPECT_EQ(item->parent(), &handler);
                // Two items share this id: the first in the section is the heading, the second the
                // field holding the stored URL.
                EXPECT_EQ(item->getType(), items.indexOf(item) == 0 ? SettingsItemType::Label : SettingsItemType::InputField);
                if (item->getType() == SettingsItemType::InputField) {
                    EXPECT_TRUE(item->isReadOnly());
                    EXPECT_EQ(item->getValue(), QStringLiteral("https://dm.example/config"));
                }
                break;
            case Id::SIPCredentials:
            case Id::XMPPCredentials:
            case Id::TEQACredentials:
                ASSERT_TRUE(credential);
                EXPECT_TRUE(credential->isReadOnly());
                EXPECT_FALSE(credential->getUsername().isEmpty());
                // These accounts show who is signed in but never hand out the password, although
                // the username is filled in. LDAP below is editable and does return its stored
                // password.
                EXPECT_TRUE(credential->getPassword().isEmpty());
                break;
            case Id::LDAPCredentials:
                ASSERT_TRUE(credential);
                EXPECT_FALSE(credential->isReadOnly());
                EXPECT_EQ(credential->getUsername(), QStringLiteral("cn=ann"));
                EXPECT_EQ(credential->getPassword(), QStringLiteral("ldap-pw"));
                break;
            case Id::MeshtideCredentials:
                ASSERT_TRUE(credential);
                EXPECT_EQ(credential->getUsername(), QStringLiteral("web-ann"));
                break;
            default:
                // An item of a kind not handled above fails the test, so a new entry in this
                // section needs a case here.
                ADD_FAILURE() << "unexpected item";
            }
        }
        const auto* sip = qobject_cast<SettingsCredentialItem*>(itemOf(items, Id::SIPCredentials));
        // The configurations with the built-in URL have no SIP item. qobject_cast passes the null
        // on, so the check is skipped there.
        if (sip) {
            EXPECT_EQ(sip->getUsername(), QStringLiteral("sip-ann"));
        }
    }
}

TEST_F(AdvancedPageTest, SavingCredentialsStoresOnlyWhatBelongsTogether) {
    Corlen::Settings::KDefaultDmUrl = QStringLiteral("local:");
    TestSupport::RecordingCollaborationShares meshtide;
    // Set before the items are built and edited; the recorder notes every credential update the
    // page passes to the session's collaboration controller.
    m_Session.setMeshtideController(&meshtide);
    const QList<SettingsItem*> items = content(SettingsSectionType::Credentials);
    auto* ldap = qobject_cast<SettingsCredentialItem*>(itemOf(items, Id::LDAPCredentials));
    auto* web = qobject_cast<SettingsCredentialItem*>(itemOf(items, Id::MeshtideCredentials));
    ASSERT_TRUE(ldap && web);

    const struct {
        const char* name;
        const char* user;
        const char* password;
        const char* storedUser;
        const char* storedPassword;
    } cases[] = {
        {"user name and password", "cn=bob", "secret", "cn=bob", "secret"},
        {"password without user name", "", "other", "cn=bob", "secret"},
        {"both empty", "", "", "", ""},
    };
    // The cases build on each other and each setter saves at once. After the first, cn=bob and
    // secret are stored. Emptying the name leaves a password without a user, which is not saved,
    // and neither is "other" after it, so the stored pair stays whole. Once both are empty, the
    // entry is cleared.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ldap->setUsername(QString::fromUtf8(c.user));
        ldap->setPassword(QString::fromUtf8(c.password));
        const CredentialsData entry = storedEntry(Kind::Ldap);
        EXPECT_EQ(entry.getUsername(), QString::fromUtf8(c.storedUser));
        EXPECT_EQ(entry.getPassword(), QString::fromUtf8(c.storedPassword));
    }
    // Three rounds of LDAP edits and no update: only web collaboration credentials concern this
    // controller.
    EXPECT_TRUE(meshtide.credentialUpdates().isEmpty());

    web->setPassword(QStringLiteral("new-web-pw"));
    // Only the password was set, yet the update carries the whole record together with the
    // previous credentials, so the controller can compare old and new.
    ASSERT_EQ(meshtide.credentialUpdates().size(), 1);
    const auto update = meshtide.credentialUpdates()[0];
    EXPECT_EQ(update.type, Kind::Meshtide);
    EXPECT_EQ(update.previous.getPassword(), QStringLiteral("web-pw"));
    EXPECT_EQ(update.record.getCredentials(Kind::Meshtide).getPassword(), QStringLiteral("new-web-pw"));
    // A store opened anew gives the same record, so what the controller was told is also what was
    // saved.
    EXPECT_EQ(update.record, m_Account.openStore()->getCredentials(m_Account.user));
    // Another kind of collaboration controller is left alone.
    QObject other;
    // The session accepts any QObject here, so the page must check the type before passing the
    // update on. With a different object the password is still stored, and the recorder stays at
    // one update.
    m_Session.setMeshtideController(&other);
    web->setPassword(QStringLiteral("third"));
    EXPECT_EQ(storedEntry(Kind::Meshtide).getPassword(), QStringLiteral("third"));
    EXPECT_EQ(meshtide.credentialUpdates().size(), 1);
    // No secret reaches the log.
    for (const char* secret : {"secret", "new-web-pw", "third", "ldap-pw"})
        EXPECT_FALSE(m_Log.contains(secret)) << secret;
}

TEST_F(AdvancedPageTest, SavingWithoutASessionOnlyLogs) {
    Corlen::Settings::KDefaultDmUrl = QStringLiteral("local:");
    const QList<SettingsItem*> items = content(SettingsSectionType::Credentials);
    auto* ldap = qobject_cast<SettingsCredentialItem*>(itemOf(items, Id::LDAPCredentials));
    ASSERT_TRUE(ldap);
    // The handler works with the session from the latest call, whichever section was asked for.
    // Passing null here takes the session away from the LDAP item built before, which still saves
    // through this handler.
    m_Handler.getSectionContent(SettingsSectionType::Troubleshoot, nullptr, &m_Owner);
    ldap->setPassword(QStringLiteral("unsaved"));
    EXPECT_TRUE(m_Log.contains(
        "m_Session.Ptr() && m_Session->credentialsManager() failed. Returning from failed assertion"));
    // The entry keeps its old password: the handler logs the failed check and returns before
    // reaching the store.
    EXPECT_EQ(storedEntry(Kind::Ldap).getPassword(), QStringLiteral("ldap-pw"));
}

TEST_F(AdvancedPageTest, TheCallBridgeShowsTheUsersEntriesAndTheCoresData) {
    Corlen::Settings::KDefaultDmUrl = QStringLiteral("local:");
    // With no kinds of credentials available the section holds nothing but the call bridge fields,
    // so an empty list below means that the bridge is not shown.
    m_Account.store->setAvailableTypes({});
    Corlen::MyRoom::MyRoomController myRoom;
    const struct {
        const char* name;
        bool withController;
        bool overVideoService;
        bool autoDetected;
    } cases[] = {{"no controller", false, false, false},
                 {"rooms over the video service", true, true, false},
                 {"detected bridge", true, false, true},
                 {"own bridge", true, false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_Session.setMyRoomController(c.withController ? &myRoom : nullptr);
        m_Config.setValue(Config::RoomsOverVideoService, c.overVideoService);
        m_Config.setValue(Config::BridgeAutoDetection, c.autoDetected);
        AdvancedPageHandler handler(nullptr);
        const QList<SettingsItem*> items = content(SettingsSectionType::Credentials, handler);
        // The bridge needs a room controller and must not be replaced by the video service. In the
        // first two cases one of these fails, and the whole group is missing, heading included.
        if (!c.withController || c.overVideoService) {
            EXPECT_TRUE(items.isEmpty());
            continue;
        }
        EXPECT_EQ(descriptions(items), (QStringList{"Call bridge", "Phonenumber", "Moderator PIN", "PIN 1", "PIN 2"}));
        // Starts at 1 because the first item is the heading. The fields of a detected bridge can
        // only be read; those of the user's own can be edited.
        for (int i = 1; i < items.size(); ++i) EXPECT_EQ(items[i]->isReadOnly(), c.autoDetected);
    }

    store(Corlen::Settings::User, "security/myRoomPin1", "5550");
    // Relies on the state left by the last case above: a controller is set, and the bridge is the
    // user's own and so editable.
    const QList<SettingsItem*> items = content(SettingsSectionType::Credentials);
    SettingsItem* dialIn = itemOf(items, Id::MyRoomDialInNumber);
    ASSERT_TRUE(dialIn);
    EXPECT_EQ(itemOf(items, Id::MyRoomPin1)->getValue(), QStringLiteral("5550"));
    // A value typed by the user is stored at once, in contrast to one sent by the service further
    // down.
    dialIn->setValue(QStringLiteral("+4930123"));
    EXPECT_EQ(stored(Corlen::Settings::User, "security/myRoomDialInNumber").toString(), QStringLiteral("+4930123"));

    QSignalSpy shownDialIn(dialIn, &SettingsItem::valueChanged);
    // As the room's service sends it.
    emit myRoom.conferenceDataChanged("b", "+4930999", "111", "222", "333");
    // The field was already on the page when the data arrived, so it has to report the new value
    // itself; the section is not fetched again.
    ASSERT_EQ(shownDialIn.count(), 1);
    EXPECT_EQ(shownDialIn[0][0].toString(), QStringLiteral("+4930999"));
    // The service's values are shown but not stored: the dial-in number shows "+4930999" while
    // "+4930123" stays in the settings, and PIN 1 keeps "5550". The arguments are not in the order
    // of the fields: the third, "111", is PIN 1 and the fourth, "222", the moderator PIN.
    const struct {
        Id::Value id;
        const char* shown;
        const char* key;
        const char* kept;
    } fields[] = {{Id::MyRoomDialInNumber, "+4930999", "security/myRoomDialInNumber", "+4930123"},
                  {Id::MyRoomHostPin, "222", "security/myRoomHostPin", ""},
                  {Id::MyRoomPin1, "111", "security/myRoomPin1", "5550"},
                  {Id::MyRoomPin2, "333", "security/myRoomPin2", ""}};
    for (const auto& field : fields) {
        SCOPED_TRACE(field.key);
        EXPECT_EQ(itemOf(items, field.id)->getValue(), QString::fromUtf8(field.shown));
        EXPECT_EQ(stored(Corlen::Settings::User, field.key).toString(), QString::fromUtf8(field.kept));
    }
}

TEST_F(AdvancedPageTest, OtherSectionsAndTextsGiveNothing) {
    EXPECT_TRUE(content(SettingsSectionType::Cookies).isEmpty());
    // The cookies section is empty without being an error, while the language section trips an
    // assertion. Clearing the log in between makes sure the message found comes from the latter.
    m_Log.clear();
    EXPECT_TRUE(content(SettingsSectionType::Language).isEmpty());
    EXPECT_TRUE(m_Log.contains("false failed. Returning from failed assertion with static return value"));
    // An item with a text id this handler does not know gets an empty description, and setting its
    // text is refused.
    SettingsItem foreign(SettingsItemType::Label, &m_Handler, Id::Languages, &m_Owner);
    EXPECT_TRUE(foreign.getDescription().isEmpty());
    EXPECT_FALSE(m_Handler.setText(foreign, QStringLiteral("x")));
    SettingsItem dmUrl(SettingsItemType::InputField, &m_Handler, Id::DMUrl, &m_Owner);
    // The configuration URL is known but cannot be changed here. Its text is refused by the return
    // value alone, without a log message.
    m_Log.clear();
    EXPECT_FALSE(m_Handler.setText(dmUrl, QStringLiteral("https://elsewhere")));
    EXPECT_TRUE(m_Log.messages().empty());
}

// The moderator PIN goes through the program's credential cipher, which a
// started program has keyed.
class ModeratorPinTest : public PondrelTest::StartedProgram {
protected:
    // Makes a new handler on each call, so the PIN comes from the settings and not from an earlier
    // page. The special text keeps a missing field apart from an empty PIN.
    QString shownPin() {
        AdvancedPageHandler handler(nullptr);
        const QList<SettingsItem*> items =
            handler.getSectionContent(SettingsSectionType::Credentials, &session, &owner);
        SettingsItem* pin = itemOf(items, Id::MyRoomHostPin);
        return pin ? pin->getValue() : QStringLiteral("<no field>");
    }

    Config config;
    // Takes the address of config, which therefore has to be declared first.
    SessionManagerBase session{QStringLiteral("ann"), &config};
    Corlen::MyRoom::MyRoomController myRoom;
    QObject owner;
};

TEST_F(ModeratorPinTest, IsStoredEncryptedAndReadBackByTheNextPage) {
    ASSERT_TRUE(start());
    session.setMyRoomController(&myRoom);
    {
        AdvancedPageHandler handler(nullptr);
        const QList<SettingsItem*> items =
            handler.getSectionContent(SettingsSectionType::Credentials, &session, &owner);
        SettingsItem* pin = itemOf(items, Id::MyRoomHostPin);
        ASSERT_TRUE(pin);
        // Saves the PIN at once while the item goes on showing it in plain form. The block then
        // ends this page, so the later checks cannot be answered from its memory.
        pin->setValue(QStringLiteral("4711"));
        EXPECT_EQ(pin->getValue(), QStringLiteral("4711"));
    }
    const QString kept = stored(Corlen::Settings::User, "security/myRoomHostPin").toString();
    EXPECT_FALSE(kept.isEmpty());
    EXPECT_FALSE(kept.contains(QStringLiteral("4711")));
    // Writes pending changes to disk, because the next lines read the raw file and not the
    // settings object.
    Corlen::Settings(Corlen::Settings::User).sync();
    QFile file(Corlen::Settings::fileName(Corlen::Settings::User));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    const QByteArray content = file.readAll();
    // Shows that the right file was read and the entry is in it. Without this, the missing "4711"
    // would prove nothing.
    EXPECT_TRUE(content.contains("myRoomHostPin"));
    EXPECT_FALSE(content.contains("4711"));
    EXPECT_FALSE(m_Log.contains("4711"));
    // A new page turns the stored text back into the PIN, so the value is encrypted and not just
    // hashed.
    EXPECT_EQ(shownPin(), QStringLiteral("4711"));

    // Texts the page did not write itself must give an empty field, neither an error nor the raw
    // text. Even a plain "4711" in the settings is not taken as a PIN. The field itself is still
    // there, otherwise shownPin() would return its special text.
    for (const char* foreign : {"4711", "AAAAAAAAAAAAAAAAAAAAAA==", "not base64 at all"}) {
        SCOPED_TRACE(foreign);
        store(Corlen::Settings::User, "security/myRoomHostPin", QString::fromUtf8(foreign));
        EXPECT_EQ(shownPin(), QString());
    }
}

}  // namespace

#include "advanced_page_handler_test.moc"
