// The chat helper over the stand-in's session manager and XMPP chat
// controller: chats into their windows, chat and guest toasts, the room
// configuration, deletion, password and error dialogs, answered or read
// by the box answerer.
#include <QAbstractProxyModel>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QXmppDataForm.h>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/controllers/chat_interface.h"
#include "tests/support/recording_chat.h"
#include "tests/support/recording_my_room.h"
#include "tests/support/recording_xmpp_chat_controller.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/media_engine/sound_facility.h"
#include "tests/support/recording_sounds.h"
#include "platform/corlen/collaboration/meshtide_base.h"
#include "platform/corlen/models/comms_session_participants.h"
#include "platform/corlen/models/smileys.h"
#include "platform/corlen/sessions/xmpp/xmpp_jid_validator.h"
#include "tests/support/event_loop_runner.h"
#include "tests/ui/pc/libqml/components/communications_window_fixture.h"
#include "tests/ui/pc/support/message_box_answerer.h"
#include "ui/pc/Dialogs/configure_room.h"
#include "ui/pc/Dialogs/delete_room_dialog.h"
#include "ui/pc/Dialogs/message_window.h"
#include "ui/pc/Models/Chat/message_model.h"
#include "ui/pc/Utils/sounds_player.h"
#include "ui/pc/Utils/window_manager_chat_helper.h"
#include "ui/pc/Widgets/Conference/xmpp_password_dialog.h"
#include "ui/pc/libqml/components/communication_notification.h"
#include "ui/pc/notification_manager.h"

namespace {

using Corlen::Controllers::ChatInterface;
using Corlen::Controllers::XmppChat;
using TestSupport::RecordingSound;
using PondrelTest::CommunicationSession;
using PondrelTest::MessageBoxAnswerer;
using QML::CommunicationNotification;

// The room tests share this address. Of the room types, this suite registers one for "adhoc"
// alone, so what the helper does with "room" rests on no type set here.
const QString kRoom = QStringLiteral("room@conference.localhost");

// Filters the application's top-level widgets by type and visibility, so a dialog that is hidden
// but not yet deleted counts as gone. The order of the result is unspecified, which is why callers
// check the size before taking first().
template <typename T>
QList<T*> shownWidgets() {
    QList<T*> found;
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* w = qobject_cast<T*>(widget))
            if (w->isVisible()) found << w;
    return found;
}

