#pragma once

#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/corlen/client.h"
#include "platform/corlen/sessions/sip/sip_calls.h"
#include "platform/corlen/sessions/sip/sip_session.h"
#include "tests/support/event_loop_runner.h"
#include "tests/ui/pc/support/shown_window.h"
#include "ui/pc/application.h"
#include "ui/pc/libqml/components/communications_window.h"

namespace PondrelTest {

// The program's first call with the window it opened, once the other end
// answered it; each null (with a failure naming why) when it does not.
struct PlacedCall {
    QPointer<QML::CommunicationsWindow> window;
    QPointer<Corlen::MediaEngine::CallBasePtr> call;
};

inline PlacedCall waitForAnsweredCall(Application& app, const std::function<std::string()>& peersLog) {
    using Corlen::MediaEngine::CallBasePtr;
    PlacedCall placed;
    placed.window = waitForShownWindow<QML::CommunicationsWindow>();
    if (!placed.window || !QTest::qWaitForWindowExposed(placed.window.data())) {
        ADD_FAILURE() << "no call window shows";
        return {};
    }
    placed.call = app.getClient()->sipSession()->calls()->calls().value(0);
    const QPointer<CallBasePtr>& call = placed.call;
    if (!call || !TestSupport::spinUntil([&] { return call && call->getCallState() == CallBasePtr::Active; }, 15000)) {
        ADD_FAILURE() << "the call is not answered\n" << peersLog();
        return {};
    }
    EXPECT_TRUE(call->getErrorText().isEmpty()) << qPrintable(call->getErrorText());
    return placed;
}

}  // namespace PondrelTest
