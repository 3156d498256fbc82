// The communication window's chat view: the input, the typing state,
// smileys, file dialogs, transfer rows, the message list, the selection
// across messages and the links in messages.
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QQmlContext>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/actions/action.h"
#include "tests/support/recording_chat_model.h"
#include "tests/support/recording_chat.h"
#include "platform/corlen/controllers/chat_interface.h"
#include "platform/corlen/data/ft_adapter.h"
#include "platform/corlen/data/message.h"
#include "platform/corlen/models/chat_model.h"
#include "platform/corlen/models/ft_model.h"
#include "platform/corlen/models/smileys.h"
#include "tests/support/event_loop_runner.h"
#include "tests/ui/pc/libqml/components/communications_window_fixture.h"
#include "tests/ui/pc/support/quick_items.h"
#include "ui/pc/Models/Chat/message_model.h"
#include "ui/pc/Utils/browser.h"
#include "ui/pc/Utils/text_selection_helper.h"
#include "ui/pc/libqml/qml_helper.h"

namespace {

using Corlen::Controllers::ChatInterface;
using Corlen::Data::FTAdapter;
using Models::Chat::MessageModel;
using PondrelTest::CommunicationSession;
using PondrelTest::Config;
using PondrelTest::findItem;

// Collects the addresses handed to a desktop URL handler.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    // In order of arrival, which the tests for received files and for links rely on when they
    // compare single entries.
    QList<QUrl> urls;
public slots:
    // QDesktopServices::setUrlHandler finds this slot by the name "open", given as a string in the
    // tests. Renaming it compiles but leaves the handler without a target. The lookup also needs
    // Q_OBJECT and the moc include at the end.
    void open(const QUrl& url) { urls << url; }
};

// Shown windows render in software: the offscreen platform offers no GL.
const bool kSoftwareQuick = qputenv("QT_QUICK_BACKEND", "software");

