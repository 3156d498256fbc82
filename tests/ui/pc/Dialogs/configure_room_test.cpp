// The chat-room actions and the chat-room configuration dialog over fixture
// forms.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QXmppDataForm.h>
#include <gtest/gtest.h>

#include "platform/corlen/controllers/controllers.h"
#include "tests/support/recording_comms_controller.h"
#include "tests/support/recording_xmpp_chat_controller.h"
#include "platform/corlen/models/smileys.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/settings.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"
#include "tests/support/log_capture.h"
#include "tests/ui/pc/support/message_box_answerer.h"
#include "tests/ui/pc/support/window_test_support.h"
#include "ui/pc/Dialogs/configure_room.h"
#include "ui/pc/Dialogs/delete_room_dialog.h"
#include "ui/pc/Utils/chat_room_actions.h"
#include "ui/pc/Utils/window_manager_chat_helper.h"

namespace {

using Dialogs::ConfigureRoom;
using PondrelTest::MessageBoxAnswerer;

// Checks how room menu entries and the room configuration dialog turn user input into controller
// calls and signals. Both fixtures derive from RoomTest, which provides the GUI application and a
// temporary settings directory. The menu tests wire the actions to recording controllers and read
// back the requests. The dialog tests build a form with fixtureForm(), open the dialog through
// make(), work its widgets by object name, and then inspect the signal spies, the submitted form
// and the recorded message boxes. The application must exist before any widget is created, so the
// order of the fixture members matters.
const QString kRoom = QStringLiteral("team@conference.localhost");

// Googletest builds a new fixture object for each test, so each test starts with an empty settings
// directory and its own log capture.
class RoomTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Settings written by a test land in its temporary directory, so the confirmation switched
        // off in one test cannot reach the next.
        Corlen::Settings::setPath(Corlen::Settings::User, m_Dir.path());
        // QSignalSpy stores signal arguments as QVariants and looks their types up by name, so the
        // form type must be registered before a spy watches roomConfigAccepted.
        qRegisterMetaType<QXmppDataForm>("QXmppDataForm");
    }
    void TearDown() override {
        // TearDown runs before the fixture's members are destroyed, so the recording controllers
        // and the helper still exist while the windows go.
        PondrelTest::deleteProgramWindows();
    }

    // A member whose constructor does the work: as the first member of the base class it runs
    // before the members of the derived fixtures, which may need the application.
    struct Gui {
        Gui() { TestSupport::EnsureGuiApplication(); }
    } m_Gui;
    QTemporaryDir m_Dir;
    Ovra::Test::LogCapture m_Log;
};

// The members are initialised in declaration order, and that order is the setup sequence:
// controllers and session, then the link between them, then the helper, then the actions. Moving a
// member changes what the later ones find.
class ChatRoomActionsTest : public RoomTest {
protected:
    TestSupport::RecordingCommsSessionController m_Comms;
    // The helper takes the XMPP chat controller from the session manager.
    Corlen::Sessions::SessionManagerBase m_Session{QStringLiteral("user"), nullptr};
    TestSupport::RecordingXmppChatController m_Xmpp;
    // The comma expression runs the setter during member initialisation and yields true. It must
    // stand after m_Xmpp, whose address it passes, and before m_Helper is initialised from the
    // session.
    const bool m_XmppSet = (m_Session.setXmppChatController(&m_Xmpp), true);
    // The cast gives the null first argument a definite pointer type for choosing the constructor.
    Utils::WindowManagerChatHelper m_Helper{static_cast<NotificationManager*>(nullptr), nullptr};
    // Runs the helper's initialisation as part of fixture construction, so the helper has the
    // session before m_Actions receives it.
    const bool m_Initialized = m_Helper.Initialize(m_Session.contactsManager(), &m_Session, nullptr,
                                                   Ovra::Core::Refcounting::SmartPtr<Corlen::Models::SmileysPtr>());
    // Declared last and therefore destroyed first, so the three raw pointers stay valid for as
    // long as the actions live.
    Utils::ChatRoomActions m_Actions{&m_Comms, &m_Xmpp, &m_Helper};
};

