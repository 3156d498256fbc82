#include "meshtide/bvStudio/RemoteControlServer.h"

#include "meshtide/bvStudio/MacHandler.h"
#include "meshtide/bvStudio/RemoteControlHandler.h"

TRemoteControlServer* TRemoteControlServer::fsRemoteControlServer = nullptr;

TRemoteControlServer::TRemoteControlServer(QString id, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    fsRemoteControlServer = this;
    fHandler = new TRemoteControlHandler(id, new TMacHandler(id, true, nullptr));
}

TRemoteControlServer::~TRemoteControlServer() {
    fHandler->deactivate();
    delete fHandler;
    fsRemoteControlServer = nullptr;
}

void TRemoteControlServer::activate() {
    fHandler->activate();
}

void TRemoteControlServer::deactivate() {
    fHandler->deactivate();
}

void TRemoteControlServer::localMouseButton(Qt::MouseButton button, bool down) {
    fHandler->localMouseButton(button, down);
}