// Puts a recording chat and an own transfer model beneath a real window. The constructor prepares
// the session but makes no window, so a test can first change the session, the configuration or
// the models and then call open(). To check another starting state, a test resets m_Window and
// calls open() again.
class ChatViewTest : public PondrelTest::CommunicationsWindowFixture {
protected:
    ChatViewTest() {
        // qputenv runs during static initialization, so the backend is chosen before any window
        // exists. Its result is checked here because a failure there has no test to be reported
        // in.
        EXPECT_TRUE(kSoftwareQuick);
        m_Chat = new TestSupport::RecordingChat(m_Session);
        m_Chat->setChatModel(&m_ChatModel);
        m_Session->setChatInterface(m_Chat);
        // The send file button depends on the second entry: the test that sets the Chat action
        // alone expects the button to be hidden.
        m_Session->setActions({Corlen::Actions::ActionData(Corlen::Actions::Action::Chat),
                               Corlen::Actions::ActionData(10)});
        m_Session->setState(CommunicationSession::Chat);
        // The input takes messages while this sub-session is Connected. Without that state it
        // would be read-only and the sending tests would fail.
        auto* xmpp = new Corlen::Sessions::SubSession(QStringLiteral("xmpp"), m_Session,
                                                      Corlen::Sessions::SubSession::XMPP);
        xmpp->setState(Corlen::Sessions::SubSession::Connected);
        m_Manager->setSubSession(xmpp);
    }
    // Cleans up what a test that stopped halfway may leave behind, such as an open file dialog,
    // which would otherwise be found by openDialog() in the next test.
    ~ChatViewTest() override {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QFileDialog*>(widget)) dialog->reject();
        // The opener may be a lambda that refers to locals of the test body, and those are already
        // gone when the destructor runs.
        Utils::Browser::setOpener({});
        // The window belongs to the base class and would outlive the models declared in this
        // class. Resetting it here takes it down while m_ChatModel and m_Transfers still exist.
        m_Window.reset();
    }

    // The window over the fixture's chat, shown and active, its chat view
    // made.
    QQuickItem* open() {
        // Everything the QML may read at its start is in place before loadQML: the active chat,
        // the message model and the model's configuration. Tests that set m_Config or fill
        // m_ChatModel before open() thus see the result in the first layout.
        m_Session->setChatActive(true);
        make();
        m_Model = new MessageModel(&m_ChatModel, &m_Transfers, m_Manager->contactsManager(), false, nullptr);
        m_Model->setConfiguration(&m_Config);
        m_Window->setMessageModel(m_Model);
        EXPECT_TRUE(m_Window->loadQML(QString::fromLatin1(PondrelTest::kFrame), false));
        // The size fixes how many rows fit. The scrolling tests count on 30 or 40 messages being
        // higher than this window.
        m_Window->resize(640, 480);
        m_Window->show();
        m_Window->requestActivate();
        // Qt Quick gives active focus to an item in an active window, so the focus checks and the
        // key presses sent to the window need this wait.
        EXPECT_TRUE(QTest::qWaitForWindowActive(m_Window.get()));
        m_Root = qobject_cast<QQuickItem*>(m_Window->rootObject());
        // The chat view may appear some time after loadQML has returned, hence the wait for it
        // instead of a direct lookup.
        EXPECT_TRUE(TestSupport::spinUntil([&] { return item("chatWidget") != nullptr; }));
        return item("chatWidget");
    }
    // Searches the item tree again at each call, so it also finds items that were made after
    // loading. Gives null before the first open().
    QQuickItem* item(const char* name) const { return m_Root ? findItem(m_Root, name) : nullptr; }
    // Turns the mouse wheel over the list, a notch at a time, up to its top.
    void wheelToTop(QQuickItem* view) {
        // The event is sent to the window, so the centre of the view has to be given in scene
        // coordinates.
        const QPointF at = view->mapToScene(QPointF(view->width() / 2, view->height() / 2));
        // The bound of 200 notches ends the loop when the list does not reach its top. The caller
        // then sees the failure in its own check instead of hanging.
        for (int notch = 0; notch < 200 && !view->property("atYBeginning").toBool(); ++notch) {
            // Qt counts 120 units for one notch of a common wheel, and a positive value scrolls
            // up.
            const int delta = 120;
            QWheelEvent wheel(at, m_Window->mapToGlobal(at.toPoint()), QPoint(), QPoint(0, delta), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(m_Window.get(), &wheel);
            // Lets the list act on this notch before atYBeginning is read again.
            QCoreApplication::processEvents();
        }
    }
    QQuickItem* input() const { return item("messageInput"); }
    QString inputText() const { return input()->property("text").toString(); }
    // Replaces the whole text without any key event. Tests that depend on the place of insertion
    // set cursorPosition afterwards.
    void setInputText(const QString& text) { input()->setProperty("text", text); }
    // Whether some item took the key press.
    bool keyTaken(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        // The window offers the key to the item with active focus and then to its parents, so the
        // focus decides what is tested. Return carries the text "\r" as from a real keyboard,
        // while other keys, Key_Enter among them, carry none.
        QKeyEvent press(QEvent::KeyPress, key, modifiers, key == Qt::Key_Return ? QStringLiteral("\r") : QString());
        QCoreApplication::sendEvent(m_Window.get(), &press);
        QKeyEvent release(QEvent::KeyRelease, key, modifiers);
        QCoreApplication::sendEvent(m_Window.get(), &release);
        // sendEvent delivers at once, so the press already holds its final answer. The release is
        // an event of its own and does not change it.
        return press.isAccepted();
    }
    void call(QObject* object, const char* function) {
        // A failed ASSERT leaves this helper but not the test that called it, so the test goes on
        // after the reported failure. The function name in the message tells which call it was.
        ASSERT_NE(object, nullptr) << function;
        ASSERT_TRUE(QMetaObject::invokeMethod(object, function)) << function;
    }
    // Senders alternate, so that every message shows its sender line.
    void addMessage(const QString& text, int minutes = 0, int day = 1) {
        Corlen::Data::Message::Data message;
        message.direction = 1;
        // Minutes must stay within 0 to 59, since QTime is invalid beyond that. Callers with more
        // messages wrap the number and may move to another day.
        message.timeStamp = QDateTime(QDate(2026, 12, day), QTime(10, minutes));
        message.text = text;
        // The sender follows from the number of rows before the message is added: message 0 is
        // from ann, 1 from bob, 2 from ann again. The selection test expects the sender line of
        // message 2 to start with ann's address.
        message.sender = m_ChatModel.rowCount() % 2 ? QStringLiteral("bob@example.org")
                                                    : QStringLiteral("ann@example.org");
        m_ChatModel.addMessage(message);
    }
    FTAdapter* addTransfer(int direction, int state, const QString& name = QStringLiteral("report.pdf")) {
        // The number of rows makes the id: the first transfer is "ft0", the second "ft1". Ids stay
        // distinct as long as no transfer is removed in between.
        auto* transfer = new FTAdapter(QStringLiteral("ft%1").arg(m_Transfers.rowCount()));
        transfer->setDirection(direction);
        transfer->setState(state);
        transfer->setFileName(name);
        transfer->setSize(2048);
        // All transfers share this time, which lies after the messages addMessage() puts on the
        // first day at ten o'clock.
        transfer->setTimeStamp(QDateTime(QDate(2026, 12, 1), QTime(11, 0)));
        transfer->setPeerId(QStringLiteral("ann@example.org"));
        m_Transfers.addFt(transfer);
        // The model shows the same object that is returned, so a test can change state, size or
        // path later and expect the row to follow.
        return transfer;
    }
    QList<QQuickItem*> rows() const { return PondrelTest::itemsNamed(m_Root, "messageRow"); }
    // Finds a row by its rowIndex property among the items that exist now. The list makes
    // delegates for rows near the visible part, so null can mean that the row is scrolled away and
    // not that the model lacks it.
    QQuickItem* rowOf(int index) const {
        for (QQuickItem* row : rows())
            if (row->property("rowIndex").toInt() == index) return row;
        return nullptr;
    }
    QQuickItem* rowItem(int index) const {
        QQuickItem* row = rowOf(index);
        // A row may exist before its content does. Null covers both cases, which is why callers
        // wait for a result with spinUntil.
        return row ? row->property("item").value<QQuickItem*>() : nullptr;
    }
    // The rows sort by time, the history row (without one) first.
    QQuickItem* textOf(int message) const {
        // Row 0 is the history row, so message 2 is looked up at row 3. Null while that row has no
        // delegate.
        QQuickItem* delegate = rowItem(message + 1);
        return delegate ? findItem(delegate, "messageText") : nullptr;
    }
    // Waits for a visible file dialog and gives null, after a reported failure, when none appears.
    // With two visible dialogs the last one found would win, so each dialog has to be gone before
    // the next is asked for.
    QFileDialog* openDialog() {
        QFileDialog* dialog = nullptr;
        EXPECT_TRUE(TestSupport::spinUntil([&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (auto* found = qobject_cast<QFileDialog*>(widget))
                    if (found->isVisible()) dialog = found;
            return dialog != nullptr;
        }));
        return dialog;
    }
    void acceptDialog(QFileDialog* dialog, const QString& path) {
        dialog->selectFile(path);
        // QFileDialog declares accept() as protected while it is public in QDialog. The call
        // through the base class still reaches the override, as the function is virtual.
        static_cast<QDialog*>(dialog)->accept();
        // Waits until no file dialog is visible, so that a following openDialog() cannot pick up
        // this one again.
        ASSERT_TRUE(TestSupport::spinUntil([&] {
            for (QWidget* widget : QApplication::topLevelWidgets())
                if (qobject_cast<QFileDialog*>(widget) && widget->isVisible()) return false;
            return true;
        }));
    }

    TestSupport::RecordingChatModel m_ChatModel;
    Corlen::Models::FTModel m_Transfers;
    TestSupport::RecordingChat* m_Chat = nullptr;
    MessageModel* m_Model = nullptr;
    // Belongs to the window of the latest open(). After m_Window.reset() it must not be used, nor
    // item(), rows() or input(), until open() has run again.
    QQuickItem* m_Root = nullptr;
};

// Input.

