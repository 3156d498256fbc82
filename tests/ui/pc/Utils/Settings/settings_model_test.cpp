// The preferences model: which pages and sections exist, activation, removal
// of what empties, and the help of the focused item.
#include <QAbstractItemModelTester>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/configuration/config.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"
#include "tests/support/log_capture.h"
#include "tests/ui/pc/support/scripted_pages.h"
#include "ui/pc/Utils/Settings/settings_model.h"
#include "ui/pc/Utils/Settings/settings_page.h"
#include "ui/pc/Utils/Settings/settings_section.h"
#include "ui/pc/Utils/language_change.h"

namespace {

using namespace Utils::Settings;
using Config = Corlen::Configuration::Config;
using Corlen::Sessions::SessionManagerBase;
using Provider = PondrelTest::ScriptedPageContentProvider;

// The enum has to be registered with Qt's meta-object system, or QMetaEnum::fromType does not
// compile. A value without a key yields a null pointer and so an empty string, which shows up as a
// gap in the expected text.
template <typename Enum>
QString keyOf(Enum value) {
    return QString::fromLatin1(QMetaEnum::fromType<Enum>().valueToKey(value));
}

// "Page: Section, Section | Page: ..." in row order.
QString describe(const SettingsModel& model) {
    // The type is read from the row through role 2 and the sections come from getPage, so the text
    // also checks that rows and pages agree. A row whose type has no page would be dereferenced as
    // null. A page with two sections gives "Media: Audio, Video"; no rows give an empty string.
    QStringList pages;
    for (int row = 0; row < model.rowCount(); ++row) {
        const auto type =
            static_cast<SettingsPageType::Value>(model.data(model.index(row), 2).toInt());
        QStringList sections;
        for (SettingsSection* section : model.getPage(type)->sections())
            sections << keyOf(section->getType());
        pages << keyOf(type) + ": " + sections.join(", ");
    }
    return pages.join(" | ");
}

// The member order matters. m_Owner comes first and is destroyed last, so the sessions and
// configurations it owns outlive the model that was configured with them. The log and the scripted
// pages exist before the model is constructed and are still there while it is destroyed.
class SettingsModelTest : public ::testing::Test {
protected:
    SettingsModelTest() { TestSupport::EnsureGuiApplication(); }
    // The body runs before the members are destroyed, so the model still exists when the
    // language-change object goes.
    ~SettingsModelTest() override { Utils::QObjectLanguageChange::Destroy(); }

    // A session whose configuration turns these attributes on.
    SessionManagerBase* session(std::initializer_list<Config::Attribute> on) {
        // Both objects belong to m_Owner, so one test can configure the model repeatedly and the
        // earlier sessions stay valid until the fixture ends. Attributes that are not listed keep
        // the value of a fresh Config.
        auto* config = new Config(&m_Owner);
        for (Config::Attribute attribute : on) config->setValue(attribute, true);
        return new SessionManagerBase(QStringLiteral("user"), config, &m_Owner);
    }
    // Each call makes a new session with its own Config. Two calls therefore give different
    // managers that lead to the same eight pages, which the test of reconfiguring relies on.
    SessionManagerBase* fullSession() {
        return session({Config::ChatEnabled, Config::AudioEnabled, Config::VideoEnabled,
                        Config::CallSettingsEnabled, Config::CallFromPhoneEnabled,
                        Config::TestCallEnabled, Config::VoicemailEnabled,
                        Config::TeamTelephonyEnabled, Config::PresenceRulesEnabled,
                        Config::QueuesEnabled});
    }
    SettingsPage* page(SettingsPageType::Value type) const { return m_Model.getPage(type); }