// The slots learn the room from the action that was triggered, so each entry must carry the
// address and name as dynamic properties.
TEST_F(ChatRoomActionsTest, TheMenuCarriesTheRoomOnEachEntry) {
    // The menu has no parent, as checked below, so the caller owns it and the unique_ptr deletes
    // it.
    std::unique_ptr<QMenu> menu(m_Actions.createChatRoomMenu(kRoom, QStringLiteral("Team")));
    const QList<QAction*> entries = menu->actions();
    ASSERT_EQ(entries.size(), 4);
    EXPECT_EQ(menu->parent(), nullptr);
    EXPECT_EQ(entries.at(0)->text(), QStringLiteral("Join Room"));
    EXPECT_EQ(entries.at(1)->text(), QStringLiteral("Edit Room"));
    EXPECT_TRUE(entries.at(2)->isSeparator());
    EXPECT_EQ(entries.at(3)->text(), QStringLiteral("Delete Room"));
    // Index 2 is the separator and is left out.
    for (int i : {0, 1, 3}) {
        EXPECT_EQ(entries.at(i)->property("roomJid").toString(), kRoom);
        EXPECT_EQ(entries.at(i)->property("roomName").toString(), QStringLiteral("Team"));
        EXPECT_TRUE(entries.at(i)->shortcut().isEmpty());
    }
}

// Triggers the entries by position: 0 joins, 1 edits and 3 deletes. A triggered action calls its
// slot directly, so the recorded request can be read on the next line.
TEST_F(ChatRoomActionsTest, EachEntryReachesItsReceiver) {
    std::unique_ptr<QMenu> menu(m_Actions.createChatRoomMenu(kRoom, QStringLiteral("Team")));
    menu->actions().at(0)->trigger();
    ASSERT_EQ(m_Comms.groupChatRequests().size(), 1);
    EXPECT_EQ(m_Comms.groupChatRequests().at(0).roomJid, kRoom);
    EXPECT_EQ(m_Comms.groupChatRequests().at(0).type, Corlen::Controllers::ChatType::RoomChat);
    menu->actions().at(1)->trigger();
    EXPECT_EQ(m_Xmpp.configurationRequests(), QStringList{kRoom});

    // Deleting asks first by default, with the name shown and the address sent.
    menu->actions().at(3)->trigger();
    // The action hands back no dialog, so the question is searched for among the application's
    // top-level windows.
    Dialogs::DeleteRoomDialog* question = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<Dialogs::DeleteRoomDialog*>(widget)) question = dialog;
    ASSERT_NE(question, nullptr);
    EXPECT_TRUE(question->isVisible());
    // The trigger has returned while the question is still open, so the request has to wait for
    // the button and not for the trigger.
    EXPECT_TRUE(m_Xmpp.destroyedRooms().isEmpty());
    question->findChild<QPushButton*>(QStringLiteral("yesButton"))->click();
    EXPECT_EQ(m_Xmpp.destroyedRooms(), QStringList{kRoom});

    // Once the user chose not to be asked, the room goes at once.
    Corlen::Settings(Corlen::Settings::User)
        .setValue(QStringLiteral("settings/confirmations/deleteChatRoom"), false);
    // The same room is deleted a second time. The count of 2 is one request from the Yes button
    // plus one sent straight from this trigger.
    menu->actions().at(3)->trigger();
    EXPECT_EQ(m_Xmpp.destroyedRooms().size(), 2);
}

