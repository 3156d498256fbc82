#include "ovra/core/logger/trace_scope.h"

namespace Ovra {
namespace Core {
namespace Logging {

QRecursiveMutex CTraceScope::m_Mutex;
std::map<Qt::HANDLE, int> CTraceScope::m_Indentation;

unsigned char CTraceScope::getIndentation() {
    QMutexLocker lock(&m_Mutex);
    return static_cast<unsigned char>(m_Indentation[QThread::currentThreadId()] & 0xff);
}

int CTraceScope::adjustDepth(int delta) {
    int& depth = m_Indentation[QThread::currentThreadId()];
    depth += delta;
    return depth;
}

}  // namespace Logging
}  // namespace Core
}  // namespace Ovra