TEST_F(ChatViewTest, EnterSendsTheTextAndEnterWithAModifierBreaksTheLine) {
    open();
    ASSERT_NE(input(), nullptr);
    EXPECT_TRUE(input()->hasActiveFocus());
    EXPECT_FALSE(input()->property("readOnly").toBool());

    // With an empty input the key is still taken, but nothing is sent. A key passed on and a
    // message without text would both be wrong here.
    EXPECT_TRUE(keyTaken(Qt::Key_Return));
    EXPECT_TRUE(m_Chat->sentMessages().isEmpty());

    setInputText(QStringLiteral("hello"));
    input()->setProperty("cursorPosition", 5);
    EXPECT_TRUE(keyTaken(Qt::Key_Return));
    EXPECT_EQ(m_Chat->sentMessages(), QStringList{QStringLiteral("hello")});
    EXPECT_EQ(inputText(), QString());

    for (Qt::KeyboardModifier modifier : {Qt::ShiftModifier, Qt::ControlModifier, Qt::AltModifier}) {
        SCOPED_TRACE(modifier);
        setInputText(QStringLiteral("ab"));
        // The cursor stands between the two letters, so the result "a\nb" shows a break at the
        // cursor; a break added at the end would give "ab\n".
        input()->setProperty("cursorPosition", 1);
        EXPECT_TRUE(keyTaken(Qt::Key_Return, modifier));
        EXPECT_EQ(inputText(), QStringLiteral("a\nb"));
    }
    setInputText(QString());
    // Enter on the number pad arrives with KeypadModifier set as well, so the check for modifiers
    // has to cope with a combination.
    EXPECT_TRUE(keyTaken(Qt::Key_Enter, Qt::ShiftModifier | Qt::KeypadModifier));
    EXPECT_EQ(inputText(), QStringLiteral("\n"));
    // Still the one message from above: none of the four line breaks sent anything.
    EXPECT_EQ(m_Chat->sentMessages().size(), 1);
}

// Three separate conditions lead to the same result, and each is tried alone in a new window. The
// last part then shows what lifts the restriction for a broadcast.
TEST_F(ChatViewTest, TheInputIsReadOnlyAndPassesEnterOnWhenTheChatCannotTakeMessages) {
    using Xmpp = Corlen::Sessions::SubSession;
    struct Case {
        const char* name;
        std::function<void(ChatInterface*, Xmpp*)> apply;
    };
    const Case cases[] = {
        {"xmpp disconnected", [](ChatInterface*, Xmpp* xmpp) { xmpp->setState(Xmpp::Disconnected); }},
        {"room gone", [](ChatInterface* chat, Xmpp*) { chat->setRoomExists(false); }},
        {"broadcast", [](ChatInterface* chat, Xmpp*) { chat->setBroadcast(true); }},
    };
    // Each round restores all three conditions before it applies its own, so a case does not
    // inherit the state of the one before.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_Window.reset();
        m_Chat->setRoomExists(true);
        m_Chat->setBroadcast(false);
        // The getter gives a const pointer, but the test has to change the state of the
        // sub-session.
        auto* xmpp = const_cast<Xmpp*>(m_Manager->getXmppSubSession());
        xmpp->setState(Xmpp::Connected);
        c.apply(m_Chat, xmpp);
        open();
        ASSERT_NE(input(), nullptr);
        EXPECT_TRUE(input()->property("readOnly").toBool());
        // Without the focus in the input the key could be refused for the wrong reason, and the
        // check below would prove nothing.
        input()->forceActiveFocus();
        setInputText(QStringLiteral("hello"));
        EXPECT_FALSE(keyTaken(Qt::Key_Return));
        EXPECT_TRUE(m_Chat->sentMessages().isEmpty());
    }
    // A broadcast whose receivers may answer takes messages.
    m_Window.reset();
    // The last case left the chat as a broadcast with its room existing and the connection up, so
    // the reply permission is the one thing that differs now.
    m_Chat->setBroadcastReplyAllowed(true);
    open();
    EXPECT_FALSE(input()->property("readOnly").toBool());
}

TEST_F(ChatViewTest, ALongerTextIsCutToTheLongestMessage) {
    open();
    // A small limit keeps the numbers easy to follow: eight letters are pasted, the first five
    // stay, and the cursor ends at 5 behind the last of them.
    item("chatWidget")->setProperty("maxMessageLength", 5);
    QGuiApplication::clipboard()->setText(QStringLiteral("abcdefgh"));
    call(input(), "paste");
    EXPECT_EQ(inputText(), QStringLiteral("abcde"));
    EXPECT_EQ(input()->property("cursorPosition").toInt(), 5);
}

TEST_F(ChatViewTest, TheInputTakesTheFocusWhenTheChatBecomesActive) {
    open();
    // Moves the focus away first, since open() leaves it in the input.
    item("emoticonsButton")->forceActiveFocus();
    EXPECT_FALSE(input()->hasActiveFocus());
    // open() has already made the chat active, so it must become inactive before activating it is
    // a change.
    m_Session->setChatActive(false);
    m_Session->setChatActive(true);
    EXPECT_TRUE(input()->hasActiveFocus());
}

// Typing state.

TEST_F(ChatViewTest, TypingIsReportedUntilTheTimeoutOrAnEmptyInput) {
    QQuickItem* widget = open();
    constexpr int kTimeout = 400;
    // Short enough for a quick test, yet long enough to tell a restarted timeout from one that
    // kept running.
    widget->setProperty("typingTimeout", kTimeout);
    QElapsedTimer clock;
    setInputText(QStringLiteral("h"));
    clock.start();
    EXPECT_TRUE(m_Chat->isTyping());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !m_Chat->isTyping(); }));
    // The clock starts just after the text was set and timers may fire a little early, so 95
    // percent is enough: 380 of 400 ms.
    EXPECT_GE(clock.elapsed(), kTimeout * 95 / 100);
    // The text is still there: the user paused.
    EXPECT_TRUE(m_Chat->isTypingPaused());

    setInputText(QStringLiteral("he"));
    clock.restart();
    // Half the timeout passes before the next letter. If that letter did not restart the wait,
    // typing would end about 200 ms after it, well below the 380 ms asked for.
    TestSupport::spinFor(kTimeout / 2);
    setInputText(QStringLiteral("hel"));
    // The wait is measured from the second change and not from the first, so the time already
    // passed is noted here and subtracted below.
    const qint64 restarted = clock.elapsed();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !m_Chat->isTyping(); }));
    EXPECT_GE(clock.elapsed() - restarted, kTimeout * 95 / 100);

    setInputText(QStringLiteral("hell"));
    EXPECT_TRUE(m_Chat->isTyping());
    // Clearing the input ends the typing state at once, without the timeout. It does not count as
    // a pause either, because no text is left.
    setInputText(QString());
    EXPECT_FALSE(m_Chat->isTyping());
    EXPECT_FALSE(m_Chat->isTypingPaused());
}

