// The boxes and prompts the process object shows for the core client's
// session errors, proxy-credential requests, forced sign-outs, new versions
// and failed graphics contexts.
#include <QAction>
#include <QCoreApplication>
#include <QMetaEnum>
#include <QUrl>

#include "ovra/core/log.h"
#include "platform/corlen/client.h"
#include "ui/pc/Dialogs/message_window.h"
#include "ui/pc/Dialogs/simple_credentials_dialog.h"
#include "ui/pc/Models/chat_certificate_refusal.h"
#include "ui/pc/Providers/menu_action_provider.h"
#include "ui/pc/Providers/provider_factory.h"
#include "ui/pc/Utils/browser.h"
#include "ui/pc/application.h"

OVRA_LOG_SOURCE("ui/pc/application")

namespace {

using Dialogs::MessageWindow;
using Corlen::Sessions::SessionManagerBase;

// Matches the brace pair that QT_TRANSLATE_NOOP3 expands to. The macro only marks the strings for
// extraction, so the tables below hold source text and translated() looks it up when a box is
// shown, in the language installed at that moment.
struct Translatable {
    const char* source;
    const char* comment;
};

// A box title and text, with the disambiguations the error texts carry.
#define PONDREL_ERROR_TEXTS(title, text)                                              \
    {QT_TRANSLATE_NOOP3("Application", title, "ERROR TITLE for " text),               \
     QT_TRANSLATE_NOOP3("Application", text, "ERROR DESCRIPTION " text)}

// The title's disambiguation contains the whole text. That keeps the two "Connection Error"
// titles, for errors 1 and 3, apart as separate entries for translators. Changing a text therefore
// also changes the lookup key of its title.
struct ErrorTexts {
    Translatable title;
    Translatable text;
};

QString translated(const Translatable& entry) {
    return QCoreApplication::translate("Application", entry.source, entry.comment);
}

struct SessionErrorBox {
    int error;
    bool critical;
    ErrorTexts texts;
};

const SessionErrorBox kSessionErrorBoxes[] = {
    {1, false,
     PONDREL_ERROR_TEXTS("Connection Error",
                         "Client is unable to connect to the server. Check your internet "
                         "connection. If the problem persists please contact your service "
                         "provider.")},
    {2, true, PONDREL_ERROR_TEXTS("Invalid User", "Authentication failed")},
    {3, false,
     PONDREL_ERROR_TEXTS("Connection Error",
                         "Connection to server failed. Try again later. If the problem persists "
                         "please contact your service provider.")},
    {6, false,
     PONDREL_ERROR_TEXTS("Failed to retrieve configuration",
                         "This device is not properly registered. Please contact your system "
                         "administrator.")},
};

// Error 5 and every error not listed above.
const SessionErrorBox kLoginFailedBox = {
    5, false,
    PONDREL_ERROR_TEXTS("Login Failed", "Configuration error, please contact your service provider.")};

const ErrorTexts kSignedOut = PONDREL_ERROR_TEXTS(
    "Signed Out",
    "You have been signed out. Either your login information has changed or there was a server "
    "error. Sign in again, or contact your service provider if the problem persists.");

const ErrorTexts kDownloadFailed =
    PONDREL_ERROR_TEXTS("Error Downloading New Version",
                        "Failed to launch default web browser with the following address: %1");

#undef PONDREL_ERROR_TEXTS

// Returns a reference into static tables, so callers may keep it. Error 3 stops at the third
// entry; error 4 matches none and gets kLoginFailedBox, whose own number 5 is not compared here.
const SessionErrorBox& sessionErrorBox(int error) {
    for (const SessionErrorBox& box : kSessionErrorBoxes)
        if (box.error == error) return box;
    return kLoginFailedBox;
}

template <typename Enum>
QByteArray enumKey(Enum value) {
    // valueToKey returns null for a value the enum does not declare. The number is logged then, so
    // an unknown state or error still leaves a trace. The enum must be registered with Qt's
    // meta-object system.
    const char* key = QMetaEnum::fromType<Enum>().valueToKey(static_cast<int>(value));
    return key ? QByteArray(key) : QByteArray::number(static_cast<int>(value));
}

}  // namespace

