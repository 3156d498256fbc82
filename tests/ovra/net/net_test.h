#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>

#include "ovra/events/eventloop.h"
#include "ovra/net/qt/factory.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/events_environment.h"
#include "tests/support/log_capture.h"

namespace NetTest {

// A Qt application, the library's loop, captured logs and a factory. At the
// end it lets queued announcements run and Qt delete the sockets it was
// handed, so nothing outlives the application.
class Fixture : public ::testing::Test {
protected:
    void TearDown() override {
        factory = nullptr;
        TestSupport::spinUntil(
            [] { return Ovra::Events::_globalEventloop->pendingEvents() == 0; }, 2000);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    Ovra::Test::EventsEnvironment events;
    Ovra::Test::LogCapture log;
    Ovra::Core::Refcounting::SmartPtr<Ovra::Net::FactoryPtr> factory = Ovra::Net::createFactory();
};

}  // namespace NetTest
