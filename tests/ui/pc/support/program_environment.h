#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <vector>

class Application;

namespace PondrelTest {

// Gives the program a home of its own for the test's lifetime: data,
// configuration and runtime folders (so the single-instance socket of one
// test never meets another's), and Qt Quick's software renderer.
class ProgramEnvironment {
public:
    ProgramEnvironment();
    ~ProgramEnvironment();

    ProgramEnvironment(const ProgramEnvironment&) = delete;
    ProgramEnvironment& operator=(const ProgramEnvironment&) = delete;

    QString home() const { return m_Dir.path(); }
    // Where the program keeps its data (its writable data folder).
    QString dataFolder() const;
    QString runtimeFolder() const;

private:
    void set(const char* name, const QByteArray& value);

    QTemporaryDir m_Dir;
    QList<QPair<QByteArray, QByteArray>> m_Previous;
};

// The process object with a plain command line, or with these arguments
// after the program name.
class ApplicationHolder {
public:
    explicit ApplicationHolder(const QList<QByteArray>& arguments = {});
    ~ApplicationHolder();

    Application& operator*() const { return *m_App; }
    Application* operator->() const { return m_App.get(); }
    // Ends the process object early (before the environment goes).
    void reset();

private:
    QList<QByteArray> m_Arguments;
    int m_Argc = 0;
    std::vector<char*> m_Argv;
    std::unique_ptr<Application> m_App;
};

}  // namespace PondrelTest
