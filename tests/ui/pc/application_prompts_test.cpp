/*
 * Starts the real application object in-process and checks the prompts it raises: session error
 * boxes, the proxy credentials dialog, sign-out and new-version notices, and the exit triggers.
 * Each test drives the application through a client signal, a direct method call or a sent event,
 * then reads what the message box recorder, the log capture, an action spy or the replaced browser
 * opener collected. Boxes that block their caller need their answers scripted before the call,
 * while the session error boxes stay open and are watched by spinning the event loop. Tests that
 * expect the application to quit run the call inside its own event loop and judge by the exit
 * code.
 */
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QFileOpenEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QUrl>
#include <gtest/gtest.h>

#include "platform/corlen/client.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/log_capture.h"
#include "tests/ui/pc/support/message_box_answerer.h"
#include "tests/ui/pc/support/started_program.h"
#include "ui/pc/Dialogs/message_window.h"
#include "ui/pc/Dialogs/simple_credentials_dialog.h"
#include "ui/pc/Providers/menu_action_provider.h"
#include "ui/pc/Utils/browser.h"
#include "ui/pc/application.h"
#include "ui/pc/libqml/components/loginwindow.h"
#include "ui/pc/libqml/components/mainwindow.h"

namespace {

using Corlen::Sessions::SessionManagerBase;
using PondrelTest::MessageBoxAnswerer;

// Receives the answer of a proxy-credential request.
class CredentialsCaller : public QObject {
    Q_OBJECT
public:
    // One entry per slot call, so the size also shows whether an answer was delivered twice.
    QList<QPair<QString, QString>> answers;
public slots:
    void onCredentials(const QString& user, const QString& password) {
        answers.append({user, password});
    }
};

// Fixture that starts the program for each test and diverts browser launches into m_Opened, so no
// real browser is started. The opener captures this fixture, which is why it must be removed
// before the fixture goes away.
class ApplicationPromptsTest : public PondrelTest::StartedProgram {
protected:
    void SetUp() override {
        // A fatal failure here skips the test body, but GoogleTest still calls TearDown, so
        // TearDown must cope with an opener that was never set.
        ASSERT_TRUE(start());
        Utils::Browser::setOpener([this](const QUrl& url) {
            m_Opened << url;
            return true;
        });
    }
    void TearDown() override {
        Utils::Browser::setOpener(nullptr);
        PondrelTest::StartedProgram::TearDown();
    }

    Corlen::Client* client() { return app().getClient(); }
    QAction* action(Providers::MenuActionId id) {
        return app().getMenuActionProvider()->getAction(id);
    }
    // Runs call inside the application's own event loop; true when the call
    // quit the application.
    bool quits(const std::function<void()>& call) {
        // Ends the loop with code 7 when call did not quit, so exec() returns 0 only for a quit
        // with the normal exit code. Without it, a call that leaves the application running would
        // hang the test.
        QTimer sentinel;
        sentinel.setSingleShot(true);
        QObject::connect(&sentinel, &QTimer::timeout, [] { QCoreApplication::exit(7); });
        QTimer::singleShot(0, [&] {
            call();
            // Started only after call has returned. Boxes opened by call run nested event loops,
            // and a timer started earlier could fire in one of them and end it before the box is
            // answered.
            sentinel.start(0);
        });
        return QCoreApplication::exec() == 0;
    }

