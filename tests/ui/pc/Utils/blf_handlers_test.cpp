// The team-telephony helpers: the alert of ringing monitored lines and the
// transfer of a call dropped on a line, over the stand-in's contacts, calls
// and sound facility.
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "platform/corlen/contact_list/contacts.h"
#include "tests/support/recording_call.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/contact_list/monitored_contacts_model.h"
#include "platform/corlen/controllers/communication_session.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/media_engine/call_base.h"
#include "platform/corlen/media_engine/sound_facility.h"
#include "tests/support/recording_sounds.h"
#include "tests/support/session_requests.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/settings.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"
#include "tests/support/log_capture.h"
#include "tests/ui/pc/support/message_box_answerer.h"
#include "ui/pc/Dialogs/message_window.h"
#include "ui/pc/Utils/blf_call_alerting_handler.h"
#include "ui/pc/Utils/blf_contacts_drag_drop_handler.h"
#include "ui/pc/Utils/communication_session_ui_helper.h"

namespace {

using Corlen::Contacts::IContact;
using Corlen::Controllers::CommunicationSession;
using Corlen::MediaEngine::CallBasePtr;
using TestSupport::RecordingSound;
using PondrelTest::MessageBoxAnswerer;

// Monitored lines 1 and 2 (and a row without a core contact) with the
// alert's settings absent.
class BlfAlertTest : public ::testing::Test {
protected:
    BlfAlertTest() {
        TestSupport::EnsureGuiApplication();
        m_Engine->setSoundFacility(&m_Sounds);
        Corlen::Settings::setPath(Corlen::Settings::User, m_Dir.path());
        m_First = line(1);
        m_Second = line(2);
        m_Model.addObject(&m_NotAContact);
    }

    IContact* line(int id) {
        auto* contact = new IContact(&m_Model);
        contact->setId(id);
        m_Model.addContact(contact);
        return contact;
    }
    // The alert's sound; null before the handler made one.
    RecordingSound* alert() {
        const QList<RecordingSound*> sounds = m_Sounds.sounds();
        return sounds.isEmpty() ? nullptr : sounds.last();
    }
    int starts() { return alert() ? alert()->starts().size() : 0; }
    bool sounding() { return alert() && alert()->isPlaying(); }
    void ready() {
        m_Handler.initialize();
        m_Handler.preferencesChanged();
    }
    void setSetting(const char* key, bool value) {
        Corlen::Settings(Corlen::Settings::User).setValue(QLatin1String(key), value);
    }

