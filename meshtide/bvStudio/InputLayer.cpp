#include "meshtide/bvStudio/InputLayer.h"

#include <QDebug>
#include <QGuiApplication>
#include "meshtide/bvutils/ApplicationDisplay.h"
#include "meshtide/bvutils/ThreadLocks.h"

#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <atomic>

namespace {

// Virtual key codes and the keysyms they are posted as, for every code of
// the key table; a Qt key travels unchanged between two clients: 55 (Alt)
// is Alt_L and 58 (Meta) Super_L. 107 is F14 there, not Scroll_Lock.
const struct {
    unsigned int vk;
    unsigned long keysym;
} kKeysyms[] = {
    {0, XK_a}, {11, XK_b}, {8, XK_c}, {2, XK_d}, {14, XK_e}, {3, XK_f}, {5, XK_g}, {4, XK_h},
    {34, XK_i}, {38, XK_j}, {40, XK_k}, {37, XK_l}, {46, XK_m}, {45, XK_n}, {31, XK_o},
    {35, XK_p}, {12, XK_q}, {15, XK_r}, {1, XK_s}, {17, XK_t}, {32, XK_u}, {9, XK_v},
    {13, XK_w}, {7, XK_x}, {16, XK_y}, {6, XK_z},
    {49, XK_space}, {50, XK_grave}, {39, XK_apostrophe}, {43, XK_comma}, {27, XK_minus},
    {65, XK_KP_Decimal}, {47, XK_period}, {44, XK_slash}, {42, XK_backslash},
    {33, XK_bracketleft}, {30, XK_bracketright},
    {82, XK_KP_0}, {83, XK_KP_1}, {84, XK_KP_2}, {85, XK_KP_3}, {86, XK_KP_4}, {87, XK_KP_5},
    {88, XK_KP_6}, {89, XK_KP_7}, {91, XK_KP_8}, {92, XK_KP_9}, {81, XK_KP_Equal},
    {75, XK_KP_Divide}, {67, XK_KP_Multiply}, {69, XK_KP_Add}, {78, XK_KP_Subtract},
    {76, XK_KP_Enter},
    {29, XK_0}, {18, XK_1}, {19, XK_2}, {20, XK_3}, {21, XK_4}, {23, XK_5}, {22, XK_6},
    {26, XK_7}, {28, XK_8}, {25, XK_9}, {41, XK_semicolon}, {24, XK_equal},
    {53, XK_Escape}, {48, XK_Tab}, {51, XK_BackSpace}, {36, XK_Return}, {114, XK_Insert},
    {117, XK_Delete}, {115, XK_Home}, {119, XK_End}, {123, XK_Left}, {126, XK_Up},
    {124, XK_Right}, {125, XK_Down}, {116, XK_Prior}, {121, XK_Next},
    {56, XK_Shift_L}, {59, XK_Control_L}, {55, XK_Alt_L}, {58, XK_Super_L}, {57, XK_Caps_Lock},
    {71, XK_Num_Lock},
    {122, XK_F1}, {120, XK_F2}, {99, XK_F3}, {118, XK_F4}, {96, XK_F5}, {97, XK_F6},
    {98, XK_F7}, {100, XK_F8}, {101, XK_F9}, {109, XK_F10}, {103, XK_F11}, {111, XK_F12},
    {105, XK_F13}, {107, XK_F14}, {113, XK_F15},
};

// The local keys' other keysyms for the same codes.
const struct {
    unsigned long keysym;
    unsigned int vk;
} kAlsoKeysyms[] = {
    {XK_Shift_R, 56}, {XK_Control_R, 59}, {XK_Alt_R, 55}, {XK_Super_R, 58}, {XK_Meta_L, 58},
    {XK_Meta_R, 58}, {XK_ISO_Enter, 36}, {XK_KP_Insert, 82}, {XK_KP_End, 83},
    {XK_KP_Down, 84}, {XK_KP_Next, 85}, {XK_KP_Left, 86}, {XK_KP_Begin, 87},
    {XK_KP_Right, 88}, {XK_KP_Home, 89}, {XK_KP_Up, 91}, {XK_KP_Prior, 92},
    {XK_KP_Delete, 65},
};

std::atomic<TInputLayer*> gLayer{nullptr};

TInputLayer& xtestLayer() {
    static TXTestInputLayer layer;
    return layer;
}

}  // namespace

