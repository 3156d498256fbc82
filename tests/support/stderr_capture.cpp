#include "tests/support/stderr_capture.h"

#include <cstdio>
#include <unistd.h>

namespace TestSupport {

StderrCapture::StderrCapture() {
    if (!m_File.open()) return;
    std::fflush(stderr);
    m_Saved = dup(STDERR_FILENO);
    dup2(m_File.handle(), STDERR_FILENO);
}

StderrCapture::~StderrCapture() {
    if (m_Saved < 0) return;
    std::fflush(stderr);
    dup2(m_Saved, STDERR_FILENO);
    close(m_Saved);
}

QByteArray StderrCapture::text() {
    std::fflush(stderr);
    QFile reader(m_File.fileName());
    return reader.open(QIODevice::ReadOnly) ? reader.readAll() : QByteArray();
}

}  // namespace TestSupport
