#pragma once

#include <QMutex>
#include <QThread>
#include <map>

namespace Ovra {
namespace Core {
namespace Logging {

// Trace scopes log the entry and exit of a block and indent every line the
// calling thread writes while the block is open. The per-thread depth lives
// here because every line prefix reads it.
class CTraceScope {
public:
    // The calling thread's number of open scopes, modulo 256.
    static unsigned char getIndentation();

    // Guards m_Indentation. Recursive: a scope holds it while it writes its
    // own line, whose prefix takes it again.
    static QRecursiveMutex m_Mutex;
    static std::map<Qt::HANDLE, int> m_Indentation;

protected:
    // Changes the calling thread's depth; the caller holds m_Mutex.
    static int adjustDepth(int delta);
};

}  // namespace Logging
}  // namespace Core
}  // namespace Ovra