class ChatHelperTest : public PondrelTest::CommunicationsWindowFixture {
protected:
    ChatHelperTest() {
        // QSignalSpy stores signal arguments as variants, so the form type must be known to the
        // meta-type system before a test spies on roomConfigured.
        qRegisterMetaType<QXmppDataForm>("QXmppDataForm");
        // The controller has to be in place before Initialize, because that is where the helper
        // connects to it. With no controller set, Initialize still succeeds but leaves the helper
        // unconnected, as the last test shows.
        m_Manager->setXmppChatController(&m_Xmpp);
        m_Helper->Initialize(m_Manager->contactsManager(), m_Manager.get(), m_Factory.get(), m_Smileys);
    }
    // The order matters. Boxes and dialogs left over by the test go first, then the toasts and the
    // window, then the helper, and after it the notification manager whose raw pointer the helper
    // was given. A test may already have reset the helper or the window; resetting an empty
    // unique_ptr does nothing.
    ~ChatHelperTest() override {
        for (const MessageBoxAnswerer::Seen& seen : m_Boxes.seen()) delete seen.box.data();
        // topLevelWidgets() returns its list by value, so deleting while looping does not disturb
        // the iteration. The cast limits deletion to the three dialog types the tests open and
        // leaves other top-level widgets to their owners.
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (qobject_cast<Dialogs::ConfigureRoom*>(widget) || qobject_cast<Dialogs::DeleteRoomDialog*>(widget) ||
                qobject_cast<Widgets::Conference::XmppPasswordDialog*>(widget))
                delete widget;
        m_Notifications->removeNotifications();
        m_Window.reset();
        m_Helper.reset();
        m_Notifications.reset();
        Utils::Sounds::TemporaryFilePlayer::stopAllByParent(nullptr);
        // m_Xmpp is a member of this class and so dies before the base fixture's members.
        // Detaching it here keeps the session manager from holding a pointer to a destroyed
        // controller.
        m_Manager->setXmppChatController(nullptr);
    }
    TestSupport::RecordingXmppChatController& xmpp() { return m_Xmpp; }
    // Installs a new chat with its own model on the session and marks the chat active. Calling it
    // again replaces the session's chat, which the toast table relies on to change kind and text
    // for every row. An empty reason stands for a chat opened without text.
    ChatInterface* chat(bool group = false, const char* reason = "Hello") {
        auto* chat = new TestSupport::RecordingXmppChat(m_Session);
        chat->setMultiUserChat(group);
        chat->setReasonText(QString::fromUtf8(reason));
        chat->setChatModel(new Corlen::Models::ChatModel(chat));
        m_Session->setChatInterface(chat);
        m_Session->setChatActive(true);
        return chat;
    }
    // How often the incoming-message sound started.
    // A failed connection of the helper's own (other classes' checks are
    // theirs).
    bool helperConnectionFailed() const {
        // Both fragments must be in the same log line: the first ties the failure to the helper's
        // source, the second marks it as a failed check. A failed check logged by another class
        // therefore does not count.
        for (const std::string& line : m_Log.messages())
            if (line.find("window_manager_chat_helper") != std::string::npos &&
                line.find("_check___ failed") != std::string::npos)
                return true;
        return false;
    }
    // Sums the starts over all sounds the recording facility has handed out. The figure is
    // cumulative for the test, so callers take a baseline and compare: two guest toasts, for
    // example, must give the baseline plus 2.
    int messageSounds() const {
        int starts = 0;
        for (RecordingSound* sound : m_Sounds.sounds()) starts += sound->starts().size();
        return starts;
    }
    // Looks the toast up by session and type and gives null if none is open. Guest toasts are
    // looked up by contact as well, so their test asks the manager directly.
    CommunicationNotification* toast(CommunicationNotification::NotificationType type) const {
        return m_Notifications->getNotification(m_Session, type);
    }

    // The session's rooms controller from the start; the session does not own it.
    TestSupport::RecordingXmppChatController m_Xmpp;
    // Before the helper, which makes its sound as it is built.
    TestSupport::RecordingSoundFacility m_Sounds;
    // Members are initialized in declaration order: the engine needs m_Sounds to exist, and the
    // helper further down needs the engine, or the sound it makes while being built would not be
    // recorded.
    std::unique_ptr<Corlen::MediaEngine::MediaHandlerBase> m_Engine = TestSupport::engineSoundingThrough(m_Sounds);
    std::unique_ptr<NotificationManager> m_Notifications = std::make_unique<NotificationManager>();
    Ovra::Core::Refcounting::SmartPtr<Corlen::Models::SmileysPtr> m_Smileys;
    // The helper receives the notification manager as a raw pointer, so it is declared after it.
    // Construction happens here, but the connections are made by Initialize in the constructor
    // body, once all members exist.
    std::unique_ptr<Utils::WindowManagerChatHelper> m_Helper =
        std::make_unique<Utils::WindowManagerChatHelper>(m_Notifications.get(), nullptr);
    MessageBoxAnswerer m_Boxes;
};

// ---- A chat into its window ---------------------------------------------------------------

