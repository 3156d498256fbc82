#include "meshtide/bvStudio/bvappshare.h"

#include <QWidget>

#include "meshtide/bvStudio/RemoteFrameBuffer.h"
#include "meshtide/bvutils/Logger.h"

TAppShare::TAppShare(QString id, eAppShareType type, QWidget* parent)
    : TBrevanData(parent),
      fShareID(id),
      fContentID(type == kAppShareRecording ? id : QString()),
      fType(type),
      fFrameBuffer(new TRemoteFrameBuffer(id, nullptr)) {}

TAppShare::~TAppShare() {
    fFrameBuffer->stop();
    fFrameBuffer->wait();
    delete fFrameBuffer;
}

void TAppShare::requestBaseline() {
    if (fSharerID < 0) {
        TLogger::instance()->log(eLogDebug, QStringLiteral("requestBaseline: sharer of %1 not known").arg(fShareID),
                                 QStringLiteral("AppShare"));
        return;
    }
    ++fBaselineRequests;
}
