#pragma once

#include <QByteArray>
#include <QList>
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/log_capture.h"
#include "tests/ui/pc/support/message_box_answerer.h"
#include "tests/ui/pc/support/program_environment.h"
#include "ui/pc/libqml/style.h"

class Application;

namespace Corlen {
namespace Sessions {
class SessionManagerBase;
}
}  // namespace Corlen

namespace PondrelTest {

// A program home, a log in memory, and the process object made on demand
// with its command-line arguments; the box answerer watches every box from
// then on (answers are scripted before the box appears).
class StartedProgram : public ::testing::Test {
protected:
    void create(const QList<QByteArray>& arguments = {});
    // Creates the process object and runs initialize(), first accepting the
    // agreement when asked to.
    bool start(bool eulaAccepted = true, const QList<QByteArray>& arguments = {});
    // As the program starts: the style the windows draw with is made before
    // the first window, the agreement accepted.
    bool startWithStyle();
    Application& app() { return **m_App; }
    MessageBoxAnswerer& boxes() { return *m_Boxes; }
    // Scripts answers for boxes that come before start() returns.
    void answerBoxes(const QList<MessageBoxAnswerer::Answer>& answers) { m_Early += answers; }
    // Signs in through the login window and waits for the main window;
    // the session, or null when none opened.
    Corlen::Sessions::SessionManagerBase* signInAndWait();
    // The user signs out and quits: the process object goes, the home stays
    // for the next start(); false when the login window did not come back.
    bool signOutAndQuit();

    ProgramEnvironment m_Environment;
    Ovra::Test::LogCapture m_Log;
    std::unique_ptr<ApplicationHolder> m_App;
    std::unique_ptr<MessageBoxAnswerer> m_Boxes;
    QList<MessageBoxAnswerer::Answer> m_Early;
    std::unique_ptr<QML::Style> m_Style;

    void TearDown() override {
        m_Boxes.reset();
        m_App.reset();
        m_Style.reset();
    }
};

}  // namespace PondrelTest
