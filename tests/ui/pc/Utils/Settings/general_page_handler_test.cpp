// The General page: which items its sections hold, the values its switches
// share with the settings store, the password change and the link.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include <memory>

#include "ovra/crypto/blowfish/blowfish.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/settings.h"
#include "platform/corlen/utils/credentials/credentials_manager.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"
#include "tests/support/log_capture.h"
#include "tests/support/recording_password_session.h"
#include "ui/pc/Utils/Settings/PageContentProviders/general/general_page_handler.h"
#include "ui/pc/Utils/Settings/settings_item.h"
#include "ui/pc/Utils/browser.h"
#include "ui/pc/Utils/language_change.h"
#include "tests/ui/pc/support/table_translator.h"
#include "ui/pc/i18n.h"

// Drives a GeneralPageHandler without a window: the tests ask it for a section's items, flip
// switches and type into fields, then look at what reached Corlen::Settings, the credentials
// store, the recording session or the browser opener. Each test gets its own fixture with its own
// temporary directory, so it starts with nothing stored. The settings path and the language map
// are set up before a test asks for a section. PasswordChangeTest builds on the same fixture and
// adds a session that offers the password change. The resource macros are called from a function
// outside the namespace because Qt does not allow Q_INIT_RESOURCE inside one.
static void addLanguages() {
    Q_INIT_RESOURCE(resources);
    Q_INIT_RESOURCE(translations);
}

namespace {

using namespace Utils::Settings;
using Config = Corlen::Configuration::Config;
using Corlen::Sessions::SessionManagerBase;
using Corlen::Utils::Credentials::CredentialsData;
using Corlen::Utils::Credentials::CredentialsManager;
using Corlen::Utils::Credentials::Platform;
using Corlen::Utils::Credentials::UserCredentials;

// Serves as session name, key of the credentials store and stored username alike, so a lookup by
// kUser finds the entry that session() adds.
const QString kUser = QStringLiteral("ann@example.com");

// Keeps the order of the list, so comparing the result checks the order of the items as well as
// their texts. Children are left out and have to be asked for through childItems().
QStringList descriptions(const QList<SettingsItem*>& items) {
    QStringList texts;
    for (const SettingsItem* item : items) texts << item->getDescription();
    return texts;
}

// Searches depth first: an item is compared before its children, and the first match wins. Returns
// nullptr when the id is nowhere in the tree, so a caller that isn't sure the item was built has
// to check before using it.
SettingsItem* itemOf(const QList<SettingsItem*>& items, SettingsItemTextId::Value id) {
    for (SettingsItem* item : items) {
        if (item->getTextId() == id) return item;
        if (SettingsItem* child = itemOf(item->childItems(), id)) return child;
    }
    return nullptr;
}

// Members are destroyed in reverse order of declaration: the handler first, then the credentials
// store, then m_Owner with the sessions, configurations and items parented to it. The cipher and
// the directory go later still, because the store was given both.
class GeneralPageTest : public ::testing::Test {
protected:
    GeneralPageTest() {
        TestSupport::EnsureGuiApplication();
        addLanguages();
        I18N::initializeLanguagesMap();
        // Both scopes are redirected, since the page keeps language and login values in
        // Application and confirmations in User. Without this the tests would read and change the
        // settings of whoever runs them.
        for (auto scope : {Corlen::Settings::User, Corlen::Settings::Application})
            Corlen::Settings::setPath(scope, m_Dir.path());
        // The address is a static that the whole process shares. It is saved here and put back by
        // the destructor, so a test may overwrite it without restoring it.
        m_SavedForgotUrl = Corlen::Settings::KForgotPasswordUrl;
        Corlen::Settings::KForgotPasswordUrl = QStringLiteral("https://help.example/forgot");
        // The key is fixed, so a second CredentialsManager given the same cipher can read what the
        // first one wrote.
        m_Cipher.Initialize(Ovra::Bytes(QByteArray(56, 'k').constData()),
                            Ovra::Crypto::Blowfish::CFB);
    }
    // Undoes what outlives a fixture: the link address, the browser opener and the language change
    // object. The opener matters most, as a test installs a lambda that refers to one of its local
    // variables, which must not be called by a later test.
    ~GeneralPageTest() override {
        Corlen::Settings::KForgotPasswordUrl = m_SavedForgotUrl;
        Utils::Browser::setOpener({});
        Utils::QObjectLanguageChange::Destroy();
    }