// Covers two ways of lacking a room: entries whose address is empty, and a slot that runs without
// any action behind it.
TEST_F(ChatRoomActionsTest, AnEntryWithoutRoomOrADirectCallSendsNothing) {
    std::unique_ptr<QMenu> menu(m_Actions.createChatRoomMenu(QString(), QStringLiteral("Team")));
    for (QAction* action : menu->actions())
        if (!action->isSeparator()) action->trigger();
    // Called directly and not through a signal, so QObject::sender() is null inside the slot.
    m_Actions.joinRoom();
    // Exactly one message: it belongs to the direct call, so the entries with an empty address
    // were dropped without this assertion.
    EXPECT_EQ(m_Log.count("sender() failed. Returning from failed assertion"), 1u);
    EXPECT_TRUE(m_Comms.groupChatRequests().isEmpty());
    EXPECT_TRUE(m_Xmpp.configurationRequests().isEmpty());
    EXPECT_TRUE(m_Xmpp.destroyedRooms().isEmpty());
    // An empty address must be stopped before the confirmation, so no question may be open either.
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<Dialogs::DeleteRoomDialog*>(widget), nullptr);
}

// Builds one form field. The type defaults to boolean because most of the room options in the
// fixture are switches; text, list and hidden fields name theirs.
QXmppDataForm::Field field(const char* key, const QVariant& value,
                           QXmppDataForm::Field::Type type = QXmppDataForm::Field::BooleanField) {
    QXmppDataForm::Field made(type);
    made.setKey(QString::fromLatin1(key));
    made.setValue(value);
    return made;
}

// A room-configuration form as a server sends it.
QXmppDataForm fixtureForm(bool membersOnly, bool withHistoryFetch = true,
                          bool passwordProtected = false) {
    // With the default arguments the form offers a history length and has no password protection.
    // membersOnly has no default, since it decides whether the room starts as private or public.
    QXmppDataForm form(QXmppDataForm::Form);
    QList<QXmppDataForm::Field> fields;
    fields << field("FORM_TYPE", QStringLiteral("http://jabber.org/protocol/muc#roomconfig"),
                    QXmppDataForm::Field::HiddenField);
    fields << field("muc#roomconfig_roomname", QStringLiteral("Old Name"),
                    QXmppDataForm::Field::TextSingleField);
    // This and the next option start as false, so a submitted true can only come from the dialog.
    fields << field("muc#roomconfig_publicroom", false);
    fields << field("muc#roomconfig_persistentroom", false);
    fields << field("muc#roomconfig_membersonly", membersOnly);
    fields << field("muc#roomconfig_passwordprotectedroom", passwordProtected);
    // Leaving the field out lets a test prove that the dialog does not add an option the server
    // did not offer.
    if (withHistoryFetch)
        fields << field("muc#maxhistoryfetch", QStringLiteral("0"),
                        QXmppDataForm::Field::TextSingleField);
    // No widget in these tests touches this field, so it shows whether unrelated options pass
    // through unchanged.
    fields << field("muc#roomconfig_whois", QStringLiteral("moderators"),
                    QXmppDataForm::Field::ListSingleField);
    form.setFields(fields);
    return form;
}

// Returns the value of the first field with this key, or an invalid QVariant if there is none.
// That lets a test tell an absent option from one set to false.
QVariant valueOf(const QXmppDataForm& form, const char* key) {
    for (const QXmppDataForm::Field& field : form.fields())
        if (field.key() == QLatin1String(key)) return field.value();
    return QVariant();
}

