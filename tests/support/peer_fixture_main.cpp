// The two steps of a shared peer's CTest fixture:
//   pondrel_peer setup <executable> <peer> <lifetime seconds>
//   pondrel_peer cleanup <executable> <peer>
#include "tests/support/shared_peer.h"

#include <QCoreApplication>
#include <QTextStream>

// CTest sees nothing of this program but its exit status and stderr: a failed setup keeps the
// tests that require the fixture from running.
int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    QTextStream err(stderr);
    QString error;
    bool done = false;
    // The count includes the program's own name, so setup takes exactly 5 entries and cleanup 4.
    if (arguments.size() == 5 && arguments.at(1) == QLatin1String("setup")) {
        done = TestSupport::SharedPeer::Setup(arguments.at(2), arguments.at(3),
                                              arguments.at(4).toInt(), error);
    } else if (arguments.size() == 4 && arguments.at(1) == QLatin1String("cleanup")) {
        done = TestSupport::SharedPeer::Cleanup(arguments.at(2), arguments.at(3), error);
    } else {
        error = QStringLiteral("usage: pondrel_peer setup <executable> <peer> <seconds> | "
                               "cleanup <executable> <peer>");
    }
    // Too few arguments lead here as well: value() gives an empty string for a missing entry,
    // where at() requires a valid index.
    if (!done) err << arguments.value(1) << " of " << arguments.value(3) << " failed: " << error << "\n";
    return done ? 0 : 1;
}