TEST_F(ChatHelperTest, AOneToOneChatGetsItsModelParticipantsAndSounds) {
    ChatInterface* c = chat();
    ann();
    PondrelTest::CommunicationsWindow& window = make();
    ASSERT_TRUE(m_Helper->setChatInComWin(m_Session, &window));
    ASSERT_NE(window.getMessageModel(), nullptr);
    EXPECT_EQ(window.getMessageModel()->parent(), &window);
    // The window's participant list is two proxies deep: the outer proxy's source is a second
    // proxy, whose source is the session's own participants model. Checking the identity at the
    // bottom proves that the window shows the live model and not a copy.
    auto* list = qobject_cast<QAbstractProxyModel*>(window.getParticipants());
    ASSERT_NE(list, nullptr);
    auto* sort = qobject_cast<QAbstractProxyModel*>(list->sourceModel());
    ASSERT_NE(sort, nullptr);
    EXPECT_EQ(sort->sourceModel(), m_Session->getParticipants());
    EXPECT_FALSE(helperConnectionFailed());

    // The baseline is taken after the setup, so that any sound started while the chat was being
    // attached does not count.
    const int sounds = messageSounds();
    emit window.playIncomingMessageSound();
    EXPECT_EQ(messageSounds(), sounds + 1);
    emit c->messageSendingFailed();
    ASSERT_EQ(m_Boxes.count(), 1);
    EXPECT_EQ(m_Boxes.last().title, QStringLiteral("Error Sending Message"));
    // The typers and refused files reach the model's slots without failing.
    emit c->typersChanged({QStringLiteral("Ann")});
    emit c->ftRejectedByExtension();
}

TEST_F(ChatHelperTest, WithoutAChatOrAContactObjectNoModel) {
    PondrelTest::CommunicationsWindow& none = make();
    EXPECT_FALSE(m_Helper->setChatInComWin(m_Session, &none));
    EXPECT_EQ(none.getMessageModel(), nullptr);

    chat();
    // A plain QObject as contact object is not a contact, so a one-to-one chat has nobody to show
    // and gets no model, although the chat itself exists.
    QObject directoryEntry;
    m_Session->setContactObject(&directoryEntry);
    PondrelTest::CommunicationsWindow& window = make();
    EXPECT_FALSE(m_Helper->setChatInComWin(m_Session, &window));
    EXPECT_EQ(window.getMessageModel(), nullptr);

    // A group chat needs no contact.
    m_Session->setContactObject(nullptr);
    chat(true);
    PondrelTest::CommunicationsWindow& group = make();
    EXPECT_TRUE(m_Helper->setChatInComWin(m_Session, &group));
    EXPECT_NE(group.getMessageModel(), nullptr);
}

// ---- Chat toasts ---------------------------------------------------------------------------

