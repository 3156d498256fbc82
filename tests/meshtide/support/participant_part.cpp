#include "tests/meshtide/support/participant_part.h"

#include <QMutexLocker>

#include <cstdio>

namespace TestSupport {

void ParticipantOutput::line(const QString& text) {
    const QByteArray bytes = kParticipantLinePrefix + text.toUtf8() + '\n';
    QMutexLocker lock(&fLock);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

}  // namespace TestSupport
