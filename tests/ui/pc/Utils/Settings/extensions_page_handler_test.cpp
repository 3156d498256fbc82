// The Extensions page: which sections it fills, the extension rules it
// stores, and the installed connectors of the API provider's model.
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/api_provider/connector_data.h"
#include "platform/corlen/api_provider/controller.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/settings.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"
#include "tests/support/log_capture.h"
#include "tests/support/staged_connector.h"
#include "ui/pc/Utils/Settings/PageContentProviders/extensions/extensions_page_handler.h"
#include "ui/pc/Utils/Settings/settings_item.h"
#include "ui/pc/Utils/Settings/settings_model.h"
#include "ui/pc/Utils/Settings/settings_page.h"
#include "ui/pc/Utils/Settings/settings_section.h"
#include "ui/pc/Utils/language_change.h"

namespace {

using namespace Utils::Settings;
using Config = Corlen::Configuration::Config;
using Corlen::ApiProvider::ConnectorData;
using Id = SettingsItemTextId;
using Section = SettingsSectionType;

// The model role under which a row holds its connector. It has to match the role the page reads,
// or the installed connectors would not be listed.
constexpr int kConnectorRole = 349;

QStringList descriptions(const QList<SettingsItem*>& items) {
    QStringList texts;
    for (const SettingsItem* item : items) texts << item->getDescription();
    return texts;
}

// Gives the Extensions page a settings store in a temporary directory, a configuration and a
// connector model, then checks what the handler builds from them. Cases store settings or
// configuration values first and ask for a section afterwards, since these decide which items
// exist. Once built, the items stay tied to their sources: switches write to the settings and
// connector entries follow the model. The settings paths and the provided model are static state,
// set up in the constructor for each case.
class ExtensionsPageTest : public ::testing::Test {
protected:
    ExtensionsPageTest() {
        TestSupport::EnsureGuiApplication();
        // Both scopes are redirected before a case stores anything, so the cases neither read nor
        // change the user's real settings.
        for (auto scope : {Corlen::Settings::User, Corlen::Settings::Application})
            Corlen::Settings::setPath(scope, dir.path());
        Corlen::ApiProvider::Controller::provideModel(0, &model);
    }
    ~ExtensionsPageTest() override {
        // The model was provided through a static function and would stay registered after the
        // fixture. It has to be withdrawn here, because the model member is destroyed once this
        // body has finished.
        Corlen::ApiProvider::Controller::provideModel(0, nullptr);
        Utils::QObjectLanguageChange::Destroy();
    }
    static void store(Corlen::Settings::SettingsType scope, const char* key, const QVariant& value) {
        Corlen::Settings(scope).setValue(QLatin1String(key), value);
    }
    // Reads the application scope only. Values of the user scope, such as the Outlook search key,
    // have to be read directly.
    static QVariant stored(const char* key) {
        return Corlen::Settings(Corlen::Settings::Application).value(QLatin1String(key));
    }
    // A connector in a new row of the model.
    TestSupport::StagedConnectorData* install(const char* name, int state = ConnectorData::Accepted,
                                              bool connected = true) {
        auto* connector = new TestSupport::StagedConnectorData(QString::fromUtf8(name), "V", "D", "1.2", &owner);
        connector->setState(state);
        connector->setConnected(connected);
        auto* row = new QStandardItem;
        // Set before the row is appended, so that the connector is already there when the model
        // announces the new row.
        row->setData(QVariant::fromValue<QObject*>(connector), kConnectorRole);
        model.appendRow(row);
        return connector;
    }
    QList<SettingsItem*> content(Section::Value section, const Corlen::Sessions::SessionManagerBase* manager) {
        return handler.getSectionContent(section, manager, &owner);
    }