    // A session whose configuration turns these attributes on; its
    // credentials store holds the user with the password "old".
    TestSupport::RecordingPasswordSession* session(std::initializer_list<Config::Attribute> on) {
        // Parented to m_Owner like the session below, so both stay valid until the fixture ends,
        // however often this is called.
        auto* config = new Config(&m_Owner);
        for (Config::Attribute attribute : on) config->setValue(attribute, true);
        auto* manager = new TestSupport::RecordingPasswordSession(kUser, config, &m_Owner);
        // Each call replaces the store of the call before, and all of them use the same two files.
        // Only the session made last may therefore be used for anything that touches credentials.
        m_Credentials = std::make_unique<CredentialsManager>(storeFile(), listFile(), &m_Cipher);
        m_Credentials->m_UserUri = kUser;
        // The entry added below carries a password that later checks compare with, so saving
        // passwords has to be on here. The forgetting test turns it off through the page.
        m_Credentials->setSavePassword(true);
        CredentialsData entry(kUser, QStringLiteral("old"));
        // Has no part in the password change itself. It is there so that a test can show that
        // storing a new password leaves the rest of the entry alone.
        entry.setDmUrl(QStringLiteral("https://dm.example"));
        UserCredentials credentials;
        credentials.setCredentials(Platform, entry);
        m_Credentials->addCredentials(credentials);
        manager->setCredentialsManager(m_Credentials.get());
        return manager;
    }
    // Goes through the shared m_Handler, so signals spied on that handler belong to the items
    // returned here. The default of no manager stands for a page opened without a session.
    QList<SettingsItem*> content(SettingsSectionType::Value section,
                                 const SessionManagerBase* manager = nullptr) {
        return m_Handler.getSectionContent(section, manager, &m_Owner);
    }
    // Needs an earlier call of session(), because m_Credentials is null until then.
    CredentialsData storedEntry() const {
        return m_Credentials->getCredentials(kUser).getCredentials(Platform);
    }
    QString storeFile() const { return m_Dir.filePath(QStringLiteral("c.db")); }
    QString listFile() const { return m_Dir.filePath(QStringLiteral("c.dat")); }
    // Makes a new Settings object for the read, so the answer comes from the store and not from
    // the item under test.
    QVariant stored(Corlen::Settings::SettingsType scope, const char* key) const {
        return Corlen::Settings(scope).value(QLatin1String(key));
    }

