#include "meshtide/bvStudio/MacHandler.h"

#include <QDebug>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QSet>
#include <QThread>
#include <QWindow>

#include <cstdio>

#include "meshtide/bvStudio/ControlKeyArea.h"
#include "meshtide/bvStudio/InputLayer.h"
#include "meshtide/bvStudio/MacKeyState.h"
#include "meshtide/bvStudio/RemoteControlData.h"

namespace {

constexpr unsigned int kCommandBit = 1u << 8;
constexpr unsigned int kShiftBit = 1u << 9;
constexpr unsigned int kOptionBit = 1u << 11;
constexpr unsigned int kControlBit = 1u << 12;
// What a local key without a code is forwarded as: no Qt key maps to it.
constexpr unsigned int kNoVirtualKey = 0xFFFF;

unsigned int modifierBit(int key) {
    switch (key) {
        case Qt::Key_Shift:
            return kShiftBit;
        case Qt::Key_Control:
            return kControlBit;
        case Qt::Key_Alt:
            return kCommandBit;
        case Qt::Key_Meta:
            return kOptionBit;
        default:
            return 0;
    }
}

// The application's activation lines; written once per change however many
// handlers there are.
void watchApplicationState() {
    static bool connected = false;
    auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (connected || !application) return;
    connected = true;
    QObject::connect(application, &QGuiApplication::applicationStateChanged,
                     [](Qt::ApplicationState state) {
                         std::fputs(state == Qt::ApplicationActive
                                        ? "Application is now frontmost\n"
                                        : "Application is now in the background\n",
                                    stderr);
                     });
}

}  // namespace

// The local keyboard while a capturing handler is active: the keys typed
// into the controlled share's view (ControlKeyArea.h) go to the other side
// and never reach a widget here; every other key stays local.
class TKeyboardWatch : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        const QEvent::Type type = event->type();
        if (type != QEvent::KeyPress && type != QEvent::KeyRelease &&
            type != QEvent::ShortcutOverride)
            return QObject::eventFilter(watched, event);
        TMacHandler* handler = TMacHandler::sMacHandler.load();
        if (!TMacHandler::sHandlerActive.load() || !handler)
            return QObject::eventFilter(watched, event);
        // The shortcut check goes to the focus window's focus object ahead
        // of the key: a key taken is no shortcut here.
        if (type == QEvent::ShortcutOverride)
            return TControlKeyArea::takes(QGuiApplication::focusWindow()) || QObject::eventFilter(watched, event);
        // A key passes its window, then the window's focus object: the
        // window's passage decides, and a key taken there goes no further.
        // A release goes where its press went, so that no key stays down on
        // either side.
        if (!watched->isWindowType()) return QObject::eventFilter(watched, event);
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool down = type == QEvent::KeyPress;
        const quint32 which = key->nativeScanCode() ? key->nativeScanCode() : quint32(key->key());
        const bool repeat = key->isAutoRepeat();
        bool taken = fTakenDown.contains(which);
        if (down && !taken) taken = TControlKeyArea::takes(watched);
        if (!taken) return QObject::eventFilter(watched, event);
        if (down && !repeat) fTakenDown.insert(which);
        if (!down && !repeat) fTakenDown.remove(which);
        const int vk =
            TInputLayer::current().virtualKeyOfEvent(key->nativeScanCode(), key->nativeVirtualKey());
        if (repeat) {
            std::fprintf(stderr, "keycode - %d - ", vk);
            return true;
        }
        if (const unsigned int bit = modifierBit(key->key())) {
            const unsigned int before = handler->fModifiers;
            handler->processMods(down ? before | bit : before & ~bit);
            return true;
        }
        handler->processKey(vk >= 0 ? unsigned(vk) : kNoVirtualKey, down, false, 1);
        return true;
    }
    // A new period of control starts with no key down.
    void forgetTakenKeys() { fTakenDown.clear(); }

private:
    QSet<quint32> fTakenDown;
};

std::atomic<bool> TMacHandler::sHandlerActive{false};
std::atomic<TMacHandler*> TMacHandler::sMacHandler{nullptr};

TPlatformHandler::TPlatformHandler(QString name, bool captureKeys, QObject* parent)
    : QObject(parent), fName(name), fCaptureKeys(captureKeys) {}

bool TPlatformHandler::isKeyDown(unsigned short key) const { return keyState()->isKeyDown(key); }

unsigned int TPlatformHandler::pollActiveModifiers() const {
    return keyState()->pollActiveModifiers();
}

