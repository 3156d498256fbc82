// The Advanced page's own controls, offscreen: the proxy choice with its
// server fields, and the credential lines against the credentials store.
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/settings.h"
#include "tests/support/event_loop_runner.h"
#include "tests/ui/pc/support/control_window.h"
#include "tests/ui/pc/support/credentials_account.h"
#include "tests/ui/pc/support/program_qml.h"
#include "tests/ui/pc/support/quick_items.h"
#include "ui/pc/Utils/Settings/PageContentProviders/advanced/advanced_page_handler.h"
#include "ui/pc/Utils/Settings/PageContentProviders/advanced/proxy_selection_item.h"
#include "ui/pc/Utils/Settings/PageContentProviders/advanced/settings_credential_item.h"
#include "ui/pc/Utils/language_change.h"

namespace {

using namespace Utils::Settings;
using Id = SettingsItemTextId;
namespace Kind = Corlen::Utils::Credentials;

// Each test asks the page handler for the items of one section, picks one and shows it alone in a
// control window. Input goes in as real mouse and key events, and the results are read both from
// the QML items and from the store behind them. The items are requested with the fixture's owner
// object, which outlives the window.
class AdvancedControlsTest : public ::testing::Test {
protected:
    AdvancedControlsTest() {
        // Qt Quick picks its renderer when the first window needs one, so the variable has to be
        // set before that; the software renderer needs no GPU.
        qputenv("QT_QUICK_BACKEND", "software");
        for (auto scope : {Corlen::Settings::User, Corlen::Settings::Application, Corlen::Settings::Proxy})
            Corlen::Settings::setPath(scope, dir.path());
        // A static that tests overwrite. It is saved here and put back in the destructor, so a
        // changed value doesn't reach tests that run later in the process.
        savedDmUrl = Corlen::Settings::KDefaultDmUrl;
    }
    ~AdvancedControlsTest() override {
        window.reset();
        Corlen::Settings::KDefaultDmUrl = savedDmUrl;
        Utils::QObjectLanguageChange::Destroy();
    }