    QTemporaryDir m_Dir;
    QString m_SavedForgotUrl;
    Ovra::Crypto::Blowfish m_Cipher;
    Ovra::Test::LogCapture m_Log;
    QObject m_Owner;
    std::unique_ptr<CredentialsManager> m_Credentials;
    GeneralPageHandler m_Handler{nullptr};
};

TEST_F(GeneralPageTest, SectionsHoldWhatTheSessionsConfigurationOffers) {
    // The expected lists build on each other: the password change adds a third item to the two
    // sign-in switches, and the fields are the children of that third item.
    const QStringList signIn{"Remember password", "Sign in automatically"};
    const QStringList passwordChange = signIn + QStringList{"Update password"};
    const QStringList fields{"Current password", "Forgot password?", "New password",
                             "Verify new password"};
    const QStringList always{"Ask before deleting contact"};
    // Each row turns on at most one attribute, so a difference from the plain lists has a single
    // cause. Ending a communication is asked about with collaboration or with audio, while holding
    // a call belongs to audio alone. For the address, "x" only has to be something other than
    // blanks: two spaces count as no address, and "Forgot password?" drops out of the children.
    struct Case {
        const char* name;
        bool withSession;
        std::initializer_list<Config::Attribute> on;
        QString forgotUrl;
        QStringList login;
        QStringList children;
        QStringList notifications;
    } cases[] = {
        {"no session", false, {}, "x", signIn, {}, always},
        {"no password change", true, {}, "x", signIn, {}, always},
        {"password change", true, {Config::PasswordChangeEnabled}, "x", passwordChange, fields,
         always},
        {"no link", true, {Config::PasswordChangeEnabled}, "  ", passwordChange,
         {"Current password", "New password", "Verify new password"}, always},
        {"chat", true, {Config::ChatEnabled}, "x", signIn, {},
         always + QStringList{"Ask before deleting history information"}},
        {"location", true, {Config::LocationEnabled}, "x", signIn, {},
         always + QStringList{"Ask before publishing location"}},
        {"collaboration", true, {Config::WebCollaborationEnabled}, "x", signIn, {},
         always + QStringList{"Ask before ending a communication"}},
        {"audio", true, {Config::AudioEnabled}, "x", signIn, {},
         always + QStringList{"Ask before ending a communication", "Ask before holding call"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Set before the section is built, because that is when the link is put in or left out.
        Corlen::Settings::KForgotPasswordUrl = c.forgotUrl;
        // A handler of its own keeps each case apart from the items and connections of the case
        // before.
        GeneralPageHandler handler(nullptr);
        const SessionManagerBase* manager = c.withSession ? session(c.on) : nullptr;
        const QList<SettingsItem*> login =
            handler.getSectionContent(SettingsSectionType::Login, manager, &m_Owner);
        EXPECT_EQ(descriptions(login), c.login);
        // Index 2 exists only when the password change is offered. For a list of two the
        // comparison uses an empty list instead, which is what those rows expect, and at() is not
        // called out of range.
        EXPECT_EQ(login.size() == 3 ? descriptions(login.at(2)->childItems()) : QStringList(),
                  c.children);
        EXPECT_EQ(descriptions(handler.getSectionContent(SettingsSectionType::Notifications,
                                                         manager, &m_Owner)),
                  c.notifications);
    }

    // A session without configuration, and a section this page has not.
    SessionManagerBase bare(kUser, nullptr);
    // A missing configuration counts as one with nothing turned on: the question about deleting a
    // contact stays and the optional ones are left out.
    EXPECT_EQ(descriptions(content(SettingsSectionType::Notifications, &bare)), always);
    EXPECT_TRUE(content(SettingsSectionType::Proxy).isEmpty());
    // The guard for an unknown section asserts the literal false, which is why the message begins
    // with that word.
    EXPECT_TRUE(m_Log.contains("false failed. Returning from failed assertion with static return value"));
}

TEST_F(GeneralPageTest, LanguagesAreTheTranslatedOnesByNameAndShowTheStoredOne) {
    // The list fixes both the set of languages and their order, so adding a translation or
    // changing the sorting means changing it too. Each language is named in its own writing,
    // whatever language the page is in.
    const QStringList byName{"Deutsch",  "English", "Español", "Français", "Français (Canada)",
                             "Italiano", "日本語",  "简体中文", "한국어"};
    // An invalid variant stands for a key that was never written and shows English. A code without
    // a translation, "xx", shows "Deutsch" instead, the first name in the list, so the two cases
    // must not be treated as one.
    struct Case {
        QVariant code;
        QString shown;
    } cases[] = {{QVariant(), "English"}, {"de", "Deutsch"}, {"xx", "Deutsch"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code.toString().toStdString());
        Corlen::Settings store(Corlen::Settings::Application);
        if (c.code.isValid())
            store.setValue(QStringLiteral("settings/language/active"), c.code);
        else
            store.remove(QStringLiteral("settings/language/active"));
        // Made after the store is written, so it can't show a value read for the previous case.
        GeneralPageHandler handler(nullptr);
        const QList<SettingsItem*> items =
            handler.getSectionContent(SettingsSectionType::Language, nullptr, &m_Owner);
        // Stops the test when the list is empty, since the lines below read index 0.
        ASSERT_EQ(items.size(), 1);
        EXPECT_EQ(items.at(0)->getType(), SettingsItemType::DropDown);
        EXPECT_EQ(items.at(0)->getValues(), byName);
        EXPECT_EQ(items.at(0)->getValue(), c.shown);
    }
}

// Two pages open at once (login window and preferences): the language one
// chooses stays chosen when the other page's drop-down re-reads its value.
TEST_F(GeneralPageTest, TwoPagesAgreeOnTheLanguageOneOfThemChose) {
    // Starting from "en" means that a later "de" can only come from the chooser.
    Corlen::Settings(Corlen::Settings::Application).setValue(QStringLiteral("settings/language/active"), "en");
    GeneralPageHandler other(nullptr);
    SettingsItem* chooser = content(SettingsSectionType::Language).at(0);
    SettingsItem* follower = other.getSectionContent(SettingsSectionType::Language, nullptr, &m_Owner).at(0);
    // The drop-down is set by the name it shows, while the store receives the code: "Deutsch" is
    // written as "de".
    chooser->setValue(QStringLiteral("Deutsch"));
    EXPECT_EQ(stored(Corlen::Settings::Application, "settings/language/active").toString(), "de");
    // What the application does once the language is stored.
    QTranslator german;
    // Without a loaded translation nothing would change language below, and the checks after the
    // loop would pass without having tested the re-read.
    ASSERT_TRUE(german.load(QStringLiteral("ui_de"), QStringLiteral(":/translations")));
    // Installing and removing a translator each make Qt announce a language change, so two rounds
    // give four announcements. Events are processed after each one, so that the drop-downs have
    // reacted before the next change comes.
    for (int change = 0; change < 2; ++change) {
        QCoreApplication::installTranslator(&german);
        QCoreApplication::processEvents();
        QCoreApplication::removeTranslator(&german);
        QCoreApplication::processEvents();
    }
    // Had the follower written its earlier "English" back while re-reading, the key would hold
    // "en" again.
    EXPECT_EQ(stored(Corlen::Settings::Application, "settings/language/active").toString(), "de");
    EXPECT_EQ(follower->getValue(), QStringLiteral("Deutsch"));
    EXPECT_EQ(chooser->getValue(), QStringLiteral("Deutsch"));
}

TEST_F(GeneralPageTest, SignInAutomaticallyFollowsRememberPassword) {
    const QList<SettingsItem*> login = content(SettingsSectionType::Login);
    SettingsItem* remember = login.at(0);
    SettingsItem* signIn = login.at(1);
    EXPECT_FALSE(remember->isOn());
    EXPECT_FALSE(signIn->isEnabled());

    // Remembering the password only makes the second switch available. It stays off until it is
    // turned on by itself.
    remember->setOn(true);
    EXPECT_TRUE(signIn->isEnabled());
    EXPECT_FALSE(signIn->isOn());
    signIn->setOn(true);
    EXPECT_EQ(stored(Corlen::Settings::Application, "login/autologin"), QVariant(true));
    EXPECT_EQ(stored(Corlen::Settings::Application, "login/savepassword"), QVariant(true));

    // Turning this off also stores false for automatic sign-in. That is why turning it on again in
    // the next step brings back an enabled switch that is off, and not the earlier choice.
    remember->setOn(false);
    EXPECT_FALSE(signIn->isEnabled());
    EXPECT_FALSE(signIn->isOn());
    EXPECT_EQ(stored(Corlen::Settings::Application, "login/autologin").toBool(), false);
    remember->setOn(true);
    EXPECT_TRUE(signIn->isEnabled());
    EXPECT_FALSE(signIn->isOn());

    // Another store object's write moves the switch.
    Corlen::Settings(Corlen::Settings::Application)
        .setValue(QStringLiteral("login/savepassword"), false);
    // The write comes from elsewhere and may reach the switch only through the event loop, so the
    // test waits for it instead of checking at once.
    EXPECT_TRUE(TestSupport::spinUntil([remember] { return !remember->isOn(); }));
}

TEST_F(GeneralPageTest, ForgettingThePasswordStoresTheCredentialsWithoutIt) {
    SessionManagerBase* manager = session({});
    // Stored before the section is built, so that the switch starts on and turning it off is a
    // real change.
    Corlen::Settings(Corlen::Settings::Application)
        .setValue(QStringLiteral("login/savepassword"), true);
    SettingsItem* remember = content(SettingsSectionType::Login, manager).at(0);
    ASSERT_TRUE(remember->isOn());

    remember->setOn(false);
    EXPECT_FALSE(m_Credentials->getSavePassword());
    // A second manager on the same files and cipher shows what was written to disk. Asking
    // m_Credentials alone could not tell a stored change from one held in memory.
    CredentialsManager reader(storeFile(), listFile(), &m_Cipher);
    ASSERT_TRUE(reader.load());
    const CredentialsData entry = reader.getCredentials(kUser).getCredentials(Platform);
    EXPECT_EQ(entry.getUsername(), kUser);
    // A null and an empty QString compare equal, so this accepts either form of a missing
    // password.
    EXPECT_EQ(entry.getPassword(), QString());
}

// Holds the update switch and its three fields, already switched on. The item pointers belong to
// m_Owner and stay valid for the whole test.
class PasswordChangeTest : public GeneralPageTest {
protected:
    PasswordChangeTest() {
        // The attribute is what puts the update switch and its fields into the section. Without it
        // itemOf would return nullptr for all four, and the setOn call below would go through a
        // null pointer.
        m_Session = session({Config::PasswordChangeEnabled});
        const QList<SettingsItem*> login = content(SettingsSectionType::Login, m_Session);
        m_Update = itemOf(login, SettingsItemTextId::UpdatePassword);
        m_Current = itemOf(login, SettingsItemTextId::CurrentPassword);
        m_New = itemOf(login, SettingsItemTextId::NewPassword);
        m_Verify = itemOf(login, SettingsItemTextId::VerifyNewPassword);
        m_Update->setOn(true);
    }
    // Verify goes last on purpose: its check is the first to see all three fields filled, and a
    // passing check sends the request. So type("old", "n1", "n1") makes exactly one request, and
    // with "n2" as the last value it leaves a mismatch message instead.
    void type(const QString& current, const QString& next, const QString& verify) {
        m_Current->setValue(current);
        m_New->setValue(next);
        m_Verify->setValue(verify);
    }

    TestSupport::RecordingPasswordSession* m_Session;
    SettingsItem* m_Update;
    SettingsItem* m_Current;
    SettingsItem* m_New;
    SettingsItem* m_Verify;
};

TEST_F(PasswordChangeTest, ChecksMarkTheEditedFieldAndOnlyAPassingOneSends) {
    QSignalSpy sent(&m_Handler, &GeneralPageHandler::updatePassword);
    enum Field { Current, New, Verify };
    // The rules behind the rows: a wrong current password is marked whether New or Verify was
    // edited, an empty new password is marked only when New was edited, and a mismatch only when
    // Verify was. A user who is still filling in the other fields is not told about them early.
    struct Case {
        const char* name;
        QString current, next, verify;
        Field edited;
        QString currentError, newError, verifyError;
        int sends;
    } cases[] = {
        {"wrong current from verify", "bad", "n1", "n1", Verify, "Current password isn't correct",
         "", "", 0},
        {"wrong current from new", "bad", "n1", "n1", New, "Current password isn't correct", "",
         "", 0},
        {"empty new", "old", "", "", New, "", "New password can't be empty", "", 0},
        {"empty new from current", "old", "", "", Current, "", "", "", 0},
        {"mismatch", "old", "n1", "n2", Verify, "", "", "New passwords don't match", 0},
        {"mismatch from new", "old", "n1", "n2", New, "", "", "", 0},
        {"all correct", "old", "n1", "n1", Verify, "", "", "", 1},
    };
    // Indexed by Field, so the order has to match the enum.
    SettingsItem* fields[] = {m_Current, m_New, m_Verify};
    // The session counts requests from its creation, while the spy is cleared for every case. The
    // running sum lets both be compared.
    int requests = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Update->setOn(false);  // empties the fields and clears every error
        m_Update->setOn(true);
        // A case that sends leaves the switch waiting, and no answer arrives in this test.
        // Resetting it lets any case follow a sending one.
        m_Update->setWaiting(false);
        sent.clear();
        // The edited field is set last, so that its check is the one seen.
        for (int field = 0; field < 3; ++field) {
            if (field == c.edited) continue;
            const QString text = field == Current ? c.current : field == New ? c.next : c.verify;
            // The fields were emptied just above, so an empty text needs no setting.
            if (!text.isEmpty()) fields[field]->setValue(text);
        }
        // Filling the other fields runs their checks too. In the first row, setting New to "n1"
        // beside the current password "bad" already marks Current, which would hide whether the
        // edit of Verify does so.
        for (SettingsItem* field : fields) field->setErrorTextId(SettingsItemTextId::NoError);
        // In the "empty new" row the field is already empty and is set to an empty text again. The
        // message is expected all the same, so a check must not depend on the text having changed.
        fields[c.edited]->setValue(c.edited == Current ? c.current
                                   : c.edited == New   ? c.next
                                                       : c.verify);
        EXPECT_EQ(m_Current->getErrorText(), c.currentError);
        EXPECT_EQ(m_New->getErrorText(), c.newError);
        EXPECT_EQ(m_Verify->getErrorText(), c.verifyError);
        EXPECT_EQ(sent.count(), c.sends);
        // The switch waits exactly when a request went out.
        EXPECT_EQ(m_Update->isWaiting(), c.sends == 1);
        requests += c.sends;
        EXPECT_EQ(m_Session->passwordChangeRequests(), requests);
    }
    // The spy was last cleared at the start of the final row, so that row has to be the one that
    // sends.
    ASSERT_EQ(sent.count(), 1);
    EXPECT_EQ(sent.at(0), (QVariantList{"old", "n1"}));
    EXPECT_EQ(m_Update->getErrorText(), QString());

    // A mismatch message stays while another field's check runs.
    m_Update->setOn(false);
    m_Update->setOn(true);
    type(QStringLiteral("old"), QStringLiteral("n1"), QStringLiteral("n2"));
    ASSERT_EQ(m_Verify->getErrorText(), QStringLiteral("New passwords don't match"));
    m_Current->setValue(QStringLiteral("bad"));
    EXPECT_EQ(m_Verify->getErrorText(), QStringLiteral("New passwords don't match"));
    // The typed password must not turn up in any log message written during the test.
    EXPECT_FALSE(m_Log.contains("n1"));
}

// The typed passwords are shown again in the new language: the change is
// not sent again, and no field is marked wrong.
TEST_F(PasswordChangeTest, ALanguageChangeNeitherSendsNorChecksAgain) {
    type(QStringLiteral("old"), QStringLiteral("n1"), QStringLiteral("n1"));
    ASSERT_EQ(m_Session->passwordChangeRequests(), 1);
    // Plays the server's answer by emitting the session's own signal.
    emit m_Session->passwordChangeResult(true, {});
    // The stored password is the new one now; the fields still hold the old.
    QSignalSpy announced(m_Current, &SettingsItem::valueChanged);
    // The signal on the current field proves that the values were announced again. Without it the
    // checks below would hold simply because nothing had happened.
    ASSERT_TRUE(PondrelTest::switchLanguageUntil([&] { return announced.count() > 0; }));
    EXPECT_EQ(m_Session->passwordChangeRequests(), 1);
    // A repeated check would compare the typed "old" with the stored "n1" and mark this field, so
    // an empty error shows that none ran.
    EXPECT_EQ(m_Current->getErrorText(), QString());
    EXPECT_FALSE(m_Update->isWaiting());
}

TEST_F(PasswordChangeTest, TheResultEndsTheWaitAndSwitchingOffClearsEverything) {
    type(QStringLiteral("old"), QStringLiteral("n1"), QStringLiteral("n1"));
    ASSERT_TRUE(m_Update->isWaiting());
    // A refusal shows the server's text with the code on a second line. The typed values stay in
    // place for another try, and the store keeps "old".
    emit m_Session->passwordChangeResult(false, {503, QStringLiteral("Rejected")});
    EXPECT_FALSE(m_Update->isWaiting());
    EXPECT_EQ(m_Update->getErrorText(), QStringLiteral("Rejected\nError Code: 503"));
    EXPECT_EQ(m_Current->getValue(), QStringLiteral("old"));
    EXPECT_EQ(m_Verify->getValue(), QStringLiteral("n1"));
    EXPECT_EQ(storedEntry().getPassword(), QStringLiteral("old"));

    // Emptying the field and typing it again brings on a new check. The empty text doesn't match
    // "n1" and sends nothing, then the matching one sends the second request.
    m_Verify->setValue(QString());
    m_Verify->setValue(QStringLiteral("n1"));
    ASSERT_TRUE(m_Update->isWaiting());
    emit m_Session->passwordChangeResult(true, {});
    EXPECT_FALSE(m_Update->isWaiting());
    EXPECT_TRUE(m_Update->isOn());
    EXPECT_EQ(m_Update->getErrorText(), QString());
    // Only the password of the entry is replaced, and only after the server has accepted it.
    EXPECT_EQ(storedEntry().getPassword(), QStringLiteral("n1"));
    EXPECT_EQ(storedEntry().getUsername(), kUser);
    EXPECT_EQ(storedEntry().getDmUrl(), QStringLiteral("https://dm.example"));

    // Leaves an error behind, so that switching off has a message to clear as well as three
    // values.
    m_Current->setValue(QStringLiteral("bad"));
    ASSERT_FALSE(m_Current->getErrorText().isEmpty());
    m_Update->setOn(false);
    for (SettingsItem* field : {m_Current, m_New, m_Verify}) EXPECT_EQ(field->getValue(), QString());
    for (SettingsItem* item : {m_Current, m_New, m_Verify, m_Update})
        EXPECT_EQ(item->getErrorText(), QString());
}

TEST_F(GeneralPageTest, ConfirmationSwitchesShareTheirKeys) {
    const QList<SettingsItem*> items = content(
        SettingsSectionType::Notifications,
        session({Config::ChatEnabled, Config::LocationEnabled, Config::AudioEnabled}));
    // With nothing stored, every question is on except the one about publishing the location.
    for (SettingsItem* item : items)
        EXPECT_EQ(item->isOn(), item->getTextId() != SettingsItemTextId::AskBeforePublishingLocation)
            << item->getDescription().toStdString();

    SettingsItem* location = itemOf(items, SettingsItemTextId::AskBeforePublishingLocation);
    location->setOn(true);
    // This key is stored the other way round, as "don't ask again": turning the question on writes
    // false and turning it off writes true. The contact key below holds the state of its switch
    // directly.
    EXPECT_EQ(stored(Corlen::Settings::User, "presence/location_publish/dontAskAgain"),
              QVariant(false));
    location->setOn(false);
    EXPECT_EQ(stored(Corlen::Settings::User, "presence/location_publish/dontAskAgain"),
              QVariant(true));

    SettingsItem* contact = itemOf(items, SettingsItemTextId::AskBeforeDeletingContact);
    contact->setOn(false);
    EXPECT_EQ(stored(Corlen::Settings::User, "settings/confirmations/removeContact"),
              QVariant(false));
    Corlen::Settings(Corlen::Settings::User)
        .setValue(QStringLiteral("settings/confirmations/removeContact"), true);
    // Here another Settings object wrote the key, so the switch gets time in the event loop to
    // follow.
    EXPECT_TRUE(TestSupport::spinUntil([contact] { return contact->isOn(); }));
}

TEST_F(GeneralPageTest, ForgotPasswordOpensOnlyAWebAddressWithTheLanguage) {
    QList<QUrl> opened;
    // Takes the place of the real browser and collects the addresses, so nothing is opened while
    // the tests run.
    Utils::Browser::setOpener([&opened](const QUrl& url) {
        opened << url;
        return true;
    });
    Corlen::Settings(Corlen::Settings::Application)
        .setValue(QStringLiteral("settings/language/active"), QStringLiteral("de"));
    SettingsItem* forgot =
        itemOf(content(SettingsSectionType::Login, session({Config::PasswordChangeEnabled})),
               SettingsItemTextId::ForgotPassword);
    ASSERT_NE(forgot, nullptr);
    // Emits the signal by name, which needs no knowledge of the item's own type.
    QMetaObject::invokeMethod(forgot, "clicked");
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened.at(0).host(), QStringLiteral("help.example"));
    // The stored language code is added to the address as the "lang" parameter.
    EXPECT_EQ(QUrlQuery(opened.at(0)).queryItemValue(QStringLiteral("lang")), QStringLiteral("de"));
    EXPECT_TRUE(m_Log.contains("Opening pw help link: "));

    // The address is changed after the item was built, and the same item is clicked again. The
    // count stays at 1, which shows that the address is read at the click and that a scheme such
    // as file is refused there.
    Corlen::Settings::KForgotPasswordUrl = QStringLiteral("file:///etc/passwd");
    QMetaObject::invokeMethod(forgot, "clicked");
    EXPECT_EQ(opened.size(), 1);
}

}  // namespace
