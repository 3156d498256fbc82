#include "meshtide/bvStudio/RemoteControlHandler.h"

#include "meshtide/bvStudio/MacHandler.h"

TRemoteControlHandler::TRemoteControlHandler(QString name, TPlatformHandler* handler)
    : QObject(nullptr), fName(name), fPlatformHandler(handler) {}

TRemoteControlHandler::~TRemoteControlHandler() {
    delete fPlatformHandler;
}

void TRemoteControlHandler::activate() {
    fPlatformHandler->activate();
}

void TRemoteControlHandler::deactivate() {
    fPlatformHandler->deactivate();
}

void TRemoteControlHandler::keyDown(unsigned int keyId, unsigned int mask, unsigned short button) {
    fPlatformHandler->fakeKeyDown(keyId, mask, button);
}

void TRemoteControlHandler::keyUp(unsigned int keyId, unsigned int mask, unsigned short button) {
    fPlatformHandler->fakeKeyUp(keyId, mask, button);
}

void TRemoteControlHandler::mouseMove(int x, int y) {
    fPlatformHandler->fakeMouseMove(x, y);
}

void TRemoteControlHandler::mouseDown(EButtonType button) {
    fPlatformHandler->fakeMouseButton(button, true);
}

void TRemoteControlHandler::mouseUp(EButtonType button) {
    fPlatformHandler->fakeMouseButton(button, false);
}

void TRemoteControlHandler::mouseDoubleClick(EButtonType button) {
    fPlatformHandler->fakeMouseDoubleClick(button);
}

void TRemoteControlHandler::keepAlive() {
    fPlatformHandler->keepAlive();
}

void TRemoteControlHandler::localMouseButton(Qt::MouseButton button, bool down) {
    fPlatformHandler->localMouseButton(button, down);
}
