#pragma once

#include <QByteArray>
#include <QTemporaryFile>

namespace TestSupport {

// Sends what the process writes to its standard error into a file while it
// lives; text() reads what came so far.
class StderrCapture {
public:
    StderrCapture();
    ~StderrCapture();

    StderrCapture(const StderrCapture&) = delete;
    StderrCapture& operator=(const StderrCapture&) = delete;

    QByteArray text();

private:
    QTemporaryFile m_File;
    int m_Saved = -1;
};

}  // namespace TestSupport