TInputLayer::~TInputLayer() = default;

TInputLayer& TInputLayer::current() {
    TInputLayer* layer = gLayer.load();
    return layer ? *layer : xtestLayer();
}

void TInputLayer::setCurrent(TInputLayer* layer) {
    gLayer.store(layer);
}

void TInputLayer::postMouseEvent(const void* owner, QPoint position, bool primary,
                                 bool secondary, bool centre) {
    TMutexLocker lock(&fLock);
    const bool states[3] = {primary, secondary, centre};
    THeld& held = fHeld[owner];
    for (int i = 0; i < 3; ++i) {
        if (states[i] != fPosted[i]) held.buttons[i] = states[i];
        fPosted[i] = states[i];
    }
    postMouse(position, states);
}

TInputLayer::EKeyPost TInputLayer::postKeyboardEvent(const void* owner, unsigned int vk,
                                                     bool down) {
    TMutexLocker lock(&fLock);
    const EKeyPost result = postKey(vk, down);
    if (result != kPosted) return result;
    THeld& held = fHeld[owner];
    if (down)
        held.keys.insert(vk);
    else
        held.keys.remove(vk);
    return result;
}

void TInputLayer::releaseHeld(const void* owner) {
    TMutexLocker lock(&fLock);
    const THeld held = fHeld.take(owner);
    for (unsigned int vk : held.keys) postKey(vk, false);
    bool released = false;
    for (int i = 0; i < 3; ++i) {
        if (!held.buttons[i] || !fPosted[i]) continue;
        fPosted[i] = false;
        released = true;
    }
    if (released) postMouse(globalMouse(), fPosted);
}

unsigned int TInputLayer::currentKeyModifiers() {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance())) return 0;
    const Qt::KeyboardModifiers modifiers = QGuiApplication::queryKeyboardModifiers();
    unsigned int word = 0;
    if (modifiers & Qt::AltModifier) word |= 1u << 8;
    if (modifiers & Qt::ShiftModifier) word |= 1u << 9;
    if (modifiers & Qt::MetaModifier) word |= 1u << 11;
    if (modifiers & Qt::ControlModifier) word |= 1u << 12;
    return word;
}

int TInputLayer::virtualKeyOfEvent(unsigned int, unsigned int keysym) {
    return virtualKeyOf(keysym);
}

unsigned long TInputLayer::keysymOf(unsigned int vk) {
    for (const auto& entry : kKeysyms)
        if (entry.vk == vk) return entry.keysym;
    return 0;
}

int TInputLayer::virtualKeyOf(unsigned long keysym) {
    // Letters come as capitals with Shift.
    if (keysym >= XK_A && keysym <= XK_Z) keysym += XK_a - XK_A;
    for (const auto& entry : kKeysyms)
        if (entry.keysym == keysym) return int(entry.vk);
    for (const auto& entry : kAlsoKeysyms)
        if (entry.keysym == keysym) return int(entry.vk);
    return -1;
}

TXTestInputLayer::TXTestInputLayer() {
    const QByteArray display = ApplicationX11Display();
    fDisplay = display.isEmpty() ? nullptr : XOpenDisplay(display.constData());
    if (!fDisplay) qDebug() << "No X display: remote input is not posted";
}

// The layer lives as long as the process, whose end closes the connection:
// closing it here, after the X server may have gone, would end the process
// in Xlib's I/O error handler.
TXTestInputLayer::~TXTestInputLayer() = default;

