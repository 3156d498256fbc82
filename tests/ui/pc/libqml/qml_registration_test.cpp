// The program's QML types under "Kelvane" 2.0, offscreen.
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/contact_list/icontact.h"
#include "tests/support/recording_call.h"
#include "platform/corlen/media_engine/call_base.h"
#include "tests/support/gui_application.h"
#include "tests/ui/pc/support/qml_text_window.h"
#include "ui/pc/Utils/shared_qml_engine.h"
#include "ui/pc/libqml/qml_registration.h"
#include "ui/pc/libqml/style.h"

namespace {

// In registration order; the first twelve are creatable.
const char* const kTypes[] = {
    "ToolTip", "Logger", "DragArea", "CenteredFlow", "QmlClipboardAdapter", "Video", "ViewShare",
    "ViewSharePyra", "Location", "FullScreenVideo", "FutureImage", "TextSelectionFocusItem",
    "QXmppLogger", "CommunicationsWindow", "CommsNotification", "CommunicationsWindowMenuActions",
    "ContactCard", "Call", "ChatModel", "ConfigXML", "QAbstractItemModel", "QMenu", "FileTransfer",
    "Message", "QmlHelper", "Action", "Presence", "GroupsModel", "MeshtideBase",
    "SecurityClassificationController", "CommunicationSession", "LoginWindow", "ChatRoomsModel",
    "CommsSessionParticipant", "MessageModel", "LeftPaneButtonsModel", "TimelineEntry",
    "TimelineEntryVoiceMail", "TimelineFilter", "FieldData", "ConnectorData", "Contact", "SubSession",
    "WebGroupsModel", "PresenceRulesHandler", "ScrapingObject", "windowInformation", "MenuBarHandler",
    "WindowContext", "MenuBarActionId", "MenuBarTextId", "MenuItem", "MenuModel", "ItemType",
    "SettingsPageType", "SettingsSectionType", "SettingsItemType", "SettingsItemTextId", "SettingsItem",
    "SettingsSection",
};
// Upper bound of the loop that makes objects: indexes 0 to 11, "ToolTip" to
// "TextSelectionFocusItem", while "QXmppLogger" at index 12 is the first one left out. A creatable
// type added to the front part of the table needs this raised with it, and the table's size check
// of 60 as well.
constexpr int kCreatable = 12;

// Every test runs SetUp anew, but Qt's registry of QML types belongs to the process and outlives
// the fixture. From the second test on, the registration here is therefore a repeated call, and
// tests may rely only on what holds after one call or several. Windows are locals of the tests, so
// they are gone before the engine helper, the style and the directory.
class QmlRegistrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The application object has to exist before any QML engine or Quick item is built, so
        // this stays the first step.
        TestSupport::EnsureGuiApplication();
        m_Engine = std::make_unique<Utils::SharedQmlEngineHelper>();
        m_Style = std::make_unique<QML::Style>();
        QML::Registration::registerQmlTypes();
    }
    // The error of a component made from QML text on the shared engine.
    static QString errorOf(const QByteArray& body) {
        // The engine is reached through a static getter, which lets this method be static although
        // the helper itself sits in m_Engine. SetUp must have run, as the imported module is
        // registered there.
        QQmlComponent component(Utils::SharedQmlEngineHelper::getSharedQmlEngine());
        component.setData("import QtQuick 2.0\nimport Kelvane 2.0\n" + body, QUrl("qrc:/test.qml"));
        // create() gives null when the text has errors, which the smart pointer accepts. An object
        // that does get made is deleted on return, before its component, and the error string is
        // then empty.
        std::unique_ptr<QObject> object(component.create());
        return component.errorString();
    }

    std::unique_ptr<Utils::SharedQmlEngineHelper> m_Engine;
    std::unique_ptr<QML::Style> m_Style;
    QTemporaryDir m_Dir;
};

// QML type names start with a capital: Qt refuses "windowInformation", and
// its registration, whose result nobody checks, leaves QML without it.
bool refusedByQt(const char* name) { return qstrcmp(name, "windowInformation") == 0; }