    QObject m_Owner;
    Ovra::Test::LogCapture m_Log;
    PondrelTest::ScriptedPages m_Pages;
    // A plain QObject is enough, because the tests only compare its address.
    QObject m_ApiController;
    SettingsModel m_Model{&m_ApiController};
};

TEST_F(SettingsModelTest, PagesAndSectionsFollowTheSessionAndItsConfiguration) {
    // The layout of a session that turns nothing on. Compared with the one before login it adds
    // Notifications, ContactsAndCalendars and Credentials, which need a session but no attribute.
    const QString signedIn =
        "General: Language, Login, Notifications | Extensions: ContactsAndCalendars, "
        "ExtensionSettings, ManageExtensions | Advanced: Troubleshoot, Proxy, Credentials";
    // The cases run one after another on the same model, so each also checks that nothing of the
    // previous layout is left over. Audio is listed without AudioEnabled as soon as chat or video
    // is on, but TestCall is not: video with a test call gives "Media: Audio, Video".
    const struct {
        const char* name;
        bool withSession;
        bool withConfig;
        std::initializer_list<Config::Attribute> on;
        QString pages;
    } cases[] = {
        {"before login", false, false, {},
         "General: Language, Login | Extensions: ExtensionSettings, ManageExtensions | "
         "Advanced: Troubleshoot, Proxy"},
        {"everything off", true, true, {}, signedIn},
        {"no configuration", true, false, {}, signedIn},
        {"chat alone", true, true, {Config::ChatEnabled},
         "General: Language, Login, Notifications | Media: Audio | Extensions: "
         "ContactsAndCalendars, ExtensionSettings, ManageExtensions | Advanced: Troubleshoot, "
         "Proxy, Credentials"},
        {"a test call needs audio", true, true, {Config::VideoEnabled, Config::TestCallEnabled},
         "General: Language, Login, Notifications | Media: Audio, Video | Extensions: "
         "ContactsAndCalendars, ExtensionSettings, ManageExtensions | Advanced: Troubleshoot, "
         "Proxy, Credentials"},
        {"calls from the phone", true, true, {Config::CallFromPhoneEnabled},
         "General: Language, Login, Notifications | OutgoingCalls: OutgoingCalls | Extensions: "
         "ContactsAndCalendars, ExtensionSettings, ManageExtensions | Advanced: Troubleshoot, "
         "Proxy, Credentials"},
        {"queues alone", true, true, {Config::QueuesEnabled},
         "General: Language, Login, Notifications | Services: Queues | Extensions: "
         "ContactsAndCalendars, ExtensionSettings, ManageExtensions | Advanced: Troubleshoot, "
         "Proxy, Credentials"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SessionManagerBase* manager = nullptr;
        // Three inputs are told apart: no session at all, a session with a Config, and a session
        // whose Config is null. The last must give the same pages as a Config with nothing turned
        // on.
        if (c.withSession)
            manager = c.withConfig ? session(c.on)
                                   : new SessionManagerBase(QStringLiteral("u"), nullptr, &m_Owner);
        m_Model.configure(manager);
        EXPECT_EQ(describe(m_Model), c.pages);
    }

    // The model goes from the queues-only layout to all eight pages, so pages are also added
    // between ones that were already there.
    m_Model.configure(fullSession());
    EXPECT_EQ(describe(m_Model),
              "General: Language, Login, Notifications | Media: Audio, Video, TestCall | "
              "IncomingCalls: IncomingCalls | OutgoingCalls: OutgoingCalls | Voicemail: Voicemail "
              "| Services: TeamTelephony, PresenceRules, Queues | Extensions: "
              "ContactsAndCalendars, ExtensionSettings, ManageExtensions | Advanced: "
              "Troubleshoot, Proxy, Credentials");
    // Cookies was asked for and dropped empty.
    EXPECT_TRUE(m_Pages.of(SettingsPageType::Advanced)->asked.contains(SettingsSectionType::Cookies));
}

TEST_F(SettingsModelTest, OnlyTheExtensionsHandlerGetsTheApiController) {
    m_Model.configure(fullSession());
    // One handler for each page. Without this check the loop below would pass on an empty list.
    ASSERT_EQ(m_Pages.made().size(), 8);
    for (Provider* provider : m_Pages.made()) {
        SCOPED_TRACE(keyOf(provider->page).toStdString());
        // The other seven handlers must have been given null, not merely a different object.
        EXPECT_EQ(provider->apiController,
                  provider->page == SettingsPageType::Extensions ? &m_ApiController : nullptr);
    }
}

TEST_F(SettingsModelTest, RowsShowEachPagesTitleIconAndTypeUnderQtsFirstFourRoles) {
    // The roles start at 0 and not at Qt::UserRole, so they share their numbers with Qt's display,
    // decoration, edit and tool tip roles. Comparing the whole hash also catches an additional
    // role.
    EXPECT_EQ(m_Model.roleNames(), (QHash<int, QByteArray>{
                                       {0, "title"}, {1, "iconBase"}, {2, "type"}, {3, "active"}}));
    m_Model.configure(fullSession());
    // The order of this table is the order of the rows and also that of the SettingsPageType
    // values, because the loop uses one number for all three.
    const struct {
        const char* title;
        const char* icon;
        const char* help;
    } rows[] = {{"General", "general", "general"},
                {"Media", "media", "media"},
                {"Incoming Calls", "incomingcalls", "incomingcalls"},
                {"Outgoing Calls", "outgoingcalls", "outgoingcalls"},
                {"Voicemail", "voicemail", "voicemail"},
                {"Services", "services", "services"},
                {"Extensions", "extensions", "extensions"},
                {"Advanced", "advanced", "advanced"}};
    ASSERT_EQ(m_Model.rowCount(), 8);
    // Row and page type are the same number only while all eight pages are shown. Once a page is
    // missing, the rows behind it move up and keep their types.
    for (int row = 0; row < 8; ++row) {
        SCOPED_TRACE(row);
        const QModelIndex index = m_Model.index(row);
        EXPECT_EQ(m_Model.data(index, 0).toString(), QLatin1String(rows[row].title));
        EXPECT_EQ(m_Model.data(index, 1).toString(),
                  QStringLiteral("qrc:/windows/MainWindow/settings_") + rows[row].icon);
        EXPECT_EQ(m_Model.data(index, 2).toInt(), row);
        // Configuring alone makes no page active.
        EXPECT_FALSE(m_Model.data(index, 3).toBool());
        SettingsPage* shown = page(static_cast<SettingsPageType::Value>(row));
        EXPECT_EQ(shown->getHelpContext(), QLatin1String(rows[row].help));
        // The properties are read by name through the meta-object, the way QML sees them, and must
        // agree with what the model's roles return.
        EXPECT_EQ(shown->property("title").toString(), QLatin1String(rows[row].title));
        EXPECT_EQ(shown->property("iconBase").toString(), m_Model.data(index, 1).toString());
    }

    // The counts below are exact, so whatever was logged while configuring has to go first.
    m_Log.clear();
    // The row is valid but role 5 is not one of the four: the answer is an invalid variant and one
    // logged assertion.
    EXPECT_FALSE(m_Model.data(m_Model.index(0), 5).isValid());
    EXPECT_EQ(m_Log.count("false failed"), 1u);
    // With eight rows the last is 7, so index(8) already comes back as an invalid index with row
    // -1. It therefore logs the same line as the default QModelIndex below, which makes two.
    EXPECT_FALSE(m_Model.data(m_Model.index(8), 0).isValid());
    EXPECT_FALSE(m_Model.data(QModelIndex(), 0).isValid());
    EXPECT_EQ(m_Log.count("trying to access invalid item, valid: false, index: -1"), 2u);
}

TEST_F(SettingsModelTest, ActivationRemembersThePageAndTellsTheHandlers) {
    // Without a session there is no Media page, which the first activation needs.
    m_Model.configure(nullptr);
    QSignalSpy changed(&m_Model, &SettingsModel::activePageChanged);

    // Asking for a page that is not shown still emits the signal, with null, and leaves no page
    // active. No handler hears true, not even for the requested type.
    m_Model.activatePage(SettingsPageType::Media, SettingsSectionType::Audio);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QObject*>(), nullptr);
    EXPECT_EQ(m_Model.getActivePage(), nullptr);
    for (Provider* provider : m_Pages.made()) EXPECT_EQ(provider->activations, QList<bool>{false});

    m_Model.activatePage(SettingsPageType::General);
    // The repeated activation is silent: the count only goes from 1 to 2, and General's handler
    // hears a single true after the false from the Media attempt.
    m_Model.activatePage(SettingsPageType::General);
    ASSERT_EQ(changed.count(), 2);
    EXPECT_EQ(m_Model.getActivePage(), page(SettingsPageType::General));
    EXPECT_EQ(m_Model.property("activePage").value<QObject*>(), page(SettingsPageType::General));
    EXPECT_EQ(m_Pages.of(SettingsPageType::General)->activations, (QList<bool>{false, true}));

    // The view closes: every handler hears false, General stays remembered.
    m_Model.activatePage(SettingsPageType::Invalid);
    ASSERT_EQ(changed.count(), 3);
    EXPECT_EQ(changed.at(2).at(0).value<QObject*>(), nullptr);
    // The active role still marks General although the signal carried null. Signal and handlers
    // follow what is visible, while the role and getActivePage follow what is remembered.
    EXPECT_TRUE(m_Model.data(m_Model.index(0), 3).toBool());
    EXPECT_EQ(m_Model.getActivePage(), page(SettingsPageType::General));
    for (Provider* provider : m_Pages.made()) EXPECT_FALSE(provider->activations.last());
    // General is still the remembered page here, yet its handler must hear true again. Comparing
    // with the remembered page alone would swallow this activation after the view was closed.
    m_Model.activatePage(SettingsPageType::General);
    EXPECT_TRUE(m_Pages.of(SettingsPageType::General)->activations.last());

    // The return to General was the fourth signal, and the unknown value adds none. It is refused
    // with a log line and does not disturb the active page, unlike Invalid, which is a legitimate
    // request.
    m_Model.activatePage(static_cast<SettingsPageType::Value>(99));
    EXPECT_EQ(changed.count(), 4);
    EXPECT_EQ(m_Model.getActivePage(), page(SettingsPageType::General));
    EXPECT_TRUE(m_Log.contains(
        "trying to activate unknown page: Utils::Settings::SettingsPageType::Value(99)"));
}

// The forwarding switch of the incoming-calls section, with the busy
// forwarding twice: nested under a column, and as a later direct child.
QList<Provider::Item*> forwardingSection(Provider& provider, SettingsSectionType::Value section,
                                         QObject* parent) {
    using Item = Provider::Item;
    using Id = SettingsItemTextId;
    // The test installs this function in each provider, so it is also asked for sections of other
    // pages and answers those with no items.
    if (section != SettingsSectionType::IncomingCalls) return {};
    auto* dnd = new Item(SettingsItemType::Switch, &provider, Id::DoNotDisturb, parent);
    // The QObject parents follow the nesting, so deleting the switch also deletes the column and
    // both fields. The two fields share one text id, and only their object names tell them apart.
    auto* forwarding = new Item(SettingsItemType::SwitchWithColumn, &provider, Id::CallForwarding, parent);
    auto* column = new Item(SettingsItemType::Column, &provider, Id::None, forwarding);
    auto* nested = new Item(SettingsItemType::InputField, &provider, Id::CallForwardingWhenBusy, column);
    auto* later = new Item(SettingsItemType::InputField, &provider, Id::CallForwardingWhenBusy, forwarding);
    nested->setObjectName(QStringLiteral("nested"));
    later->setObjectName(QStringLiteral("later"));
    // The order of these calls is what the test depends on. The column is the first child and
    // holds the nested field, so a search that goes down into each child before the next one meets
    // "nested" before "later".
    column->addChildItem(nested);
    forwarding->addChildItem(column);
    forwarding->addChildItem(later);
    // Only the top level is returned; the fields are reached through the switch's child items.
    return {dnd, forwarding};
}

TEST_F(SettingsModelTest, ASectionIsActivatedAfterTenMillisecondsThenItsItemOnce) {
    // The hook has to be in place before configure, which has the handlers supply their content.
    m_Pages.setup = [](Provider& provider) { provider.content = forwardingSection; };
    m_Model.configure(fullSession());
    SettingsPage* incoming = page(SettingsPageType::IncomingCalls);
    ASSERT_NE(incoming, nullptr);
    // value(0) gives null for an empty list where first() would not be allowed, so the next line
    // can fail cleanly.
    SettingsSection* section = incoming->sections().value(0);
    ASSERT_NE(section, nullptr);
    auto* nested = section->findChild<SettingsItem*>(QStringLiteral("nested"));
    auto* later = section->findChild<SettingsItem*>(QStringLiteral("later"));
    ASSERT_TRUE(nested && later);

    QStringList order;
    // Stays below the limit checked later if the section is never activated.
    qint64 sectionAfterMs = -1;
    QElapsedTimer clock;
    QObject::connect(section, &SettingsSection::activated, [&] {
        order << "section";
        sectionAfterMs = clock.elapsed();
    });
    QObject::connect(nested, &SettingsItem::activated, [&order] { order << "nested"; });
    QObject::connect(later, &SettingsItem::activated, [&order] { order << "later"; });

    clock.start();
    m_Model.activatePage(SettingsPageType::IncomingCalls, SettingsSectionType::IncomingCalls,
                         SettingsItemTextId::CallForwardingWhenBusy);
    // Nothing may happen inside the call itself; both activations come from the event loop.
    EXPECT_TRUE(order.isEmpty());
    ASSERT_TRUE(TestSupport::spinUntil([&order] { return order.size() == 2; }));
    // The section comes first, then one item. "later" has the requested id too but is not
    // activated, because the first match ends the search.
    EXPECT_EQ(order, (QStringList{"section", "nested"}));
    // Qt lets a coarse timer fire up to 5 % early.
    EXPECT_GE(sectionAfterMs, 9);

    // The signal is emitted by hand to show that the wish for an item was used up: the section is
    // recorded again, but "nested" does not follow. A connection that stayed in place would
    // activate the field each time.
    emit section->activated();
    TestSupport::spinFor(20);
    EXPECT_EQ(order, (QStringList{"section", "nested", "section"}));

    // Without an item only the section is activated; a section the page
    // lacks is not.
    order.clear();
    m_Model.activatePage(SettingsPageType::IncomingCalls, SettingsSectionType::IncomingCalls,
                         SettingsItemTextId::None);
    // This call comes before the delay of the previous one has passed. It finds no Voicemail
    // section on the page, activates nothing, and does not cancel the pending activation either.
    m_Model.activatePage(SettingsPageType::IncomingCalls, SettingsSectionType::Voicemail,
                         SettingsItemTextId::CallForwardingWhenBusy);
    // Well over the 10 ms delay, so a second or unwanted activation would have been recorded by
    // now.
    TestSupport::spinFor(40);
    EXPECT_EQ(order, QStringList{"section"});
    // A missing section does not undo the choice of the page.
    EXPECT_EQ(m_Model.getActivePage(), incoming);
}

TEST_F(SettingsModelTest, AnEmptiedPageLeavesAfterGeneralBecameActive) {
    m_Model.configure(fullSession());
    // Checks the model's consistency whenever it signals a change, so a removal with wrong rows or
    // missing begin and end calls is noticed.
    QAbstractItemModelTester tester(&m_Model);
    // The page about to vanish has to be the active one, or the model would have no reason to
    // switch to General.
    m_Model.activatePage(SettingsPageType::Voicemail);
    SettingsPage* voicemail = page(SettingsPageType::Voicemail);
    ASSERT_EQ(voicemail->sections().size(), 1);
    SettingsSection* section = voicemail->sections().first();
    // The pointers become null when the objects are deleted, so they can be checked after the raw
    // ones have become unusable.
    QPointer<QObject> watchedSection = section;
    QPointer<QObject> watchedPage = voicemail;

    QSignalSpy sections(voicemail, &SettingsPage::sectionsChanged);
    QStringList order;
    // The slot uses the old page, so that page must still exist when the signal is emitted. The
    // text added for an empty page records that the section had already left by then.
    QObject::connect(&m_Model, &SettingsModel::activePageChanged, [&order, voicemail](QObject* shown) {
        order << "active " + keyOf(qobject_cast<SettingsPage*>(shown)->getType()) +
                     (voicemail->isEmpty() ? " after the section left" : "");
    });
    // The signal before the removal is watched, because the active page has to change before the
    // row starts to go and not just before it is gone.
    QObject::connect(&m_Model, &QAbstractItemModel::rowsAboutToBeRemoved,
                     [&order](const QModelIndex&, int first, int last) {
                         order << QStringLiteral("remove %1-%2").arg(first).arg(last);
                     });
    // Deleting the item sets off the whole chain: the section is empty and leaves its page, the
    // page is empty and leaves the model, and General takes over in between.
    delete section->items().first();

    EXPECT_EQ(sections.count(), 1);
    // General, Media, IncomingCalls and OutgoingCalls take rows 0 to 3, so Voicemail is row 4 and
    // only that row is removed.
    EXPECT_EQ(order, (QStringList{"active General after the section left", "remove 4-4"}));
    EXPECT_EQ(describe(m_Model).count(QLatin1String("Voicemail")), 0);
    EXPECT_EQ(m_Model.rowCount(), 7);
    // Carries out pending deleteLater calls at once, without a turn of the event loop. Afterwards
    // neither the section nor the page may be left.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(watchedSection.isNull());
    EXPECT_TRUE(watchedPage.isNull());
}

TEST_F(SettingsModelTest, ConfiguringWhileAPageIsShownResetsOnceAndShowsTheNewPage) {
    m_Model.configure(fullSession());
    QAbstractItemModelTester tester(&m_Model);
    m_Model.activatePage(SettingsPageType::IncomingCalls);
    // A QPointer, because configure deletes the old pages and a raw pointer could not tell.
    QPointer<QObject> before = m_Model.getActivePage();
    QSignalSpy reset(&m_Model, &QAbstractItemModel::modelReset);
    QSignalSpy changed(&m_Model, &SettingsModel::activePageChanged);

    m_Model.configure(fullSession());
    // The pages are exchanged in a single reset, not row by row, and the old page is already gone
    // when configure returns.
    EXPECT_EQ(reset.count(), 1);
    EXPECT_TRUE(before.isNull());
    // The page type survives although the page object does not. Views hear once, with the new
    // object of the same type, and never see a null in between.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).value<QObject*>(), page(SettingsPageType::IncomingCalls));
    EXPECT_EQ(m_Model.getActivePage(), page(SettingsPageType::IncomingCalls));

    // A sign-out drops the page: General is shown instead.
    m_Model.configure(nullptr);
    // The layout without a session has no IncomingCalls page, so the remembered type cannot be
    // found again.
    EXPECT_EQ(m_Model.getActivePage(), page(SettingsPageType::General));
}

// The help context depends on the application's focus object, so these tests need a real window
// with a focused item in addition to the model.
class SettingsHelpTest : public SettingsModelTest {
protected:
    // Offscreen windows render without OpenGL.
    SettingsHelpTest() { qputenv("QT_QUICK_BACKEND", "software"); }

