#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/log_capture.h"
#include "tests/ui/pc/support/program_environment.h"
#include "ui/pc/application.h"

namespace PondrelTest {

// Every box the program puts up, answered from a list of answers (then
// "accept"), so no test ever blocks on a box.
class MessageBoxes {
public:
    MessageBoxes();
    ~MessageBoxes();

    void answer(bool accept) { m_Answers.append(accept); }
    const QList<Application::MessageBoxRequest>& shown() const { return m_Shown; }

private:
    QList<bool> m_Answers;
    QList<Application::MessageBoxRequest> m_Shown;
};

// A program home, a log in memory, the boxes answered, and the process object
// made on demand with its command-line arguments.
class StartedProgram : public ::testing::Test {
protected:
    void create(const QList<QByteArray>& arguments = {});
    // Creates the process object and runs initialize(), first accepting the
    // agreement when asked to.
    bool start(bool eulaAccepted = true, const QList<QByteArray>& arguments = {});
    Application& app() { return **m_App; }
    // Signs in through the login window and waits for the main window;
    // the session, or null when none opened.
    Corlen::Sessions::SessionManagerBase* signInAndWait();

    ProgramEnvironment m_Environment;
    Ovra::Test::LogCapture m_Log;
    MessageBoxes m_Boxes;
    std::unique_ptr<ApplicationHolder> m_App;
};

}  // namespace PondrelTest
