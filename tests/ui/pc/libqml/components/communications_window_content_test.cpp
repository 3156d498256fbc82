// The communication window's content: the chat's messages and unread count,
// its boxes, files sent into the chat or played into a call, the
// participants list and the contact lists.
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QSignalSpy>
#include <QTest>
#include <QLabel>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/actions/source.h"
#include "tests/support/recording_chat_model.h"
#include "tests/support/recording_chat.h"
#include "platform/corlen/controllers/chat_interface.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/data/comms_session_participant.h"
#include "platform/corlen/models/chat_model.h"
#include "platform/corlen/models/comms_session_participants_sort.h"
#include "platform/corlen/models/selection_handler.h"
#include "platform/corlen/models/comms_session_participants.h"
#include "platform/corlen/models/ft_model.h"
#include "platform/corlen/models/helper.h"
#include "platform/corlen/models/search_filter.h"
#include "platform/corlen/settings.h"
#include "platform/corlen/models/smileys.h"
#include "platform/corlen/myroom/meet_me_teqa_actions_handler.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/recording_meet_me_actions.h"
#include "tests/ui/pc/libqml/components/communications_window_fixture.h"
#include "tests/ui/pc/support/message_box_answerer.h"
#include "tests/ui/pc/support/quick_items.h"
#include "ui/pc/Dialogs/message_window.h"
#include "ui/pc/Models/Chat/message_model.h"
#include "ui/pc/Models/Chat/sorted_message_model.h"
#include "ui/pc/Utils/Actions/communications_window_menu_actions.h"
#include "ui/pc/Utils/Actions/participant_menu_actions.h"
#include "ui/pc/Utils/my_room_helper.h"
#include "ui/pc/Utils/selection_handlers.h"

namespace {

using Corlen::Controllers::ChatInterface;
using Models::Chat::MessageModel;
using PondrelTest::CommunicationSession;
using PondrelTest::CommunicationsWindow;
using PondrelTest::Config;

// Base of every test below. The derived class and the tests work on the fixture's window, session,
// configuration and log, and add a chat, a message model and files to them as they need.
class CommunicationsWindowContentTest : public PondrelTest::CommunicationsWindowFixture {
protected:
    // Members of this class are destroyed before those of the fixture. A window left to the
    // fixture would still hold a message model pointing at m_ChatModel and m_Transfers after both
    // are gone, so it is reset while they still exist.
    ~CommunicationsWindowContentTest() override {
        // The window's message model goes before the chat it shows.
        m_Window.reset();
    }

    // Gives the session a new recording chat and returns it as the plain interface. It may be
    // called before or after make(); tests that need the window to behave without a chat simply
    // call it late.
    ChatInterface* giveChat() {
        auto* chat = new TestSupport::RecordingChat(m_Session);
        m_Session->setChatInterface(chat);
        return chat;
    }
    // A message model over the fixture's chat and transfers; the window
    // takes it over.
    MessageModel* newModel() {
        // The model keeps the addresses of two members of this class, so it must not outlive them.
        // Each caller passes the result to setMessageModel, which settles who deletes it.
        return new MessageModel(&m_ChatModel, &m_Transfers, m_Manager->contactsManager(), false, nullptr);
    }
    // Calls a slot by its name through the meta-object system, which also reaches slots that are
    // not public. A misspelt name or an argument of another type makes invokeMethod return false,
    // and the slot's name is then printed. The assertion leaves only this helper, so the calling
    // test goes on after a failure.
    void invoke(const char* slot, QGenericArgument argument = QGenericArgument()) {
        ASSERT_TRUE(QMetaObject::invokeMethod(m_Window.get(), slot, argument)) << slot;
    }
    // The bytes are on disk when the path is returned, because the local QFile closes and flushes
    // as it goes out of scope. The check on open is an EXPECT since an ASSERT cannot stand in a
    // function that returns a value.
    QString writeFile(const QString& name, const QByteArray& bytes) {
        const QString path = m_Dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        return path;
    }