    // A window whose focus is on a text input two items deep.
    std::unique_ptr<QQuickWindow> focusedWindow(int settingsTextId) {
        // The component may go at the end of this method, since the window it created lives on
        // without it. The number passed in becomes the settingsTextId property that the search for
        // help reads from the focused item.
        auto component = std::make_unique<QQmlComponent>(&m_Engine);
        component->setData(QStringLiteral("import QtQuick 2.0\nimport QtQuick.Window 2.2\n"
                                          "Window { width: 100; height: 100; visible: true\n"
                                          "  Item { Item { TextInput { objectName: \"field\"\n"
                                          "    property int settingsTextId: %1\n"
                                          "    width: 50; height: 20; focus: true } } } }\n")
                               .arg(settingsTextId)
                               .toUtf8(),
                           QUrl(QStringLiteral("qrc:/help.qml")));
        std::unique_ptr<QQuickWindow> window(qobject_cast<QQuickWindow*>(component->create()));
        // A fatal assertion cannot be used in a method that returns a value, so a failure is
        // recorded here and null is returned for the caller to check.
        EXPECT_TRUE(window) << component->errorString().toStdString();
        if (!window) return window;
        window->requestActivate();
        
        // Windows are activated asynchronously, and the application has no focus object until
        // then. Asking for the help earlier would only find the page's own.
        EXPECT_TRUE(TestSupport::spinUntil([] {
            return QGuiApplication::focusObject() &&
                   QGuiApplication::focusObject()->objectName() == QLatin1String("field");
        }));
        return window;
    }

