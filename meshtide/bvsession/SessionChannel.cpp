#include "meshtide/bvsession/SessionChannel.h"

TSessionChannel::TSessionChannel(QObject* parent) : QObject(parent) {}

void TSessionChannel::DeleteWhenDone() { deleteLater(); }