    // Addresses handed to the opener, in order; an address that is turned down before reaching the
    // opener leaves no entry.
    QList<QUrl> m_Opened;
};

// One session error and the box expected for it. The error is kept as a plain int so that
// SCOPED_TRACE can print it; the test casts it to the enum when emitting.
struct ErrorCase {
    int error;
    QStyle::StandardPixmap icon;
    const char* title;
    const char* text;
};

TEST_F(ApplicationPromptsTest, SessionErrorsShowTheirBoxesUntilTheNextStateChange) {
    const ErrorCase cases[] = {
        {1, QStyle::SP_MessageBoxWarning, "Connection Error",
         "Client is unable to connect to the server. Check your internet connection. If the "
         "problem persists please contact your service provider."},
        {2, QStyle::SP_MessageBoxCritical, "Invalid User", "Authentication failed"},
        {3, QStyle::SP_MessageBoxWarning, "Connection Error",
         "Connection to server failed. Try again later. If the problem persists please contact "
         "your service provider."},
        {6, QStyle::SP_MessageBoxWarning, "Failed to retrieve configuration",
         "This device is not properly registered. Please contact your system administrator."},
        {5, QStyle::SP_MessageBoxWarning, "Login Failed",
         "Configuration error, please contact your service provider."},
        {4, QStyle::SP_MessageBoxWarning, "Login Failed",
         "Configuration error, please contact your service provider."},
        {7, QStyle::SP_MessageBoxWarning, "Login Failed",
         "Configuration error, please contact your service provider."},
    };
    // No session is held yet (a failed sign-in): every error is shown, and
    // all boxes stay open together.
    for (const ErrorCase& c : cases) {
        SCOPED_TRACE(c.error);
        emit client()->sessionError(nullptr, SessionManagerBase::Connecting,
                                    static_cast<SessionManagerBase::Error>(c.error));
        // The recorder's box pointer becomes null once the window is destroyed, so it is tested
        // before isVisible() is called on it.
        ASSERT_TRUE(TestSupport::spinUntil([&] { return boxes().last().box && boxes().last().box->isVisible(); }));
        const MessageBoxAnswerer::Seen& seen = boxes().last();
        EXPECT_EQ(seen.title, QString::fromUtf8(c.title));
        EXPECT_EQ(seen.text, QString::fromUtf8(c.text));
        EXPECT_EQ(seen.icon, c.icon);
        EXPECT_EQ(seen.buttons, QDialogButtonBox::Ok);
        EXPECT_FALSE(seen.onTop);
        EXPECT_FALSE(seen.hasParent);
    }
    // One box per table row: a later error neither replaces nor suppresses an earlier one. Rows 5,
    // 4 and 7 share the same title and text and still count separately. Adding a row means raising
    // this number.
    ASSERT_EQ(boxes().count(), 7);
    EXPECT_TRUE(m_Log.contains("Session error. State=Connecting, Error=AuthenticationFailed"));

    // The closed counts are read straight after the emit with no spinning, so the boxes have to
    // close while the signal is being delivered.
    emit client()->sessionStateChange(nullptr, SessionManagerBase::Closed);
    for (const MessageBoxAnswerer::Seen& seen : boxes().seen()) EXPECT_EQ(seen.closed, 1);
    // Closed boxes delete themselves.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The Seen records outlive their windows, so this polls until each record's box pointer has
    // turned null.
    EXPECT_TRUE(TestSupport::spinUntil([&] {
        for (const MessageBoxAnswerer::Seen& seen : boxes().seen())
            if (seen.box) return false;
        return true;
    }));
}

TEST_F(ApplicationPromptsTest, AnErrorOfAnotherSessionIsDropped) {
    SessionManagerBase* session = signInAndWait();
    ASSERT_NE(session, nullptr);
    SessionManagerBase other(QStringLiteral("bob"), nullptr);
    // Drops whatever the sign-in logged, so the later search can only match lines written for the
    // foreign session.
    m_Log.clear();
    emit client()->sessionError(&other, SessionManagerBase::Open, SessionManagerBase::ServerUnreachable);
    // Absence cannot be waited for, so the loop runs for a short while to let a wrongly shown box
    // appear.
    TestSupport::spinFor(20);
    EXPECT_EQ(boxes().count(), 0);
    EXPECT_FALSE(m_Log.contains("Session error."));

    // Same state and error as before, but from the held session. The box now appears, which shows
    // that the earlier error was dropped because of its session and not its kind.
    emit client()->sessionError(session, SessionManagerBase::Open, SessionManagerBase::ServerUnreachable);
    ASSERT_EQ(boxes().count(), 1);
    EXPECT_EQ(boxes().last().title, QStringLiteral("Connection Error"));
}

TEST_F(ApplicationPromptsTest, AProxyErrorAnswersEmptyAfterTheRequestReturns) {
    CredentialsCaller caller;
    // The callback is passed as a SLOT string and found by name at run time, so renaming
    // onCredentials or changing its parameters breaks this without a compile error.
    app().onRequestProxyCredentials(true, QStringLiteral("ann"), QStringLiteral("pw"), true,
                                     &caller, QLatin1String(SLOT(onCredentials(QString, QString))));
    // The answer must not arrive inside the request itself; it is delivered once the event loop
    // runs.
    EXPECT_TRUE(caller.answers.isEmpty());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return !caller.answers.isEmpty(); }));
    ASSERT_EQ(caller.answers.size(), 1);
    // isNull() is stricter than isEmpty(): neither the supplied "ann" and "pw" nor a non-null
    // empty string would pass.
    EXPECT_TRUE(caller.answers.at(0).first.isNull());
    EXPECT_TRUE(caller.answers.at(0).second.isNull());
    for (QWidget* widget : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<Dialogs::SimpleCredentialsDialog*>(widget), nullptr);
}