void TPlatformHandler::activate() {
    fLocalButtons.clear();
    for (Qt::MouseButton button : {Qt::NoButton, Qt::LeftButton, Qt::RightButton,
                                   Qt::MiddleButton, Qt::XButton1, Qt::XButton2})
        fLocalButtons.insert(button, false);
}

void TPlatformHandler::deactivate() {
    for (auto entry = fLocalButtons.cbegin(); entry != fLocalButtons.cend(); ++entry)
        if (entry.value()) TRemoteControlData::mouseUpEvent(fName, entry.key());
}

void TPlatformHandler::localMouseButton(Qt::MouseButton button, bool down) {
    fLocalButtons[button] = down;
}

TMacHandler::TMacHandler(QString name, bool captureKeys, QObject* parent)
    : TPlatformHandler(name, captureKeys, parent) {
    sMacHandler = this;
    fKeyState = new TMacKeyState(fName);
    QCoreApplication* application = QCoreApplication::instance();
    if (application && QThread::currentThread() == application->thread()) {
        fWatch = new TKeyboardWatch;
        application->installEventFilter(fWatch);
        watchApplicationState();
    }
}

TMacHandler::~TMacHandler() {
    releaseHeldInput();
    delete fWatch;
    delete fKeyState;
    TMacHandler* self = this;
    sMacHandler.compare_exchange_strong(self, nullptr);
}

void TMacHandler::activate() {
    TPlatformHandler::activate();
    if (!fCaptureKeys) return;
    fModifiers = TInputLayer::current().currentKeyModifiers();
    if (fWatch) fWatch->forgetTakenKeys();
    sHandlerActive = true;
}

void TMacHandler::deactivate() {
    TPlatformHandler::deactivate();
    if (fCaptureKeys) sHandlerActive = false;
}

void TMacHandler::fakeKey(unsigned int keyId, bool down) {
    const unsigned int vk = fKeyState->mapFromQt(Qt::Key(keyId));
    if (vk == TKeyState::kNoCode) return;
    if (TInputLayer::current().postKeyboardEvent(this, vk, down) == TInputLayer::kFailed)
        qDebug().nospace() << "error posting key " << vk;
}

void TMacHandler::fakeKeyDown(unsigned int keyId, unsigned int, unsigned short) {
    fakeKey(keyId, true);
}

void TMacHandler::fakeKeyUp(unsigned int keyId, unsigned int, unsigned short) {
    fakeKey(keyId, false);
}

void TMacHandler::postButtons(QPoint position) {
    TInputLayer::current().postMouseEvent(this, position, fButtons[TRemoteControlEvent::kButtonLeft],
                                          fButtons[TRemoteControlEvent::kButtonRight],
                                          fButtons[TRemoteControlEvent::kButtonMiddle]);
}

void TMacHandler::fakeMouseMove(int x, int y) { postButtons(QPoint(x, y)); }

void TMacHandler::fakeMouseButton(EButtonType button, bool down) {
    if (button >= 0 && button <= 5) fButtons[button] = down;
    postButtons(TInputLayer::current().globalMouse());
}

void TMacHandler::fakeMouseDoubleClick(EButtonType button) {
    if (button != TRemoteControlEvent::kButtonNone && button != TRemoteControlEvent::kButtonLeft)
        return;
    const QPoint position = TInputLayer::current().globalMouse();
    for (bool down : {true, false, true, false}) {
        fButtons[TRemoteControlEvent::kButtonLeft] = down;
        postButtons(position);
    }
}

TKeyState* TMacHandler::keyState() const { return fKeyState; }

void TMacHandler::releaseHeldInput() { TInputLayer::current().releaseHeld(this); }

void TMacHandler::processMods(unsigned int word) {
    const unsigned int changed = (word ^ fModifiers) >> 8;
    if (changed & (1u << 4)) processKey(59, word & kControlBit, false, 1);
    if (changed & (1u << 3)) processKey(58, word & kOptionBit, false, 1);
    if (changed & (1u << 1)) processKey(56, word & kShiftBit, false, 1);
    if (changed & (1u << 0)) processKey(55, word & kCommandBit, false, 1);
    fModifiers = word;
}

bool TMacHandler::processKey(unsigned int vk, bool down, bool repeat, unsigned int count) {
    fKeyState->onKey(static_cast<unsigned short>(vk), down, pollActiveModifiers());
    const int qtKey = fKeyState->mapToQt(vk, 0, 0);
    fKeyState->sendKeyEvent(fName, down, repeat, static_cast<unsigned int>(qtKey), 0, count, 0);
    return true;
}
