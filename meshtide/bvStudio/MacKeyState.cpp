#include "meshtide/bvStudio/MacKeyState.h"

#include <QDebug>

#include "meshtide/bvStudio/RemoteControlData.h"
#include "meshtide/bvStudio/RemoteControlEvent.h"

namespace {

int indexOf(unsigned short key) { return key & (TKeyState::kKeys - 1); }

}  // namespace

TKeyState::TKeyState() = default;
TKeyState::~TKeyState() = default;

void TKeyState::onKey(unsigned short key, bool down, unsigned int modifiers) {
    fActiveModifiers = modifiers;
    const int index = indexOf(key);
    if (index == 0) return;
    fKeyDown[index] = down;
    fFakedDown[index] = down;
}

void TKeyState::sendKeyEvent(QString name, bool down, bool, unsigned int keyId,
                             unsigned int modifierMask, unsigned int, unsigned short button) {
    TRemoteControlEvent event(name, down ? TRemoteControlEvent::kRC_KeyDown
                                         : TRemoteControlEvent::kRC_KeyUp);
    event.setKeyDown(keyId, modifierMask, button);
    // Destination 1: the controllee, to which the controller's keys go.
    if (TRemoteControlData* data = TRemoteControlData::fDataSingleton)
        data->send(event, TRemoteControlData::kRCDest_Controllee);
    onKey(button, down, modifierMask);
}

void TKeyState::fakeAllKeysUp() {
    for (int index = 0; index < kKeys; ++index) {
        if (fFakedDown[index] <= 0) continue;
        fFakedDown[index] = 0;
        fKeyDown[index] = 0;
    }
    fActiveModifiers = pollActiveModifiers();
}

bool TKeyState::isKeyDown(unsigned short key) const { return fKeyDown[indexOf(key)] != 0; }

unsigned int TKeyState::getActiveModifiers() const { return fActiveModifiers; }

TMacKeyState::TMacKeyState(QString) { initializeStaticKeyMapping(); }

void TMacKeyState::onKey(unsigned short key, bool down, unsigned int modifiers) {
    TKeyState::onKey(key, down, modifiers);
}

void TMacKeyState::sendKeyEvent(QString name, bool down, bool repeat, unsigned int keyId,
                                unsigned int modifierMask, unsigned int, unsigned short button) {
    if (!down && repeat) return;
    TKeyState::sendKeyEvent(name, down, false, keyId, modifierMask, 1, button);
}

int TMacKeyState::mapToQt(unsigned int vk, unsigned int, unsigned short) const {
    // The most recent pairing of the code is the first of the multi-map's
    // entries for it.
    const auto found = fVkToQt.lowerBound(vk);
    if (found != fVkToQt.cend() && found.key() == vk) return found.value();
    qDebug().nospace() << "Can not map " << Qt::hex << vk << " to Qt value";
    return -1;
}

unsigned int TMacKeyState::mapFromQt(Qt::Key key) {
    unsigned int vk = kNoCode;
    bool extended = false;
    mapFromExtended(key, vk, extended);
    return vk;
}

bool TMacKeyState::mapFromExtended(Qt::Key key, unsigned int& vk, bool& extended) {
    const auto found = fQtToVk.constFind(key);
    if (found == fQtToVk.cend()) {
        qDebug().nospace() << "Unable to map qt key " << int(key);
        return false;
    }
    vk = found.value();
    extended = false;
    return true;
}

void TMacKeyState::mapKey(Qt::Key key, unsigned int vk) {
    fQtToVk.insert(key, vk);
    fVkToQt.insert(vk, key);
}