    TestSupport::RecordingChatModel m_ChatModel;
    Corlen::Models::FTModel m_Transfers;
    // Takes a script of answers for the message boxes to come and records what each box showed, so
    // that a test can compare title, text, icon and buttons afterwards.
    PondrelTest::MessageBoxAnswerer m_Boxes;
};

// ---- The message model -------------------------------------------------------

TEST_F(CommunicationsWindowContentTest, AMessageModelIsSortedWiredAndOwned) {
    ChatInterface* chat = giveChat();
    CommunicationsWindow& window = make();
    QSignalSpy changed(&window, &CommunicationsWindow::messageModelChanged);
    // A QPointer turns null when its object is deleted, which is how the end of the test sees that
    // the window deleted the replaced model.
    QPointer<MessageModel> first = newModel();
    // The age starts at a value other than zero, so that the zero read after setMessageModel
    // proves a reset and not merely an untouched default.
    first->setCurrentHistoryAge(3);

    window.setMessageModel(first);
    ASSERT_EQ(changed.count(), 1);
    Models::Chat::SortedMessageModel* sorted = window.getSortedMessageModel();
    ASSERT_NE(sorted, nullptr);
    // The signal carries the sorted proxy and not the model that was passed in. Receivers
    // therefore get the same object as readers of the messageModel property.
    EXPECT_EQ(changed.at(0).at(0).value<QAbstractItemModel*>(), sorted);
    EXPECT_EQ(sorted->sourceModel(), first.data());
    EXPECT_EQ(window.property("messageModel").value<QObject*>(), sorted);
    EXPECT_EQ(first->getCurrentHistoryAge(), 0);

    // A message reaches the controller, the menu's delete the history and a
    // dismissal from the room the window.
    emit first->messageAdded(QVariant(), QVariant(false));
    EXPECT_EQ(m_Comms->updatedSessions(),
              QList<CommunicationSession*>{m_Session.data()});
    emit window.getMenuProvider()->deleteChatHistory();
    EXPECT_EQ(m_ChatModel.historyDeletions(), 1);
    // The delay is static and so shared by all windows. It is raised only around the signal, which
    // keeps the box open for the checks, and 5000 is set again at once so that later tests do not
    // inherit the long delay.
    CommunicationsWindow::setDismissalCloseDelay(60000);
    emit chat->kicked(QStringLiteral("Ann"), QStringLiteral("kick test"));
    CommunicationsWindow::setDismissalCloseDelay(5000);
    ASSERT_NE(window.getDismissalBox(), nullptr);
    EXPECT_EQ(window.getDismissalBox()->windowTitle(), QStringLiteral("Dismissed from Chat"));
    // The label is found by its object name, so renaming it in the box breaks this lookup. The
    // name and the reason in its text are the two arguments of the kicked signal.
    auto* dismissal = window.getDismissalBox()->findChild<QLabel*>(QStringLiteral("messageText"));
    ASSERT_NE(dismissal, nullptr);
    EXPECT_EQ(dismissal->text(), QStringLiteral("You have been dismissed from chat by Ann.\nReason: kick test"));
    delete window.getDismissalBox();

    // The same model again changes nothing; a new one replaces and deletes it.
    window.setMessageModel(first);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(window.getSortedMessageModel(), sorted);
    MessageModel* second = newModel();
    window.setMessageModel(second);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_TRUE(first.isNull());
    // The sorted model is asked for again here, since the pointer taken earlier need not be valid
    // after the exchange.
    EXPECT_EQ(window.getSortedMessageModel()->sourceModel(), second);
}

TEST_F(CommunicationsWindowContentTest, HistoryAgeGroupConversionAndSmileysReachTheModel) {
    CommunicationsWindow& window = make();
    // Clearing the log first ties the entry looked for below to this one call. Without a message
    // model the age is not stored, only the failure is logged, and the question about the transfer
    // notification is answered with false.
    m_Log.clear();
    window.setHistoryAgeSelected(2);
    EXPECT_TRUE(m_Log.contains("m_MessageModel failed"));
    EXPECT_FALSE(window.shouldShowFtNotification());

    MessageModel* model = newModel();
    window.setMessageModel(model);
    window.setHistoryAgeSelected(2);
    EXPECT_EQ(model->getCurrentHistoryAge(), 2);

    auto* transfer = new Corlen::Data::FTAdapter(QStringLiteral("t1"));
    transfer->setFileName(QStringLiteral("a.pdf"));
    transfer->setTimeStamp(QDateTime::currentDateTime());
    m_Transfers.addFt(transfer);
    // The count is taken after the transfer is added. A drop by exactly one then shows that the
    // conversion to a group chat removes the transfer's row and leaves the other rows alone.
    const int withTransfer = model->rowCount();
    window.chatConvertedToGroupChat();
    EXPECT_EQ(model->rowCount(), withTransfer - 1);

    QSignalSpy smileys(&window, &CommunicationsWindow::smileysChanged);
    // The same set is handed over twice and must give one signal. The comparison of the raw
    // pointers shows that the window holds this very set and not a copy.
    Ovra::Core::Refcounting::SmartPtr<Corlen::Models::SmileysPtr> set(new Corlen::Models::SmileysPtr);
    window.setSmileys(set);
    window.setSmileys(set);
    EXPECT_EQ(smileys.count(), 1);
    EXPECT_EQ(window.getSmileys().Raw(), set.Raw());
}

// ---- Unread messages and attention --------------------------------------------

TEST_F(CommunicationsWindowContentTest, IncomingMessagesCountWhileTheChatIsInactiveAndAlertWhileTheWindowIs) {
    // The two flags act independently: chatActive alone decides the count, windowActive alone
    // decides sound and alert. With an inactive chat in an active window, for example, the message
    // is counted once but makes no sound; with both active, nothing happens.
    const struct {
        bool chatActive;
        bool windowActive;
        int count;
        bool sounds;
    } cases[] = {
        {false, true, 1, false},
        {true, false, 0, true},
        {false, false, 1, true},
        {true, true, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(QStringLiteral("chat %1, window %2").arg(c.chatActive).arg(c.windowActive).toStdString());
        // The previous window goes before the session's flag is changed, so it cannot react to the
        // change, and each case starts with a fresh count.
        m_Window.reset();
        m_Session->setChatActive(c.chatActive);
        CommunicationsWindow& window = make();
        // A window that was never shown is not active, which serves the other cases without
        // further steps. Activation is granted by the window system at a later time, so it has to
        // be waited for before the message arrives.
        if (c.windowActive) {
            window.show();
            window.requestActivate();
            ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        }
        QSignalSpy counted(&window, &CommunicationsWindow::newMessageCountChanged);
        QSignalSpy sound(&window, &CommunicationsWindow::playIncomingMessageSound);
        MessageModel* model = newModel();
        // The model's signal reaches the window only through the connections made here, so the
        // model must be set before the signal is emitted.
        window.setMessageModel(model);
        emit model->incomingMessage();
        EXPECT_EQ(window.getNewMessageCount(), c.count);
        // The change signal is expected as often as the count rises: once for a counted message,
        // and not at all when the count stays zero.
        EXPECT_EQ(counted.count(), c.count);
        EXPECT_EQ(sound.count(), c.sounds ? 1 : 0);
        EXPECT_EQ(window.isAlertPending(), c.sounds);
    }
}

TEST_F(CommunicationsWindowContentTest, AnActiveChatClearsTheCount) {
    CommunicationsWindow& window = make();
    invoke("incomingMessage");
    invoke("incomingMessage");
    ASSERT_EQ(window.getNewMessageCount(), 2);
    QSignalSpy counted(&window, &CommunicationsWindow::newMessageCountChanged);
    // The signal alone, with the chat still inactive, must leave the count at 2. The window looks
    // at the session's state and does not take the signal itself as a sign of activation.
    emit m_Session->chatActiveChanged();
    EXPECT_EQ(window.getNewMessageCount(), 2);
    // The session announces its own change.
    m_Session->setChatActive(true);
    EXPECT_EQ(window.getNewMessageCount(), 0);
    EXPECT_EQ(counted.count(), 1);
}

TEST_F(CommunicationsWindowContentTest, TheChatButtonShowsTheCountAsABadge) {
    // The action is set before the frame is asked for, because the badge belongs to the button of
    // the Chat action.
    m_Session->setActions({Corlen::Actions::ActionData(Corlen::Actions::Action::Chat)});
    QQuickItem* root = frame();
    ASSERT_NE(root, nullptr);
    QQuickItem* badge = PondrelTest::findItem(root, "chatBadge");
    ASSERT_NE(badge, nullptr);
    EXPECT_FALSE(badge->isVisible());
    // A null text stands for a hidden badge. Numbers up to 9 are shown as they are, 10 is the
    // first to become "9+", and zero hides the badge.
    const struct {
        int count;
        const char* text;
    } cases[] = {{3, "3"}, {9, "9"}, {10, "9+"}, {0, nullptr}};
    int received = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        // Messages can only raise the count, so the way back to zero leads through an active chat.
        // The chat is made inactive again afterwards.
        if (c.count == 0) {
            m_Session->setChatActive(true);
            emit m_Session->chatActiveChanged();
            m_Session->setChatActive(false);
        }
        // The count carries over from case to case, so only the difference is sent: 3 messages,
        // then 6 more to reach 9, then 1 to reach 10. For the case of zero the loop does not run,
        // and the next line brings the tally back in step.
        for (; received < c.count; ++received) invoke("incomingMessage");
        received = c.count;
        EXPECT_EQ(badge->isVisible(), c.text != nullptr);
        if (c.text) {
            EXPECT_EQ(badge->property("shownText").toString(), QString::fromLatin1(c.text));
        }
    }
}

// ---- Boxes and errors ---------------------------------------------------------------

TEST_F(CommunicationsWindowContentTest, FailuresOpenTheirWarningBoxes) {
    m_Config.setValue(Config::ProhibitedFileExtensions, QStringList{".exe", ".bat"});
    make();
    // One answer is scripted for each of the two boxes. Both stay open, so that they can be
    // inspected side by side and deleted at the end.
    m_Boxes.script({PondrelTest::MessageBoxAnswerer::leaveOpen(), PondrelTest::MessageBoxAnswerer::leaveOpen()});
    invoke("messageSendingFailed");
    invoke("showProhibitedExtensionsClicked");
    // The boxes are waited for with the event loop running. This is an ASSERT because the loop
    // below reads two records and would go past the end if one were absent.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return m_Boxes.count() == 2; }));
    // The second text is built from the configuration: the two extensions are joined with a comma
    // and a space after an empty line, in their configured order.
    const struct {
        const char* title;
        const char* text;
    } expected[] = {
        {"Error Sending Message",
         "Your message could not be sent due to a network issue. Because of this some chat messages might "
         "not be visible in the history."},
        {"File Type Not Allowed", "Following file types are not allowed\n\n.exe, .bat"},
    };
    for (int i = 0; i < 2; ++i) {
        const auto& seen = m_Boxes.seen().at(i);
        EXPECT_EQ(seen.title, QString::fromLatin1(expected[i].title));
        EXPECT_EQ(seen.text, QString::fromLatin1(expected[i].text));
        EXPECT_EQ(seen.icon, QStyle::SP_MessageBoxWarning);
        EXPECT_EQ(seen.buttons, QDialogButtonBox::StandardButtons(QDialogButtonBox::Ok));
        EXPECT_FALSE(seen.modal);
        EXPECT_FALSE(seen.hasParent);
        // The boxes have no parent that would delete them, so the test does. The pointer is
        // checked first, as a box may already be gone.
        if (seen.box) seen.box->deleteLater();
    }
}

TEST_F(CommunicationsWindowContentTest, TheMeetMeErrorNamesTheFailedRequestUntilWritten) {
    CommunicationsWindow& window = make();
    QSignalSpy changed(&window, &CommunicationsWindow::meetMeErrorChanged);
    // The kinds are plain numbers cast to the enumeration, so the table also fixes the numeric
    // values. The last one, 7, has no text of its own and must give an empty string, not the text
    // left from the case before.
    const struct {
        int kind;
        const char* text;
    } cases[] = {{0, "Dismiss participant failed"}, {1, "Lock conference failed"},
                 {2, "Unlock conference failed"},   {3, "Mute participant failed"},
                 {4, "Unmute participant failed"},  {7, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        invoke("onMeetMeErrorReceived", Q_ARG(Corlen::MyRoom::MeetMeErrorType,
                                              static_cast<Corlen::MyRoom::MeetMeErrorType>(c.kind)));
        EXPECT_EQ(window.property("meetMeError").toString(), QString::fromLatin1(c.text));
    }
    // The last case left the error empty, so a real one is set again to give the write below
    // something to clear. The spy is emptied afterwards so that it counts only the signal of the
    // write.
    invoke("onMeetMeErrorReceived", Q_ARG(Corlen::MyRoom::MeetMeErrorType, Corlen::MyRoom::MeetMeLockFailed));
    changed.clear();
    // Writing the property clears the error whatever the value is: "anything" is dropped and an
    // empty string is read back.
    ASSERT_TRUE(window.setProperty("meetMeError", QStringLiteral("anything")));
    EXPECT_EQ(window.getMeetMeError(), QString());
    EXPECT_EQ(changed.count(), 1);
}

// ---- Files ------------------------------------------------------------------------

TEST_F(CommunicationsWindowContentTest, DroppedFilesGoInTheirOrderButTheProhibitedOnes) {
    m_Config.setValue(Config::ProhibitedFileExtensions, QStringList{".exe", ".bat"});
    CommunicationsWindow& window = make();
    MessageModel* model = newModel();
    window.setMessageModel(model);
    // Rows are counted relative to this start, so the test does not depend on what a new model
    // already contains.
    const int rows = model->rowCount();
    const QUrl b = QUrl::fromLocalFile(QStringLiteral("/tmp/b.txt"));
    // The extension is in capitals while the configured one is in small letters, so the file is
    // refused only if the comparison ignores case.
    const QUrl tool = QUrl::fromLocalFile(QStringLiteral("/tmp/tool.EXE"));
    const QUrl a = QUrl::fromLocalFile(QStringLiteral("/tmp/a.pdf"));

    m_Log.clear();
    window.handleDroppedFiles({b, tool, a});
    // The refused file in the middle is left out and the others keep the order of the drop, b
    // before a, which is not alphabetical.
    EXPECT_EQ(TestSupport::SessionRequests::of(m_Session)->droppedFiles, (QList<QUrl>{b, a}));
    EXPECT_EQ(m_Log.count("Rejected sending of the file /tmp/tool.EXE because of a forbidden extension"), 1);
    EXPECT_EQ(model->rowCount(), rows + 1);
    // The filter can also be called alone. With the arguments turned round the result is turned
    // round too, so the order comes from the caller and is not sorted.
    EXPECT_EQ(window.acceptedFilesToTransfer({a, tool, b}), (QList<QUrl>{a, b}));

    const QUrl script = QUrl::fromLocalFile(QStringLiteral("/tmp/run.bat"));
    window.handleDroppedFiles({tool, script});
    // Nothing of the second drop passes the filter, so the session still has the two files of the
    // first. Both files are refused, yet the model grows by one row only: there is one row for
    // each drop with refusals, not one for each refused file.
    EXPECT_EQ(TestSupport::SessionRequests::of(m_Session)->droppedFiles.size(), 2);
    EXPECT_EQ(model->rowCount(), rows + 2);

    // A file-reference address is converted (unchanged here) before the test.
    const QUrl reference(QStringLiteral("file:///.file/id=6571367.2773272.exe"));
    // This address also ends in a prohibited extension, so it is refused after the conversion as
    // well. The log entry is what shows that the conversion was attempted.
    m_Log.clear();
    EXPECT_TRUE(window.acceptedFilesToTransfer({reference}).isEmpty());
    EXPECT_TRUE(m_Log.contains("Converted File URL Path: "));
}

TEST_F(CommunicationsWindowContentTest, AChosenFileGoesToTheChatUnchecked) {
    m_Config.setValue(Config::ProhibitedFileExtensions, QStringList{".exe"});
    CommunicationsWindow& window = make();
    QList<QPair<ChatInterface*, QString>> started;
    QObject::connect(&window, &CommunicationsWindow::startFileTransfer,
                     [&](ChatInterface* chat, const QString& path) { started.append({chat, path}); });
    // Without a chat there is nobody to send to, and the choice is dropped without a signal. The
    // same call succeeds below once the session has a chat, so the window looks the chat up at the
    // time of the choice.
    invoke("fileSelected", Q_ARG(QUrl, QUrl::fromLocalFile(QStringLiteral("/tmp/tool.exe"))));
    EXPECT_TRUE(started.isEmpty());
    ChatInterface* chat = giveChat();
    invoke("fileSelected", Q_ARG(QUrl, QUrl::fromLocalFile(QStringLiteral("/tmp/tool.exe"))));
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started.at(0).first, chat);
    // The URL has become a local path. The prohibited extension does not stop it here, unlike in
    // the handling of dropped files.
    EXPECT_EQ(started.at(0).second, QStringLiteral("/tmp/tool.exe"));
}

TEST_F(CommunicationsWindowContentTest, ASoundIsPlayedIntoTheCallFromACopyThatGoesAfterwards) {
    CommunicationsWindow& window = make();
    const QString source = writeFile(QStringLiteral("x.wav"), "RIFF-sound");
    QString played;
    QByteArray bytes;
    // The copy exists only while the signal is being delivered, so its content has to be read
    // inside this directly connected handler. A receiver that put the work off would find no file.
    QObject::connect(&window, &CommunicationsWindow::startPlayingFileIntoCall, [&](const QString& file) {
        played = file;
        QFile copy(file);
        if (copy.open(QIODevice::ReadOnly)) bytes = copy.readAll();
    });
    invoke("insertFileIntoCall", Q_ARG(QString, source));
    const QFileInfo info(played);
    // The copy lies directly in the temporary directory. It gets a name of its own with the prefix
    // sound_, while the extension of the source is kept.
    EXPECT_EQ(info.absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    EXPECT_TRUE(info.fileName().startsWith(QLatin1String("sound_"))) << played.toStdString();
    EXPECT_TRUE(info.fileName().endsWith(QLatin1String(".wav"))) << played.toStdString();
    EXPECT_EQ(bytes, QByteArray("RIFF-sound"));
    EXPECT_FALSE(QFile::exists(played));

    played.clear();
    // A source that cannot be found gives no signal at all. The path of the first call was cleared
    // before, so a leftover value cannot hide this.
    invoke("insertFileIntoCall", Q_ARG(QString, m_Dir.filePath(QStringLiteral("missing.wav"))));
    EXPECT_TRUE(played.isEmpty());
}

TEST_F(CommunicationsWindowContentTest, WithoutAPathASoundIsChosenInAFileDialog) {
    CommunicationsWindow& window = make();
    QSignalSpy played(&window, &CommunicationsWindow::startPlayingFileIntoCall);
    invoke("insertFileIntoCall", Q_ARG(QString, QString()));
    QFileDialog* dialog = nullptr;
    // The dialog has no parent, so it cannot be found below the window and is looked for among the
    // application's top-level widgets while the event loop runs.
    ASSERT_TRUE(TestSupport::spinUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<QFileDialog*>(widget)) dialog = found;
        return dialog != nullptr;
    }));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Select File to Send..."));
    EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("*.wav *.amr")});
    EXPECT_FALSE(dialog->isModal());
    EXPECT_EQ(dialog->parent(), nullptr);
    // Emitting the dialog's own signal stands in for a user's choice. The chosen path arrives
    // unchanged, without the temporary copy made when a path is passed directly.
    emit dialog->fileSelected(QStringLiteral("/tmp/chosen.amr"));
    ASSERT_EQ(played.count(), 1);
    EXPECT_EQ(played.at(0).at(0).toString(), QStringLiteral("/tmp/chosen.amr"));
    dialog->close();
}

