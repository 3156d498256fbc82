// The second program of a case where two users meet: the whole program on
// the suite's display, signed in through its login window, then doing what
// the case writes on its standard input, one command a line, and answering
// each on its standard output ("ok COMMAND" or "error COMMAND: WHY").
//   pondrel_peer_program ADDRESS USER PASSWORD CA_FILE ARTIFACTS_DIR
// Commands: "availability NAME" (the tray's availability entry of that
// name); "call ADDRESS" (a call to the SIP address, as a call action places
// it); "hangup" (ends every call); "ringing" (waits until a call rings
// here); "decline" (turns the ringing calls down); "answer" (answers the
// ringing call with its toast's Audio button); "callstate TEXT" (waits for
// a call window whose footer says TEXT, "On Hold" say, and saves
// calls_peer_USER_state.png); "talkingwith NAME" (waits until the one
// running call is active with the user NAME and its window is titled so);
// "nocalls" (waits until no call runs here); "chat ADDRESS" (opens
// the chat with that address, as a contact's Chat action does: a SIP
// address, or a chat address such as alice@localhost); "toast TEXT"
// (waits for a chat toast showing the text, saves xmpp_peer_USER_toast.png
// and clicks it); "shows TEXT" (waits for a communication window showing
// the text and saves xmpp_peer_USER_chat.png); "type TEXT" (types into that window's
// message field); "send" (Return there); "link LINK" (a link the system
// hands the program, as when the user clicks it in a mail); "room
// NAME,NAME" (waits for a communication window listing exactly these
// participants and saves meshtide_peer_USER_room.png); "conference
// NAME,NAME" (the same for a call window, saving
// calls_peer_USER_conference.png); "titled TITLE"
// (waits for a communication window of that title); "leave" (closes
// that window as the user does, answers "End" where it asks and waits
// until the room is left); "sharecolour RRGGBB" (waits until a
// communication window's share view shows that colour at its centre and
// saves meshtide_peer_USER_share.png; "sharecolour RRGGBB X Y W H" looks
// where the view shows the point X,Y of the sharer's W x H desktop); "noshare" (waits until no
// communication window shows a share); "requestcontrol" (clicks the viewed
// share's Request Control); "incontrol" (waits until the button says "In
// Control", not faded); "shareshape W H" (waits until the viewed share takes the
// shape of the sharer's W x H desktop, saves meshtide_peer_USER_share.png);
// "clickshare X Y W H" (moves the pointer to the viewed share where it
// shows the point X,Y of the sharer's W x H share and clicks there);
// "pointshare X Y W H" (only moves the pointer there);
// "typeshare KEY" (types the key with the pointer over the share view, which
// a click has given the focus); "clipboardis TEXT" (waits a few
// seconds until the clipboard holds the text); "clipboardisnot TEXT" (a second later the
// clipboard still does not hold it); "share" (clicks the room window's share
// button and the selector's Start Sharing, as the selector chose); "panel
// TEXT" (waits until the share controls' status says TEXT); "paneltext
// NAME TEXT" (waits until their visible item of that object name says
// TEXT); "roomtext NAME TEXT" (the same in the room window); "maximised
// yes|no" (waits until the room window is maximised, or is not); "offers
// MENU>ENTRY yes|no" (the room window's menu bar offers that entry, or
// does not); "unshare" (clicks the share controls' stop button and waits
// until they close); "roomchat" (clicks the room window's chat button and
// waits until its message field shows); "participantmenu NAME>ENTRY,ENTRY"
// (right-clicks that participant's row in the room window: the menu that
// opens offers exactly these entries); "menuchoose ENTRY" (clicks that
// entry of the open menu);
// "quit" (signs out and ends).
// An empty CA_FILE trusts no further authority.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QColor>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QFile>
#include <QFileInfo>
#include <QFileOpenEvent>
#include <QHash>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>
#include <QSocketNotifier>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTextStream>

#include <cstdio>
#include <X11/keysym.h>
#include <cstdlib>
#include <functional>

#include "meshtide/bvsession/SessionMgr.h"
#include "platform/corlen/actions/action.h"
#include "platform/corlen/client.h"
#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/controllers.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/media_engine/audio/audio_engine.h"
#include "tests/support/tone_endpoints.h"
#include "platform/corlen/sessions/sip/sip_calls.h"
#include "platform/corlen/sessions/sip/sip_session.h"
#include "platform/corlen/settings.h"
#include "tests/support/event_loop_runner.h"
#include "tests/ui/pc/support/call_windows.h"
#include "tests/ui/pc/support/login_typing.h"
#include "tests/ui/pc/support/message_box_answerer.h"
#include "tests/ui/pc/support/program_environment.h"
#include "tests/ui/pc/support/quick_items.h"
#include "tests/ui/pc/support/shown_popup.h"
#include "tests/ui/pc/support/tray_icon.h"
#include "tests/ui/pc/support/window_showing.h"
#include "ui/pc/Providers/menu_action_provider.h"
#include "ui/pc/libqml/components/communication_notification.h"
#include "ui/pc/libqml/components/communications_window.h"
#include "ui/pc/Utils/Menu/menu_item.h"
#include "ui/pc/Utils/Menu/menu_model.h"
#include "ui/pc/libqml/style.h"

