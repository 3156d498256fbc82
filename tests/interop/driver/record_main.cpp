// Runs the driver for a while and prints its record as JSON lines, for
// manual runs against a peer on loopback:
//
//   interop_driver_record --server-port P --first-port Q [--seconds N]
//                         [--keepalive S] [--user U --password W]
#include <QCoreApplication>
#include <QEventLoop>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <cstdio>

#include "ovra/events/eventloop.h"
#include "tests/interop/driver/driver.h"

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    Interop::Description description;
    int seconds = 3;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); i += 2) {
        const QString& name = args[i];
        const QString value = args[i + 1];
        if (name == "--server-port") description.serverPort = static_cast<unsigned short>(value.toUInt());
        else if (name == "--first-port") description.firstPort = static_cast<unsigned short>(value.toUInt());
        else if (name == "--seconds") seconds = value.toInt();
        else if (name == "--keepalive") description.udpKeepaliveSeconds = value.toInt();
        else if (name == "--user") description.user = value.toStdString();
        else if (name == "--password") description.password = value.toStdString();
        else {
            std::fprintf(stderr, "unknown option %s\n", qPrintable(name));
            return 2;
        }
    }
    if (!description.serverPort || !description.firstPort) {
        std::fprintf(stderr, "--server-port and --first-port are needed\n");
        return 2;
    }
    Ovra::Events::Initialize();
    int status = 0;
    {
        Interop::Driver driver;
        if (driver.start(description)) {
            QEventLoop loop;
            QTimer::singleShot(seconds * 1000, &loop, &QEventLoop::quit);
            loop.exec();
            driver.stop();
        } else {
            status = 1;
        }
        std::fputs(driver.jsonLines().c_str(), stdout);
    }
    Ovra::Events::Shutdown();
    return status;
}