TEST_F(ApplicationPromptsTest, AProxyPromptNamesTheSchemeAndHandsTheAnswerToTheCaller) {
    for (bool secured : {true, false}) {
        SCOPED_TRACE(secured);
        const QString scheme = secured ? QStringLiteral("HTTPS") : QStringLiteral("HTTP");
        CredentialsCaller caller;
        app().onRequestProxyCredentials(false, QStringLiteral("ann"), QStringLiteral("pw"),
                                         secured, &caller,
                                         QLatin1String(SLOT(onCredentials(QString, QString))));
        // The dialog is not returned by the request, so it is looked up among the top-level
        // widgets. The visibility check keeps a hidden dialog left from the first round from being
        // picked in the second.
        Dialogs::SimpleCredentialsDialog* dialog = nullptr;
        for (QWidget* widget : QApplication::topLevelWidgets())
            if (auto* found = qobject_cast<Dialogs::SimpleCredentialsDialog*>(widget))
                if (found->isVisible()) dialog = found;
        ASSERT_NE(dialog, nullptr);
        EXPECT_EQ(dialog->windowTitle(), scheme + QStringLiteral(" Connectivity"));
        // A single arg() fills both %1 places, giving for example "Secured HTTPS proxy was
        // detected during HTTPS connectivity test".
        EXPECT_EQ(dialog->message(),
                  QStringLiteral("Secured %1 proxy was detected during %1 connectivity test. Ask "
                                 "system administrator for valid credentials in order to access "
                                 "the network. If credentials are not provided, some of the "
                                 "application's features may be unavailable.")
                      .arg(scheme));
        EXPECT_EQ(dialog->getUsername(), QStringLiteral("ann"));
        EXPECT_EQ(dialog->getPassword(), QStringLiteral("pw"));
        // Only the password is changed, so the expected pair "ann" and "new" shows that the answer
        // combines the prefilled user name with the edited field.
        dialog->passwordEdit()->setText(QStringLiteral("new"));
        dialog->okButton()->click();
        // Unlike the proxy error case, the answer arrives during the click, so no spinning is
        // needed here.
        ASSERT_EQ(caller.answers.size(), 1);
        EXPECT_EQ(caller.answers.at(0).first, QStringLiteral("ann"));
        EXPECT_EQ(caller.answers.at(0).second, QStringLiteral("new"));
    }
}

TEST_F(ApplicationPromptsTest, SignOutNoticesAreBlockingInformationBoxes) {
    // Both calls block until their box is answered, so the two answers have to be queued first,
    // one per box.
    boxes().script({MessageBoxAnswerer::press(QDialogButtonBox::Ok),
                    MessageBoxAnswerer::press(QDialogButtonBox::Ok)});
    app().showForcedLogoutDialog();
    app().showAuthorizationFailedDialog();
    ASSERT_EQ(boxes().count(), 2);
    EXPECT_EQ(boxes().seen().at(0).title, QStringLiteral("Forced Logout"));
    EXPECT_EQ(boxes().seen().at(0).text,
              QStringLiteral("You have been signed out due to signing in from another Pondrel "
                             "client."));
    EXPECT_EQ(boxes().seen().at(0).icon, QStyle::SP_MessageBoxInformation);
    EXPECT_EQ(boxes().seen().at(1).title, QStringLiteral("Signed Out"));
    EXPECT_EQ(boxes().seen().at(1).text,
              QStringLiteral("You have been signed out. Either your login information has "
                             "changed or there was a server error. Sign in again, or contact "
                             "your service provider if the problem persists."));
    EXPECT_TRUE(TestSupport::spinUntil([&] { return boxes().allGone(); }));
}


// One update notice: the answers are used up in order, one per box, and titles lists the boxes
// expected in that same order. quits and opened are separate results, since the application can
// quit without a page having been opened.
struct VersionCase {
    const char* name;
    bool mandatory;
    const char* url;
    QList<MessageBoxAnswerer::Answer> answers;
    QStringList titles;
    bool quits;
    bool opened;
};