namespace {

void say(const QString& line) {
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

bool trust(const QString& caFile) {
    const QList<QSslCertificate> ca = QSslCertificate::fromPath(caFile);
    if (ca.isEmpty()) return false;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(ca);
    QSslConfiguration::setDefaultConfiguration(configuration);
    return true;
}

// The tray's availability entry of that name, as the user picks it.
QString chooseAvailability(const QString& name) {
    return PondrelTest::TrayIcon::choose({QStringLiteral("Availability"), name});
}

using PondrelTest::windowShowing;

template <typename Shown>
QString awaitShowing(const QString& text, Shown*& found) {
    if (!TestSupport::spinUntil([&] { return (found = windowShowing<Shown>(text)) != nullptr; }, 20000))
        return QStringLiteral("nothing shows ") + text;
    return QString();
}

QString save(QQuickWindow* window, const QString& path) {
    QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
    window->update();
    TestSupport::spinUntil([&swapped] { return swapped.count() > 0; });
    QDir().mkpath(QFileInfo(path).path());
    return window->grabWindow().save(path) ? QString() : QStringLiteral("cannot save ") + path;
}

// The visible communication window's message field.
QQuickItem* messageInput(QQuickWindow** window) {
    for (QWindow* shown : QGuiApplication::topLevelWindows()) {
        auto* found = qobject_cast<QML::CommunicationsWindow*>(shown);
        QQuickItem* input = found && found->isVisible() ? PondrelTest::findItem(found->contentItem(), "messageInput") : nullptr;
        if (input && input->isVisible() && input->isEnabled()) {
            *window = found;
            return input;
        }
    }
    return nullptr;
}

Corlen::Sessions::Sip::SipCalls* sipCalls(Application& app) {
    Corlen::Sessions::Sip::SipSession* sip = app.getClient()->sipSession();
    return sip ? sip->calls() : nullptr;
}

QString placeCall(Application& app, const QString& address) {
    Corlen::Sessions::Sip::SipCalls* calls = sipCalls(app);
    if (!calls) return QStringLiteral("no SIP service");
    // No sound card on the suite's display: a tone and a recorder.
    calls->audioEngine().setEndpoints(std::make_shared<Corlen::MediaEngine::Audio::ToneEndpoints>(440));
    return calls->placeCall(address) ? QString() : QStringLiteral("nothing to call");
}

// Each call of the SIP service in that state, or each call when any.
QList<Corlen::Sessions::Sip::SipCall*> callsIn(Application& app, int state = -1) {
    QList<Corlen::Sessions::Sip::SipCall*> found;
    if (Corlen::Sessions::Sip::SipCalls* calls = sipCalls(app))
        for (Corlen::Sessions::Sip::SipCall* call : calls->calls())
            if (state < 0 || call->getCallState() == state) found << call;
    return found;
}

QString hangUp(Application& app) {
    for (Corlen::Sessions::Sip::SipCall* call : callsIn(app)) call->close();
    return TestSupport::spinUntil([&] { return callsIn(app).isEmpty(); }, 10000) ? QString()
                                                                                : QStringLiteral("a call goes on");
}

QString waitForRinging(Application& app) {
    return TestSupport::spinUntil([&] { return !callsIn(app, Corlen::MediaEngine::CallBasePtr::Incoming).isEmpty(); },
                                  15000)
               ? QString()
               : QStringLiteral("no call rings");
}

QString decline(Application& app) {
    const QList<Corlen::Sessions::Sip::SipCall*> ringing = callsIn(app, Corlen::MediaEngine::CallBasePtr::Incoming);
    if (ringing.isEmpty()) return QStringLiteral("no call rings");
    for (Corlen::Sessions::Sip::SipCall* call : ringing) call->decline();
    return QString();
}

QString answer(Application& app) {
    Corlen::Sessions::Sip::SipCalls* calls = sipCalls(app);
    if (!calls) return QStringLiteral("no SIP service");
    calls->audioEngine().setEndpoints(std::make_shared<Corlen::MediaEngine::Audio::ToneEndpoints>(440));
    return PondrelTest::answerFromToast();
}

QString userOf(const Corlen::Sessions::Sip::SipCall& call) {
    const auto remote = call.getRemoteUri();
    if (remote.isNull()) return QString();
    return QString::fromUtf8(remote->Username().Ptr(), static_cast<int>(remote->Username().Length()));
}

QString awaitTalkingWith(Application& app, const QString& name) {
    QString seen;
    const bool talking = TestSupport::spinUntil([&] {
        const QList<Corlen::Sessions::Sip::SipCall*> running = callsIn(app);
        seen.clear();
        for (Corlen::Sessions::Sip::SipCall* call : running)
            seen += QStringLiteral("%1 in state %2; ").arg(userOf(*call)).arg(call->getCallState());
        if (running.size() != 1 || running[0]->getCallState() != Corlen::MediaEngine::CallBasePtr::Active ||
            userOf(*running[0]) != name)
            return false;
        for (QWindow* shown : QGuiApplication::topLevelWindows())
            if (qobject_cast<QML::CommunicationsWindow*>(shown) && shown->isVisible() && shown->title().contains(name))
                return true;
        return false;
    }, 30000);
    return talking ? QString() : QStringLiteral("the calls: ") + seen;
}

QString openChat(Application& app, const QString& address) {
    Corlen::Sessions::SessionManagerBase* session = app.getClient()->getSession();
    if (!session || !session->contactsManager()) return QStringLiteral("no session");
    Corlen::Contacts::ContactPtr contact = session->contactsManager()->getContactByAddress(address, true, 0);
    if (!contact) return QStringLiteral("no contact for ") + address;
    contact->setCallUri(address);
    // A chat address without a scheme is a chat service's.
    if (!address.contains(QLatin1Char(':'))) contact->setJid(address);
    session->getCommsSessionController()->createChat({contact});
    QQuickWindow* window = nullptr;
    if (!TestSupport::spinUntil([&] { return messageInput(&window) != nullptr; }, 20000))
        return QStringLiteral("no chat window opens");
    return QTest::qWaitForWindowExposed(window) ? QString() : QStringLiteral("the chat window is not shown");
}

// The sorted names a visible communication window's participant rows show,
// of the first window that lists any.
QStringList listedParticipants(QQuickWindow** window) {
    for (QWindow* shown : QGuiApplication::topLevelWindows()) {
        auto* found = qobject_cast<QML::CommunicationsWindow*>(shown);
        if (!found || !found->isVisible() || !found->contentItem()) continue;
        QStringList names;
        for (QQuickItem* name : PondrelTest::itemsNamed(found->contentItem(), "participantName"))
            if (name->isVisible()) names << name->property("text").toString();
        if (names.isEmpty()) continue;
        names.sort();
        *window = found;
        return names;
    }
    return {};
}

QString awaitRoom(const QString& names, const QString& path) {
    QStringList wanted = names.split(QLatin1Char(','), Qt::SkipEmptyParts);
    wanted.sort();
    QQuickWindow* window = nullptr;
    QStringList listed;
    if (!TestSupport::spinUntil([&] { return (listed = listedParticipants(&window)) == wanted; }, 30000))
        return QStringLiteral("the room lists ") + listed.join(QLatin1Char(','));
    return save(window, path);
}

QString awaitTitle(const QString& title) {
    QStringList titles;
    const bool found = TestSupport::spinUntil([&] {
        titles.clear();
        for (QWindow* shown : QGuiApplication::topLevelWindows())
            if (qobject_cast<QML::CommunicationsWindow*>(shown) && shown->isVisible()) titles << shown->title();
        return titles.contains(title);
    }, 20000);
    return found ? QString() : QStringLiteral("the windows are titled ") + titles.join(QLatin1Char(','));
}

QString leaveRoom() {
    QQuickWindow* window = nullptr;
    if (listedParticipants(&window).isEmpty()) return QStringLiteral("no room window");
    // A question on ending, where the window asks one, gets "End".
    PondrelTest::MessageBoxAnswerer boxes;
    boxes.script({PondrelTest::MessageBoxAnswerer::press(QStringLiteral("End"))});
    window->close();
    if (!TestSupport::spinUntil([&] { return listedParticipants(&window).isEmpty(); }, 15000))
        return QStringLiteral("the room window stays");
    if (!TestSupport::spinUntil([] { return TSessionMgr::fgSession == nullptr; }, 15000))
        return QStringLiteral("the collaboration room was not left");
    return QString();
}

// The centre of a visible communication window's share view in that
// colour, within a little for the share's coding.
QString awaitShareColour(const QString& words, const QString& path) {
    // The colour, and where to look: the centre, or the point X,Y of the
    // sharer's W x H desktop.
    const QStringList parts = words.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString colour = parts.value(0);
    const bool atPoint = parts.size() == 5;
    const QPointF point = atPoint ? QPointF(parts[1].toDouble() / parts[3].toDouble(), parts[2].toDouble() / parts[4].toDouble())
                                  : QPointF(0.5, 0.5);
    const QColor wanted(QLatin1Char('#') + colour);
    if (!wanted.isValid()) return QStringLiteral("not a colour: ") + colour;
    const auto near = [&wanted](const QColor& seen) {
        return std::abs(seen.red() - wanted.red()) < 12 && std::abs(seen.green() - wanted.green()) < 12 &&
               std::abs(seen.blue() - wanted.blue()) < 12;
    };
    QQuickWindow* shownIn = nullptr;
    QColor seen;
    const bool found = TestSupport::spinUntil([&] {
        for (QWindow* shown : QGuiApplication::topLevelWindows()) {
            auto* window = qobject_cast<QML::CommunicationsWindow*>(shown);
            if (!window || !window->isVisible() || !window->contentItem()) continue;
            for (QQuickItem* view : PondrelTest::itemsNamed(window->contentItem(), "shareView")) {
                if (!view->isVisible() || view->width() <= 0 || view->height() <= 0) continue;
                const QPointF centre =
                    view->mapToScene(QPointF(view->width() * point.x(), view->height() * point.y())) *
                    window->devicePixelRatio();
                seen = window->grabWindow().pixelColor(centre.toPoint());
                if (near(seen)) {
                    shownIn = window;
                    return true;
                }
            }
        }
        return false;
    }, 30000);
    if (!found) {
        QQuickWindow* window = nullptr;
        if (!listedParticipants(&window).isEmpty()) save(window, path);
        return QStringLiteral("no share view shows it") +
               (seen.isValid() ? QStringLiteral(" (last seen %1)").arg(seen.name()) : QString());
    }
    return save(shownIn, path);
}

QString awaitNoShare() {
    const bool none = TestSupport::spinUntil([] {
        for (QWindow* shown : QGuiApplication::topLevelWindows()) {
            auto* window = qobject_cast<QML::CommunicationsWindow*>(shown);
            if (!window || !window->isVisible() || !window->contentItem()) continue;
            for (QQuickItem* view : PondrelTest::itemsNamed(window->contentItem(), "shareView"))
                if (view->isVisible() && view->width() > 0 && view->height() > 0) return false;
        }
        return true;
    }, 30000);
    return none ? QString() : QStringLiteral("a share is still shown");
}

// The first visible communication window's share view, and its window.
QQuickItem* viewedShare(QQuickWindow** in) {
    for (QWindow* shown : QGuiApplication::topLevelWindows()) {
        auto* window = qobject_cast<QML::CommunicationsWindow*>(shown);
        if (!window || !window->isVisible() || !window->contentItem()) continue;
        for (QQuickItem* view : PondrelTest::itemsNamed(window->contentItem(), "shareView"))
            if (view->isVisible() && view->width() > 0 && view->height() > 0) {
                *in = window;
                return view;
            }
    }
    return nullptr;
}

QQuickItem* requestControlButton(QQuickWindow** in) {
    if (!viewedShare(in)) return nullptr;
    for (QQuickItem* button : PondrelTest::itemsNamed((*in)->contentItem(), "requestControlButton"))
        if (button->isVisible()) return button;
    return nullptr;
}

QString requestControl() {
    QQuickWindow* window = nullptr;
    QQuickItem* button = nullptr;
    if (!TestSupport::spinUntil([&] { return (button = requestControlButton(&window)) && button->isEnabled(); }, 30000))
        return QStringLiteral("no Request Control to click");
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                      button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
    return QString();
}

QString awaitControl() {
    QQuickWindow* window = nullptr;
    QQuickItem* button = nullptr;
    const bool controlling = TestSupport::spinUntil([&] {
        button = requestControlButton(&window);
        // Legible as any button, not faded as a disabled one.
        return button && button->property("text").toString() == QLatin1String("In Control") &&
               button->opacity() == 1.0;
    }, 30000);
    return controlling ? QString() : QStringLiteral("not in control");
}

// The viewed share once its picture has come: the view takes the shape of
// the sharer's width x height desktop.
QQuickItem* awaitShareShape(double width, double height, QQuickWindow** window) {
    QQuickItem* view = nullptr;
    const bool shaped = TestSupport::spinUntil([&] {
        view = viewedShare(window);
        return view && height > 0 && std::abs(view->property("aspectRatio").toDouble() - width / height) < 0.01;
    }, 30000);
    return shaped ? view : nullptr;
}

// Moves the X server's pointer to that point of the window.
bool pointTo(QQuickWindow* window, const QPoint& inWindow) {
    const QPoint global = window->mapToGlobal(inWindow);
    QCursor::setPos(window->screen(), global);
    return TestSupport::spinUntil([&] { return QCursor::pos(window->screen()) == global; }, 5000);
}

// Where the viewed share shows the point X,Y of the sharer's W x H share,
// in its window; the failure when it cannot be found.
QString sharePoint(const QString& where, QQuickWindow** window, QPoint* at) {
    const QStringList numbers = where.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (numbers.size() != 4) return QStringLiteral("wants X Y WIDTH HEIGHT");
    QQuickItem* view = awaitShareShape(numbers[2].toDouble(), numbers[3].toDouble(), window);
    if (!view) return QStringLiteral("the share shows no picture of that shape");
    const QPointF inView(numbers[0].toDouble() * view->width() / numbers[2].toDouble(),
                         numbers[1].toDouble() * view->height() / numbers[3].toDouble());
    *at = view->mapToScene(inView).toPoint();
    return QString();
}

// The pointer alone goes there, as the user's hand moves it: one move.
QString pointAtShare(const QString& where) {
    QQuickWindow* window = nullptr;
    QPoint at;
    const QString failure = sharePoint(where, &window, &at);
    if (!failure.isEmpty()) return failure;
    return pointTo(window, at) ? QString() : QStringLiteral("the pointer does not reach the share");
}

QString clickShare(const QString& where) {
    QQuickWindow* window = nullptr;
    QPoint at;
    const QString failure = sharePoint(where, &window, &at);
    if (!failure.isEmpty()) return failure;
    // The pointer itself goes there, as the user's hand takes it, and the
    // click brings the window forward.
    if (!pointTo(window, at)) return QStringLiteral("the pointer does not reach the share");
    if (!PondrelTest::activateWindow(window)) return QStringLiteral("the window does not become active");
    QTest::mouseMove(window, at);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, at);
    return QString();
}

QString typeIntoShare(const QString& key) {
    QQuickWindow* window = nullptr;
    QQuickItem* view = viewedShare(&window);
    if (!view) return QStringLiteral("no share is shown");
    if (key.size() != 1 || !key[0].isLetter() || key[0].unicode() > 'z') return QStringLiteral("one letter, please");
    // Typed with the view holding the keys (a click on it gives them) and
    // the pointer over it.
    if (!view->hasActiveFocus()) return QStringLiteral("the share view does not have the focus");
    if (!pointTo(window, view->mapToScene(QPointF(view->width() / 2, view->height() / 2)).toPoint()))
        return QStringLiteral("the pointer does not reach the share");
    // As the X server delivers the key: with its key symbol.
    const int offset = key[0].toLower().unicode() - 'a';
    for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
        QKeyEvent event(type, Qt::Key(Qt::Key_A + offset), Qt::NoModifier, 0, quint32(XK_a + offset), 0,
                        key.toLower());
        QCoreApplication::sendEvent(window, &event);
    }
    return QString();
}