// Holds one current dialog with its two spies and the last submitted form. A test may call make()
// several times to run through several dialogs.
class ConfigureRoomTest : public RoomTest {
protected:
    // Replaces the dialog pointer and both spies, so signal counts restart at zero for each
    // dialog. m_Submitted and m_Boxes are not reset: a form from an earlier dialog stays until the
    // next submission, and box counts add up over the whole test.
    ConfigureRoom* make(const QXmppDataForm& form, bool create, int historyLength = 25) {
        m_Dialog = new ConfigureRoom(kRoom, form, create, historyLength, {});
        // The spies are attached before the dialog is shown, so a signal sent during showing would
        // be counted too.
        m_Accepted = std::make_unique<QSignalSpy>(
            m_Dialog.data(), SIGNAL(roomConfigAccepted(QString, QXmppDataForm, bool)));
        m_Canceled = std::make_unique<QSignalSpy>(m_Dialog.data(), SIGNAL(roomConfigCanceled(QString)));
        // Keeps the form as its own type, so tests can walk its fields without unpacking the spy's
        // QVariant. The lambda captures the fixture, which outlives the dialog because TearDown
        // removes the windows first.
        QObject::connect(m_Dialog, &ConfigureRoom::roomConfigAccepted,
                         [this](const QString&, const QXmppDataForm& submitted, bool) {
                             m_Submitted = submitted;
                         });
        m_Dialog->show();
        return m_Dialog;
    }
    template <typename T>
    T* child(const char* name) const {
        // Gives null when no descendant has both this object name and this type, so a renamed
        // widget in the dialog breaks the tests that use it.
        return m_Dialog->findChild<T*>(QString::fromLatin1(name));
    }
    QLineEdit* name() const { return child<QLineEdit>("nameEdit"); }
    QPushButton* create() const { return child<QPushButton>("createButton"); }
    QPushButton* save() const { return child<QPushButton>("editButton"); }

    // Becomes null when the dialog is destroyed, so deleting it inside a test leaves no dangling
    // pointer behind.
    QPointer<ConfigureRoom> m_Dialog;
    std::unique_ptr<QSignalSpy> m_Accepted;
    std::unique_ptr<QSignalSpy> m_Canceled;
    QXmppDataForm m_Submitted;
    // Records message boxes for the whole test, across every dialog opened by make().
    MessageBoxAnswerer m_Boxes;
};

// Covers both ways in, typing and pasting, because replacing the text must not throw the cursor to
// the end of the field.
TEST_F(ConfigureRoomTest, ABarOrATabInTheNameBecomesABlankWhereItWas) {
    make(fixtureForm(true), true);
    // Starts from an empty field, whatever name the dialog took from the form.
    name()->clear();
    QTest::keyClicks(name(), QStringLiteral("a|b"));
    EXPECT_EQ(name()->text(), QStringLiteral("a b"));
    EXPECT_EQ(name()->cursorPosition(), 3);

    name()->setText(QStringLiteral("xy"));
    // Pasting three characters at position 1 of "xy" gives "xa", a tab, then "by". The tab becomes
    // a blank and the cursor belongs at 1 + 3 = 4, while the end of the text would be 5.
    name()->setCursorPosition(1);
    QApplication::clipboard()->setText(QStringLiteral("a\tb"));
    name()->paste();
    EXPECT_EQ(name()->text(), QStringLiteral("xa by"));
    EXPECT_EQ(name()->cursorPosition(), 4);
}

// Runs the same typing in create and edit mode, since each mode has its own button but both share
// the rule for names.
TEST_F(ConfigureRoomTest, ANameOfBlanksKeepsBothButtonsOff) {
    for (bool createMode : {true, false}) {
        SCOPED_TRACE(createMode);
        make(fixtureForm(true), createMode);
        name()->clear();
        QTest::keyClicks(name(), QStringLiteral("   "));
        EXPECT_FALSE(create()->isEnabled());
        EXPECT_FALSE(save()->isEnabled());
        // The text is now three blanks and an x. One visible character is enough, and the leading
        // blanks do no harm.
        QTest::keyClicks(name(), QStringLiteral("x"));
        // Looks at the button of the current mode for being enabled, and on the next line at the
        // other mode's button for being hidden.
        EXPECT_EQ(createMode ? create()->isEnabled() : save()->isEnabled(), true);
        EXPECT_EQ(createMode ? save()->isVisible() : create()->isVisible(), false);
        EXPECT_EQ(m_Dialog->getHelpContext(),
                  createMode ? QStringLiteral("createRoom") : QStringLiteral("editRoom"));
        EXPECT_EQ(m_Dialog->windowTitle(),
                  createMode ? QStringLiteral("Create Room") : QStringLiteral("Edit Room"));
        // Ends this round's dialog so that the next make() starts with no earlier window open.
        delete m_Dialog.data();
    }
}