TEST_F(ApplicationPromptsTest, VersionNoticesTakeTheUpdatePaths) {
    using A = MessageBoxAnswerer;
    const QString kMandatory = QStringLiteral("New Mandatory Version Available");
    const QString kOptional = QStringLiteral("New Version Available");
    const QString kNew = QStringLiteral("New Version");
    const QString kFailed = QStringLiteral("Error Downloading New Version");
    // Declining or closing an optional notice leaves the application running, while refusing a
    // mandatory one quits it. In the "refused address" row three boxes appear in turn (notice,
    // download instructions, failure), and the application still quits with nothing opened.
    const VersionCase cases[] = {
        {"optional declined", false, "https://127.0.0.1/get", {A::press(QDialogButtonBox::No)},
         {kOptional}, false, false},
        {"optional closed", false, "https://127.0.0.1/get", {A::closeIt()}, {kOptional}, false,
         false},
        {"optional accepted", false, "https://127.0.0.1/get",
         {A::press(QDialogButtonBox::Yes), A::press(QDialogButtonBox::Ok)}, {kOptional, kNew},
         true, true},
        {"mandatory refused", true, "https://127.0.0.1/get", {A::press(QDialogButtonBox::Close)},
         {kMandatory}, true, false},
        {"mandatory accepted", true, "http://127.0.0.1/get",
         {A::press(QDialogButtonBox::Yes), A::press(QDialogButtonBox::Ok)}, {kMandatory, kNew},
         true, true},
        {"refused address", true, "file:///tmp/setup.sh",
         {A::press(QDialogButtonBox::Yes), A::press(QDialogButtonBox::Ok),
          A::press(QDialogButtonBox::Ok)},
         {kMandatory, kNew, kFailed}, true, false},
    };
    for (const VersionCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh recorder per row, so seen() holds only this row's boxes. Inside the loop the
        // name hides the fixture's boxes().
        MessageBoxAnswerer boxes;
        boxes.script(c.answers);
        m_Opened.clear();
        const QUrl url(QString::fromLatin1(c.url));
        EXPECT_EQ(quits([&] { app().newVersionFound(c.mandatory, url); }), c.quits);
        QStringList titles;
        for (const MessageBoxAnswerer::Seen& seen : boxes.seen()) titles << seen.title;
        EXPECT_EQ(titles, c.titles);
        // The replaced opener reports success for whatever it is given, so an empty list for the
        // file address means it was rejected before the opener was called.
        EXPECT_EQ(m_Opened, c.opened ? QList<QUrl>{url} : QList<QUrl>{});
        if (titles.size() > 1) {
            EXPECT_EQ(boxes.seen().at(1).text,
                      QStringLiteral("A new version is available and must be installed to "
                                     "proceed. Select OK to shut down Pondrel and download the "
                                     "new version. After the download is complete, please "
                                     "install the new version."));
        }
        if (titles.size() > 2) {
            EXPECT_EQ(boxes.seen().at(2).text,
                      QStringLiteral("Failed to launch default web browser with the following "
                                     "address: file:///tmp/setup.sh"));
        }
        // Yes is offered in both cases; the way out is Close for a mandatory version and No for an
        // optional one.
        EXPECT_EQ(boxes.seen().first().buttons,
                  QDialogButtonBox::Yes |
                      (c.mandatory ? QDialogButtonBox::Close : QDialogButtonBox::No));
    }
}

TEST_F(ApplicationPromptsTest, AGraphicsFailureWithoutSessionOffersToExit) {
    QSignalSpy exits(action(Providers::MenuExit), SIGNAL(triggered(bool)));
    boxes().script({MessageBoxAnswerer::press(QDialogButtonBox::Ok)});
    app().handleWindowContextFailure();
    ASSERT_EQ(boxes().count(), 1);
    EXPECT_EQ(boxes().last().title, QStringLiteral("Unable to Show Content"));
    EXPECT_EQ(boxes().last().icon, QStyle::SP_MessageBoxCritical);
    EXPECT_EQ(boxes().last().text,
              QStringLiteral("The client was unable to display any content. The client will "
                             "exit. Restart the client and if the problem persists contact your "
                             "system administrator."));
    // The exit action has already fired when the call returns, in contrast to the close event
    // below, where it is queued.
    EXPECT_EQ(exits.count(), 1);
}

TEST_F(ApplicationPromptsTest, ACloseEventTriggersExitOnceAndIsIgnored) {
    QSignalSpy exits(action(Providers::MenuExit), SIGNAL(triggered(bool)));
    QCloseEvent close;
    // Set explicitly so that the later isAccepted() check can only pass if the application itself
    // ignored the event.
    close.setAccepted(true);
    EXPECT_TRUE(QCoreApplication::sendEvent(&app(), &close));
    EXPECT_FALSE(close.isAccepted());
    EXPECT_EQ(exits.count(), 0);  // queued behind the event
    EXPECT_TRUE(TestSupport::spinUntil([&] { return exits.count() == 1; }));
    // Keeps the loop running after the first trigger, so that a second queued one would be
    // counted.
    TestSupport::spinFor(20);
    EXPECT_EQ(exits.count(), 1);
    EXPECT_TRUE(m_Log.contains("Close event"));
}

}  // namespace

#include "application_prompts_test.moc"