void TMacKeyState::initializeStaticKeyMapping() {
    static const struct {
        Qt::Key key;
        unsigned int vk;
    } kPairings[] = {
        // Letters.
        {Qt::Key_A, 0}, {Qt::Key_B, 11}, {Qt::Key_C, 8}, {Qt::Key_D, 2}, {Qt::Key_E, 14},
        {Qt::Key_F, 3}, {Qt::Key_G, 5}, {Qt::Key_H, 4}, {Qt::Key_I, 34}, {Qt::Key_J, 38},
        {Qt::Key_K, 40}, {Qt::Key_L, 37}, {Qt::Key_M, 46}, {Qt::Key_N, 45}, {Qt::Key_O, 31},
        {Qt::Key_P, 35}, {Qt::Key_Q, 12}, {Qt::Key_R, 15}, {Qt::Key_S, 1}, {Qt::Key_T, 17},
        {Qt::Key_U, 32}, {Qt::Key_V, 9}, {Qt::Key_W, 13}, {Qt::Key_X, 7}, {Qt::Key_Y, 16},
        {Qt::Key_Z, 6},
        // Punctuation.
        {Qt::Key_Space, 49}, {Qt::Key_AsciiTilde, 50}, {Qt::Key_QuoteDbl, 39},
        {Qt::Key_NumberSign, 20}, {Qt::Key_Dollar, 21}, {Qt::Key_Percent, 23},
        {Qt::Key_Ampersand, 26}, {Qt::Key_Apostrophe, 39}, {Qt::Key_ParenLeft, 25},
        {Qt::Key_ParenRight, 29}, {Qt::Key_Comma, 43}, {Qt::Key_Minus, 27},
        {Qt::Key_Period, 65}, {Qt::Key_Period, 47}, {Qt::Key_Slash, 44},
        {Qt::Key_Backslash, 42}, {Qt::Key_BraceLeft, 33}, {Qt::Key_BraceRight, 30},
        // Keypad.
        {Qt::Key_0, 82}, {Qt::Key_1, 83}, {Qt::Key_2, 84}, {Qt::Key_3, 85}, {Qt::Key_4, 86},
        {Qt::Key_5, 87}, {Qt::Key_6, 88}, {Qt::Key_7, 89}, {Qt::Key_8, 91}, {Qt::Key_9, 92},
        {Qt::Key_Equal, 81}, {Qt::Key_Slash, 75}, {Qt::Key_Asterisk, 67}, {Qt::Key_Plus, 69},
        {Qt::Key_Minus, 78}, {Qt::Key_Enter, 76},
        // Main row.
        {Qt::Key_0, 29}, {Qt::Key_1, 18}, {Qt::Key_2, 19}, {Qt::Key_3, 20}, {Qt::Key_4, 21},
        {Qt::Key_5, 23}, {Qt::Key_6, 22}, {Qt::Key_7, 26}, {Qt::Key_8, 28}, {Qt::Key_9, 25},
        {Qt::Key_Semicolon, 41}, {Qt::Key_Equal, 24}, {Qt::Key_Underscore, 27},
        // Editing and movement.
        {Qt::Key_Escape, 53}, {Qt::Key_Tab, 48}, {Qt::Key_Backspace, 51}, {Qt::Key_Return, 36},
        {Qt::Key_Insert, 114}, {Qt::Key_Delete, 117}, {Qt::Key_Home, 115}, {Qt::Key_End, 119},
        {Qt::Key_Left, 123}, {Qt::Key_Up, 126}, {Qt::Key_Right, 124}, {Qt::Key_Down, 125},
        {Qt::Key_PageUp, 116}, {Qt::Key_PageDown, 121},
        // Modifiers and locks.
        {Qt::Key_Shift, 56}, {Qt::Key_Control, 59}, {Qt::Key_Alt, 55}, {Qt::Key_Meta, 58},
        {Qt::Key_CapsLock, 57}, {Qt::Key_NumLock, 71}, {Qt::Key_ScrollLock, 107},
        // Function keys.
        {Qt::Key_F1, 122}, {Qt::Key_F2, 120}, {Qt::Key_F3, 99}, {Qt::Key_F4, 118},
        {Qt::Key_F5, 96}, {Qt::Key_F6, 97}, {Qt::Key_F7, 98}, {Qt::Key_F8, 100},
        {Qt::Key_F9, 101}, {Qt::Key_F10, 109}, {Qt::Key_F11, 103}, {Qt::Key_F12, 111},
        {Qt::Key_F13, 105}, {Qt::Key_F14, 107}, {Qt::Key_F15, 113},
    };
    static_assert(sizeof kPairings / sizeof kPairings[0] == 109, "every pairing of the table");
    for (const auto& pairing : kPairings) mapKey(pairing.key, pairing.vk);
}