// Smileys and dialogs.

TEST_F(ChatViewTest, AChosenSmileyGoesInAtTheCursor) {
    Ovra::Core::Refcounting::SmartPtr<Corlen::Models::SmileysPtr> smileys(new Corlen::Models::SmileysPtr);
    smileys->addCode(QStringLiteral(":) smile"));
    open();
    m_Window->setSmileys(smileys);
    setInputText(QStringLiteral("ab"));
    // Inserting the two characters of ":)" at position 1 turns "ab" into "a:)b" and moves the
    // cursor to 3, right behind the smiley.
    input()->setProperty("cursorPosition", 1);
    call(item("emoticonsButton"), "toggle");
    QQuickItem* selector = item("smileySelector");
    ASSERT_NE(selector, nullptr);
    EXPECT_TRUE(selector->isVisible());
    QQuickItem* smiley = item("smileyItem");
    ASSERT_NE(smiley, nullptr);
    // One choice has to do three things: insert the code, close the selector and return the focus
    // to the input, so that the user can go on typing.
    call(smiley, "choose");
    EXPECT_EQ(inputText(), QStringLiteral("a:)b"));
    EXPECT_EQ(input()->property("cursorPosition").toInt(), 3);
    EXPECT_FALSE(selector->isVisible());
    EXPECT_TRUE(input()->hasActiveFocus());
}

TEST_F(ChatViewTest, TheSendFileButtonFollowsTheFileTransferAction) {
    open();
    EXPECT_TRUE(item("sendFileButton")->isVisible());
    // The window is made anew after the actions change, so this covers the button's state at
    // opening and not a change while the window is shown.
    m_Window.reset();
    m_Session->setActions({Corlen::Actions::ActionData(Corlen::Actions::Action::Chat)});
    open();
    EXPECT_FALSE(item("sendFileButton")->isVisible());
}

// Follows one remembered folder through two dialogs: it begins at the home folder, accepting a
// file in "sent" moves it there, and the save dialog for an incoming transfer then starts in
// "sent".
TEST_F(ChatViewTest, TheDialogsStartInTheFolderOfTheLastAcceptedOne) {
    QQuickItem* widget = open();
    QDir(m_Dir.path()).mkpath(QStringLiteral("sent"));
    const QString sent = m_Dir.filePath(QStringLiteral("sent/notes.txt"));
    QFile file(sent);
    // The dialog is in ExistingFile mode, so the file has to be on disk before it can be accepted.
    // Its content does not matter.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QSignalSpy started(m_Window.get(), &PondrelTest::CommunicationsWindow::startFileTransfer);

    call(widget, "openFileDialog");
    QFileDialog* select = openDialog();
    ASSERT_NE(select, nullptr);
    // Nothing has been accepted in this window yet, so the home folder is the start.
    EXPECT_EQ(select->directory().absolutePath(), QDir::homePath());
    EXPECT_EQ(select->fileMode(), QFileDialog::ExistingFile);
    acceptDialog(select, sent);
    ASSERT_EQ(started.count(), 1);
    EXPECT_EQ(started.at(0).at(1).toString(), sent);

    FTAdapter* offered = addTransfer(FTAdapter::Incoming, FTAdapter::SAskingUser);
    QQuickItem* accept = nullptr;
    // The row for the offer is made after the transfer is added, so the wait covers both the
    // link's creation and its becoming visible.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return (accept = item("acceptLink")) && accept->isVisible(); }));
    call(accept, "activate");
    QFileDialog* save = openDialog();
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(save->directory().absolutePath(), m_Dir.filePath(QStringLiteral("sent")));
    ASSERT_EQ(save->selectedFiles().size(), 1);
    EXPECT_EQ(QFileInfo(save->selectedFiles().at(0)).fileName(), QStringLiteral("report.pdf"));
    // One folder above the proposed one, so the address the transfer receives must come from the
    // choice in the dialog and not from its starting folder.
    const QString target = m_Dir.filePath(QStringLiteral("report.pdf"));
    acceptDialog(save, target);
    ASSERT_EQ(offered->acceptedTargets().size(), 1);
    EXPECT_EQ(offered->acceptedTargets().at(0), QUrl::fromLocalFile(target));

    call(item("declineLink"), "activate");
    EXPECT_EQ(offered->cancelCount(), 1);
}

// Transfer rows.