void Application::cbSessionError(Corlen::Sessions::SessionManagerBase* manager,
                                 Corlen::Sessions::SessionManagerBase::State state,
                                 Corlen::Sessions::SessionManagerBase::Error error) {
    // Once a session is set up, errors from any other manager are dropped. Before that
    // m_SessionManager is null and each error gets through, which is what lets a failed sign-in
    // reach the user: cbSessionOpened sets the member only after the sign-in has succeeded.
    if (m_SessionManager && manager != m_SessionManager.data()) return;
    OVRA_ERROR << "Session error. State=" << enumKey(state).constData()
               << ", Error=" << enumKey(error).constData();

    const SessionErrorBox& entry = sessionErrorBox(static_cast<int>(error));
    const QString title = translated(entry.texts.title);
    // A chat server refused for its certificate is no network fault.
    const QString text = error == SessionManagerBase::ConnectionFailed && Models::chatCertificateRefused(manager)
                             ? Models::chatCertificateRefusalText()
                             : translated(entry.texts.text);
    MessageWindow* box =
        entry.critical
            ? MessageWindow::asynch_critical(title, text, isWindowAlwaysOnTop(),
                                             QDialogButtonBox::Ok, nullptr)
            : MessageWindow::asynch_warning(title, text, isWindowAlwaysOnTop(),
                                            QDialogButtonBox::Ok, nullptr);
    // The box does not block, so it may still be open when the session moves on. The next state
    // change closes it, and an outdated error does not stay on screen. Qt drops the connection if
    // the box is destroyed first.
    if (m_Client)
        connect(m_Client,
                SIGNAL(sessionStateChange(Corlen::Sessions::SessionManagerBase*,
                                          Corlen::Sessions::SessionManagerBase::State)),
                box, SLOT(close()));
}

void Application::onRequestProxyCredentials(bool error, const QString& username,
                                            const QString& password, bool isSecured,
                                            QObject* caller, const QString& callback) {
    // With error set no dialog is shown. The caller is answered with two empty strings through the
    // event loop, after this method has returned. For a callback
    // "1onCredentials(QString,QString)", mid(1) removes the "1" and section keeps "onCredentials",
    // the bare name that invokeMethod expects.
    if (error) {
        // The callback comes in the coded form of SLOT()/SIGNAL(): a code
        // character, the name, the argument list.
        const QString method = callback.mid(1).section(QLatin1Char('('), 0, 0);
        if (caller)
            QMetaObject::invokeMethod(caller, method.toLatin1().constData(),
                                      Qt::QueuedConnection, Q_ARG(QString, QString()),
                                      Q_ARG(QString, QString()));
        return;
    }
    const QString scheme = isSecured ? QStringLiteral("HTTPS") : QStringLiteral("HTTP");
    const QString title = tr("%1 Connectivity", "%1 is HTTP or HTTPS").arg(scheme);
    const QString text =
        tr("Secured %1 proxy was detected during %1 connectivity test. Ask system administrator "
           "for valid credentials in order to access the network. If credentials are not "
           "provided, some of the application's features may be unavailable.",
           "%1 is HTTP or HTTPS")
            .arg(scheme);
    auto* dialog = new Dialogs::SimpleCredentialsDialog(title, text, username, password, nullptr);
    // connect, unlike invokeMethod above, needs the coded form, so callback is passed on whole.
    // The answer arrives later through the signal, since show() returns at once.
    if (caller)
        connect(dialog, SIGNAL(credentialsProvided(const QString&, const QString&)), caller,
                callback.toLatin1().constData());
    dialog->show();
}

