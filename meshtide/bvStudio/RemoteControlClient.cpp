#include "meshtide/bvStudio/RemoteControlClient.h"

#include "meshtide/bvStudio/MacHandler.h"
#include "meshtide/bvStudio/RemoteControlHandler.h"

TRemoteControlClient::TRemoteControlClient(QString id, TRemoteControlData* data, QObject* parent)
    : QThread(parent), fData(data), fId(id),
      fHandler(new TRemoteControlHandler(id, new TMacHandler(id, data != nullptr, nullptr))) {}

TRemoteControlClient::~TRemoteControlClient() { delete fHandler; }