TEST_F(ChatViewTest, ATransferRowShowsWhatBecameOfTheTransfer) {
    // Both limits lie between the two sizes used below: 512 bytes fit, 2048 do not. The rows that
    // blame the size for a cancelled transfer depend on this.
    m_Config.setValue(Config::FileTransferMaxReceiveSize, 1000);
    m_Config.setValue(Config::FileTransferMaxSendSize, 1000);
    // One row of expectations. "answer" stands for the accept and decline links together, "cancel"
    // for the cancel link and "progress" for the bar. In the status, {size} and {half} are
    // replaced by the formatted full size and half of it.
    struct Case {
        int direction;
        int state;
        const char* status;
        bool answer;
        bool cancel;
        bool progress;
        bool valid = true;
        bool rejectedType = false;
        qint64 size = 512;
    };
    const int in = FTAdapter::Incoming;
    const int out = FTAdapter::Outgoing;
    const Case cases[] = {
        {in, FTAdapter::SBegin, "File Size {size}", true, true, false},
        {in, FTAdapter::SAskingUser, "File Size {size}", true, false, false},
        {in, FTAdapter::SPrepare, "File Size {size}", true, true, false},
        {in, FTAdapter::SStarting, "File Size {size}", false, false, false},
        {out, FTAdapter::SBegin, "Waiting...", false, true, true},
        {out, FTAdapter::SAskingUser, "Waiting...", false, false, true},
        {out, FTAdapter::SPrepare, "Waiting...", false, true, true},
        {out, FTAdapter::SStarting, "Waiting...", false, false, false},
        {in, FTAdapter::SBegin, "Transfer failed", true, true, false, false},
        {out, FTAdapter::STransferring, "Sending file {half} of {size}", false, true, true},
        {in, FTAdapter::STransferring, "Receiving file {half} of {size}", false, true, true},
        {out, FTAdapter::SDone, "File sent", false, false, false},
        {in, FTAdapter::SCancelled, "File Size {size}. The incoming file is too large. The transfer was cancelled.",
         false, false, false, true, false, 2048},
        {out, FTAdapter::SCancelled, "File Size {size}. The outgoing file is too large. The transfer was cancelled.",
         false, false, false, true, false, 2048},
        {in, FTAdapter::SCancelled, "Transfer cancelled, file type not allowed.", false, false, false, true, true},
        {out, FTAdapter::SCancelled, "Transfer cancelled", false, false, false},
        {in, FTAdapter::SFailed, "Transfer failed", false, false, false},
        {out, FTAdapter::SRemoteFailed, "Transfer timed out", false, false, false},
        {in, FTAdapter::SEncryptionRequired, "Transfer failed. Incompatible encryption level.", false, false, false},
    };
    // The expected sizes go through the same kind of helper object, so the test checks which
    // number is shown and leaves the number format open.
    const QML::QmlHelper sizes;
    open();
    QQuickItem* view = item("messagesView");
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("case %1: %2").arg(index).arg(QString::fromLatin1(c.status)).toStdString());
        FTAdapter* transfer = addTransfer(c.direction, c.state);
        // The values are set after the transfer has joined the model, so the row has to follow
        // changes and not just its first state.
        transfer->setValid(c.valid);
        transfer->setRejectedFileType(c.rejectedType);
        transfer->setSize(c.size);
        // Half of the size, 256 of 512 bytes by default. The received part in the status and the
        // filled part of the bar both derive from it.
        transfer->setBytesTransferred(c.size / 2);
        // The transfers of earlier cases stay in the list. Without scrolling to the end, the
        // newest row could lie outside the view and have no delegate.
        QMetaObject::invokeMethod(view, "positionViewAtEnd");
        // Rows: the transfers, then the history row.
        QQuickItem* row = nullptr;
        // Transfer n is looked up at row n + 1, the same offset that textOf() uses for messages.
        ASSERT_TRUE(TestSupport::spinUntil([&] { return (row = rowItem(index + 1)) != nullptr; }));
        const QString status = QString::fromLatin1(c.status)
                                   .replace(QLatin1String("{size}"), sizes.formatSize(c.size))
                                   .replace(QLatin1String("{half}"), sizes.formatSize(c.size / 2));
        EXPECT_EQ(findItem(row, "transferStatus")->property("text").toString(), status);
        EXPECT_EQ(findItem(row, "acceptLink")->isVisible(), c.answer);
        EXPECT_EQ(findItem(row, "declineLink")->isVisible(), c.answer);
        EXPECT_EQ(findItem(row, "cancelLink")->isVisible(), c.cancel);
        QQuickItem* progress = findItem(row, "transferProgress");
        EXPECT_EQ(progress->isVisible(), c.progress);
        if (c.progress) {
            EXPECT_EQ(progress->width(), 51);
            // Half of the 51 wide bar is 25.5. The tolerance of 0.6 accepts a width rounded to 25
            // or 26.
            EXPECT_NEAR(findItem(row, "transferProgressFill")->width(), 51.0 / 2, 0.6);
        }
        EXPECT_EQ(findItem(row, "transferFileName")->property("text").toString(), QStringLiteral("report.pdf"));
        // None of the cases is in the SSuccess state, so no row has a received file to show.
        EXPECT_FALSE(findItem(row, "showInFolderLink")->isVisible());
        ++index;
    }
}

