// The second program of a case where two users meet: the whole program on
// the suite's display, signed in through its login window, then doing what
// the case writes on its standard input, one command a line, and answering
// each on its standard output ("ok COMMAND" or "error COMMAND: WHY").
//   pondrel_peer_program ADDRESS USER PASSWORD [CA_FILE]
// Commands: "availability NAME" (the tray's availability entry of that
// name), "quit" (signs out and ends).
#include <QAction>
#include <QFile>
#include <QHash>
#include <QMenu>
#include <QSocketNotifier>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTextStream>

#include <cstdio>
#include <functional>

#include "platform/corlen/settings.h"
#include "tests/support/event_loop_runner.h"
#include "tests/ui/pc/support/login_typing.h"
#include "tests/ui/pc/support/program_environment.h"
#include "ui/pc/Providers/menu_action_provider.h"
#include "ui/pc/libqml/style.h"
#include "ui/pc/tray.h"

namespace {

void say(const QString& line) {
    std::fputs((line + QLatin1Char('\n')).toUtf8().constData(), stdout);
    std::fflush(stdout);
}

bool trust(const QString& caFile) {
    const QList<QSslCertificate> ca = QSslCertificate::fromPath(caFile);
    if (ca.isEmpty()) return false;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.addCaCertificates(ca);
    QSslConfiguration::setDefaultConfiguration(configuration);
    return true;
}

// The tray's availability entry of that name, as the user picks it.
QString chooseAvailability(Application& app, const QString& name) {
    Tray* tray = app.getTray();
    if (!tray || !tray->menu()) return QStringLiteral("no tray menu");
    for (QAction* entry : tray->menu()->actions()) {
        if (!entry->menu() || entry->menu()->title().remove(QLatin1Char('&')) != QLatin1String("Availability"))
            continue;
        for (QAction* choice : entry->menu()->actions()) {
            if (choice->text().remove(QLatin1Char('&')) != name) continue;
            if (!TestSupport::spinUntil([choice] { return choice->isEnabled(); }, 10000))
                return QStringLiteral("the entry stays disabled");
            choice->trigger();
            return QString();
        }
    }
    return QStringLiteral("no availability entry ") + name;
}

QString signOut(Application& app) {
    app.getMenuActionProvider()->getAction(Providers::MenuSignOut)->trigger();
    if (!TestSupport::spinUntil([&] { return app.getClient()->getSession() == nullptr; }, 15000))
        return QStringLiteral("the session did not close");
    return QString();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fputs("usage: pondrel_peer_program ADDRESS USER PASSWORD [CA_FILE]\n", stderr);
        return 2;
    }
    PondrelTest::ProgramEnvironment environment;
    PondrelTest::ApplicationHolder holder;
    Application& app = *holder;
    if (argc > 4 && !trust(QString::fromLocal8Bit(argv[4]))) {
        say(QStringLiteral("error start: the CA file does not load"));
        return 1;
    }
    Corlen::Settings(Corlen::Settings::Application).setValue(QStringLiteral("eulaAccepted"), true);
    QML::Style style;
    if (!app.initialize()) {
        say(QStringLiteral("error start: the program did not start"));
        return 1;
    }
    const QString error = PondrelTest::signInThroughLoginWindow(app, QString::fromLocal8Bit(argv[1]),
                                                                QString::fromLocal8Bit(argv[2]),
                                                                QString::fromLocal8Bit(argv[3]));
    if (!error.isEmpty()) {
        say(QStringLiteral("error signin: ") + error);
        return 1;
    }
    say(QStringLiteral("ok signin"));

    const QHash<QString, std::function<QString(const QString&)>> commands{
        {QStringLiteral("availability"), [&](const QString& name) { return chooseAvailability(app, name); }},
        {QStringLiteral("quit"),
         [&](const QString&) {
             const QString result = signOut(app);
             QMetaObject::invokeMethod(&app, [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
             return result;
         }},
    };
    QFile input;
    input.open(stdin, QIODevice::ReadOnly | QIODevice::Text);
    QSocketNotifier notifier(0, QSocketNotifier::Read);
    QObject::connect(&notifier, &QSocketNotifier::activated, &app, [&] {
        const QString line = QString::fromUtf8(input.readLine()).trimmed();
        if (line.isEmpty()) {
            if (input.atEnd()) QCoreApplication::exit(0);  // the case went away
            return;
        }
        const QString name = line.section(QLatin1Char(' '), 0, 0);
        const auto command = commands.constFind(name);
        if (command == commands.constEnd()) {
            say(QStringLiteral("error %1: unknown command").arg(name));
            return;
        }
        const QString failure = (*command)(line.section(QLatin1Char(' '), 1));
        say(failure.isEmpty() ? QStringLiteral("ok ") + name : QStringLiteral("error %1: %2").arg(name, failure));
    });
    return app.exec();
}