QString clipboardHolds(const QString& text, bool wanted) {
    QClipboard* board = QGuiApplication::clipboard();
    if (wanted)
        return TestSupport::spinUntil([&] { return board->text() == text; }, 4000)
                   ? QString()
                   : QStringLiteral("the clipboard holds ") + board->text();
    TestSupport::spinFor(1000);
    return board->text() == text ? QStringLiteral("the clipboard holds it") : QString();
}

// The visible room window: one that lists participants.
QML::CommunicationsWindow* roomWindow() {
    QQuickWindow* window = nullptr;
    listedParticipants(&window);
    return qobject_cast<QML::CommunicationsWindow*>(window);
}

QQuickItem* visibleNamed(QQuickWindow* window, const char* name) {
    for (QQuickItem* item : PondrelTest::itemsNamed(window->contentItem(), name))
        if (item->isVisible()) return item;
    return nullptr;
}

// Clicks the item's middle once it shows inside its window and is enabled.
QString clickOnceShown(QQuickWindow* window, const char* name) {
    QQuickItem* item = nullptr;
    const bool shown = TestSupport::spinUntil([&] {
        item = window ? visibleNamed(window, name) : nullptr;
        if (!item || !item->isEnabled()) return false;
        const QRectF place(item->mapToScene(QPointF(0, 0)), item->size());
        return QRectF(0, 0, window->width(), window->height()).contains(place);
    }, 30000);
    if (!shown) return QStringLiteral("no enabled ") + QLatin1String(name) + QStringLiteral(" to click");
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                      item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    return QString();
}