// Ids are looked up by name, module and version; qmlTypeId answers -1 for a name that isn't
// registered. Comparing the ids before and after another registration shows that no name moved to
// a new one.
TEST_F(QmlRegistrationTest, SixtyTypesAreRegisteredInOrderAndASecondCallRegistersNothing) {
    ASSERT_EQ(std::size(kTypes), 60u);
    QList<int> ids;
    for (const char* name : kTypes) {
        SCOPED_TRACE(name);
        const int id = qmlTypeId("Kelvane", 2, 0, name);
        // The refused name has to stay unknown and is kept out of the list. With it the list holds
        // 59 ids, and the order check compares "ScrapingObject" directly with "MenuBarHandler".
        if (refusedByQt(name)) {
            EXPECT_EQ(id, -1);
            continue;
        }
        EXPECT_GE(id, 0);
        ids << id;
    }
    // Registration order shows in ascending ids.
    for (int i = 1; i < ids.size(); ++i) EXPECT_LT(ids[i - 1], ids[i]) << i;
    // The counter rises with each call, even one that adds no type. Its starting value depends on
    // how many fixtures ran earlier in this process, so only the difference of 1 can be checked.
    const int calls = QML::Registration::registrationCount();
    QML::Registration::registerQmlTypes();
    EXPECT_EQ(QML::Registration::registrationCount(), calls + 1);
    QList<int> again;
    for (const char* name : kTypes)
        if (!refusedByQt(name)) again << qmlTypeId("Kelvane", 2, 0, name);
    EXPECT_EQ(again, ids);
}

// The object is made as the value of a QtObject property instead of as a child item, because that
// also takes types that aren't visual.
TEST_F(QmlRegistrationTest, EachCreatableTypeIsMadeInsideAWindow) {
    for (int i = 0; i < kCreatable; ++i) {
        SCOPED_TRACE(kTypes[i]);
        const QByteArray qml = QByteArray("import QtQuick 2.0\nimport Kelvane 2.0\n"
                                          "Item { width: 10; height: 10\n  property QtObject made: ") +
                               kTypes[i] + " { objectName: 'made' }\n}\n";
        // Names from Made0.qml to Made11.qml keep the twelve texts apart, since all passes share
        // one directory.
        auto window = PondrelTest::loadQmlText(m_Dir, QStringLiteral("Made%1.qml").arg(i), qml);
        // A fatal check inside the loop ends the whole test, so the types after the first failing
        // one are not tried; the trace names the one that failed.
        ASSERT_TRUE(window);
        auto* made = QQmlProperty::read(window->rootObject(), QStringLiteral("made")).value<QObject*>();
        ASSERT_TRUE(made);
        // The name is set by the QML text, so reading it back shows that this is the object the
        // text described.
        EXPECT_EQ(made->objectName(), QStringLiteral("made"));
    }
}