TEST_F(ChatHelperTest, AChatToastShowsOnlyWhenItHasSomethingToSay) {
    // Each row gives the kind of chat, its opening text, whether a share is running, and whether a
    // toast is expected. The third and fourth rows differ in the share alone, and the result flips
    // from no toast to a toast; the third and fifth differ in the group flag alone, with the same
    // flip.
    const struct {
        const char* name;
        bool group;
        const char* reason;
        bool share;
        bool shows;
    } cases[] = {
        {"one-to-one with text", false, "Hello", false, true},
        {"share tags", false, "[[share:42]] join", false, false},
        {"one-to-one without text", false, "", false, false},
        {"one-to-one without text, with a share", false, "", true, true},
        {"group without text", true, "", false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_Notifications->removeNotifications();
        // The toasts are removed by deferred deletion, and no event loop runs inside this test
        // body. Without flushing those events, the toast of the previous row could still count as
        // open and suppress the next one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        chat(c.group, c.reason);
        // The session is shared by all rows, so a row without a share has to clear the one a
        // former row set.
        m_Session->setMeshtide(c.share ? new Corlen::Meshtide::MeshtideBase(m_Session) : nullptr);
        PondrelTest::CommunicationsWindow& window = make();
        const int sounds = messageSounds();
        m_Helper->showChatNotification(m_Session, m_Notifications.get(), &window);
        EXPECT_EQ(toast(CommunicationNotification::ChatNotification) != nullptr, c.shows);
        // Sound and toast go together: exactly one start if the toast shows, none if it does not.
        EXPECT_EQ(messageSounds(), sounds + (c.shows ? 1 : 0));
    }
    // One already open: no second and no sound.
    const int sounds = messageSounds();
    m_Helper->showChatNotification(m_Session, m_Notifications.get(), m_Window.get());
    EXPECT_EQ(messageSounds(), sounds);
}

TEST_F(ChatHelperTest, AToastWithoutItsPreconditionsLogsAndShowsNothing) {
    PondrelTest::CommunicationsWindow& window = make();
    // The first three calls each lack one pointer. The fourth has all of them, but chat() was not
    // called in this test, so the session has no chat to announce.
    const std::function<void()> calls[] = {
        [&] { m_Helper->showChatNotification(nullptr, m_Notifications.get(), &window); },
        [&] { m_Helper->showChatNotification(m_Session, nullptr, &window); },
        [&] { m_Helper->showChatNotification(m_Session, m_Notifications.get(), nullptr); },
        [&] { m_Helper->showChatNotification(m_Session, m_Notifications.get(), &window); },  // no chat
    };
    int index = 0;
    for (const auto& call : calls) {
        SCOPED_TRACE(index++);
        // Clearing the log before each call makes sure the message found was written by that call
        // and not by an earlier one.
        m_Log.clear();
        call();
        EXPECT_TRUE(m_Log.contains("showChatNotification function preconditions not met!"));
    }
    EXPECT_TRUE(m_Notifications->notifications().isEmpty());
}

TEST_F(ChatHelperTest, TheToastFollowsTheChatAndTheWindow) {
    ChatInterface* c = chat();
    PondrelTest::CommunicationsWindow& window = make();
    // String-based connection compares signatures as text, so the argument type has to be spelled
    // with its namespace just as the helper declares it.
    QSignalSpy accepted(m_Helper.get(), SIGNAL(chatAccepted(Corlen::Controllers::CommunicationSession*)));

    m_Helper->showChatNotification(m_Session, m_Notifications.get(), &window);
    QPointer<CommunicationNotification> ignored = toast(CommunicationNotification::ChatNotification);
    ASSERT_FALSE(ignored.isNull());
    // Ignoring the toast ends the chat on the session, not merely the toast: chat() had set it
    // active, and the check below expects that undone.
    emit ignored->chatNotificationIgnored();
    EXPECT_FALSE(m_Session->chatActive());

    // Two things that must close an open toast without an answer from the user: the session's
    // window becoming visible, and the chat being closed. A new toast is opened for each.
    for (const std::function<void()>& closer : std::initializer_list<std::function<void()>>{
             [&] { emit window.windowVisible(true, &window); }, [&] { c->announceClosed(); }}) {
        m_Notifications->removeNotifications();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        m_Helper->showChatNotification(m_Session, m_Notifications.get(), &window);
        QPointer<CommunicationNotification> shown = toast(CommunicationNotification::ChatNotification);
        ASSERT_FALSE(shown.isNull());
        closer();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Either outcome counts as closed, since the toast may have been deleted by the flush
        // above or merely hidden. The QPointer makes asking about a deleted toast possible.
        EXPECT_TRUE(shown.isNull() || !shown->isVisible());
    }

    m_Notifications->removeNotifications();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_Helper->showChatNotification(m_Session, m_Notifications.get(), &window);
    // Accepting must do two things: ask the session once to accept the chat, and announce that
    // same session through chatAccepted, so that listeners know which one to open.
    emit toast(CommunicationNotification::ChatNotification)->chatNotificationAccepted();
    EXPECT_EQ(TestSupport::SessionRequests::of(m_Session)->chatAccepts, 1);
    ASSERT_EQ(accepted.count(), 1);
    EXPECT_EQ(accepted.at(0).at(0).value<Corlen::Controllers::CommunicationSession*>(), m_Session.data());
}

TEST_F(ChatHelperTest, AToastOfADeadSessionAcceptsNothing) {
    chat();
    PondrelTest::CommunicationsWindow& window = make();
    QSignalSpy accepted(m_Helper.get(), SIGNAL(chatAccepted(Corlen::Controllers::CommunicationSession*)));
    m_Helper->showChatNotification(m_Session, m_Notifications.get(), &window);
    QPointer<CommunicationNotification> shown = toast(CommunicationNotification::ChatNotification);
    ASSERT_FALSE(shown.isNull());
    m_Window.reset();
    delete m_Session.data();
    // The toast has to outlive its session for this test to mean anything, and the emit below
    // would otherwise go through a null pointer. The helper's handler must notice that the session
    // is gone and announce nothing.
    ASSERT_FALSE(shown.isNull());
    emit shown->chatNotificationAccepted();
    EXPECT_EQ(accepted.count(), 0);
}

// A chat toast is limited to one per session, but guest toasts are kept per contact: two contacts
// on one session give two toasts and two sounds, and closing the chat takes both down.
TEST_F(ChatHelperTest, EachGuestGetsAToastClosedWithTheChat) {
    ChatInterface* c = chat(true);
    PondrelTest::CommunicationsWindow& window = make();
    Corlen::Contacts::IContact first;
    Corlen::Contacts::IContact second;
    const int sounds = messageSounds();
    m_Helper->showGuestNotification(m_Session, m_Notifications.get(), &window, &first);
    m_Helper->showGuestNotification(m_Session, m_Notifications.get(), &window, &second);
    EXPECT_EQ(messageSounds(), sounds + 2);
    // Guarded pointers, because closing the chat may delete the toasts before the final loop looks
    // at them.
    QList<QPointer<CommunicationNotification>> guests;
    for (QWindow* shown : m_Notifications->notifications())
        if (auto* n = qobject_cast<CommunicationNotification*>(shown)) guests << n;
    ASSERT_EQ(guests.size(), 2);
    EXPECT_NE(m_Notifications->getGuestNotification(m_Session, CommunicationNotification::GuestNotification, &first),
              nullptr);
    EXPECT_NE(m_Notifications->getGuestNotification(m_Session, CommunicationNotification::GuestNotification, &second),
              nullptr);
    c->announceClosed();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (const auto& guest : guests) EXPECT_TRUE(guest.isNull() || !guest->isVisible());
}

// ---- Room configuration ---------------------------------------------------------------------

TEST_F(ChatHelperTest, AnUnconfiguredMyRoomCannotBeJoined) {
    TestSupport::RecordingMyRoomController myRoom;
    // Making kRoom the user's own room chat is what turns the configuration request below into a
    // refusal; the same request without it opens a configuration window in the next test.
    myRoom.setMyRoomChat(kRoom);
    m_Manager->setMyRoomController(&myRoom);
    TestSupport::RecordingXmppChat roomChat;
    emit xmpp().xmppRoomConfigReceived(kRoom, QXmppDataForm(), &roomChat);
    // The box is awaited through the event loop, so the test does not depend on it being open by
    // the time the emit returns.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return m_Boxes.count() == 1; }));
    EXPECT_EQ(m_Boxes.last().title, QStringLiteral("Unable to Join"));
    EXPECT_EQ(m_Boxes.last().text, QStringLiteral("It seems the room you have selected has not been configured. We "
                                                  "are sorry for the inconvenience."));
    EXPECT_EQ(roomChat.closeCount(), 1);
    EXPECT_TRUE(shownWidgets<Dialogs::ConfigureRoom>().isEmpty());
    // myRoom is local to this test, so the manager must let go of it before it is destroyed.
    m_Manager->setMyRoomController(nullptr);
}

TEST_F(ChatHelperTest, OneConfigurationWindowPerRoomAndNoneForAnAdHocChat) {
    // The second request for the same room must find the open window. That gives one window and
    // also one member request, so a repeated request does not fetch the members again.
    emit xmpp().xmppRoomConfigReceived(kRoom, QXmppDataForm(), nullptr);
    emit xmpp().xmppRoomConfigReceived(kRoom, QXmppDataForm(), nullptr);
    ASSERT_EQ(shownWidgets<Dialogs::ConfigureRoom>().size(), 1);
    EXPECT_EQ(xmpp().memberRequests(), QStringList{kRoom});

    // The room type is registered statically under the local part of the address, not on an object
    // of this fixture. That is why it is set back to NoRoom below; otherwise later tests would
    // still see "adhoc" as a group chat.
    Corlen::Services::Xmpp::XmppJidValidator::setRoomType(QStringLiteral("adhoc"),
                                                          Corlen::Services::Xmpp::XmppJidValidator::GroupChat);
    emit xmpp().xmppRoomConfigReceived(QStringLiteral("adhoc@conference.localhost"), QXmppDataForm(), nullptr);
    EXPECT_EQ(shownWidgets<Dialogs::ConfigureRoom>().size(), 1);
    Corlen::Services::Xmpp::XmppJidValidator::setRoomType(QStringLiteral("adhoc"),
                                                          Corlen::Services::Xmpp::XmppJidValidator::NoRoom);

    // Once the window is gone, the next configuration opens a new one.
    delete shownWidgets<Dialogs::ConfigureRoom>().first();
    emit xmpp().xmppRoomConfigReceived(kRoom, QXmppDataForm(), nullptr);
    EXPECT_EQ(shownWidgets<Dialogs::ConfigureRoom>().size(), 1);
}

TEST_F(ChatHelperTest, ANewRoomIsCreatedOrCancelledWithItsChat) {
    QSignalSpy configured(m_Helper.get(), SIGNAL(roomConfigured(QString, QXmppDataForm)));
    QSignalSpy created(m_Helper.get(), SIGNAL(projectRoomCreated()));
    TestSupport::RecordingXmppChat roomChat;
    // With the chat in this state the room counts as new, so no member list is requested. The
    // editing test passes no chat and does expect a request.
    roomChat.setState(4);
    emit xmpp().xmppRoomConfigReceived(kRoom, QXmppDataForm(), &roomChat);
    ASSERT_EQ(shownWidgets<Dialogs::ConfigureRoom>().size(), 1);
    Dialogs::ConfigureRoom* window = shownWidgets<Dialogs::ConfigureRoom>().first();
    EXPECT_TRUE(xmpp().memberRequests().isEmpty());
    // The signals are emitted directly instead of pressing buttons, so one window can give both
    // answers. Cancelling closes the chat that came with the request.
    emit window->roomConfigCanceled(kRoom);
    EXPECT_EQ(roomChat.closeCount(), 1);
    // The last argument decides whether projectRoomCreated follows: true here gives one signal,
    // false in the editing test gives none. The configuration is sent to the controller in both
    // cases.
    emit window->roomConfigAccepted(kRoom, QXmppDataForm(), true);
    EXPECT_EQ(configured.count(), 1);
    EXPECT_EQ(created.count(), 1);
    EXPECT_EQ(xmpp().configuredRooms(), QStringList{kRoom});
}

TEST_F(ChatHelperTest, EditingARoomAsksForItsMembersAndPassesRemovals) {
    QSignalSpy created(m_Helper.get(), SIGNAL(projectRoomCreated()));
    emit xmpp().xmppRoomConfigReceived(kRoom, QXmppDataForm(), nullptr);
    ASSERT_EQ(shownWidgets<Dialogs::ConfigureRoom>().size(), 1);
    Dialogs::ConfigureRoom* window = shownWidgets<Dialogs::ConfigureRoom>().first();
    EXPECT_EQ(xmpp().memberRequests(), QStringList{kRoom});
    // A member list for a room whose window is open must be taken without the complaint in the
    // log. The list for another room at the end of the test has no window to go to and is logged
    // with that room's address.
    emit xmpp().memberListReceived(kRoom, {QStringLiteral("ann@localhost")});
    EXPECT_FALSE(m_Log.contains("Received member list for room without config window"));
    emit window->removeParticipants(kRoom, {QStringLiteral("ann@localhost")});
    EXPECT_EQ(xmpp().removals(), QStringList{kRoom + "|ann@localhost"});
    emit window->roomConfigAccepted(kRoom, QXmppDataForm(), false);
    EXPECT_EQ(xmpp().configuredRooms(), QStringList{kRoom});
    EXPECT_EQ(created.count(), 0);

    emit xmpp().memberListReceived(QStringLiteral("other@conference.localhost"), {});
    EXPECT_TRUE(m_Log.contains("Received member list for room without config window: other@conference.localhost"));
}

// ---- Deleting rooms ------------------------------------------------------------------------

TEST_F(ChatHelperTest, DeletingARoomAsksUnlessTheUserChoseNotToBeAsked) {
    m_Helper->deleteRoom(kRoom, QStringLiteral("Team"));
    ASSERT_EQ(shownWidgets<Dialogs::DeleteRoomDialog>().size(), 1);
    EXPECT_TRUE(xmpp().destroyedRooms().isEmpty());
    // The room is destroyed on the dialog's answer and not before, which the empty list just above
    // establishes.
    emit shownWidgets<Dialogs::DeleteRoomDialog>().first()->accepted(kRoom);
    EXPECT_EQ(xmpp().destroyedRooms(), QStringList{kRoom});

    // With the confirmation setting false, deleteRoom goes straight to the controller. The count
    // then reaches 2: one room destroyed through the dialog, one without it.
    Corlen::Settings(Corlen::Settings::User).setValue(QStringLiteral("settings/confirmations/deleteChatRoom"), false);
    // The first dialog has to go before the second call, so that the closing check for no dialogs
    // speaks about that call alone.
    delete shownWidgets<Dialogs::DeleteRoomDialog>().first();
    m_Helper->deleteRoom(kRoom, QStringLiteral("Team"));
    EXPECT_EQ(xmpp().destroyedRooms().size(), 2);
    EXPECT_TRUE(shownWidgets<Dialogs::DeleteRoomDialog>().isEmpty());
}

// ---- Passwords and errors --------------------------------------------------------------------

TEST_F(ChatHelperTest, APasswordRoomAsksAndTheAnswersReachTheController) {
    ChatInterface* c = chat(true);
    PondrelTest::CommunicationsWindow& window = make();
    ASSERT_TRUE(m_Helper->setChatInComWin(m_Session, &window));
    using Error = Corlen::Controllers::ChatError::ChatRoomJoinError;
    const struct {
        Error error;
        const char* prompt;
    } cases[] = {{Corlen::Controllers::ChatError::PasswordRequired, "A password is required to enter this room"},
                 {Corlen::Controllers::ChatError::WrongPassword, "Incorrect password"}};
    // Both errors open the same kind of dialog and differ in the prompt. The text is searched for
    // in all labels, so the check does not depend on the dialog's layout.
    for (const auto& e : cases) {
        SCOPED_TRACE(e.error);
        emit c->authorizationFailed(kRoom, e.error);
        const QList<Widgets::Conference::XmppPasswordDialog*> dialogs =
            shownWidgets<Widgets::Conference::XmppPasswordDialog>();
        ASSERT_EQ(dialogs.size(), 1);
        bool prompted = false;
        for (const QLabel* label : dialogs.first()->findChildren<QLabel*>())
            prompted |= label->text().contains(QString::fromLatin1(e.prompt));
        EXPECT_TRUE(prompted);
        // Cancelling and entering are both emitted on the one dialog, so each round adds two
        // answers in this order and the two rounds give the four expected below.
        emit dialogs.first()->passwordEnterCanceled(kRoom);
        emit dialogs.first()->passwordEntered(kRoom, QStringLiteral("s3cret"));
        // Without this the next round would find two visible dialogs and fail its check for
        // exactly one.
        delete dialogs.first();
    }
    EXPECT_EQ(xmpp().passwordAnswers(),
              (QStringList{"cancel " + kRoom, kRoom + " s3cret", "cancel " + kRoom, kRoom + " s3cret"}));
}

TEST_F(ChatHelperTest, RoomErrorsOpenTheirBoxesAndSomeCloseWithTheHelper) {
    ChatInterface* c = chat(true);
    PondrelTest::CommunicationsWindow& window = make();
    ASSERT_TRUE(m_Helper->setChatInComWin(m_Session, &window));
    // The rows run through the ways an error box can be opened: the chat's signals, the
    // controller's signals and a direct call to the helper. The last column tells whether the box
    // goes away with the helper; it is false for the two errors reported by the chat itself.
    const struct {
        const char* name;
        std::function<void()> trigger;
        QString title;
        QString text;
        QStyle::StandardPixmap icon;
        bool closesWithHelper;
    } cases[] = {
        {"members only", [&] { emit c->authorizationFailed(kRoom, Corlen::Controllers::ChatError::MembersOnly); },
         "Private Room",
         "This private room is restricted to members only. Since you are not a member of this room, you are not "
         "able to join.",
         QStyle::SP_MessageBoxWarning, false},
        {"banned", [&] { emit c->authorizationFailed(kRoom, Corlen::Controllers::ChatError::Banned); },
         "Error joining room", "You are banned from the room and cannot join", QStyle::SP_MessageBoxWarning, false},
        {"destruction", [&] { emit xmpp().roomDestructionFailed(kRoom); }, "Error Deleting Room",
         "You are not the owner of this room. Only the owner can delete the room.", QStyle::SP_MessageBoxCritical,
         true},
        {"editing", [&] { emit xmpp().roomConfigurationForbidden(); }, "Error Editing Room",
         "You are not the owner of this room. Only the owner can edit the room.", QStyle::SP_MessageBoxCritical, true},
        {"no IM address", [&] { m_Helper->failedToAddContacts({"Ann", "Bob"}); }, "Error adding people",
         "Unable to add the following people to the session because they have no IM address:\nAnn\nBob",
         QStyle::SP_MessageBoxCritical, true},
    };
    QList<QPointer<Dialogs::MessageWindow>> boxes;
    for (const auto& e : cases) {
        SCOPED_TRACE(e.name);
        // Boxes from earlier rows stay open and counted, so each row checks for one more than
        // before instead of a fixed number.
        const int before = m_Boxes.count();
        e.trigger();
        ASSERT_EQ(m_Boxes.count(), before + 1);
        EXPECT_EQ(m_Boxes.last().title, e.title);
        EXPECT_EQ(m_Boxes.last().text, e.text);
        EXPECT_EQ(m_Boxes.last().icon, e.icon);
        EXPECT_EQ(m_Boxes.last().buttons, QDialogButtonBox::Ok);
        EXPECT_FALSE(m_Boxes.last().hasParent);
        boxes << m_Boxes.last().box;
    }
    // A join error code that none of the rows uses must open no box, so the count stays at the
    // five already collected.
    emit c->authorizationFailed(kRoom, static_cast<Corlen::Controllers::ChatError::ChatRoomJoinError>(5));
    EXPECT_EQ(m_Boxes.count(), boxes.size());

    m_Helper.reset();
    int index = 0;
    for (const auto& e : cases) {
        SCOPED_TRACE(e.name);
        const QPointer<Dialogs::MessageWindow>& box = boxes.at(index++);
        // A box that was deleted or hidden makes the left side false. For "destruction" the flag
        // is true, so false is expected; for "banned" it is false, so the box must still exist and
        // be visible after the helper is gone.
        EXPECT_EQ(box && box->isVisible(), !e.closesWithHelper);
    }
}

// ---- Connections -----------------------------------------------------------------------------

TEST_F(ChatHelperTest, EveryControllerConnectionHoldsAndTheRoomListIsFetched) {
    // Looks back at the log from the fixture's constructor, where Initialize made the connections,
    // so a signal or slot whose signature no longer matches shows up here.
    EXPECT_FALSE(helperConnectionFailed());
    m_Helper->fetchRoomList();
    EXPECT_EQ(xmpp().roomListFetches(), 1);

    // Without the controller nothing is connected and Initialize succeeds.
    m_Manager->setXmppChatController(nullptr);
    // A second helper is needed because m_Helper was already connected during setup. Its calls
    // must cope with the absent controller: fetching does nothing harmful, and deleteRoom opens no
    // dialog, as there is nobody to pass the answer to.
    Utils::WindowManagerChatHelper unconnected(m_Notifications.get(), nullptr);
    EXPECT_TRUE(unconnected.Initialize(m_Manager->contactsManager(), m_Manager.get(), m_Factory.get(), m_Smileys));
    unconnected.fetchRoomList();
    unconnected.deleteRoom(kRoom, QStringLiteral("Team"));
    EXPECT_TRUE(shownWidgets<Dialogs::DeleteRoomDialog>().isEmpty());
}

}  // namespace