// ---- Participants -----------------------------------------------------------------------

class CommunicationsWindowParticipantsTest : public CommunicationsWindowContentTest {
protected:
    // Fills the list with two participants, the own one and Ann, before a test body creates the
    // window. The new contact is a child of the list and is deleted with it.
    CommunicationsWindowParticipantsTest() {
        m_Participants.addParticipant(&m_Own)->setOwnParticipant(true);
        auto* ann = new Corlen::Contacts::IContact(&m_Participants);
        ann->setDisplayName(QStringLiteral("Ann"));
        m_Ann = m_Participants.addParticipant(ann);
        m_Participants.setMeetMeTeqaActionsHandler(&m_Teqa);
    }
    Corlen::Models::CommsSessionParticipants m_Participants;
    TestSupport::RecordingMeetMeActions m_Teqa;
    // The participant the list created for Ann, kept to name the expected target of a mute. The
    // list's own object is compared, not the contact.
    Corlen::Data::CommsSessionParticipant* m_Ann = nullptr;
};

TEST_F(CommunicationsWindowParticipantsTest, TheListShowsTheParticipantsWithANewSelection) {
    CommunicationsWindow& window = make();
    QObject* before = window.property("participantSelectionHandler").value<QObject*>();
    QSignalSpy changed(&window, &CommunicationsWindow::participantsChanged);
    // Holds the handler as seen from inside the signal. It must already be the new one then, or a
    // receiver that reads the property on the signal would keep the old handler.
    QObject* seenWithSignal = nullptr;
    QObject::connect(&window, &CommunicationsWindow::participantsChanged, [&] {
        seenWithSignal = window.property("participantSelectionHandler").value<QObject*>();
    });

    window.setParticipants(&m_Participants);
    ASSERT_EQ(changed.count(), 1);
    QAbstractItemModel* list = window.getParticipants();
    ASSERT_EQ(list->rowCount(), 2);
    auto* handler = qobject_cast<Utils::ParticipantSelectionHandler*>(seenWithSignal);
    ASSERT_NE(handler, nullptr);
    EXPECT_NE(handler, before);
    EXPECT_EQ(window.property("participantSelectionHandler").value<QObject*>(), handler);
    // A row selected through the handler's selection reads as selected.
    auto* selection = qobject_cast<Corlen::Models::SelectionHandler*>(list)->getSelectionModel();
    ASSERT_NE(selection, nullptr);
    // The row is selected through the list's selection model and read through the handler, so the
    // test fails if the two do not work on the same selection.
    selection->select(list->index(0, 0), QItemSelectionModel::Select);
    EXPECT_EQ(handler->selectionAsParticipantsList().size(), 1);

    window.setParticipants(&m_Participants);
    EXPECT_EQ(changed.count(), 1);

    // A renamed participant re-sorts; the sort field of the core too.
    QSignalSpy resorted(list, &QAbstractItemModel::layoutChanged);
    m_Participants.rename(QStringLiteral("ann"), QStringLiteral("Anna"));
    // Only a lower limit is checked, since one rename may lead to more than one change of layout.
    EXPECT_GE(resorted.count(), 1);
    QSignalSpy ownName(&window, &CommunicationsWindow::ownNameChanged);
    // The list handed out is a proxy, and the sort model lies directly beneath it. Another proxy
    // put between them would make this cast return null.
    auto* sort = qobject_cast<Corlen::Models::CommsSessionParticipantsSort*>(
        static_cast<QAbstractProxyModel*>(list)->sourceModel());
    ASSERT_NE(sort, nullptr);
    EXPECT_EQ(sort->getPrimarySortField(), Corlen::Models::Helper::FirstNameSort);
    // The setting is written before the slot is called, because the slot reads it anew. The sort
    // field then moves from first name to last name, and the own name is announced once as
    // changed.
    Corlen::Settings(Corlen::Settings::User).setValue(QStringLiteral("contactlist/sort"), QStringLiteral("last name"));
    invoke("primarySortFieldChanged");
    EXPECT_EQ(ownName.count(), 1);
    EXPECT_EQ(sort->getPrimarySortField(), Corlen::Models::Helper::LastNameSort);
}