    QQuickItem* find(const char* name) { return PondrelTest::findItem(window->rootObject(), name); }
    // Clicks 6 pixels from the item's left edge at half its height: an item 20 high is hit at (6,
    // 10), then mapped to the scene, whose coordinates are those of the window.
    void click(QQuickItem* target) {
        QTest::mouseClick(window.get(), Qt::LeftButton, Qt::NoModifier,
                          target->mapToScene(QPointF(6, target->height() / 2)).toPoint());
    }
    // Types into the field, replacing its text, and ends the editing.
    void retype(QQuickItem* field, const char* text) {
        // Return is not pressed here but left to finish(), so a test can look at the state between
        // typing and the end of the editing. Select-all with Backspace clears the old text first,
        // and the characters then arrive one by one, so the field can turn down single ones.
        field->forceActiveFocus();
        QTest::keyClick(static_cast<QWindow*>(window.get()), Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(static_cast<QWindow*>(window.get()), Qt::Key_Backspace);
        for (char c : QByteArray(text)) QTest::keyClick(static_cast<QWindow*>(window.get()), c);
    }
    void finish() { QTest::keyClick(static_cast<QWindow*>(window.get()), Qt::Key_Return); }
    // Opens its own Settings object on each call, so the answer comes from the stored value and
    // not from the control's state.
    static QVariant stored(Corlen::Settings::SettingsType scope, const char* key) {
        return Corlen::Settings(scope).value(QLatin1String(key));
    }

    PondrelTest::ProgramQml program;
    QTemporaryDir dir;
    QString savedDmUrl;
    PondrelTest::CredentialsAccount account;
    AdvancedPageHandler handler{nullptr};
    QObject owner;
    std::unique_ptr<QML::Window> window;
};

TEST_F(AdvancedControlsTest, TheProxyChoiceUnlocksTheServersOfTheClientProxy) {
    // Stored before the item is requested, so that it starts from these values. Type 2 shows up
    // below as the checked client button; choosing the system proxy later stores 1.
    Corlen::Settings(Corlen::Settings::Proxy).setValue(QStringLiteral("proxy_settings/type"), 2);
    Corlen::Settings(Corlen::Settings::Proxy).setValue(QStringLiteral("proxy_settings/httpserver"), "10.0.0.1");
    // value(0) gives null for an empty list, and the cast gives null for another type of item, so
    // the one check below covers both cases.
    auto* proxy = qobject_cast<ProxySelectionItem*>(
        handler.getSectionContent(SettingsSectionType::Proxy, nullptr, &owner).value(0));
    ASSERT_TRUE(proxy);
    window = PondrelTest::showControl(dir, "SettingsProxySelection", proxy, 420, 300);
    ASSERT_TRUE(window);

    QQuickItem* note = find("restartNote");
    QQuickItem* client = find("clientProxyButton");
    QQuickItem* system = find("systemProxyButton");
    QQuickItem* server = find("serverField");
    ASSERT_TRUE(note && client && system && server && find("noProxyButton"));
    EXPECT_EQ(note->property("text").toString(), QStringLiteral("Restart this application for changes to take effect."));
    // Scene coordinates grow downwards, so a smaller y means that the note stands above the first
    // button.
    EXPECT_LT(note->mapToScene({0, 0}).y(), find("noProxyButton")->mapToScene({0, 0}).y());
    EXPECT_TRUE(client->property("checked").toBool());
    EXPECT_EQ(server->property("text").toString(), QStringLiteral("10.0.0.1"));
    for (const char* field : {"serverField", "portField", "secureServerField", "securePortField"})
        EXPECT_FALSE(find(field)->property("readOnly").toBool()) << field;

    // Attached after the window is up, so signals from loading the control aren't counted. The
    // number of signals is left open; the last one has to carry the final text.
    QSignalSpy serverChanged(proxy, &ProxySelectionItem::serverChanged);
    retype(server, "10.0.0.2");
    finish();
    EXPECT_EQ(stored(Corlen::Settings::Proxy, "proxy_settings/httpserver").toString(), QStringLiteral("10.0.0.2"));
    ASSERT_GE(serverChanged.count(), 1);
    EXPECT_EQ(serverChanged.last().at(0).toString(), QStringLiteral("10.0.0.2"));

    QQuickItem* port = find("portField");
    // The letter is turned down while typing and "80" remains. The editing isn't ended here, and
    // the next retype() clears the field, so the stored port is checked for 8080 only.
    retype(port, "80a");
    EXPECT_EQ(port->property("text").toString(), QStringLiteral("80"));
    retype(port, "8080");
    EXPECT_EQ(port->property("text").toString(), QStringLiteral("8080"));
    finish();
    EXPECT_EQ(stored(Corlen::Settings::Proxy, "proxy_settings/httpport").toString(), QStringLiteral("8080"));

    click(system);
    EXPECT_TRUE(system->property("checked").toBool());
    EXPECT_FALSE(client->property("checked").toBool());
    EXPECT_EQ(stored(Corlen::Settings::Proxy, "proxy_settings/type").toInt(), 1);
    // The four fields belong to the client proxy alone, so leaving that choice must lock them all
    // again.
    for (const char* field : {"serverField", "portField", "secureServerField", "securePortField"})
        EXPECT_TRUE(find(field)->property("readOnly").toBool()) << field;
}

TEST_F(AdvancedControlsTest, EditingTheUserNameEmptiesThePasswordAndEachFieldIsStoredWhenDone) {
    // Set before the section's items are requested, as is the empty value in the read-only test.
    Corlen::Settings::KDefaultDmUrl = QStringLiteral("local:");
    const QList<SettingsItem*> items =
        handler.getSectionContent(SettingsSectionType::Credentials, &account.session, &owner);
    SettingsCredentialItem* ldap = nullptr;
    // Picked by text id, so the test doesn't depend on the order of the items in the section.
    for (SettingsItem* item : items)
        if (item->getTextId() == Id::LDAPCredentials) ldap = qobject_cast<SettingsCredentialItem*>(item);
    ASSERT_TRUE(ldap);
    window = PondrelTest::showControl(dir, "SettingsCredentials", ldap, 420, 120);
    ASSERT_TRUE(window);
    QQuickItem* user = find("usernameField");
    QQuickItem* password = find("passwordField");
    ASSERT_TRUE(user && password);
    EXPECT_EQ(find("kindLabel")->property("text").toString(), QStringLiteral("Corporate Directory (LDAP)"));
    EXPECT_EQ(user->property("text").toString(), QStringLiteral("cn=ann"));
    EXPECT_TRUE(password->isVisible());
    EXPECT_EQ(password->property("echoMode").toInt(), 2);  // hidden input

    user->forceActiveFocus();
    // End moves the cursor behind the text, wherever focusing left it, so the typed letter turns
    // "cn=ann" into "cn=annx".
    QTest::keyClick(static_cast<QWindow*>(window.get()), Qt::Key_End);
    QTest::keyClick(static_cast<QWindow*>(window.get()), 'x');
    // The old user name without its password, before the editing ends.
    EXPECT_EQ(ldap->getPassword(), QString());
    // The two parts are stored at different moments: the first changed letter already empties the
    // stored password, while the stored name stays "cn=ann" until Return is pressed.
    EXPECT_EQ(account.storedEntry(Kind::Ldap).getUsername(), QStringLiteral("cn=ann"));
    EXPECT_EQ(account.storedEntry(Kind::Ldap).getPassword(), QString());
    finish();
    EXPECT_EQ(account.storedEntry(Kind::Ldap).getUsername(), QStringLiteral("cn=annx"));
    retype(password, "fresh");
    // Typing a password stores nothing by itself; the entry stays empty until the editing ends.
    EXPECT_EQ(account.storedEntry(Kind::Ldap).getPassword(), QString());
    finish();
    // Storing the password must keep the new name, so the entry ends up as "cn=annx" with "fresh".
    EXPECT_EQ(account.storedEntry(Kind::Ldap).getUsername(), QStringLiteral("cn=annx"));
    EXPECT_EQ(account.storedEntry(Kind::Ldap).getPassword(), QStringLiteral("fresh"));
}

TEST_F(AdvancedControlsTest, AReadOnlyKindShowsOnlyItsUserName) {
    Corlen::Settings::KDefaultDmUrl = QString();
    const QList<SettingsItem*> items =
        handler.getSectionContent(SettingsSectionType::Credentials, &account.session, &owner);
    SettingsCredentialItem* sip = nullptr;
    for (SettingsItem* item : items)
        if (item->getTextId() == Id::SIPCredentials) sip = qobject_cast<SettingsCredentialItem*>(item);
    // The cast gives null both when no item has the id and when it has another class, so the
    // window is opened only on a real credential item.
    ASSERT_TRUE(sip);
    window = PondrelTest::showControl(dir, "SettingsCredentials", sip, 420, 120);
    ASSERT_TRUE(window);
    EXPECT_EQ(find("kindLabel")->property("text").toString(), QStringLiteral("SIP"));
    EXPECT_EQ(find("usernameField")->property("text").toString(), QStringLiteral("sip-ann"));
    EXPECT_TRUE(find("usernameField")->property("readOnly").toBool());
    // The password field is hidden, not left out: the item is still found in the tree, and only
    // its visibility tells the read-only kind apart.
    EXPECT_FALSE(find("passwordField")->isVisible());
}

}  // namespace