TEST_F(ChatViewTest, AReceivedFileOpensAndShowsInItsFolderWhileItExists) {
    const QString path = m_Dir.filePath(QStringLiteral("received.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    UrlCatcher files;
    // Takes over addresses of the file scheme, so that activating the links starts no program on
    // the machine running the test.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &files, "open");
    FTAdapter* received = addTransfer(FTAdapter::Incoming, FTAdapter::SSuccess);
    received->setLocalFilePath(path);
    open();
    QQuickItem* row = nullptr;
    ASSERT_TRUE(TestSupport::spinUntil([&] { return (row = rowItem(1)) != nullptr; }));
    QQuickItem* status = findItem(row, "transferStatus");
    EXPECT_EQ(status->property("text").toString(), QStringLiteral("File received, click to open"));
    call(status, "activate");
    call(findItem(row, "showInFolderLink"), "activate");
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    ASSERT_EQ(files.urls.size(), 2);
    EXPECT_EQ(files.urls.at(0), QUrl::fromLocalFile(path));
    // The second link opens the folder that holds the file, not the file itself.
    EXPECT_EQ(files.urls.at(1), QUrl::fromLocalFile(m_Dir.path()));

    // The same row now points to a file that was not created. The text is read without any wait,
    // so the row must react while the path is being set.
    received->setLocalFilePath(m_Dir.filePath(QStringLiteral("gone.pdf")));
    EXPECT_EQ(status->property("text").toString(), QStringLiteral("The file does not exist"));
    EXPECT_FALSE(findItem(row, "showInFolderLink")->isVisible());
}

// Message list.

TEST_F(ChatViewTest, TheListHasOneHeaderADayAndTheHistoryRow) {
    // Two messages on the first day and one on the next must give two headers. One header for each
    // message would give three.
    addMessage(QStringLiteral("first"));
    addMessage(QStringLiteral("second"), 5);
    Corlen::Data::Message::Data later;
    later.direction = 1;
    later.timeStamp = QDateTime(QDate(2026, 12, 2), QTime(9, 0));
    later.text = QStringLiteral("next day");
    later.sender = QStringLiteral("ann@example.org");
    m_ChatModel.addMessage(later);
    m_ChatModel.emitShowAddUsersInfo();
    open();
    // The history row and the three messages make four rows. The check is a lower bound, so a
    // further row does no harm.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return rows().size() >= 4; }));
    QStringList headers;
    for (QQuickItem* header : PondrelTest::itemsNamed(m_Root, "sectionHeader"))
        if (header->isVisible() && !header->property("text").toString().isEmpty())
            headers << header->property("text").toString();
    // Headers are counted by their text, since several items may show the same day.
    headers.removeDuplicates();
    EXPECT_EQ(headers.size(), 2) << headers.join(QLatin1Char('|')).toStdString();

    QList<QQuickItem*> entries = PondrelTest::itemsNamed(m_Root, "historyEntry");
    ASSERT_EQ(entries.size(), 4);
    const QStringList names{QStringLiteral("Yesterday"), QStringLiteral("Last Week"), QStringLiteral("Last Month"),
                            QStringLiteral("All History")};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(entries.at(i)->property("text").toString(), names.at(i));
        call(entries.at(i), "choose");
        // The age numbers start at 1 and follow the order of the entries, so "Yesterday" is 1 and
        // "All History" is 4.
        EXPECT_EQ(m_Model->getCurrentHistoryAge(), i + 1);
        // Exactly one entry may be active, so all four are checked after each choice.
        for (int j = 0; j < 4; ++j) EXPECT_EQ(entries.at(j)->property("active").toBool(), i == j);
    }
}

TEST_F(ChatViewTest, ReadMoreShowsTheProhibitedExtensions) {
    open();
    // Reports the rejection straight to the model, so no transfer is needed to make the notice
    // appear.
    ASSERT_TRUE(QMetaObject::invokeMethod(m_Model, "onFtRejectedByExtension"));
    QQuickItem* link = nullptr;
    ASSERT_TRUE(TestSupport::spinUntil([&] { return (link = item("readMoreLink")) && link->isVisible(); }));
    EXPECT_EQ(link->property("text").toString(), QStringLiteral("Read more..."));
    call(link, "activate");
    QWidget* box = nullptr;
    ASSERT_TRUE(TestSupport::spinUntil([&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (widget->isVisible() && widget->windowTitle() == QStringLiteral("File Type Not Allowed")) box = widget;
        return box != nullptr;
    }));
    // The fixture's destructor looks for file dialogs, not for other boxes, so this one is closed
    // here.
    box->close();
}

TEST_F(ChatViewTest, AScrolledUpListShowsTheUnreadNoticeUntilScrolledDown) {
    m_Config.setValue(Config::ChatHistorySyncEnabled, true);
    m_Factory = std::make_unique<Providers::Factory>(m_Manager.get(), m_Manager->contactsManager(), nullptr, nullptr);
    // One message a minute from 10:00 to 10:39, so the later ones at 41, 42 and 43 sort to the
    // end.
    for (int i = 0; i < 40; ++i) addMessage(QStringLiteral("message %1").arg(i), i);
    open();
    QQuickItem* view = item("messagesView");
    ASSERT_TRUE(TestSupport::spinUntil([&] { return view->property("atYEnd").toBool(); }));
    EXPECT_TRUE(view->property("lockedToBottom").toBool());
    // A list resting at its end must follow new messages. This is the counterpart to the message
    // added after scrolling up.
    addMessage(QStringLiteral("while at the end"), 41);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return view->property("atYEnd").toBool(); }));

    wheelToTop(view);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !view->property("lockedToBottom").toBool(); }));
    m_ChatModel.setUnreadMessageCount(12);
    QQuickItem* link = item("scrollDownLink");
    ASSERT_TRUE(TestSupport::spinUntil([&] { return link->isVisible(); }));
    EXPECT_EQ(link->property("text").toString(), QStringLiteral("Scroll down to see new messages"));
    // Twelve unread messages are more than the badge spells out, so it shows "9+".
    EXPECT_EQ(item("unreadBadge")->property("shownText").toString(), QStringLiteral("9+"));
    addMessage(QStringLiteral("while scrolled up"), 42);
    // Gives the list time to move, so that a jump to the new message would show up in the next
    // check.
    TestSupport::spinFor(50);
    EXPECT_EQ(view->property("contentY").toDouble(), 0);

    call(link, "activate");
    ASSERT_TRUE(TestSupport::spinUntil([&] { return view->property("atYEnd").toBool(); }));
    EXPECT_TRUE(view->property("lockedToBottom").toBool());
    EXPECT_FALSE(link->isVisible());
    // Using the link must also lock the list to its end again, not just scroll there once, so one
    // more message is added to see it followed.
    addMessage(QStringLiteral("followed"), 43);
    ASSERT_TRUE(TestSupport::spinUntil([&] {
        return view->property("atYEnd").toBool() && rowOf(m_ChatModel.rowCount() - 1) != nullptr;
    }));
}