QPoint TXTestInputLayer::globalMouse() {
    TMutexLocker lock(&fDisplayLock);
    if (!fDisplay) return QPoint();
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int mask = 0;
    XQueryPointer(fDisplay, DefaultRootWindow(fDisplay), &root, &child, &rootX, &rootY, &x, &y,
                  &mask);
    return QPoint(rootX, rootY);
}

int TXTestInputLayer::virtualKeyOfEvent(unsigned int scanCode, unsigned int keysym) {
    // The key's own keysym, not the one Shift or a lock made of it.
    {
        TMutexLocker lock(&fDisplayLock);
        if (fDisplay && scanCode > 0) {
            const KeySym plain = XkbKeycodeToKeysym(fDisplay, KeyCode(scanCode), 0, 0);
            const int vk = virtualKeyOf(plain);
            if (vk >= 0) return vk;
        }
    }
    return virtualKeyOf(keysym);
}

void TXTestInputLayer::postMouse(QPoint position, const bool states[3]) {
    TMutexLocker lock(&fDisplayLock);
    if (!fDisplay) return;
    XTestFakeMotionEvent(fDisplay, -1, position.x(), position.y(), CurrentTime);
    static const unsigned int kButtons[3] = {1, 3, 2};
    for (int i = 0; i < 3; ++i) {
        if (states[i] == fButtons[i]) continue;
        XTestFakeButtonEvent(fDisplay, kButtons[i], states[i], CurrentTime);
        fButtons[i] = states[i];
    }
    XFlush(fDisplay);
}

TInputLayer::EKeyPost TXTestInputLayer::postKey(unsigned int vk, bool down) {
    TMutexLocker lock(&fDisplayLock);
    if (!fDisplay) return kFailed;
    const unsigned long keysym = keysymOf(vk);
    const KeyCode code = keysym ? XKeysymToKeycode(fDisplay, keysym) : 0;
    if (code == 0) {
        qDebug().nospace() << "No key code on this display for virtual key " << vk;
        return kNoKeyCode;
    }
    const bool posted = XTestFakeKeyEvent(fDisplay, code, down, CurrentTime);
    XFlush(fDisplay);
    return posted ? kPosted : kFailed;
}

bool TRecordingInputLayer::TPost::operator==(const TPost& other) const {
    return kind == other.kind && position == other.position && primary == other.primary &&
           secondary == other.secondary && centre == other.centre && vk == other.vk &&
           down == other.down;
}

TRecordingInputLayer::TPost TRecordingInputLayer::mouse(QPoint position, bool primary,
                                                        bool secondary, bool centre) {
    TPost post{TPost::kMouse, position};
    post.primary = primary;
    post.secondary = secondary;
    post.centre = centre;
    return post;
}

TRecordingInputLayer::TPost TRecordingInputLayer::key(unsigned int vk, bool down) {
    TPost post{TPost::kKey, QPoint()};
    post.vk = vk;
    post.down = down;
    return post;
}

QPoint TRecordingInputLayer::globalMouse() {
    TMutexLocker lock(&fPostsLock);
    return fPointer;
}

void TRecordingInputLayer::setPointer(QPoint position) {
    TMutexLocker lock(&fPostsLock);
    fPointer = position;
}

QList<TRecordingInputLayer::TPost> TRecordingInputLayer::posts() const {
    TMutexLocker lock(&fPostsLock);
    // A list of its own: one sharing the block would have the next post grow
    // it inside Qt's library after the caller dropped its share, an order
    // the thread check cannot see.
    return QList<TPost>(fPosts.begin(), fPosts.end());
}

void TRecordingInputLayer::clear() {
    TMutexLocker lock(&fPostsLock);
    fPosts.clear();
}

void TRecordingInputLayer::postMouse(QPoint position, const bool states[3]) {
    TMutexLocker lock(&fPostsLock);
    fPosts << mouse(position, states[0], states[1], states[2]);
}

TInputLayer::EKeyPost TRecordingInputLayer::postKey(unsigned int vk, bool down) {
    TMutexLocker lock(&fPostsLock);
    fPosts << key(vk, down);
    return kPosted;
}