    QTemporaryDir m_Dir;
    Ovra::Test::LogCapture m_Log;
    std::unique_ptr<Corlen::MediaEngine::MediaHandlerBase> m_Engine =
        std::make_unique<Corlen::MediaEngine::MediaHandlerBase>();
    TestSupport::RecordingSoundFacility m_Sounds;
    Corlen::Contacts::MonitoredContactsModel m_Model;
    QObject m_NotAContact;
    IContact* m_First;
    IContact* m_Second;
    Utils::BlfCallAlertHandler m_Handler{&m_Model, nullptr};
    QSignalSpy m_Alerts{&m_Handler, &Utils::BlfCallAlertHandler::blfAlert};
};

TEST_F(BlfAlertTest, InitializeWatchesEachLineOnceAndMakesOneRinger) {
    m_Handler.initialize();
    m_Handler.initialize();
    EXPECT_EQ(m_Log.count("Creating a new sound player object"), 1u);
    EXPECT_EQ(m_Sounds.sounds().size(), 1);
    m_First->setBlfState(IContact::BlfBusyInCall);
    EXPECT_EQ(m_Alerts.size(), 1) << "one connection per line";
    // A sender that is no core contact changes nothing.
    QMetaObject::invokeMethod(&m_Handler, "onBlfStateChanged");
    EXPECT_EQ(m_Alerts.size(), 1);
}

TEST_F(BlfAlertTest, ALineAddedLaterRingsLikeTheOthers) {
    ready();
    IContact* later = line(3);
    later->setBlfState(IContact::BlfIncomingCall);
    ASSERT_EQ(m_Alerts.size(), 1);
    EXPECT_TRUE(m_Alerts.last().at(0).toBool());
    EXPECT_EQ(starts(), 1);
}

TEST_F(BlfAlertTest, ARingingLineSoundsTheAlertOnceUntilItStops) {
    ready();
    EXPECT_TRUE(m_Log.contains("Play alert enabled: yes"));
    m_First->setBlfState(IContact::BlfIncomingCall);
    ASSERT_NE(alert(), nullptr);
    EXPECT_EQ(alert()->starts(), QList<bool>{false}) << "once, without loop";
    EXPECT_TRUE(m_Alerts.last().at(0).toBool());

    // A second line ringing while the alert sounds does not start it over.
    m_Second->setBlfState(IContact::BlfIncomingCall);
    EXPECT_EQ(starts(), 1);
    EXPECT_TRUE(m_Alerts.last().at(0).toBool());

    // One of the two stopping silences the alert; the window still hears of the other.
    m_First->setBlfState(IContact::BlfBusyInCall);
    EXPECT_FALSE(sounding());
    EXPECT_TRUE(m_Alerts.last().at(0).toBool());

    m_Second->setBlfState(IContact::BlfAvailable);
    EXPECT_FALSE(m_Alerts.last().at(0).toBool());
    EXPECT_EQ(m_Alerts.size(), 4);
}

TEST_F(BlfAlertTest, PreferencesTellTheRingerBeforeTheyAreRead) {
    m_Handler.initialize();
    std::vector<std::string> order;
    QObject::connect(&m_Handler, &Utils::BlfCallAlertHandler::blfSettingsChanged, [&] {
        order.push_back(m_Log.contains("Play alert enabled") ? "after" : "before");
    });
    m_Handler.preferencesChanged();
    EXPECT_EQ(order, std::vector<std::string>{"before"});
}

struct SettingsCase {
    const char* what;
    std::vector<std::pair<const char*, bool>> settings;
    bool sound;
};

TEST_F(BlfAlertTest, TheSettingsDecideWhetherTheAlertSounds) {
    const std::vector<SettingsCase> cases = {
        {"the alert off", {{"settings/playTeamTelephonyAlert", false}}, false},
        {"window neither shown nor opened",
         {{"settings/showTeamTelephonyWindow", false},
          {"settings/openTeamTelephonyWindowWhenLineRings", false}},
         false},
        {"window shown only", {{"settings/openTeamTelephonyWindowWhenLineRings", false}}, true},
        {"window opened on ringing only", {{"settings/showTeamTelephonyWindow", false}}, true},
    };
    m_Handler.initialize();
    for (const SettingsCase& c : cases) {
        SCOPED_TRACE(c.what);
        Corlen::Settings(Corlen::Settings::User).clear();
        for (const auto& setting : c.settings) setSetting(setting.first, setting.second);
        m_Handler.preferencesChanged();
        const int before = starts();
        m_First->setBlfState(IContact::BlfIncomingCall);
        EXPECT_EQ(starts(), before + (c.sound ? 1 : 0));
        EXPECT_TRUE(m_Alerts.last().at(0).toBool());
        m_First->setBlfState(IContact::BlfAvailable);
    }
}

TEST_F(BlfAlertTest, ASettingsChangeAppliesFromTheNextStateChange) {
    ready();
    m_First->setBlfState(IContact::BlfIncomingCall);
    ASSERT_TRUE(sounding());
    setSetting("settings/playTeamTelephonyAlert", false);
    m_Handler.preferencesChanged();
    EXPECT_TRUE(sounding()) << "no sound is stopped by the change itself";
    m_Second->setBlfState(IContact::BlfIncomingCall);
    EXPECT_FALSE(sounding());
}

TEST_F(BlfAlertTest, TheUsersOwnRingerKeepsTheAlertQuiet) {
    ready();
    m_First->setBlfState(IContact::BlfIncomingCall);
    ASSERT_TRUE(sounding());
    m_Handler.incomingCallRingerPlaying();
    EXPECT_FALSE(sounding());
    m_Second->setBlfState(IContact::BlfIncomingCall);
    EXPECT_FALSE(sounding());
    EXPECT_EQ(starts(), 1);

    m_Handler.incomingCallRingerStopped();
    EXPECT_TRUE(sounding());
    EXPECT_EQ(starts(), 2);

    m_First->setBlfState(IContact::BlfAvailable);
    m_Second->setBlfState(IContact::BlfAvailable);
    m_Handler.incomingCallRingerPlaying();
    m_Handler.incomingCallRingerStopped();
    EXPECT_EQ(starts(), 2) << "no line rings any more";
}

// Monitored contact 7 ("Ann", line "2001") and session 12 of contact "Bob"
// with a held call. Public, so that the cases of a table can set the scene.
class BlfDropTest : public ::testing::Test {
public:
    BlfDropTest() {
        m_Ann = contact(7, "Ann");
        m_Ann->setTextAttribute(Corlen::Contacts::Attributes::BlfLineNumber, QStringLiteral("2001"));
        m_Ann->setCallUri(QStringLiteral("sip:ann@example.test"));
        m_Session = session(12, "Bob", CallBasePtr::HeldLocal);
        m_Asked = TestSupport::SessionRequests::watch(m_Session);
    }