TEST_F(ChatViewTest, TheLowestVisibleMessageIsReportedAfterTheWaitWhileTheWindowShows) {
    for (int i = 0; i < 40; ++i) addMessage(QStringLiteral("message %1").arg(i), i);
    QQuickItem* widget = open();
    QQuickItem* view = item("messagesView");
    view->setProperty("lastVisibleDelay", 150);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return view->property("atYEnd").toBool(); }));
    // The opening's own report goes first: nothing new for well over a wait.
    int settled = -1;
    // Each round notes the number of marks and waits 400 ms, well above the delay of 150. The wait
    // ends when a whole round has brought no new mark, or fails after ten seconds.
    ASSERT_TRUE(TestSupport::spinUntil([&] {
        if (settled == m_ChatModel.readMarks().size()) return true;
        settled = m_ChatModel.readMarks().size();
        TestSupport::spinFor(400);
        return false;
    }, 10000));
    const int before = m_ChatModel.readMarks().size();

    wheelToTop(view);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return m_ChatModel.readMarks().size() > before; }));
    // The clock starts after the last notch, so a little less than the set 150 ms is accepted.
    EXPECT_GE(clock.elapsed(), 140);
    const QDateTime lowest = m_ChatModel.readMarks().last();
    EXPECT_EQ(lowest.date(), QDate(2026, 12, 1));
    // The newest message is stamped 10:39. An earlier time shows that the mark was taken from the
    // rows visible at the top and not from the end of the list.
    EXPECT_LT(lowest.time(), QTime(10, 39));
    (void)widget;

    // From here on a scroll must leave no mark, as the user cannot see the messages of a hidden
    // window.
    m_Window->hide();
    const int hidden = m_ChatModel.readMarks().size();
    view->setProperty("contentY", 40);
    // Twice the delay, so a report that was wrongly scheduled would have arrived by now.
    TestSupport::spinFor(300);
    EXPECT_EQ(m_ChatModel.readMarks().size(), hidden);
}

// Messages caught up after a reconnection come in older-stamped above the
// shown ones, then the live ones: the newest shows, the wheel reaches all.
TEST_F(ChatViewTest, OlderMessagesComingInAboveTheShownOnesAreReachedByTheWheel) {
    // Used in place of addMessage() because the order here depends on seconds, and all messages
    // come from one sender.
    const auto fromBob = [this](const QString& text, int minutes, int seconds) {
        Corlen::Data::Message::Data message;
        message.direction = 1;
        message.timeStamp = QDateTime(QDate(2026, 12, 1), QTime(10, minutes, seconds), Qt::UTC);
        message.text = text;
        message.sender = QStringLiteral("bob@example.org");
        m_ChatModel.addMessage(message);
    };
    for (int i = 0; i < 30; ++i) fromBob(QStringLiteral("message %1").arg(i), 20 + i, 0);
    open();
    QQuickItem* view = item("messagesView");
    ASSERT_TRUE(TestSupport::spinUntil([&] { return view->property("atYEnd").toBool(); }));
    const qreal heightBefore = view->property("contentHeight").toReal();

    // These are stamped 10:25:30 to 10:29:30 and so sort in between the minutes 20 to 49 used
    // above, while the live ones at 10:55 go to the end.
    for (int i = 0; i < 5; ++i) fromBob(QStringLiteral("caught up %1").arg(i), 25 + i, 30);
    for (int i = 0; i < 3; ++i) fromBob(QStringLiteral("live %1").arg(i), 55, i);
    // The message model also counts the history row, so the last row is rowsNow - 1 and the
    // message in it has the index newest - 1.
    const int rowsNow = m_Model->rowCount();
    const int newest = rowsNow - 1;
    ASSERT_TRUE(TestSupport::spinUntil([&] {
        QQuickItem* row = rowOf(newest);
        if (!row || view->property("count").toInt() != rowsNow || !view->property("atYEnd").toBool()) return false;
        const qreal top = row->y() - view->property("contentY").toReal();
        // The newest row must lie wholly within the view, with one pixel for rounding. A height of
        // zero would mean that the row has not been laid out.
        return top >= 0 && top + row->height() <= view->height() + 1 && row->height() > 0;
    })) << "count " << view->property("count").toInt() << " of " << rowsNow;
    EXPECT_GT(view->property("contentHeight").toReal(), heightBefore);
    QQuickItem* newestText = textOf(newest - 1);
    ASSERT_NE(newestText, nullptr);
    EXPECT_TRUE(newestText->property("text").toString().contains(QStringLiteral("live 2")));
    QQuickItem* slider = findItem(view, "slider");
    ASSERT_NE(slider, nullptr);
    // The slider has to touch the end of its track. A wrong idea of the content height after the
    // insertion would leave a gap.
    EXPECT_NEAR(slider->y() + slider->height(), slider->parentItem()->height(), 1);

    // The wheel reaches the oldest ones, above where the list began.
    wheelToTop(view);
    // Rows inserted above can shift the list's origin away from 0, so the top is checked by
    // atYBeginning and not by contentY being 0.
    EXPECT_TRUE(view->property("atYBeginning").toBool())
        << "contentY " << view->property("contentY").toReal() << " originY " << view->property("originY").toReal();
    // Row 0 is the history row, so row 1 holds the oldest message.
    QQuickItem* oldest = rowOf(1);
    ASSERT_NE(oldest, nullptr);
    const qreal top = oldest->y() - view->property("contentY").toReal();
    EXPECT_GE(top, 0);
    EXPECT_LT(top, view->height());
    EXPECT_NEAR(slider->y(), 0, 1);
}

// Selection.

class ChatSelectionTest : public ChatViewTest {
protected:
    // Gives a window position over the text of a message. The fraction applies to the width of the
    // content, not of the item, so the point does not land in the blank space beside a short text.
    // Four pixels above the bottom is the last line, below the sender line.
    QPoint pointIn(int index, qreal xFraction = 0.5) {
        QQuickItem* text = textOf(index);
        EXPECT_NE(text, nullptr);
        const QPointF local(text->property("contentWidth").toReal() * xFraction, text->height() - 4);
        return text->mapToScene(local).toPoint();
    }
    Utils::TextSelectionHelper* helper() {
        // Available once open() has loaded the window, since the helper is a property of the root
        // item's QML context.
        return qmlContext(m_Root)->contextProperty(QStringLiteral("textSelectionHelper"))
            .value<Utils::TextSelectionHelper*>();
    }
    QString selectedText(int index) { return textOf(index)->property("selectedText").toString(); }
};