// Creating a room depends on the connection state as well as on the name; saving an existing one
// depends on neither the state nor disableCreate().
TEST_F(ConfigureRoomTest, CreateWaitsForTheConnectionAndSaveDoesNot) {
    make(fixtureForm(false), true);
    m_Dialog->onXmppSessionStateChanged(nullptr, Corlen::Sessions::SubSession::Connecting);
    QTest::keyClicks(name(), QStringLiteral("Room"));
    EXPECT_FALSE(create()->isEnabled());
    // No further key is pressed, so the dialog must judge the name already typed when the
    // connection comes up.
    m_Dialog->onXmppSessionStateChanged(nullptr, Corlen::Sessions::SubSession::Connected);
    EXPECT_TRUE(create()->isEnabled());
    delete m_Dialog.data();

    make(fixtureForm(false), false);
    m_Dialog->disableCreate();
    EXPECT_TRUE(save()->isEnabled());
}

// Each case opens a create dialog on the same form and compares the result field by field. Edited
// options must change, and the others must come back as they were sent.
TEST_F(ConfigureRoomTest, TheSubmittedFormHoldsExactlyItsFieldsWithTheChoices) {
    const struct {
        const char* name;
        bool privateRoom;
        bool history;
        int historyLength;
        // The value expected for muc#maxhistoryfetch: the configured length of 25 with the box
        // checked, 0 with it unchecked, and 20 when the box is checked but the configured length
        // is 0.
        int submittedLength;
    } cases[] = {
        {"private with history", true, true, 25, 25},
        {"public without history", false, false, 25, 0},
        // Neither the configuration nor the server's form names a length: a
        // checked box still keeps a history.
        {"history of length 0", true, true, 0, 20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        make(fixtureForm(false), true, c.historyLength);
        // The outer blanks must be gone on submission, leaving "Team Room".
        name()->setText(QStringLiteral("  Team Room  "));
        // Brings the button up to date with the name set from code. A click on a disabled button
        // does nothing in Qt, so the submission below depends on it.
        m_Dialog->enableCreateIfValidName();
        (c.privateRoom ? child<QRadioButton>("privateRoomButton")
                       : child<QRadioButton>("publicRoomButton"))
            ->setChecked(true);
        child<QCheckBox>("enableHistory")->setChecked(c.history);
        // The tooltip appears when a length is configured; with a length of 0 it must be empty.
        EXPECT_EQ(child<QCheckBox>("enableHistory")->toolTip().isEmpty(), c.historyLength == 0);
        create()->click();
        ASSERT_EQ(m_Accepted->count(), 1);
        EXPECT_EQ(m_Accepted->at(0).at(0).toString(), kRoom);
        // The third signal argument is true for a created room and false for an edited one.
        EXPECT_TRUE(m_Accepted->at(0).at(2).toBool());
        EXPECT_EQ(m_Submitted.type(), QXmppDataForm::Submit);
        QStringList keys;
        for (const QXmppDataForm::Field& f : m_Submitted.fields()) keys << f.key();
        QStringList expected;
        // Kept in a variable so that the form lives through the whole loop over its fields.
        const QXmppDataForm original = fixtureForm(false);
        for (const QXmppDataForm::Field& f : original.fields()) expected << f.key();
        // List comparison respects order, so this fails if a field is added, dropped or moved.
        EXPECT_EQ(keys, expected);
        // Public and persistent are submitted as true in every case, for a private room too.
        // Whether the room is private is carried by the members-only option alone.
        EXPECT_EQ(valueOf(m_Submitted, "muc#roomconfig_publicroom"), QVariant(true));
        EXPECT_EQ(valueOf(m_Submitted, "muc#roomconfig_persistentroom"), QVariant(true));
        EXPECT_EQ(valueOf(m_Submitted, "muc#roomconfig_membersonly"), QVariant(c.privateRoom));
        EXPECT_EQ(valueOf(m_Submitted, "muc#maxhistoryfetch").toInt(), c.submittedLength);
        EXPECT_EQ(valueOf(m_Submitted, "muc#roomconfig_roomname"), QVariant(QStringLiteral("Team Room")));
        EXPECT_EQ(valueOf(m_Submitted, "muc#roomconfig_whois"), QVariant(QStringLiteral("moderators")));
        EXPECT_EQ(valueOf(m_Submitted, "muc#roomconfig_passwordprotectedroom"), QVariant(false));
        EXPECT_EQ(m_Canceled->count(), 0);
        EXPECT_FALSE(m_Dialog->isVisible());
        delete m_Dialog.data();
    }
    // Gives the event loop time to show a box that was queued, so that the zero count means
    // something.
    TestSupport::spinFor(50);
    EXPECT_EQ(m_Boxes.count(), 0);
}

// The form lacks the history field and has password protection on. Editing must leave both facts
// alone, while creating switches the protection off.
TEST_F(ConfigureRoomTest, AbsentFieldsStayAbsentAndEditKeepsPasswordProtection) {
    make(fixtureForm(true, false, true), false);
    EXPECT_EQ(name()->text(), QStringLiteral("Old Name"));
    save()->click();
    ASSERT_EQ(m_Accepted->count(), 1);
    EXPECT_FALSE(m_Accepted->at(0).at(2).toBool());
    // An invalid value means that the key is not in the submitted form, although the history box
    // exists in the dialog.
    EXPECT_FALSE(valueOf(m_Submitted, "muc#maxhistoryfetch").isValid());
    EXPECT_EQ(valueOf(m_Submitted, "muc#roomconfig_passwordprotectedroom"), QVariant(true));
    delete m_Dialog.data();

    // The same protected form, now in create mode: the submitted value has to differ from the one
    // received.
    make(fixtureForm(false, false, true), true);
    QTest::keyClicks(name(), QStringLiteral("New"));
    create()->click();
    EXPECT_EQ(valueOf(m_Submitted, "muc#roomconfig_passwordprotectedroom"), QVariant(false));
}

// The box belongs to one transition: an existing room that was public and is saved as private.
TEST_F(ConfigureRoomTest, APublicRoomMadePrivateAsksForReInvitations) {
    make(fixtureForm(false), false);
    child<QRadioButton>("privateRoomButton")->setChecked(true);
    save()->click();
    // The box need not be up when click() returns, so the test runs the event loop until it is
    // recorded.
    ASSERT_TRUE(TestSupport::spinUntil([this] { return m_Boxes.count() == 1; }));
    EXPECT_EQ(m_Boxes.last().title, QStringLiteral("Room Changed to Private Room"));
    EXPECT_EQ(m_Boxes.last().text,
              QStringLiteral("Chat room changed to private room, re-invite members to chat room."));
    EXPECT_EQ(m_Boxes.last().buttons, QDialogButtonBox::StandardButtons(QDialogButtonBox::Ok));
    // The box has no parent window, so it does not depend on the dialog that has just been
    // submitted.
    EXPECT_FALSE(m_Boxes.last().hasParent);

    // A private room edited, or any room created, shows nothing.
    make(fixtureForm(true), false);
    save()->click();
    make(fixtureForm(false), true);
    QTest::keyClicks(name(), QStringLiteral("New"));
    create()->click();
    TestSupport::spinFor(50);
    // Still the single box from the first part, as m_Boxes keeps its count across the three
    // dialogs.
    EXPECT_EQ(m_Boxes.count(), 1);
}

// Covers three ways to end the dialog. The cancel button and the window's close each report one
// cancellation, and saving reports none even though it ends the dialog too.
TEST_F(ConfigureRoomTest, ClosingBeforeAcceptingCancelsOnce) {
    make(fixtureForm(true), false);
    child<QPushButton>("cancelButton")->click();
    EXPECT_EQ(m_Canceled->count(), 1);
    EXPECT_EQ(m_Accepted->count(), 0);
    make(fixtureForm(true), false);
    m_Dialog->close();
    EXPECT_EQ(m_Canceled->count(), 1);
    make(fixtureForm(true), false);
    save()->click();
    EXPECT_EQ(m_Canceled->count(), 0);
    EXPECT_EQ(m_Accepted->count(), 1);
}

// Follows the removal from ticked rows to the signal and then to the shortened list.
TEST_F(ConfigureRoomTest, APrivateRoomListsItsMembersAndRemovesTheTickedOnes) {
    make(fixtureForm(true), false);
    auto* list = child<QListView>("membersList");
    EXPECT_TRUE(child<QWidget>("membersWidget")->isEnabled());
    m_Dialog->updateMemberList({QStringLiteral("a@localhost"), QStringLiteral("b@localhost"),
                                QStringLiteral("c@localhost")});
    // Fetched after the update, since the view may have no model before members arrive.
    QAbstractItemModel* model = list->model();
    ASSERT_NE(model, nullptr);
    ASSERT_EQ(model->rowCount(), 3);
    QSignalSpy removed(m_Dialog.data(), SIGNAL(removeParticipants(QString, QStringList)));
    QList<QStringList> seenRows;
    // Runs inside the emission and notes the first row and the row count at that moment, which a
    // spy read afterwards could not show.
    QObject::connect(m_Dialog, &ConfigureRoom::removeParticipants, [&](const QString&, const QStringList&) {
        seenRows << QStringList{model->data(model->index(0, 0)).toString()};
        seenRows.last() << QString::number(model->rowCount());
    });
    // Ticks rows 0 and 2 through the model, as the view's check boxes would, and leaves row 1
    // alone so that the removal has to skip a row.
    model->setData(model->index(0, 0), Qt::Checked, Qt::CheckStateRole);
    model->setData(model->index(2, 0), Qt::Checked, Qt::CheckStateRole);
    child<QPushButton>("removeButton")->click();
    ASSERT_EQ(removed.count(), 1);
    EXPECT_EQ(removed.at(0).at(0).toString(), kRoom);
    EXPECT_EQ(removed.at(0).at(1).toStringList(),
              (QStringList{QStringLiteral("a@localhost"), QStringLiteral("c@localhost")}));
    // Emitted before the rows leave the list.
    EXPECT_EQ(seenRows.at(0).at(1), QStringLiteral("3"));
    EXPECT_EQ(model->rowCount(), 1);
    EXPECT_EQ(model->data(model->index(0, 0)).toString(), QStringLiteral("b@localhost"));

    // Nothing is ticked now. The signal is still sent, with an empty list, so receivers must cope
    // with one.
    child<QPushButton>("removeButton")->click();
    ASSERT_EQ(removed.count(), 2);
    EXPECT_TRUE(removed.at(1).at(1).toStringList().isEmpty());
}

// A member list that arrives while the room is public must be kept and shown once the private
// option is chosen.
TEST_F(ConfigureRoomTest, APublicRoomShowsNoMembersUntilMadePrivate) {
    make(fixtureForm(false), false);
    EXPECT_FALSE(child<QWidget>("membersWidget")->isEnabled());
    EXPECT_EQ(child<QListView>("membersList")->model(), nullptr);
    m_Dialog->updateMemberList({QStringLiteral("a@localhost")});
    child<QRadioButton>("privateRoomButton")->setChecked(true);
    EXPECT_TRUE(child<QWidget>("membersWidget")->isEnabled());
    ASSERT_NE(child<QListView>("membersList")->model(), nullptr);
    // The one member was delivered before the switch, so no second update is needed to fill the
    // model.
    EXPECT_EQ(child<QListView>("membersList")->model()->rowCount(), 1);
}

}  // namespace