QString startShare() {
    QML::CommunicationsWindow* window = roomWindow();
    if (!window) return QStringLiteral("no room window");
    QString failure = clickOnceShown(window, "shareButton");
    if (!failure.isEmpty()) return failure;
    QPointer<QQuickWindow> selector;
    if (!TestSupport::spinUntil([&] {
            selector = qobject_cast<QQuickWindow*>(window->getShareTargetSelector());
            return selector && selector->isExposed();
        }, 30000))
        return QStringLiteral("no share selector");
    failure = clickOnceShown(selector, "startButton");
    if (!failure.isEmpty()) return failure;
    return TestSupport::spinUntil([&] { return selector.isNull(); }, 30000) ? QString()
                                                                           : QStringLiteral("the selector stays");
}

QQuickWindow* sharePanel() {
    QML::CommunicationsWindow* window = roomWindow();
    return window ? qobject_cast<QQuickWindow*>(window->getShareControlPanel()) : nullptr;
}

// Waits until the window's visible text of that name says the text.
QString awaitText(const std::function<QQuickWindow*()>& window, const QString& name, const QString& text) {
    QString said;
    const bool found = TestSupport::spinUntil([&] {
        QQuickWindow* shown = window();
        QQuickItem* item = shown ? visibleNamed(shown, name.toUtf8().constData()) : nullptr;
        said = !shown ? QStringLiteral("(no window)")
               : item ? item->property("text").toString()
                      : QStringLiteral("(nothing)");
        return said == text;
    }, 30000);
    return found ? QString() : name + QStringLiteral(" says ") + said;
}

