#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QTemporaryDir>

#include <memory>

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

// The process object with a plain command line.
class ApplicationHolder {
public:
    ApplicationHolder();
    ~ApplicationHolder();

    Application& operator*() const { return *m_App; }
    Application* operator->() const { return m_App.get(); }

private:
    int m_Argc = 1;
    char m_Name[8] = "Pondrel";
    char* m_Argv[2] = {m_Name, nullptr};
    std::unique_ptr<Application> m_App;
};

}  // namespace PondrelTest
