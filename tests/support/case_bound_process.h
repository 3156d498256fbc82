#pragma once

#include <QProcess>

namespace TestSupport {

// A peer a case starts through QProcess (one whose output it reads as it
// runs), ended with the case's process as the peer launcher's are: in a
// session and process group of its own, killed by the kernel when the
// case's process dies, its group killed when the case aborts and when this
// object ends.
class CaseBoundProcess : public QProcess {
public:
    explicit CaseBoundProcess(QObject* parent = nullptr);
    ~CaseBoundProcess() override;

protected:
    void setupChildProcess() override;

private:
    void endGroup();

    qint64 m_parent;
    qint64 m_group = 0;
};

}  // namespace TestSupport
