// The call, chat, file-transfer and guest toasts, offscreen.
#include <QCursor>
#include <QDateTime>
#include <QPointer>
#include <QSignalSpy>
#include <gtest/gtest.h>

#include <functional>
#include <ostream>

#include "platform/corlen/contact_list/contacts.h"
#include "tests/support/recording_call.h"
#include "platform/corlen/collaboration/meshtide_base.h"
#include "platform/corlen/models/comms_session_participants.h"
#include "platform/corlen/presence/presence_data.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/session_requests.h"
#include "tests/ui/pc/libqml/components/toast_fixture.h"

namespace {

using Corlen::Controllers::ChatInterface;
using Corlen::Controllers::CommunicationSession;
using Corlen::MediaEngine::CallBasePtr;
using QML::CommunicationNotification;

// Builds toast windows over a session that the fixture fills with a call, a chat or a contact,
// then reads and clicks named items of the loaded QML. Tests mostly set the session up before
// calling toast, and put signal spies on the toast before the click they measure. Results are read
// back from three places: the toast's own signals, the answers and closes kept by the recording
// call, and the guest answers kept by the session watcher. Chat texts and avatars are driven by a
// table, while guest and call toasts have their own fixtures that prepare the guest or the caller.
class ToastTest : public PondrelTest::ToastFixture {};

// One session carries both a call and a chat here, so the loop can open all four types without
// rebuilding anything.
TEST_F(ToastTest, EachTypeLoadsItsQmlAsAStayOnTopDialogSizedToIt) {
    giveCall();
    giveChat();
    // Chat and file transfer share one QML file, so their trace lines read the same when one of
    // them fails.
    const struct {
        CommunicationNotification::NotificationType type;
        const char* file;
    } types[] = {
        {CommunicationNotification::CallNotification, "CallAnswerNotification.qml"},
        {CommunicationNotification::ChatNotification, "ChatNotification.qml"},
        {CommunicationNotification::FiletransferNotification, "ChatNotification.qml"},
        {CommunicationNotification::GuestNotification, "GuestNotification.qml"},
    };
    for (const auto& t : types) {
        SCOPED_TRACE(t.file);
        CommunicationNotification* made = toast(t.type);
        EXPECT_EQ(made->source(),
                  QUrl(QStringLiteral("qrc:/windows/Notifications/") + QString::fromLatin1(t.file)));
        // Fatal, because the lines below dereference the root object.
        ASSERT_TRUE(made->rootObject());
        EXPECT_EQ(made->flags(), Qt::Dialog | Qt::WindowStaysOnTopHint);
        EXPECT_EQ(made->size(), made->rootObject()->size().toSize());
        // The window has to follow its content after loading too: a root of width 300 grown by 40
        // must end in a window of width 340. The resize may need the event loop, hence the wait.
        made->rootObject()->setWidth(made->rootObject()->width() + 40);
        EXPECT_TRUE(TestSupport::spinUntil(
            [&] { return made->width() == static_cast<int>(made->rootObject()->width()); }));
        // Going frameless must add a flag, not replace the set: losing the stay-on-top hint here
        // would let other windows cover the toast.
        made->makeFrameless();
        EXPECT_TRUE(made->flags().testFlag(Qt::FramelessWindowHint));
        EXPECT_TRUE(made->flags().testFlag(Qt::WindowStaysOnTopHint));
    }
}

TEST_F(ToastTest, SessionReadsNullOnceGoneAndTheGuestIsAnnouncedEveryTime) {
    CommunicationNotification* made = toast(CommunicationNotification::GuestNotification);
    // The session is reachable by two getters and by the property that QML reads, and they must
    // agree.
    EXPECT_EQ(made->getSession(), m_Session.get());
    EXPECT_EQ(made->getCommunicationSession(), m_Session.get());
    EXPECT_EQ(made->property("session").value<QObject*>(), m_Session.get());

    Corlen::Contacts::IContact guest;
    QSignalSpy announced(made, &CommunicationNotification::guestContactChanged);
    // Setting the same pointer twice must emit twice. A setter that skipped equal values would
    // leave the count at 1.
    made->setGuestContact(&guest);
    made->setGuestContact(&guest);
    EXPECT_EQ(announced.count(), 2);
    EXPECT_EQ(made->getContact(), &guest);

    // The session dies while the toast still exists, so the toast must not keep a plain pointer to
    // it: both getters have to turn null.
    m_Session.reset();
    EXPECT_EQ(made->getSession(), nullptr);
    EXPECT_EQ(made->getCommunicationSession(), nullptr);
}

TEST_F(ToastTest, MousePositionIsTheCursorInTheWindow) {
    CommunicationNotification* made = toast(CommunicationNotification::ChatNotification);
    // With the window at (200, 150) and the cursor at (230, 170) the local position is about (30,
    // 20). The expectation goes through mapFromGlobal, so it also holds where the window ends up
    // elsewhere.
    made->setPosition(200, 150);
    QCursor::setPos(230, 170);
    EXPECT_EQ(made->property("mousePos").toPoint(), made->mapFromGlobal(QCursor::pos()));
    // Compares with the requested point instead of the cursor's reported one, so this also fails
    // if the cursor did not move.
    EXPECT_EQ(made->mousePos(), made->mapFromGlobal(QPoint(230, 170)));
}

// One row of the chat table. The build function changes the session and chat before the toast
// exists; header, message and avatar are what the toast must then show. An empty avatar means that
// the avatar item must be hidden.
struct ChatCase {
    const char* name;
    CommunicationNotification::NotificationType type;
    std::function<void(PondrelTest::ToastFixture&, CommunicationSession&, ChatInterface&)> build;
    const char* header;
    const char* message;
    const char* avatar;
};
// GoogleTest finds this by argument-dependent lookup and prints the case name in place of the raw
// bytes of the struct.
void PrintTo(const ChatCase& c, std::ostream* os) { *os << c.name; }

class ChatToastTest : public PondrelTest::ToastFixture,
                      public ::testing::WithParamInterface<ChatCase> {};

// Shared by the group and My Room rows, which differ in the session flag that the latter sets
// afterwards: the same calls give "Group Chat (Team)" without it and "My Room (Ann)" with it.
void groupChat(CommunicationSession& session, ChatInterface& chat, const char* contactName) {
    session.setGroup(true);
    chat.setRoomKind(ChatInterface::OrdinaryRoom);
    chat.setContactName(QString::fromUtf8(contactName));
}

// The lambdas capture nothing and get what they need as arguments, because the table is built
// once, before any fixture exists. Objects they create are handed the session at construction and
// are not deleted here.
const ChatCase kChatCases[] = {
    {"OneToOne", CommunicationNotification::ChatNotification,
     [](PondrelTest::ToastFixture& f, CommunicationSession&, ChatInterface& chat) {
         // A contact without presence data must still give a header, just no avatar.
         f.giveContact("Ann")->setPresenceData(nullptr);
         chat.setReasonText(QStringLiteral("See you at ten"));
     },
     "Ann", "See you at ten", ""},
    {"GroupChat", CommunicationNotification::ChatNotification,
     [](PondrelTest::ToastFixture&, CommunicationSession& s, ChatInterface& chat) {
         groupChat(s, chat, "Team");
     },
     "Group Chat (Team)", "", "qrc:/presence/avatar_group.png"},
    {"MyRoomChat", CommunicationNotification::ChatNotification,
     [](PondrelTest::ToastFixture&, CommunicationSession& s, ChatInterface& chat) {
         groupChat(s, chat, "Ann");
         s.setMyRoomSession(true);
     },
     "My Room (Ann)", "", "qrc:/presence/avatar_myroom.png"},
    {"Broadcast", CommunicationNotification::ChatNotification,
     [](PondrelTest::ToastFixture&, CommunicationSession& s, ChatInterface& chat) {
         chat.setBroadcast(true);
         chat.setChatType(ChatInterface::Broadcast);
         // The broadcast header takes its name from the session's participant, since this row sets
         // no contact name: Bob gives "Broadcast (Bob)".
         auto* bob = new Corlen::Contacts::IContact(&s);
         bob->setName(QStringLiteral("Bob"));
         s.getParticipants()->addParticipant(bob);
     },
     "Broadcast (Bob)", "", ""},
    {"ShareWithoutReason", CommunicationNotification::ChatNotification,
     [](PondrelTest::ToastFixture& f, CommunicationSession& s, ChatInterface&) {
         f.giveContact("Ann");
         // With a share on the session and no reason text, the message line falls back to the
         // invitation to open the share.
         s.setMeshtide(new Corlen::Meshtide::MeshtideBase(&s));
     },
     "Ann", "Click to open share", ""},
    {"FileTransfer", CommunicationNotification::FiletransferNotification,
     [](PondrelTest::ToastFixture& f, CommunicationSession&, ChatInterface& chat) {
         f.giveContact("Ann");
         // The reason text is set to show that it is not used: a file-transfer toast keeps its
         // fixed message, though it shares the chat toast's QML.
         chat.setReasonText(QStringLiteral("report.pdf"));
     },
     "Ann", "Incoming file transfer", ""},
    {"PresenceAvatar", CommunicationNotification::ChatNotification,
     [](PondrelTest::ToastFixture& f, CommunicationSession& s, ChatInterface&) {
         auto* presence = new Corlen::Presence::PresenceData(&s);
         presence->setAvatarUrl(QStringLiteral("image://avatars/ann"));
         f.giveContact("Ann")->setPresenceData(presence);
     },
     "Ann", "", "image://avatars/ann"},
    {"CallAvatar", CommunicationNotification::ChatNotification,
     [](PondrelTest::ToastFixture& f, CommunicationSession& s, ChatInterface&) {
         auto* presence = new Corlen::Presence::PresenceData(&s);
         // The second argument is the only difference from the row above, and it makes the
         // resulting source end in "/call".
         presence->setAvatarUrl(QStringLiteral("image://avatars/ann"), true);
         f.giveContact("Ann")->setPresenceData(presence);
     },
     "Ann", "", "image://avatars/ann/call"},
};

TEST_P(ChatToastTest, ShowsWhoWroteWhenAndWhy) {
    ChatInterface* chat = giveChat();
    const QDateTime sent(QDate(2026, 3, 4), QTime(9, 41));
    chat->setTimeStamp(sent);
    // The case is applied before the toast is created, so the texts are checked as they come out
    // of the first load.
    GetParam().build(*this, *m_Session, *chat);
    CommunicationNotification* made = toast(GetParam().type);
    EXPECT_EQ(text(made, "header"), QString::fromUtf8(GetParam().header));
    EXPECT_EQ(text(made, "message"), QString::fromUtf8(GetParam().message));
    QString formatted;
    // The expected time comes from the toast's own helper, so the test does not depend on the
    // locale's time format.
    ASSERT_TRUE(QMetaObject::invokeMethod(made->getQmlHelper(), "formatTime",
                                          Q_RETURN_ARG(QString, formatted),
                                          Q_ARG(QDateTime, sent)));
    // Without this check an empty time on both sides would pass the comparison below.
    EXPECT_FALSE(formatted.isEmpty());
    EXPECT_EQ(text(made, "timeStamp"), formatted);
    QQuickItem* avatar = item(made, "avatar");
    ASSERT_TRUE(avatar);
    EXPECT_EQ(avatar->property("source").toUrl(), QUrl(QString::fromUtf8(GetParam().avatar)));
    // The first character tells whether the row expects an avatar: OneToOne has "" and wants the
    // item hidden, GroupChat has a path and wants it visible.
    EXPECT_EQ(avatar->isVisible(), *GetParam().avatar != '\0');
}

// Names the tests after their rows, as in Chats/ChatToastTest.ShowsWhoWroteWhenAndWhy/OneToOne.
// GoogleTest needs these names to be unique and made of letters and digits, so a new row must
// follow that.
INSTANTIATE_TEST_SUITE_P(Chats, ChatToastTest, ::testing::ValuesIn(kChatCases),
                         [](const ::testing::TestParamInfo<ChatCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(ToastTest, AClickOnTheChatToastsBodyAcceptsAndTheCornerIgnores) {
    giveChat();
    giveContact("Ann");
    CommunicationNotification* made = toast(CommunicationNotification::ChatNotification);
    QSignalSpy accepted(made, &CommunicationNotification::chatNotificationAccepted);
    QSignalSpy ignored(made, &CommunicationNotification::chatNotificationIgnored);
    // Both clicks go to the same toast and the counts add up: the body gives accepted 1 and
    // ignored 0, then the corner must raise ignored to 1 and leave accepted alone.
    click(made, "header");
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_EQ(ignored.count(), 0);
    click(made, "ignoreButton");
    EXPECT_EQ(accepted.count(), 1);
    EXPECT_EQ(ignored.count(), 1);
}

// Keeps the guest as a fixture member, because the toast is given its address and not a copy, and
// watches the session to see which answer a guest gets.
class GuestToastTest : public PondrelTest::ToastFixture {
protected:
    // Renames the one shared guest on each call, so a test that opens several toasts sees the
    // latest name in all that still show it. The guest is handed over through toast's callback.
    CommunicationNotification* guestToast(const char* name) {
        m_Guest.setDisplayName(QString::fromUtf8(name));
        m_Guest.setJid(QStringLiteral("guest@x"));
        return toast(CommunicationNotification::GuestNotification,
                     [this](CommunicationNotification& made) { made.setGuestContact(&m_Guest); });
    }
    Corlen::Contacts::IContact m_Guest;
    // Initialised during construction, so it relies on the base class having created the session
    // in its constructor; a session made in SetUp would come too late.
    const TestSupport::SessionRequests* m_Asked = TestSupport::SessionRequests::watch(m_Session.get());
};

TEST_F(GuestToastTest, AShortNameReadsUnknownAndCanOnlyBeDeclined) {
    // Two characters count as too short: "Al" is announced as Unknown, while the three characters
    // of "Ann" in the next test are shown as they are.
    CommunicationNotification* made = guestToast("Al");
    EXPECT_EQ(text(made, "guestText"), QStringLiteral("Unknown (guest) requests to join your room."));
    EXPECT_FALSE(shown(made, "acceptButton"));
    EXPECT_TRUE(shown(made, "declineButton"));
    EXPECT_EQ(item(made, "avatar")->property("source").toUrl(),
              QUrl(QStringLiteral("qrc:/presence/avatar.png")));
}

TEST_F(GuestToastTest, AcceptAndDeclineAnswerTheSessionAndClose) {
    for (const char* button : {"acceptButton", "declineButton"}) {
        SCOPED_TRACE(button);
        // QPointer turns null when the toast is destroyed, which is how closing is observed. A
        // plain pointer would dangle after the click.
        QPointer<CommunicationNotification> made = guestToast("Ann");
        EXPECT_EQ(text(made, "guestText"), QStringLiteral("Ann (guest) requests to join your room."));
        click(made, button);
        // The toast may be deleted only after its click handler has returned, so the event loop
        // has to run before the check.
        EXPECT_TRUE(TestSupport::spinUntil([&] { return made.isNull(); }));
    }
    // The watcher collects over both passes of the loop, so this checks the order of the answers
    // and that each one carries the guest's jid.
    EXPECT_EQ(m_Asked->guestAnswers,
              (QStringList{QStringLiteral("accept guest@x"), QStringLiteral("reject guest@x")}));
}

TEST_F(GuestToastTest, TheCornerButtonClosesIt) {
    QPointer<CommunicationNotification> made = guestToast("Ann");
    click(made, "ignoreButton");
    EXPECT_TRUE(TestSupport::spinUntil([&] { return made.isNull(); }));
    // Closing by the corner is not a refusal: the session gets neither an accept nor a reject.
    EXPECT_TRUE(m_Asked->guestAnswers.isEmpty());
}

// Bob (2001) calls.
class CallToastTest : public PondrelTest::ToastFixture {
protected:
    // Gives each test an incoming call before its body runs. Tests that need another caller call
    // setCaller again before they create the toast.
    CallToastTest() {
        m_Call = giveCall();
        m_Call->setCaller(QStringLiteral("Bob"), QStringLiteral("2001"));
    }
    CallBasePtr* m_Call;
};

TEST_F(CallToastTest, AnAudioCallShowsTheCallerAndAnswersWithAudio) {
    CommunicationNotification* made = toast(CommunicationNotification::CallNotification);
    EXPECT_EQ(text(made, "header"), QStringLiteral("Bob"));
    // The second line joins number and label with " - ".
    EXPECT_EQ(text(made, "secondLine"), QStringLiteral("2001 - Incoming call"));
    EXPECT_EQ(text(made, "audioButton"), QStringLiteral("Audio"));
    // Just "Answer", as there is no video choice to tell it apart from; the video test below
    // expects a longer tooltip on this same button.
    EXPECT_EQ(item(made, "audioButton")->property("toolTip").toString(), QStringLiteral("Answer"));
    EXPECT_EQ(text(made, "declineButton"), QStringLiteral("Decline"));
    EXPECT_FALSE(shown(made, "videoButton"));
    EXPECT_FALSE(shown(made, "autoAccept"));

    QSignalSpy accepted(made, &CommunicationNotification::callNotificationAccepted);
    click(made, "audioButton");
    // The audio button records acceptAudioOnly even for a plain audio call, so the recorded name
    // does not tell the call's type.
    EXPECT_EQ(TestSupport::RecordingCall::of(m_Call)->answers(), QStringList{QStringLiteral("acceptAudioOnly")});
    EXPECT_EQ(accepted.count(), 1);
}

TEST_F(CallToastTest, WithoutANumberTheSecondLineIsIncomingCall) {
    m_Call->setCaller(QStringLiteral("Bob"), QString());
    CommunicationNotification* made = toast(CommunicationNotification::CallNotification);
    // The separator must go together with the number, or the line would start with " - ".
    EXPECT_EQ(text(made, "secondLine"), QStringLiteral("Incoming call"));
}

TEST_F(CallToastTest, AVideoCallOffersVideoOnlyWhileTheActionIsEnabled) {
    CommunicationNotification* audioOnly = toast(CommunicationNotification::CallNotification);
    // Read while the call is still an audio call. The type changes on the same call object next,
    // so this width cannot be measured later.
    const int audioWidth = audioOnly->width();
    m_Call->setType(CallBasePtr::VideoCall);
    CommunicationNotification* made = toast(CommunicationNotification::CallNotification);
    ASSERT_TRUE(shown(made, "videoButton"));
    EXPECT_EQ(text(made, "videoButton"), QStringLiteral("Video"));
    EXPECT_EQ(item(made, "videoButton")->property("toolTip").toString(),
              QStringLiteral("Answer with Video"));
    EXPECT_EQ(item(made, "audioButton")->property("toolTip").toString(),
              QStringLiteral("Answer with audio only"));
    // The extra button has to widen the window; with a fixed width the buttons would have to share
    // the old space.
    EXPECT_GT(made->width(), audioWidth);
    QSignalSpy accepted(made, &CommunicationNotification::callNotificationAccepted);
    click(made, "videoButton");
    // Here the record is accept, in contrast to acceptAudioOnly from the audio button.
    EXPECT_EQ(TestSupport::RecordingCall::of(m_Call)->answers(), QStringList{QStringLiteral("accept")});
    EXPECT_EQ(accepted.count(), 1);

    // Disabled after the toast is up, so the button must follow the action live and not just its
    // state at creation.
    action(Corlen::Actions::Action::VideoCall)->setEnabled(false);
    EXPECT_FALSE(shown(made, "videoButton"));
}

// The same button has three outcomes. An audio call gets no answer but one close with 0, a
// TeqaCall gets decline, and a running video update gets acceptAudioOnly, which turns down the
// video and not the call.
TEST_F(CallToastTest, DeclineDependsOnTheCall) {
    const struct {
        const char* name;
        CallBasePtr::CallType type;
        bool updatingVideo;
        // Null means that the audio button must be hidden, which is not the same as an empty text.
        const char* audioText;
        QStringList answers;
        QList<int> closes;
    } cases[] = {
        {"audio", CallBasePtr::AudioCall, false, "Audio", {}, {0}},
        {"teqa", CallBasePtr::TeqaCall, false, "Accept", {QStringLiteral("decline")}, {}},
        {"videoUpdate", CallBasePtr::AudioCall, true, nullptr, {QStringLiteral("acceptAudioOnly")}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A new call for each row starts with empty records, so the expected lists hold just that
        // row's click.
        auto* call = giveCall();
        call->setType(c.type);
        call->setVideoState(c.updatingVideo ? CallBasePtr::UpdatingVideo : CallBasePtr::NotInCall);
        CommunicationNotification* made = toast(CommunicationNotification::CallNotification);
        if (c.audioText)
            EXPECT_EQ(text(made, "audioButton"), QString::fromUtf8(c.audioText));
        else
            EXPECT_FALSE(shown(made, "audioButton"));
        QSignalSpy ignored(made, &CommunicationNotification::callNotificationIgnored);
        click(made, "declineButton");
        EXPECT_EQ(TestSupport::RecordingCall::of(call)->answers(), c.answers);
        EXPECT_EQ(TestSupport::RecordingCall::of(call)->closes(), c.closes);
        // Whatever the call was told, the toast itself reports being ignored exactly once.
        EXPECT_EQ(ignored.count(), 1);
    }
}

TEST_F(CallToastTest, HeadersOfGroupAndExecutiveCalls) {
    m_Session->setGroup(true);
    CommunicationNotification* group = toast(CommunicationNotification::CallNotification);
    EXPECT_EQ(text(group, "header"), QStringLiteral("Group Call (Bob)"));
    // Cleared so that the next header can only come from the executive data.
    m_Session->setGroup(false);

    // With the third name given, Ann moves into the header and Bob takes the place of the number
    // 2001 on the second line.
    m_Call->setCaller(QStringLiteral("Bob"), QStringLiteral("2001"), QStringLiteral("Ann"));
    // A default-constructed URI is enough: its presence makes the call an executive one, not its
    // content.
    m_Call->setExecutive(Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::UriPtr>(new Ovra::Sip::UriPtr));
    CommunicationNotification* executive = toast(CommunicationNotification::CallNotification);
    EXPECT_EQ(text(executive, "header"), QStringLiteral("Executive Call (Ann)"));
    EXPECT_EQ(text(executive, "secondLine"), QStringLiteral("Bob - Incoming call"));
}

TEST_F(CallToastTest, AContactIsNamedByItsCallDisplayName) {
    // Three names compete here: the caller "Bob", the contact "Bob Example" and the call display
    // name "Bob (desk)". The last one wins.
    giveContact("Bob Example")->setCallDisplayName(QStringLiteral("Bob (desk)"));
    CommunicationNotification* made = toast(CommunicationNotification::CallNotification);
    EXPECT_EQ(text(made, "header"), QStringLiteral("Bob (desk)"));
}

TEST_F(CallToastTest, AnAutoAnsweredCallCountsDown) {
    // Set before the toast is created, so the countdown must already show on the first load.
    m_Call->setAnswerAfterRemainingTime(5000);
    CommunicationNotification* made = toast(CommunicationNotification::CallNotification);
    ASSERT_TRUE(shown(made, "autoAccept"));
    EXPECT_TRUE(text(made, "autoAccept").startsWith(QStringLiteral("Auto-accepted in ")));
    // The count changes while the test runs, so only the fixed prefix is compared and the rest
    // just has to be non-empty.
    EXPECT_GT(text(made, "autoAccept").size(), QStringLiteral("Auto-accepted in ").size());
}

TEST_F(CallToastTest, TheChatButtonIgnoresTheCallAndStartsAChat) {
    CommunicationNotification* made = toast(CommunicationNotification::CallNotification);
    ASSERT_TRUE(shown(made, "chatButton"));
    QSignalSpy ignored(made, &CommunicationNotification::callNotificationIgnored);
    // The toast does not open the chat itself: it triggers an action on the provider, so that is
    // where the spy sits.
    QSignalSpy chats(&m_Provider, &Corlen::Actions::Provider::actionTriggered);
    click(made, "chatButton");
    EXPECT_EQ(ignored.count(), 1);
    ASSERT_EQ(chats.count(), 1);

    // Not while a chat runs, the action is disabled or the video updates.
    m_Session->setChatActive(true);
    // Emitted by hand after the setter so that QML bindings on this property are evaluated again.
    emit m_Session->chatActiveChanged();
    EXPECT_FALSE(shown(made, "chatButton"));
    m_Session->setChatActive(false);
    emit m_Session->chatActiveChanged();
    // Shown again between the conditions, so each later check hides the button for its own reason
    // alone.
    EXPECT_TRUE(shown(made, "chatButton"));
    m_Call->setVideoState(CallBasePtr::UpdatingVideo);
    EXPECT_FALSE(shown(made, "chatButton"));
    // Put back first; otherwise the video update would still hide the button and the disabled
    // action would go untested.
    m_Call->setVideoState(CallBasePtr::NotInCall);
    action(Corlen::Actions::Action::Chat)->setEnabled(false);
    EXPECT_FALSE(shown(made, "chatButton"));
}

TEST_F(CallToastTest, TheCornerButtonIgnoresTheCall) {
    CommunicationNotification* made = toast(CommunicationNotification::CallNotification);
    QSignalSpy ignored(made, &CommunicationNotification::callNotificationIgnored);
    click(made, "ignoreButton");
    EXPECT_EQ(ignored.count(), 1);
    // The corner emits the ignored signal but gives the call no answer, unlike the decline button
    // on some calls.
    EXPECT_TRUE(TestSupport::RecordingCall::of(m_Call)->answers().isEmpty());
}

TEST_F(CallToastTest, OthersTextsAreShownAsPlainText) {
    // A name holding a bold tag and an image. Treated as rich text it would be styled and the
    // image would be requested.
    const QString marked = QStringLiteral("<b>Bob</b><img src=\"http://127.0.0.1:1/a.png\">");
    m_Call->setCaller(marked, QString());
    CommunicationNotification* call = toast(CommunicationNotification::CallNotification);
    QQuickItem* header = item(call, "header");
    ASSERT_TRUE(header);
    // The format is the real proof: the text property returns the same string whether or not the
    // item interprets the markup.
    EXPECT_EQ(header->property("textFormat").toInt(), Qt::PlainText);
    EXPECT_EQ(header->property("text").toString(), marked);

    // The remote side also supplies the chat message and the guest name, so both get the same
    // check.
    ChatInterface* chat = giveChat();
    chat->setReasonText(marked);
    CommunicationNotification* chatToast = toast(CommunicationNotification::ChatNotification);
    EXPECT_EQ(item(chatToast, "message")->property("textFormat").toInt(), Qt::PlainText);
    EXPECT_EQ(text(chatToast, "message"), marked);

    Corlen::Contacts::IContact guest;
    guest.setDisplayName(marked);
    CommunicationNotification* guestToast =
        toast(CommunicationNotification::GuestNotification,
              [&guest](CommunicationNotification& made) { made.setGuestContact(&guest); });
    EXPECT_EQ(item(guestToast, "guestText")->property("textFormat").toInt(), Qt::PlainText);
    EXPECT_EQ(text(guestToast, "guestText"), marked + QStringLiteral(" (guest) requests to join your room."));
}

}  // namespace