    IContact* contact(int id, const char* name) {
        auto* made = new IContact(m_Manager.contactsManager().data());
        made->setId(id);
        made->setDisplayName(QString::fromUtf8(name));
        m_Manager.contactsManager()->addToList(made);
        return made;
    }
    CommunicationSession* session(int contactId, const char* name, CallBasePtr::CallState state) {
        auto* made = new CommunicationSession(&m_Manager);
        made->setContact(contact(contactId, name));
        auto* call = new TestSupport::RecordingCall(made);
        call->setCallState(state);
        made->setCall(call);
        m_Manager.getCommsSessionController()->addSession(made);
        return made;
    }
    Utils::BlfContactsDragDropHandler& handler(bool transfer = true) {
        m_Handler = std::make_unique<Utils::BlfContactsDragDropHandler>(&m_Manager, transfer,
                                                                         &m_Texts, nullptr);
        return *m_Handler;
    }

    struct Gui {
        Gui() { TestSupport::EnsureGuiApplication(); }
    } m_Gui;
    MessageBoxAnswerer m_Boxes;
    Corlen::Sessions::SessionManagerBase m_Manager{QStringLiteral("user"), nullptr};
    Utils::CommunicationSessionUiHelper m_Texts{&m_Manager, nullptr, nullptr};
    IContact* m_Ann;
    CommunicationSession* m_Session;
    const TestSupport::SessionRequests* m_Asked = nullptr;
    std::unique_ptr<Utils::BlfContactsDragDropHandler> m_Handler;
};

struct DropCase {
    const char* what;
    std::function<void(BlfDropTest&)> setup;
    QString id;
    bool transfer;
    bool allowed;
};

TEST_F(BlfDropTest, OnlyOneActiveOrHeldCallDropsOnALineWithANumber) {
    auto nothing = [](BlfDropTest&) {};
    const std::vector<DropCase> cases = {
        {"a held call", nothing, "12", true, true},
        {"an active call",
         [](BlfDropTest& t) {
             t.m_Session->getCall()->setCallState(CallBasePtr::Active);
         },
         "12", true, true},
        {"a calling call",
         [](BlfDropTest& t) {
             t.m_Session->getCall()->setCallState(CallBasePtr::Calling);
         },
         "12", true, false},
        {"two dragged items",
         [](BlfDropTest& t) { t.session(15, "Cy", CallBasePtr::Active); },
         "12,15", true, false},
        {"transfers not allowed", nothing, "12", false, false},
        {"a line with only its call address",
         [](BlfDropTest& t) {
             t.m_Ann->setTextAttribute(
                 Corlen::Contacts::Attributes::BlfLineNumber, QString());
         },
         "12", true, true},
        {"a line without any number",
         [](BlfDropTest& t) {
             t.m_Ann->setTextAttribute(Corlen::Contacts::Attributes::BlfLineNumber, QString());
             t.m_Ann->setCallUri(QString());
         },
         "12", true, false},
        {"an id without session", nothing, "99", true, false},
        {"an id that is no number", nothing, "x", true, false},
        {"a session without a call",
         [](BlfDropTest& t) { t.m_Session->setCall(nullptr); }, "12",
         true, false},
    };
    for (const DropCase& c : cases) {
        SCOPED_TRACE(c.what);
        m_Ann->setTextAttribute(Corlen::Contacts::Attributes::BlfLineNumber, QStringLiteral("2001"));
        m_Ann->setCallUri(QStringLiteral("sip:ann@example.test"));
        if (!m_Session->getCall()) m_Session->setCall(new TestSupport::RecordingCall(m_Session));
        m_Session->getCall()->setCallState(CallBasePtr::HeldLocal);
        c.setup(*this);
        EXPECT_EQ(handler(c.transfer).checkDropAllowed(m_Ann, c.id), c.allowed);
    }
}

TEST_F(BlfDropTest, WithoutTheSessionControllerNothingDrops) {
    Utils::BlfContactsDragDropHandler& drops = handler();
    ASSERT_TRUE(drops.checkDropAllowed(m_Ann, "12"));
    delete m_Manager.getCommsSessionController();
    EXPECT_FALSE(drops.checkDropAllowed(m_Ann, "12"));
    drops.handleDrop(m_Ann, "12");
    drops.transferButtonClicked("7,12");
    EXPECT_EQ(m_Boxes.count(), 0);
    EXPECT_TRUE(m_Asked->transfers.isEmpty());
}

TEST_F(BlfDropTest, TheUserConfirmsTheTransferToTheLinesNumber) {
    m_Boxes.script({MessageBoxAnswerer::press(QStringLiteral("Transfer"))});
    handler().handleDrop(m_Ann, "12");
    ASSERT_EQ(m_Boxes.count(), 1);
    const MessageBoxAnswerer::Seen& box = m_Boxes.last();
    EXPECT_EQ(box.title, QStringLiteral("Transfer"));
    EXPECT_EQ(box.text, QStringLiteral("Do you want to transfer Bob to Ann?"));
    EXPECT_FALSE(box.hasParent);
    ASSERT_FALSE(box.box.isNull());
    QPushButton* cancel = box.box->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel);
    ASSERT_NE(cancel, nullptr);
    EXPECT_EQ(box.box->focusWidget(), cancel) << "Cancel is the default";
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !m_Asked->transfers.isEmpty(); }));
    EXPECT_EQ(m_Asked->transfers, QStringList{"2001"});
    // The mapper of the question stays with the handler.
    EXPECT_EQ(m_Handler->findChildren<QObject*>().size(), 1);
}