    QTemporaryDir dir;
    Ovra::Test::LogCapture log;
    QObject owner;
    QStandardItemModel model;
    Corlen::ApiProvider::Controller controller;
    Config config;
    Corlen::Sessions::SessionManagerBase session{QStringLiteral("ann"), &config};
    // Constructed before the constructor's body provides the model and sets the paths. Cases that
    // look at connectors therefore build a handler of their own afterwards.
    ExtensionsPageHandler handler{&controller, nullptr};
};

// Two gates are at work. A contacts switch needs its configuration attribute and a stored user
// key, and the calendar also needs presence. The extension sections appear when the application
// setting is "true", or when nothing is stored but the configuration enables the API provider; a
// stored "false" empties both without touching the contacts section.
TEST_F(ExtensionsPageTest, TheSectionsFollowTheSettingsAndTheConfiguration) {
    const struct {
        const char* name;
        bool signedIn;
        std::initializer_list<Config::Attribute> on;
        std::initializer_list<const char*> userKeys;
        const char* apiProviderEnabled;  // stored, or null
        QStringList contacts;
        QStringList extensionSettings;
        int manageItems;
    } cases[] = {
        {"extensions switched off", true, {Config::OutlookContactSearchEnabled}, {"settings/outlook_search_enabled"},
         "false", {"Enable Outlook contact search"}, {}, 0},
        {"before sign-in, nothing stored", false, {}, {}, nullptr, {}, {}, 0},
        {"search without its key", true, {Config::OutlookContactSearchEnabled, Config::ApiProviderEnabled}, {},
         nullptr, {}, {"Allow 3rd party extensions", "Auto-answer requests"}, 2},
        {"calendar without presence", true, {Config::OutlookCalendarEnabled}, {"settings/outlook_calendar_enabled"},
         "true", {}, {"Allow 3rd party extensions", "Auto-answer requests"}, 2},
        {"calendar with presence", true, {Config::OutlookCalendarEnabled, Config::PresenceEnabled},
         {"settings/outlook_calendar_enabled"}, "true", {"Enable Outlook calendar"},
         {"Allow 3rd party extensions", "Auto-answer requests"}, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Settings and configuration outlive a pass of the loop, so all of them are emptied;
        // otherwise a key from one case would make a switch appear in the next.
        Corlen::Settings(Corlen::Settings::User).clear();
        Corlen::Settings(Corlen::Settings::Application).clear();
        config.clear();
        for (Config::Attribute attribute : c.on) config.setValue(attribute, true);
        for (const char* key : c.userKeys) store(Corlen::Settings::User, key, true);
        if (c.apiProviderEnabled)
            store(Corlen::Settings::Application, "settings/api_provider_enabled", QString::fromUtf8(c.apiProviderEnabled));
        // A new handler for each case, built after its settings are stored, so nothing is carried
        // over from the case before.
        ExtensionsPageHandler page(&controller, nullptr);
        const auto* manager = c.signedIn ? &session : nullptr;
        // The contacts section is asked for only with a session, while the two extension sections
        // are also tried with a null one.
        if (c.signedIn) {
            const QList<SettingsItem*> contacts = page.getSectionContent(Section::ContactsAndCalendars, manager, &owner);
            EXPECT_EQ(descriptions(contacts), c.contacts);
            for (SettingsItem* item : contacts) EXPECT_TRUE(item->isOn());  // as stored
        }
        EXPECT_EQ(descriptions(page.getSectionContent(Section::ExtensionSettings, manager, &owner)),
                  c.extensionSettings);
        EXPECT_EQ(page.getSectionContent(Section::ManageExtensions, manager, &owner).size(), c.manageItems);
    }

    // Before sign-in, with nothing stored, the page has nothing to show.
    Corlen::Settings(Corlen::Settings::Application).clear();
    SettingsModel settings(&controller);
    settings.configure(nullptr);
    EXPECT_EQ(settings.getPage(SettingsPageType::Extensions), nullptr);

    // The search switch is bound to its key.
    store(Corlen::Settings::User, "settings/outlook_search_enabled", false);
    config.setValue(Config::OutlookContactSearchEnabled, true);
    // The last case's calendar attributes and user key are still in force, so the search switch is
    // expected ahead of the calendar one. value(0) gives null on an empty list, which the next
    // line catches.
    SettingsItem* search = content(Section::ContactsAndCalendars, &session).value(0);
    ASSERT_TRUE(search);
    EXPECT_FALSE(search->isOn());
    search->setOn(true);
    EXPECT_TRUE(Corlen::Settings(Corlen::Settings::User).value("settings/outlook_search_enabled").toBool());
    // Written past the switch, which must follow at once: the binding works in both directions.
    store(Corlen::Settings::User, "settings/outlook_search_enabled", false);
    EXPECT_FALSE(search->isOn());

    // Emptied so that the message found below can come only from asking for a section this page
    // does not fill.
    log.clear();
    EXPECT_TRUE(content(Section::Troubleshoot, &session).isEmpty());
    EXPECT_TRUE(log.contains("false failed. Returning from failed assertion with static return value"));
}

TEST_F(ExtensionsPageTest, TheExtensionRulesAreStoredAsChosen) {
    store(Corlen::Settings::Application, "settings/api_provider_enabled", true);
    // The comparison is case-sensitive, so "All" counts as not allowing every extension. Showing
    // the item must not rewrite the stored text either; it changes only when the switch is used.
    store(Corlen::Settings::Application, "settings/api_provider_allow_connectors", "All");
    const QList<SettingsItem*> items = content(Section::ExtensionSettings, &session);
    ASSERT_EQ(items.size(), 2);
    SettingsItem* allow = items[0];
    SettingsItem* autoAnswer = items[1];
    EXPECT_FALSE(allow->isOn());  // only exactly "all"
    EXPECT_EQ(stored("settings/api_provider_allow_connectors").toString(), QStringLiteral("All"));
    allow->setOn(true);
    EXPECT_EQ(stored("settings/api_provider_allow_connectors").toString(), QStringLiteral("all"));
    allow->setOn(false);
    // Off is stored as a value of its own, not by removing the key.
    EXPECT_EQ(stored("settings/api_provider_allow_connectors").toString(), QStringLiteral("first-party"));

    EXPECT_FALSE(autoAnswer->isOn());
    autoAnswer->setOn(true);
    EXPECT_TRUE(stored("settings/api_connection_no_confirmation").toBool());
    ASSERT_EQ(autoAnswer->childItems().size(), 1);
    SettingsItem* answers = autoAnswer->childItems()[0];
    EXPECT_EQ(answers->getType(), SettingsItemType::RadioButtonGroup);
    ASSERT_EQ(descriptions(answers->childItems()), (QStringList{"Always accept", "Always decline"}));
    SettingsItem* accept = answers->childItems()[0];
    SettingsItem* decline = answers->childItems()[1];
    // Nothing is stored for this choice yet, so accepting is the default.
    EXPECT_TRUE(accept->isOn());
    EXPECT_FALSE(decline->isOn());

    int writes = 0;
    // The notifier outlives the case: the connection goes with this scope.
    QObject scope;
    QObject::connect(Corlen::Settings::getNotifier(), &Corlen::SettingsNotifier::settingsChanged,
                     &scope, [&writes](Corlen::Settings::SettingsType, QString key, QVariant) {
                         // The comparison is evaluated before the addition, so a change of the
                         // watched key adds one and a change of another key adds nothing.
                         writes += key == QLatin1String("settings/api_connection_accept_by_default");
                     });
    // The radio group unsets the other choice.
    decline->setOn(true);
    accept->setOn(false);
    // Choosing one radio button switches two items, yet it must count as a single change of the
    // key. If the item being unset announced a change as well, the count would be 2 here and 4 at
    // the end.
    EXPECT_EQ(writes, 1);
    EXPECT_FALSE(stored("settings/api_connection_accept_by_default").toBool());
    accept->setOn(true);
    decline->setOn(false);
    EXPECT_EQ(writes, 2);
    EXPECT_TRUE(stored("settings/api_connection_accept_by_default").toBool());
}

// The section is built while the model is still empty, so the entries checked here come from rows
// added later. The help text changes with the list: one wording without connectors, another as
// soon as there is one.
TEST_F(ExtensionsPageTest, ConnectorsAreListedAcceptedAndFollowed) {
    store(Corlen::Settings::Application, "settings/api_provider_enabled", true);
    ExtensionsPageHandler page(&controller, nullptr);
    const QList<SettingsItem*> items = page.getSectionContent(Section::ManageExtensions, &session, &owner);
    ASSERT_EQ(items.size(), 2);
    SettingsItem* help = items[0];
    SettingsItem* column = items[1];
    EXPECT_EQ(help->getType(), SettingsItemType::Label);
    EXPECT_EQ(help->getDescription(), QStringLiteral("You have no extensions installed."));
    EXPECT_EQ(column->getType(), SettingsItemType::Column);
    EXPECT_TRUE(column->childItems().isEmpty());

    TestSupport::StagedConnectorData* connector = install("Notes");
    // A row without a connector is skipped.
    auto* empty = new QStandardItem;
    // The role holds a plain QObject, so the page has to check the type of what it finds and not
    // merely that it is not null.
    empty->setData(QVariant::fromValue<QObject*>(&owner), kConnectorRole);
    model.appendRow(empty);
    ASSERT_EQ(column->childItems().size(), 1);
    EXPECT_EQ(help->getDescription(), QStringLiteral("Restart this application for changes to take effect."));
    SettingsItem* entry = column->childItems()[0];
    EXPECT_EQ(entry->getType(), SettingsItemType::SwitchWithColumn);
    EXPECT_EQ(entry->getDescription(), QStringLiteral("Notes"));
    EXPECT_EQ(page.getConnectorFromItem(*entry), connector);
    // The switch mirrors the connector's state: accepted is on, and switching it off sets the
    // connector to rejected.
    EXPECT_TRUE(entry->isOn());
    EXPECT_EQ(descriptions(entry->childItems()),
              (QStringList{"Connected: Yes", "Vendor Name: V", "Description: D", "Version: 1.2"}));

    entry->setOn(false);
    EXPECT_EQ(connector->getState(), ConnectorData::Rejected);
    connector->setConnected(false);
    connector->setState(ConnectorData::Accepted);
    // Created after the two setters and before announceChange(), so it counts only what the
    // announcement causes: one new text for the "Connected" line. The switch comes back on from
    // the same announcement.
    QSignalSpy connectedLine(entry->childItems()[0], &SettingsItem::descriptionChanged);
    connector->announceChange();
    ASSERT_EQ(connectedLine.count(), 1);
    EXPECT_EQ(connectedLine[0][0].toString(), QStringLiteral("Connected: No"));
    EXPECT_TRUE(entry->isOn());

    // A connector that goes takes its entry with it.
    QPointer<SettingsItem> gone = entry;
    QPointer<SettingsItem> label = entry->childItems()[0];
    delete connector;
    EXPECT_TRUE(gone.isNull());
    EXPECT_TRUE(label.isNull());
    EXPECT_TRUE(column->childItems().isEmpty());
    EXPECT_EQ(help->getDescription(), QStringLiteral("You have no extensions installed."));
}

// Extensions are enabled and the user is signed in, so the empty sections can be due only to the
// missing controller or model.
TEST_F(ExtensionsPageTest, WithoutAControllerOrModelNoConnectorsAreShown) {
    store(Corlen::Settings::Application, "settings/api_provider_enabled", true);
    // The handler accepts a QObject as its controller, so an object of another type has to be
    // treated as having none.
    QObject notAController;
    ExtensionsPageHandler withoutController(&notAController, nullptr);
    EXPECT_TRUE(withoutController.getSectionContent(Section::ManageExtensions, &session, &owner).isEmpty());
    // Withdrawn before the second handler is built, which gets a proper controller but finds no
    // model behind it.
    Corlen::ApiProvider::Controller::provideModel(0, nullptr);
    ExtensionsPageHandler withoutModel(&controller, nullptr);
    EXPECT_TRUE(withoutModel.getSectionContent(Section::ManageExtensions, &session, &owner).isEmpty());
}

}  // namespace