QString awaitMaximised(bool wanted) {
    const bool reached = TestSupport::spinUntil([&] {
        QML::CommunicationsWindow* window = roomWindow();
        return window && ((window->windowStates() & Qt::WindowMaximized) != 0) == wanted;
    }, 30000);
    return reached ? QString() : QStringLiteral("the room window stays as it was");
}

// Whether the room window's menu bar offers MENU>ENTRY as it should.
QString menuOffers(const QString& words) {
    const QString path = words.section(QLatin1Char(' '), 0, -2);
    const bool wanted = words.section(QLatin1Char(' '), -1) == QLatin1String("yes");
    QML::CommunicationsWindow* window = roomWindow();
    if (!window) return QStringLiteral("no room window");
    const auto plain = [](const Utils::Menu::MenuItem* item) { return QString(item->getText()).remove(QLatin1Char('&')); };
    Utils::Menu::MenuItem* menu = nullptr;
    for (QQuickItem* title : PondrelTest::itemsNamed(window->contentItem(), "menuTitle")) {
        auto* item = title->property("item").value<Utils::Menu::MenuItem*>();
        if (title->isVisible() && item && plain(item) == path.section(QLatin1Char('>'), 0, 0)) menu = item;
    }
    if (!menu || !menu->getMenuModel()) return QStringLiteral("no menu ") + path.section(QLatin1Char('>'), 0, 0);
    bool offered = false;
    Utils::Menu::MenuModel* model = menu->getMenuModel();
    for (int i = 0; i < model->count(); ++i) {
        Utils::Menu::MenuItem* entry = model->getItemAt(i);
        if (entry && entry->isVisible() && plain(entry) == path.section(QLatin1Char('>'), 1)) offered = true;
    }
    if (offered == wanted) return QString();
    return offered ? QStringLiteral("it is offered") : QStringLiteral("it is not offered");
}

