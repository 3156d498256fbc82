#pragma once

// Cases on an X server of the suite's own with a flat black desktop, this
// process a Qt application on it, and other programs' windows of a flat
// colour (the pyraclient_flat_window program) to list and read.
#include <QApplication>
#include <QColor>
#include <QRect>

#include <gtest/gtest.h>

#include "tests/platform/flat_window.h"
#include "tests/support/peer_process.h"
#include "tests/support/private_x_server.h"

class OwnDesktopTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        fgServer = new TestSupport::PrivateXServer(TestSupport::PrivateXServer::FlatDesktop());
        ASSERT_TRUE(fgServer->isRunning()) << "the private Xvfb did not start";
        fgServer->useForQt();
        static int argc = 1;
        static char name[] = "own_desktop";
        static char* argv[] = {name, nullptr};
        fgApp = new QApplication(argc, argv);
    }
    static void TearDownTestSuite() {
        delete fgApp;
        fgApp = nullptr;
        delete fgServer;
        fgServer = nullptr;
    }

    static bool showFlatWindow(TestSupport::PeerProcess& program, const QString& title, const QColor& colour,
                               const QRect& place) {
        return TestSupport::ShowFlatWindow(program, title, colour, place);
    }

    static inline TestSupport::PrivateXServer* fgServer = nullptr;
    static inline QApplication* fgApp = nullptr;
};