TEST_F(BlfDropTest, AMyRoomSessionIsNamedByItsRoomTitle) {
    // A running room: a group session with a call.
    m_Session->setMyRoomSession(true);
    m_Session->setGroup(true);
    m_Session->setState(2 | 8);
    m_Session->getContact()->setName(QStringLiteral("Bob"));
    m_Boxes.script({MessageBoxAnswerer::leaveOpen()});
    handler().handleDrop(m_Ann, "12");
    ASSERT_EQ(m_Boxes.count(), 1);
    EXPECT_EQ(m_Boxes.last().text, QStringLiteral("Do you want to transfer %1 to Ann?")
                                       .arg(m_Texts.getFormCommunicationTitle(m_Session)));
    EXPECT_EQ(m_Texts.getFormCommunicationTitle(m_Session), QStringLiteral("Bob's Room"));
}

TEST_F(BlfDropTest, ATargetWithoutANameAsksNothing) {
    m_Ann->setDisplayName(QString());
    handler().handleDrop(m_Ann, "12");
    handler().handleDrop(nullptr, "12");
    TestSupport::spinFor(50);
    EXPECT_EQ(m_Boxes.count(), 0);
}

TEST_F(BlfDropTest, TheCallEndingClosesTheQuestion) {
    m_Boxes.script({MessageBoxAnswerer::leaveOpen()});
    handler().handleDrop(m_Ann, "12");
    ASSERT_EQ(m_Boxes.count(), 1);
    ASSERT_TRUE(m_Boxes.last().box->isVisible());
    m_Session->getCall()->announceClosed();
    ASSERT_TRUE(TestSupport::spinUntil(
        [&] { return m_Boxes.last().box.isNull() || !m_Boxes.last().box->isVisible(); }));
    EXPECT_TRUE(m_Asked->transfers.isEmpty());
}

TEST_F(BlfDropTest, TheTransferGoesToTheLineElseTheCallAddress) {
    Utils::BlfContactsDragDropHandler& drops = handler();
    drops.transferButtonClicked("7,12");
    m_Ann->setTextAttribute(Corlen::Contacts::Attributes::BlfLineNumber, QString());
    drops.transferButtonClicked("7,12");
    m_Ann->setCallUri(QString());
    drops.transferButtonClicked("7,12");
    drops.transferButtonClicked("7");
    drops.transferButtonClicked("7,");
    EXPECT_EQ(m_Asked->transfers,
              (QStringList{"2001", QStringLiteral("sip:ann@example.test")}));
}

}  // namespace