// The room window's chat button, as the user presses it; its message
// field then shows.
QString openRoomChat() {
    QML::CommunicationsWindow* window = roomWindow();
    if (!window) return QStringLiteral("no room window");
    QQuickItem* button = nullptr;
    for (QQuickItem* item : PondrelTest::itemsNamed(window->contentItem(), "toolbarButton"))
        if (item->isVisible() && item->property("actionId").toInt() == Corlen::Actions::Action::Chat) button = item;
    if (!button || !button->isEnabled()) return QStringLiteral("no enabled chat button");
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                      button->mapToScene(QPointF(button->width() / 2, button->height() / 2)).toPoint());
    QQuickWindow* shown = nullptr;
    return TestSupport::spinUntil([&] { return messageInput(&shown) && shown == window; }, 30000)
               ? QString()
               : QStringLiteral("the room's chat does not open");
}

QMenu* openMenu() { return qobject_cast<QMenu*>(QApplication::activePopupWidget()); }

QStringList entriesOf(const QMenu& menu) {
    QStringList entries;
    for (QAction* action : menu.actions())
        if (action->isVisible() && !action->isSeparator()) entries << action->text().remove(QLatin1Char('&'));
    return entries;
}

// Right-clicks the participant's row; the menu that opens offers these
// entries.
QString participantMenu(const QString& words) {
    const QString name = words.section(QLatin1Char('>'), 0, 0);
    const QStringList wanted = words.section(QLatin1Char('>'), 1).split(QLatin1Char(','), Qt::SkipEmptyParts);
    QML::CommunicationsWindow* window = roomWindow();
    if (!window) return QStringLiteral("no room window");
    QQuickItem* row = nullptr;
    for (QQuickItem* item : PondrelTest::itemsNamed(window->contentItem(), "participantRow")) {
        QQuickItem* label = PondrelTest::findItem(item, "participantName");
        if (item->isVisible() && label && label->property("text").toString() == name) row = item;
    }
    if (!row) return QStringLiteral("no row of ") + name;
    const QPoint middle = row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint();
    // What the row offers follows what the room learns of the participant:
    // the user asks again, a moment later, until it offers that.
    QStringList offered;
    QElapsedTimer sinceAsked;
    const bool opened = TestSupport::spinUntil([&] {
        QMenu* menu = openMenu();
        offered = menu && menu->isVisible() ? entriesOf(*menu) : QStringList();
        if (offered == wanted) return true;
        if (sinceAsked.isValid() && sinceAsked.elapsed() < 1000) return false;
        if (menu) menu->close();
        QTest::mouseClick(window, Qt::RightButton, Qt::NoModifier, middle);
        sinceAsked.start();
        return false;
    }, 30000);
    return opened ? QString() : QStringLiteral("the menu offers ") + offered.join(QLatin1Char(','));
}

QString chooseFromMenu(const QString& entry) {
    QMenu* menu = openMenu();
    if (!menu) return QStringLiteral("no menu open");
    QAction* action = PondrelTest::ShownPopup::entryOf(menu, entry);
    if (!action) return QStringLiteral("no entry ") + entry;
    if (!action->isEnabled()) return entry + QStringLiteral(" is disabled");
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
    return QString();
}

QString endShare() {
    QPointer<QQuickWindow> panel = sharePanel();
    if (!panel) return QStringLiteral("no share controls");
    const QString failure = clickOnceShown(panel, "stopButton");
    if (!failure.isEmpty()) return failure;
    return TestSupport::spinUntil([&] { return sharePanel() == nullptr; }, 30000) ? QString()
                                                                                 : QStringLiteral("the share controls stay");
}