// cbSessionOpened connects this as queued and startingLogout as an automatic connection to the
// same signal. Within one thread the logout therefore begins first, and the synchronous box does
// not hold up the code that emits forceLogout.
void Application::showForcedLogoutDialog() {
    MessageWindow::synch_information(
        tr("Forced Logout"),
        tr("You have been signed out due to signing in from another %1 client.")
            .arg(QCoreApplication::applicationName()),
        isWindowAlwaysOnTop(), QDialogButtonBox::Ok, nullptr, false, false, nullptr);
}

// Follows the same queued pattern as showForcedLogoutDialog, for teqaAuthorizationFailed. The
// texts come from kSignedOut, so they are looked up through translated() and not through tr().
void Application::showAuthorizationFailedDialog() {
    MessageWindow::synch_information(translated(kSignedOut.title), translated(kSignedOut.text),
                                     isWindowAlwaysOnTop(), QDialogButtonBox::Ok, nullptr, false,
                                     false, nullptr);
}

void Application::newVersionFound(bool mandatory, const QUrl& url) {
    const bool onTop = isWindowAlwaysOnTop();
    int answer = 0;
    if (mandatory) {
        answer = MessageWindow::synch_question(
            tr("New Mandatory Version Available"),
            tr("New mandatory version available. You have to update in order to continue using "
               "the application."),
            false, onTop, QDialogButtonBox::Yes | QDialogButtonBox::Close, nullptr,
            QDialogButtonBox::NoButton, nullptr);
        // For a mandatory version, answer 0 ends the application. For an optional one the same 0
        // reaches the check below and only returns, leaving the application running.
        if (answer == 0) {
            QCoreApplication::quit();
            return;
        }
    } else {
        answer = MessageWindow::synch_question(
            tr("New Version Available"), tr("New version available, would you like to upgrade now?"),
            false, onTop, QDialogButtonBox::Yes | QDialogButtonBox::No, nullptr,
            QDialogButtonBox::NoButton, nullptr);
    }
    // Answer 1 is the only one that goes on to the download, for both kinds of version.
    if (answer != 1) return;

    MessageWindow::synch_information(
        tr("New Version"),
        tr("A new version is available and must be installed to proceed. Select OK to shut down "
           "%1 and download the new version. After the download is complete, please install the "
           "new version.")
            .arg(QCoreApplication::applicationName()),
        onTop, QDialogButtonBox::Ok, nullptr, false, false, nullptr);
    // The address comes from the server: only a web address goes to the
    // browser, anything else counts as a browser that failed to start.
    if (!Utils::Browser::open(url))
        MessageWindow::synch_information(translated(kDownloadFailed.title),
                                         translated(kDownloadFailed.text).arg(url.toString()),
                                         onTop, QDialogButtonBox::Ok, nullptr, false, false,
                                         nullptr);
    // Reached whether or not the browser started. After a failure the box above has already shown
    // the address, so the user can still open it by hand once the application has gone.
    QCoreApplication::quit();
}

void Application::handleWindowContextFailure() {
    // Read once, before the box opens. The text and the menu action chosen below then agree, even
    // if the session ends while the box is on screen.
    const bool inSession = !m_SessionManager.isNull();
    const QString text =
        inSession ? tr("The client was unable to display any content. The client will logout. "
                       "Please sign in again and if the problem persists contact your system "
                       "administrator.")
                  : tr("The client was unable to display any content. The client will exit. "
                       "Restart the client and if the problem persists contact your system "
                       "administrator.");
    const int result = MessageWindow::synch_critical(tr("Unable to Show Content"), text,
                                                     isWindowAlwaysOnTop(), QDialogButtonBox::Ok,
                                                     nullptr, nullptr);
    // Result 0 leaves everything as it is. Otherwise the matching menu action is triggered, so the
    // sign-out or exit takes the same path as a choice from the menu; startingLogout tells the two
    // apart by comparing its sender with the exit action.
    if (result == 0 || !m_MenuActionProvider) return;
    QAction* action = m_MenuActionProvider->getAction(inSession ? Providers::MenuSignOut
                                                                : Providers::MenuExit);
    if (action) action->activate(QAction::Trigger);
}