TEST_F(ChatSelectionTest, DraggingAcrossMessagesSelectsTheRangeAndScrollingKeepsIt) {
    for (int i = 0; i < 6; ++i) addMessage(QStringLiteral("message number %1 text").arg(i), i);
    open();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return textOf(4) != nullptr; }));
    // Leaves the layout time to settle, as the positions for the mouse are computed from it.
    TestSupport::spinFor(50);
    // The drag runs from within message 1, across message 2 and into message 3. This should give a
    // partial, a full and again a partial selection, with messages 0 and 4 untouched.
    QTest::mousePress(m_Window.get(), Qt::LeftButton, Qt::NoModifier, pointIn(1, 0.3));
    QTest::mouseMove(m_Window.get(), pointIn(2));
    QTest::mouseMove(m_Window.get(), pointIn(3, 0.4));
    QTest::mouseRelease(m_Window.get(), Qt::LeftButton, Qt::NoModifier, pointIn(3, 0.4));

    const QString second = selectedText(1);
    const QString third = selectedText(2);
    const QString fourth = selectedText(3);
    EXPECT_FALSE(second.isEmpty());
    // Qt's selected text marks a line break with U+2028. The part after the last one is the
    // message line without the sender line, should the selection include that.
    EXPECT_TRUE(QStringLiteral("message number 1 text").endsWith(second.section(QChar(0x2028), -1)));
    EXPECT_LT(second.size(), textOf(1)->property("length").toInt());
    EXPECT_EQ(third.size(), textOf(2)->property("length").toInt());
    EXPECT_TRUE(third.endsWith(QStringLiteral("message number 2 text")));
    EXPECT_FALSE(fourth.isEmpty());
    EXPECT_LT(fourth.size(), textOf(3)->property("length").toInt());
    EXPECT_TRUE(selectedText(0).isEmpty());
    EXPECT_TRUE(selectedText(4).isEmpty());

    // A whole message copies as its sender line, a line break and its text.
    const QString header = textOf(2)->property("selectedText").toString().section(QChar(0x2028), 0, 0);
    EXPECT_TRUE(header.startsWith(QStringLiteral("ann@example.org ")));
    // The copied text separates the two lines by a carriage return, in place of the U+2028 found
    // in the item's own selection.
    EXPECT_TRUE(helper()->getFullSelection().contains(header + QLatin1Char('\r') +
                                                      QStringLiteral("message number 2 text")));

    // Recreated delegates take their selection from the helper.
    const int start = textOf(3)->property("selectionStart").toInt();
    const int end = textOf(3)->property("selectionEnd").toInt();
    QQuickItem* view = item("messagesView");
    // Without a cache the list drops delegates as soon as they leave the view, which the check for
    // a missing message 3 needs.
    view->setProperty("cacheBuffer", 0);
    // The fillers are dated one day later, so they sort below the first six messages and message 3
    // keeps its index. The minute wraps at 60 to stay valid.
    for (int i = 6; i < 80; ++i) addMessage(QStringLiteral("filler %1").arg(i), i % 60, 2);
    QMetaObject::invokeMethod(view, "positionViewAtEnd");
    // The delegate must really be gone. If it lived on, the comparison below would just read the
    // old selection back.
    ASSERT_TRUE(TestSupport::spinUntil([&] { return textOf(3) == nullptr; }));
    QMetaObject::invokeMethod(view, "positionViewAtBeginning");
    ASSERT_TRUE(TestSupport::spinUntil([&] { return textOf(3) != nullptr; }));
    EXPECT_EQ(textOf(3)->property("selectionStart").toInt(), start);
    EXPECT_EQ(textOf(3)->property("selectionEnd").toInt(), end);
}

TEST_F(ChatSelectionTest, SelectAllSelectsEveryMessageAndTheHistoryRowStartsNoSelection) {
    for (int i = 0; i < 3; ++i) addMessage(QStringLiteral("line %1").arg(i), i);
    open();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return textOf(2) != nullptr; }));
    helper()->selectAll();
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(selectedText(i).size(), textOf(i)->property("length").toInt());
    }
    // Three messages have one carriage return each between sender line and text, and two more
    // separate the messages: 3 + 2 = 5.
    EXPECT_EQ(helper()->getFullSelection().count(QLatin1Char('\r')), 5);

    QQuickItem* history = findItem(m_Root, "historyEntry");
    ASSERT_NE(history, nullptr);
    const QPoint onHistory = history->mapToScene(QPointF(history->width() / 2, history->height() / 2)).toPoint();
    QTest::mouseClick(m_Window.get(), Qt::LeftButton, Qt::NoModifier, onHistory);
    // The click on the history row must leave the selection as it is and still reach the entry,
    // the first of which sets the age to 1.
    EXPECT_FALSE(selectedText(0).isEmpty());
    EXPECT_EQ(m_Model->getCurrentHistoryAge(), 1);
}

// Links.

TEST_F(ChatSelectionTest, OnlyWebAndMailLinksOpen) {
    addMessage(QStringLiteral("see"));
    QList<QUrl> browsed;
    // Stands in for the browser and reports success. It refers to the local list, which is why the
    // fixture's destructor clears the opener.
    Utils::Browser::setOpener([&](const QUrl& url) {
        browsed << url;
        return true;
    });
    UrlCatcher mail;
    UrlCatcher files;
    QDesktopServices::setUrlHandler(QStringLiteral("mailto"), &mail, "open");
    // With a handler for the file scheme in place, an empty list at the end shows that the link
    // was refused and not merely left without a program to open it.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &files, "open");
    open();
    ASSERT_TRUE(TestSupport::spinUntil([&] { return textOf(0) != nullptr; }));
    QQuickItem* text = textOf(0);
    // The signal is raised directly, so the text needs no real link in it and no click has to hit
    // one.
    for (const char* link : {"https://example.org/page", "mailto:ann@example.org", "file:///etc/passwd"})
        ASSERT_TRUE(QMetaObject::invokeMethod(text, "linkActivated", Q_ARG(QString, QString::fromLatin1(link))));
    QDesktopServices::unsetUrlHandler(QStringLiteral("mailto"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    EXPECT_EQ(browsed, QList<QUrl>{QUrl(QStringLiteral("https://example.org/page"))});
    EXPECT_EQ(mail.urls, QList<QUrl>{QUrl(QStringLiteral("mailto:ann@example.org"))});
    EXPECT_TRUE(files.urls.isEmpty());
    // A refusal must also leave a trace in the log that names the link.
    EXPECT_TRUE(m_Log.contains("Refused to open the message link file:///etc/passwd"));
}

}  // namespace

#include "chat_view_test.moc"