QString signOut(Application& app) {
    app.getMenuActionProvider()->getAction(Providers::MenuSignOut)->trigger();
    if (!TestSupport::spinUntil([&] { return app.getClient()->getSession() == nullptr; }, 15000))
        return QStringLiteral("the session did not close");
    // A collaboration room is left once the server had the leave.
    if (!TestSupport::spinUntil([] { return TSessionMgr::fgSession == nullptr; }, 15000))
        return QStringLiteral("the collaboration room was not left");
    return QString();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fputs("usage: pondrel_peer_program ADDRESS USER PASSWORD CA_FILE ARTIFACTS_DIR\n", stderr);
        return 2;
    }
    const QString user = QString::fromLocal8Bit(argv[2]);
    const QString artifacts = QString::fromLocal8Bit(argv[5]);
    PondrelTest::ProgramEnvironment environment;
    PondrelTest::ApplicationHolder holder;
    Application& app = *holder;
    if (argc > 4 && argv[4][0] != '\0' && !trust(QString::fromLocal8Bit(argv[4]))) {
        say(QStringLiteral("error start: the CA file does not load"));
        return 1;
    }
    Corlen::Settings(Corlen::Settings::Application).setValue(QStringLiteral("eulaAccepted"), true);
    QML::Style style;
    if (!app.initialize()) {
        say(QStringLiteral("error start: the program did not start"));
        return 1;
    }
    const QString error = PondrelTest::signInThroughLoginWindow(app, QString::fromLocal8Bit(argv[1]),
                                                                QString::fromLocal8Bit(argv[2]),
                                                                QString::fromLocal8Bit(argv[3]));
    if (!error.isEmpty()) {
        say(QStringLiteral("error signin: ") + error);
        return 1;
    }
    say(QStringLiteral("ok signin"));

    const QHash<QString, std::function<QString(const QString&)>> commands{
        {QStringLiteral("availability"), [&](const QString& name) { return chooseAvailability(name); }},
        {QStringLiteral("toast"),
         [&](const QString& text) {
             QML::CommunicationNotification* toast = nullptr;
             QString failure = awaitShowing(text, toast);
             if (failure.isEmpty()) failure = save(toast, artifacts + QStringLiteral("/xmpp_peer_") + user + QStringLiteral("_toast.png"));
             QQuickItem* body = toast ? PondrelTest::findItem(toast->contentItem(), "toastBody") : nullptr;
             if (failure.isEmpty() && !body) failure = QStringLiteral("the toast has no body");
             if (!failure.isEmpty()) return failure;
             QTest::mouseClick(toast, Qt::LeftButton, Qt::NoModifier,
                               body->mapToScene(QPointF(body->width() / 2, body->height() / 2)).toPoint());
             return QString();
         }},
        {QStringLiteral("shows"),
         [&](const QString& text) {
             QML::CommunicationsWindow* window = nullptr;
             const QString failure = awaitShowing(text, window);
             return failure.isEmpty() ? save(window, artifacts + QStringLiteral("/xmpp_peer_") + user + QStringLiteral("_chat.png"))
                                      : failure;
         }},
        {QStringLiteral("type"),
         [&](const QString& text) {
             QQuickWindow* window = nullptr;
             QQuickItem* input = nullptr;
             if (!TestSupport::spinUntil([&] { return (input = messageInput(&window)) != nullptr; }, 20000))
                 return QStringLiteral("no message field");
             return PondrelTest::typeText(window, input, text) ? QString() : QStringLiteral("the text could not be typed");
         }},
        {QStringLiteral("send"),
         [&](const QString&) {
             QQuickWindow* window = nullptr;
             QQuickItem* input = messageInput(&window);
             if (!input) return QStringLiteral("no message field");
             if (!PondrelTest::activateWindow(window)) return QStringLiteral("the window does not become active");
             input->forceActiveFocus();
             QTest::keyClick(static_cast<QWindow*>(window), Qt::Key_Return);
             return TestSupport::spinUntil([input] { return input->property("text").toString().isEmpty(); })
                        ? QString()
                        : QStringLiteral("the message stays in the field");
         }},
        {QStringLiteral("link"),
         [&](const QString& link) {
             QFileOpenEvent opened{QUrl(link)};
             QCoreApplication::sendEvent(&app, &opened);
             return QString();
         }},
        {QStringLiteral("room"),
         [&](const QString& names) {
             return awaitRoom(names, artifacts + QStringLiteral("/meshtide_peer_") + user + QStringLiteral("_room.png"));
         }},
        {QStringLiteral("conference"),
         [&](const QString& names) {
             return awaitRoom(names, artifacts + QStringLiteral("/calls_peer_") + user + QStringLiteral("_conference.png"));
         }},
        {QStringLiteral("titled"), [&](const QString& title) { return awaitTitle(title); }},
        {QStringLiteral("leave"), [&](const QString&) { return leaveRoom(); }},
        {QStringLiteral("noshare"), [&](const QString&) { return awaitNoShare(); }},
        {QStringLiteral("requestcontrol"), [&](const QString&) { return requestControl(); }},
        {QStringLiteral("incontrol"), [&](const QString&) { return awaitControl(); }},
        {QStringLiteral("clickshare"), [&](const QString& where) { return clickShare(where); }},
        {QStringLiteral("pointshare"), [&](const QString& where) { return pointAtShare(where); }},
        {QStringLiteral("shareshape"),
         [&](const QString& size) {
             QQuickWindow* window = nullptr;
             if (!awaitShareShape(size.section(QLatin1Char(' '), 0, 0).toDouble(),
                                  size.section(QLatin1Char(' '), 1, 1).toDouble(), &window))
                 return QStringLiteral("the share shows no picture of that shape");
             return save(window, artifacts + QStringLiteral("/meshtide_peer_") + user + QStringLiteral("_share.png"));
         }},
        {QStringLiteral("typeshare"), [&](const QString& key) { return typeIntoShare(key); }},
        {QStringLiteral("clipboardis"), [&](const QString& text) { return clipboardHolds(text, true); }},
        {QStringLiteral("clipboardisnot"), [&](const QString& text) { return clipboardHolds(text, false); }},
        {QStringLiteral("sharecolour"),
         [&](const QString& colour) {
             return awaitShareColour(colour, artifacts + QStringLiteral("/meshtide_peer_") + user + QStringLiteral("_share.png"));
         }},
        {QStringLiteral("share"), [&](const QString&) { return startShare(); }},
        {QStringLiteral("panel"), [&](const QString& text) { return awaitText(sharePanel, "statusText", text); }},
        {QStringLiteral("paneltext"),
         [&](const QString& words) {
             return awaitText(sharePanel, words.section(QLatin1Char(' '), 0, 0), words.section(QLatin1Char(' '), 1));
         }},
        {QStringLiteral("roomtext"),
         [&](const QString& words) {
             return awaitText([] { return static_cast<QQuickWindow*>(roomWindow()); }, words.section(QLatin1Char(' '), 0, 0),
                              words.section(QLatin1Char(' '), 1));
         }},
        {QStringLiteral("maximised"), [&](const QString& yes) { return awaitMaximised(yes == QLatin1String("yes")); }},
        {QStringLiteral("offers"), [&](const QString& words) { return menuOffers(words); }},
        {QStringLiteral("unshare"), [&](const QString&) { return endShare(); }},
        {QStringLiteral("roomchat"), [&](const QString&) { return openRoomChat(); }},
        {QStringLiteral("participantmenu"), [&](const QString& words) { return participantMenu(words); }},
        {QStringLiteral("menuchoose"), [&](const QString& entry) { return chooseFromMenu(entry); }},
        {QStringLiteral("call"), [&](const QString& address) { return placeCall(app, address); }},
        {QStringLiteral("chat"), [&](const QString& address) { return openChat(app, address); }},
        {QStringLiteral("hangup"), [&](const QString&) { return hangUp(app); }},
        {QStringLiteral("ringing"), [&](const QString&) { return waitForRinging(app); }},
        {QStringLiteral("decline"), [&](const QString&) { return decline(app); }},
        {QStringLiteral("answer"), [&](const QString&) { return answer(app); }},
        {QStringLiteral("callstate"),
         [&](const QString& text) {
             QML::CommunicationsWindow* window = PondrelTest::callWindowSaying(text);
             if (!window)
                 return QStringLiteral("the call windows say ") + PondrelTest::callWindowStates().join(QLatin1Char(','));
             return save(window, artifacts + QStringLiteral("/calls_peer_") + user + QStringLiteral("_state.png"));
         }},
        {QStringLiteral("talkingwith"), [&](const QString& name) { return awaitTalkingWith(app, name); }},
        {QStringLiteral("nocalls"),
         [&](const QString&) {
             return TestSupport::spinUntil([&] { return callsIn(app).isEmpty(); }, 15000) ? QString()
                                                                                         : QStringLiteral("a call goes on");
         }},
        {QStringLiteral("quit"),
         [&](const QString&) {
             const QString result = signOut(app);
             QMetaObject::invokeMethod(&app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
             return result;
         }},
    };
    QFile input;
    input.open(stdin, QIODevice::ReadOnly | QIODevice::Text);
    QSocketNotifier notifier(0, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, [&] {
        const QString line = QString::fromUtf8(input.readLine()).trimmed();
        if (line.isEmpty()) {
            if (input.atEnd()) QCoreApplication::exit(0);  // the case went away
            return;
        }
        const QString name = line.section(QLatin1Char(' '), 0, 0);
        const auto command = commands.constFind(name);
        if (command == commands.constEnd()) {
            say(QStringLiteral("error %1: unknown command").arg(name));
            return;
        }
        const QString failure = (*command)(line.section(QLatin1Char(' '), 1));
        say(failure.isEmpty() ? QStringLiteral("ok ") + name : QStringLiteral("error %1: %2").arg(name, failure));
    });
    return app.exec();
}