    // The tests keep their windows in local variables, so these are destroyed before the engine.
    QQmlEngine m_Engine;
};

TEST_F(SettingsHelpTest, TheFocusedItemNamesTheHelpElseThePage) {
    m_Model.configure(fullSession());
    SettingsPage* incoming = page(SettingsPageType::IncomingCalls);
    {
        // Each window lives in its own block, so it and its focus are gone before the next one
        // opens.
        auto window = focusedWindow(SettingsItemTextId::CallForwardingWhenBusy);
        ASSERT_TRUE(window);
        EXPECT_EQ(incoming->getHelpContext(), QStringLiteral("callForwarding"));
        // The search only goes upwards. Starting from the text input's parent it never sees the id
        // on the input itself and ends without a result.
        EXPECT_EQ(incoming->findFocusItemSettingsTextId(QGuiApplication::focusObject()->parent()),
                  SettingsItemTextId::Invalid);
    }
    {
        // Languages has no help of its own: the page's is given.
        auto window = focusedWindow(SettingsItemTextId::Languages);
        ASSERT_TRUE(window);
        m_Log.clear();
        EXPECT_EQ(incoming->getHelpContext(), QStringLiteral("incomingcalls"));
        // An item known to have no help is a normal case and must not be logged as a failed
        // assertion.
        EXPECT_EQ(m_Log.count("false failed"), 0u);
    }
    {
        // Outside any item control the walk ends at the root.
        auto window = focusedWindow(-1);
        ASSERT_TRUE(window);
        m_Log.clear();
        EXPECT_EQ(incoming->getHelpContext(), QStringLiteral("incomingcalls"));
        // The walk ends when it reaches a null parent, which is logged once.
        EXPECT_EQ(m_Log.count("object is NULL, returning "
                              "Utils::Settings::SettingsItemTextId::Value(Invalid)"),
                  1u);
        // One line for each level of the walk.
        size_t levels = 0;
        // The test counts the same parents on its own, starting with the focus object. The text
        // input and the two items around it already make three.
        for (QObject* at = QGuiApplication::focusObject(); at; at = at->parent()) ++levels;
        EXPECT_GE(levels, 3u);
        // Both halves of the message are counted, so each level must have logged the complete
        // line.
        EXPECT_EQ(m_Log.count("wasn't able to find settingsTextId from "), levels);
        EXPECT_EQ(m_Log.count(" or any of it's parents"), levels);
    }

    m_Log.clear();
    EXPECT_EQ(incoming->getHelpContextForItem(SettingsItemTextId::ClearAllCookies), QString());
    // Both ids give an empty string, but only ClearAllCookies is unknown to the lookup and logs.
    // The count is still 1 after Languages, which is known and simply has no help.
    EXPECT_EQ(m_Log.count("false failed"), 1u);
    EXPECT_EQ(incoming->getHelpContextForItem(SettingsItemTextId::Languages), QString());
    EXPECT_EQ(m_Log.count("false failed"), 1u);
    // Several ids can share one help page: the unanswered forwarding here leads to the same
    // "callForwarding" as the busy forwarding above. The ids are passed directly, so no window or
    // focus is involved.
    const struct {
        SettingsItemTextId::Value id;
        const char* help;
    } table[] = {{SettingsItemTextId::DoNotDisturb, "doNotDisturb"},
                 {SettingsItemTextId::CallForwardingWhenUnaswered, "callForwarding"},
                 {SettingsItemTextId::SimultaneousRingDetail, "simultaneousRingPersonal"},
                 {SettingsItemTextId::RemoteOfficeNumber, "remoteOffice"},
                 {SettingsItemTextId::CallWaiting, "callWaiting"},
                 {SettingsItemTextId::VantrelAnywhereLocation, "vantrelAnywhere"},
                 {SettingsItemTextId::AutomaticCallback, "automaticCallback"},
                 {SettingsItemTextId::HighlightCallServicesLinkText, "highlightToCall"},
                 {SettingsItemTextId::HideNumber, "hideNumber"},
                 {SettingsItemTextId::AnonymousCallRejection, "anonymousCallRejection"}};
    for (const auto& row : table)
        EXPECT_EQ(incoming->getHelpContextForItem(row.id), QLatin1String(row.help)) << row.help;
}

}  // namespace