TEST_F(CommunicationsWindowParticipantsTest, WithoutASessionNothingIsShown) {
    CommunicationsWindow& window = make();
    // The session is deleted under a living window. Setting participants must then stop early with
    // a log entry and no signal, and the window must still return a usable, empty list.
    delete m_Session.data();
    QSignalSpy changed(&window, &CommunicationsWindow::participantsChanged);
    m_Log.clear();
    window.setParticipants(&m_Participants);
    EXPECT_TRUE(m_Log.contains("m_Session failed"));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(window.getParticipants()->rowCount(), 0);
}

TEST_F(CommunicationsWindowParticipantsTest, ModerationErrorsAndControlsBelongToTheOwnRoom) {
    // Controls work in the own room, or when the session's owner has a room on the video service.
    // The third row fails for want of ownership, the fourth for want of the service. Unless a row
    // says otherwise, errorShown takes the value of moderated; only the chat room sets them apart.
    const struct {
        const char* name;
        bool ownMyRoom;
        bool videoRooms;
        bool owner;
        bool moderated;
        bool chatRoom = false;  // the session's chat a multi-user room
        bool errorShown = moderated;
    } cases[] = {
        {"own my room", true, false, false, true},
        {"owned room on the video service", false, true, true, true},
        {"joined room on the video service", false, true, false, false},
        {"owned room elsewhere", false, false, true, false},
        // A chat room's refusals show; the conference controls stay away.
        {"chat room", false, false, false, false, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_Window.reset();
        m_Session->setOwnMyRoomSession(c.ownMyRoom);
        m_Session->setSessionOwner(c.owner);
        m_Config.setValue(Config::RoomsOverVideoService, c.videoRooms);
        // The chat is not taken away from the session again, so a row added after the chat room
        // would run with a multi-user chat too.
        if (c.chatRoom) giveChat()->setMultiUserChat(true);
        CommunicationsWindow& window = make();
        window.setParticipants(&m_Participants);
        // The error is emitted by the participants model, so this also tests the connection made
        // in setParticipants.
        emit m_Participants.errorReceived(Corlen::MyRoom::MeetMeMuteFailed);
        EXPECT_EQ(window.getMeetMeError().isEmpty(), !c.errorShown);
        // The recorder keeps its entries over all rows, so only the increase is compared: one more
        // lock where the room is moderated, none elsewhere.
        const int locks = m_Teqa.locks().size();
        window.getParticipantActions()->lockConferenceTriggered();
        EXPECT_EQ(m_Teqa.locks().size(), locks + (c.moderated ? 1 : 0));
    }
    // Every session follows a new handler and hands its participants on.
    TestSupport::RecordingMeetMeActions later;
    m_Participants.setMeetMeTeqaActionsHandler(&later);
    // This is the window of the last row, which had its participants before the handler was
    // exchanged. The mute must reach the new handler, and it names Ann only, leaving out the own
    // participant.
    m_Window->getParticipantActions()->muteAllTriggered();
    ASSERT_EQ(later.groupMutes().size(), 1);
    EXPECT_EQ(later.groupMutes().at(0).participants, QList<Corlen::Data::CommsSessionParticipant*>{m_Ann});
}

TEST_F(CommunicationsWindowParticipantsTest, TheRoomInfoIsAskedWithTheConfiguredSwitches) {
    m_Config.setValue(Config::ProjectRoomsEnabled, true);
    m_Config.setValue(Config::RoomsOverVideoService, false);
    auto* ann = new Corlen::Contacts::IContact(m_Session);
    ann->setConferenceNumber(QStringLiteral("2001"));
    ann->setDataValue(QStringLiteral("roomModeratorPin"), QStringLiteral("9999"));
    m_Session->setContact(ann);
    CommunicationsWindow& window = make();
    // The panel's text has no title; the moderator PIN shows while rooms do
    // not run over the video service.
    QString info;
    ASSERT_TRUE(QMetaObject::invokeMethod(&window, "getMyRoomInfo", Q_RETURN_ARG(QString, info)));
    EXPECT_EQ(info, QStringLiteral("2001\nModerator PIN: 9999"));
    // Only the configuration changes here; window and contact stay the same. The line with the PIN
    // disappears on the next call, so the text is built afresh each time, and the line break after
    // the number remains.
    m_Config.setValue(Config::RoomsOverVideoService, true);
    ASSERT_TRUE(QMetaObject::invokeMethod(&window, "getMyRoomInfo", Q_RETURN_ARG(QString, info)));
    EXPECT_EQ(info, QStringLiteral("2001\n"));

    // An object that is not a contact must give an empty text. It lives on the stack, so the
    // session is given a null contact at the end, before the object is destroyed.
    QObject notAContact;
    m_Session->setContactObject(&notAContact);
    ASSERT_TRUE(QMetaObject::invokeMethod(&window, "getMyRoomInfo", Q_RETURN_ARG(QString, info)));
    EXPECT_EQ(info, QString());
    m_Session->setContact(nullptr);
}

// ---- Contact lists --------------------------------------------------------------------

TEST_F(CommunicationsWindowContentTest, TheSearchFieldFiltersTheContactModel) {
    CommunicationsWindow& window = make();
    m_Log.clear();
    // The search filter does not exist yet at this point, so the text is logged and goes no
    // further. After ActivateCall the same text becomes the pattern of the contact model.
    window.searchTextChanged(QStringLiteral("an"));
    EXPECT_TRUE(m_Log.contains("searchTextChanged Searching without m_SearchFilter."));
    window.ActivateCall();
    window.searchTextChanged(QStringLiteral("an"));
    EXPECT_EQ(window.getContactSearchModel()->filterRegExp().pattern(), QStringLiteral("an"));
}

TEST_F(CommunicationsWindowContentTest, AddingAndTheAttendedNumberGoWhereTheyBelong) {
    CommunicationsWindow& window = make();
    QSignalSpy added(&window, &CommunicationsWindow::addParticipant);
    window.addParticipantClicked(QStringLiteral("sip:bob@127.0.0.1"), 7);
    ASSERT_EQ(added.count(), 1);
    // The window puts its own session in front of the two arguments; address and number pass
    // through unchanged.
    EXPECT_EQ(added.at(0).at(0).value<CommunicationSession*>(), m_Session.data());
    EXPECT_EQ(added.at(0).at(1).toString(), QStringLiteral("sip:bob@127.0.0.1"));
    EXPECT_EQ(added.at(0).at(2).toInt(), 7);

    window.setAttendedCallNumber(QStringLiteral("2001"));
    auto* source = qobject_cast<Corlen::Actions::Source*>(
        window.getAttendedCallActionsProvider()->getActionSource());
    ASSERT_NE(source, nullptr);
    EXPECT_EQ(source->getNumber(), QStringLiteral("2001"));
}

TEST_F(CommunicationsWindowContentTest, TheMenuShowsOneListAndClosingTellsTheShownInOrder) {
    CommunicationsWindow& window = make();
    // All three signals write into one list, which shows their order relative to each other.
    // Separate spies would only give counts.
    QStringList order;
    QObject::connect(&window, &CommunicationsWindow::callTransferVisibleChanged, [&] { order << "transfer"; });
    QObject::connect(&window, &CommunicationsWindow::callParkVisibleChanged, [&] { order << "park"; });
    QObject::connect(&window, &CommunicationsWindow::addParticipantsVisibleChanged, [&] { order << "add"; });
    window.setCallParkVisible(true);
    // The entry made by showing the park list is removed, so that only what the menu causes is
    // recorded. The old list must report before the new one.
    order.clear();
    invoke("transferCallTriggered");
    EXPECT_EQ(order, (QStringList{"park", "transfer"}));
    EXPECT_TRUE(window.isCallTransferVisible());
    EXPECT_FALSE(window.isCallParkVisible());
    // Triggering the menu entry again does not toggle the list: it stays visible, and no further
    // signal is added to the two.
    invoke("transferCallTriggered");
    EXPECT_EQ(order.size(), 2);

    // Closing tells only the list that was shown (the setters let one show
    // at a time), and leaves all hidden.
    for (const char* list : {"callTransferVisible", "callParkVisible", "addParticipantsVisible"}) {
        SCOPED_TRACE(list);
        ASSERT_TRUE(window.setProperty(list, true));
        order.clear();
        invoke("closeContactList");
        EXPECT_EQ(order.size(), 1);
        EXPECT_FALSE(window.isCallTransferVisible() || window.isCallParkVisible() ||
                     window.isAddParticipantsVisible());
    }
    // With all lists hidden, closing must stay silent, so it can be called without first checking
    // whether a list is shown.
    order.clear();
    invoke("closeContactList");
    EXPECT_TRUE(order.isEmpty());
}

}  // namespace
