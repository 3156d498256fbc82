#include "tests/ui/pc/support/program_environment.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QPointer>

#include <QDir>
#include <QFile>

#include "ui/pc/application.h"

namespace PondrelTest {

ProgramEnvironment::ProgramEnvironment() {
    const QString root = m_Dir.path();
    QDir().mkpath(root + QStringLiteral("/runtime"));
    QFile::setPermissions(root + QStringLiteral("/runtime"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    set("HOME", QFile::encodeName(root));
    set("XDG_DATA_HOME", QFile::encodeName(root + QStringLiteral("/share")));
    set("XDG_CONFIG_HOME", QFile::encodeName(root + QStringLiteral("/config")));
    set("XDG_RUNTIME_DIR", QFile::encodeName(runtimeFolder()));
    set("QT_QUICK_BACKEND", "software");
}

ProgramEnvironment::~ProgramEnvironment() {
    for (const auto& entry : m_Previous) {
        if (entry.second.isNull())
            qunsetenv(entry.first.constData());
        else
            qputenv(entry.first.constData(), entry.second);
    }
}

QString ProgramEnvironment::dataFolder() const {
    return m_Dir.path() + QStringLiteral("/share/Halcyra/Pondrel");
}

QString ProgramEnvironment::runtimeFolder() const { return m_Dir.path() + QStringLiteral("/runtime"); }

void ProgramEnvironment::set(const char* name, const QByteArray& value) {
    m_Previous.append({name, qEnvironmentVariableIsSet(name) ? qgetenv(name) : QByteArray()});
    qputenv(name, value);
}

ApplicationHolder::ApplicationHolder(const QList<QByteArray>& arguments)
    : m_Arguments(QList<QByteArray>{QByteArrayLiteral("Pondrel")} + arguments) {
    for (QByteArray& argument : m_Arguments) m_Argv.push_back(argument.data());
    m_Argc = m_Arguments.size();
    m_Argv.push_back(nullptr);
    m_App = std::make_unique<Application>(m_Argc, m_Argv.data());
}

ApplicationHolder::~ApplicationHolder() { reset(); }

void ApplicationHolder::reset() {
    if (!m_App) return;
    // The platform's event loop is no child of the application: it would
    // outlive it, still hooked into the thread's main loop, and a later case
    // of the same process would run the timers and socket watches that
    // objects deleted after the application left in it.
    QPointer<QAbstractEventDispatcher> dispatcher = QAbstractEventDispatcher::instance();
    // What the case left to delete later goes now, not lost with the queue.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m_App.reset();
    delete dispatcher.data();
}

}  // namespace PondrelTest
