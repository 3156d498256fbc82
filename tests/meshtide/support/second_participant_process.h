#pragma once

#include <QString>
#include <QStringList>

#include "tests/support/peer_process.h"

namespace Meshtide {
namespace Test {

// The second participant program (second_participant.cpp) as a case's
// child through TestSupport::PeerProcess: started with the case's
// description file, its printed lines read from its log while the event
// loop spins, and stopped by its pid with this object, also when the case
// fails (the failing case prints its log).
class SecondParticipant {
public:
    struct TMember {
        QString name;
        qint32 userId;
        bool leader = false;  // leads the session, as a room's owner does
    };

    explicit SecondParticipant(const QString& name = QStringLiteral("participant"));

    // Until it printed "joined FCID"; false, failing the case with its log,
    // when it does not.
    bool start(const QString& descriptionPath, const TMember& member, const QStringList& parts);
    // Its floor-control id in the session, from "joined".
    long id() const { return fId; }

    // Its printed lines so far, without their prefix.
    QStringList lines() const;
    // The first line from index from on that starts with start, waited for;
    // its index, -1 at the deadline.
    int waitForLine(const QString& start, int from = 0, int timeoutMs = 20000);
    // Sends a line and answers the first line printed after it that starts
    // with answerStart; empty at the deadline.
    QString ask(const QString& line, const QString& answerStart, int timeoutMs = 20000);
    // Closes its input; true once it ended by itself with exit code 0.
    bool finish(int timeoutMs = 20000);

    TestSupport::PeerProcess& process() { return fProcess; }

private:
    TestSupport::PeerProcess fProcess;
    long fId = 0;
};

}  // namespace Test
}  // namespace Meshtide