TEST_F(QmlRegistrationTest, UncreatableTypesRefuseWithTheirReason) {
    // The reason can't be put together from the type name. "CommsNotification" answers with
    // "CommunicationNotification", and "MenuBarActionId" with "ActionId helper object", so both
    // columns are spelled out.
    const struct {
        const char* name;
        const char* reason;
    } cases[] = {
        {"Call", "Call cannot be created from QML"},
        {"CommsNotification", "CommunicationNotification cannot be created from QML"},
        {"MenuBarHandler", "MenuBarHandler object cannot be created from QML"},
        {"MenuBarActionId", "ActionId helper object cannot be created from QML"},
        {"MenuBarTextId", "TextId helper object cannot be created from QML"},
        {"WindowContext", "WindowContext cannot be created from QML"},
        {"QAbstractItemModel", "QAbstractItemModel cannot be created from QML"},
        {"MenuItem", "MenuItem cannot be created from QML"},
        {"MenuModel", "MenuModel cannot be created from QML"},
        {"ItemType", "ItemType cannot be created from QML"},
        {"SettingsPageType", "SettingsPageType cannot be created from QML"},
        {"SettingsSectionType", "SettingsSectionType cannot be created from QML"},
        {"SettingsItemType", "SettingsItemType cannot be created from QML"},
        {"SettingsItemTextId", "SettingsItemTextId cannot be created from QML"},
        {"SettingsItem", "SettingsItem cannot be created from QML"},
        {"SettingsSection", "SettingsSection cannot be created from QML"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // For "Call" the text becomes "Item { property QtObject made: Call {} }". If the type
        // could be made, the error would be empty and the check below would fail.
        const QString error = errorOf(QByteArray("Item { property QtObject made: ") + c.name + " {} }");
        // Only part of the string is compared, as Qt puts the URL and the line in front of the
        // reason.
        EXPECT_TRUE(error.contains(QLatin1String(c.reason))) << error.toStdString();
    }
}

// A type that can't be created still has its name in the module, and that is enough for QML to
// read its enumerators, as in Action.Call.
TEST_F(QmlRegistrationTest, EnumerationsReadThroughTheUncreatableTypes) {
    auto window = PondrelTest::loadQmlText(
        m_Dir, QStringLiteral("Enums.qml"),
        "import QtQuick 2.0\nimport Kelvane 2.0\nItem {\n"
        "  property int call: Action.Call\n"
        "  property int noTransfer: ConfigXML.NoCT\n"
        "  property int muteMic: CommunicationsWindowMenuActions.ActionMuteMic\n"
        "  property int contacts: LeftPaneButtonsModel.ContactsButton\n"
        "  property int jid: FieldData.JidField\n"
        "  property int separator: ItemType.ESeparator\n"
        "  property int myRoom: MenuBarActionId.EOpenMyRoom\n"
        "  property int signIn: MenuBarActionId.ESignIn\n"
        "  property int participants: MenuBarTextId.EParticipants\n"
        "  property int login: WindowContext.ELoginWindow\n"
        "  property int accepted: ConnectorData.Accepted\n"
        "  property int unanswered: SettingsItemTextId.CallForwardingWhenUnaswered\n"
        "  property int advanced: SettingsPageType.Advanced\n"
        "  property int cookies: SettingsSectionType.Cookies\n"
        "  property int rings: SettingsItemType.NumberOfRingsDropDown\n"
        "}\n");
    ASSERT_TRUE(window);
    const QObject* root = window->rootObject();
    // The first column names the properties declared in the QML text, not the enumerators: "jid"
    // carries FieldData.JidField and must read 12. The values are pinned, so an enumerator
    // inserted ahead of one of these, which shifts its number, shows up here.
    const struct {
        const char* property;
        int value;
    } cases[] = {{"call", 4}, {"noTransfer", 0}, {"muteMic", 1}, {"contacts", 0}, {"jid", 12},
                 {"separator", 2}, {"myRoom", 106}, {"signIn", 88}, {"participants", 169},
                 {"login", 16}, {"accepted", 1},
                 {"unanswered", 31}, {"advanced", 7}, {"cookies", 19}, {"rings", 24}};
    for (const auto& c : cases) EXPECT_EQ(root->property(c.property).toInt(), c.value) << c.property;
}

TEST_F(QmlRegistrationTest, ATypedPropertyTakesACallAndRefusesAContact) {
    // hasCall is a binding, so it is worked out again when the property changes; it starts false,
    // with the property null.
    auto window = PondrelTest::loadQmlText(m_Dir, QStringLiteral("Typed.qml"),
                                           "import QtQuick 2.0\nimport Kelvane 2.0\n"
                                           "Item { property Call call\n"
                                           "  property bool hasCall: call !== null }\n");
    ASSERT_TRUE(window);
    QObject* root = window->rootObject();
    TestSupport::RecordingCall call;
    Corlen::Contacts::IContact contact;
    // QQmlProperty is used because its write() tells whether the value was accepted.
    QQmlProperty property(root, QStringLiteral("call"));
    // Both objects are handed over as plain QObject pointers, so the property has to judge them by
    // their real class and not by the type of the variant.
    EXPECT_TRUE(property.write(QVariant::fromValue<QObject*>(&call)));
    EXPECT_EQ(property.read().value<QObject*>(), &call);
    EXPECT_TRUE(root->property("hasCall").toBool());
    EXPECT_FALSE(property.write(QVariant::fromValue<QObject*>(&contact)));
    // A refused write must leave the earlier call in place, not reset the property to null.
    EXPECT_EQ(property.read().value<QObject*>(), &call);
}

}  // namespace
