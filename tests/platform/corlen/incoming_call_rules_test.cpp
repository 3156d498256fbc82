// What the user's call settings make of an incoming call, for every mix
// the settings can be in.
#include <gtest/gtest.h>

#include "platform/corlen/account_settings/call_settings_handler.h"
#include "platform/corlen/sessions/sip/incoming_call_rules.h"

namespace {

using Corlen::Services::CallSettingsHandler;
using Corlen::Services::CallSettingsObject;
using Corlen::Sessions::Sip::IncomingCallRules;
using Decision = IncomingCallRules::Decision;

struct Service {
    CallSettingsObject::Type type;
    bool active;
    QString target;
};

struct Case {
    const char* label;
    std::vector<Service> services;
    bool inCall;
    Decision::Kind kind;
    QString target;
    QString noAnswerTarget;
};

// Targets become addresses; "?" names no one.
QString addressFor(const QString& typed) {
    return typed.isEmpty() || typed == QLatin1String("?") ? QString() : QStringLiteral("sip:") + typed + "@d.test";
}

TEST(IncomingCallRulesTest, TheSettingsDecideBetweenRingingRefusingAndForwarding) {
    using T = CallSettingsObject;
    const Case cases[] = {
        {"no settings", {}, false, Decision::Ring, {}, {}},
        {"do not disturb", {{T::DoNotDisturb, true, {}}}, false, Decision::Busy, {}, {}},
        {"do not disturb before forwarding",
         {{T::DoNotDisturb, true, {}}, {T::CallForwardingAlways, true, "carol"}}, false, Decision::Busy, {}, {}},
        {"do not disturb off", {{T::DoNotDisturb, false, {}}}, false, Decision::Ring, {}, {}},
        {"always", {{T::CallForwardingAlways, true, "carol"}}, false, Decision::Forward, "sip:carol@d.test", {}},
        {"always without a number", {{T::CallForwardingAlways, true, {}}}, false, Decision::Ring, {}, {}},
        {"always to no one, busy off",
         {{T::CallForwardingAlways, true, "?"}, {T::CallWaiting, false, {}}}, true, Decision::Busy, {}, {}},
        {"busy while free", {{T::CallForwardingBusy, true, "carol"}}, false, Decision::Ring, {}, {}},
        {"busy in a call", {{T::CallForwardingBusy, true, "carol"}}, true, Decision::Forward, "sip:carol@d.test", {}},
        {"waiting off in a call", {{T::CallWaiting, false, {}}}, true, Decision::Busy, {}, {}},
        {"waiting off while free", {{T::CallWaiting, false, {}}}, false, Decision::Ring, {}, {}},
        {"waiting on in a call", {{T::CallWaiting, true, {}}}, true, Decision::Ring, {}, {}},
        {"no answer", {{T::CallForwardingNoAnswer, true, "carol"}}, false, Decision::Ring, {}, "sip:carol@d.test"},
        {"no answer off", {{T::CallForwardingNoAnswer, false, "carol"}}, false, Decision::Ring, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        CallSettingsHandler handler;
        for (const Service& service : c.services) {
            CallSettingsObject* object = handler.addObject(service.type);
            object->reportActive(service.active);
            object->reportForwardToPhoneNumber(service.target);
        }
        const Decision decision = IncomingCallRules::decide(&handler, c.inCall, addressFor);
        EXPECT_EQ(decision.kind, c.kind);
        EXPECT_EQ(decision.target.toStdString(), c.target.toStdString());
        EXPECT_EQ(decision.noAnswerTarget.toStdString(), c.noAnswerTarget.toStdString());
    }
    EXPECT_EQ(IncomingCallRules::decide(nullptr, true, addressFor).kind, Decision::Ring);
}

TEST(IncomingCallRulesTest, OnlyAnActiveHideNumberHidesIt) {
    CallSettingsHandler handler;
    EXPECT_FALSE(IncomingCallRules::hidesNumber(nullptr));
    EXPECT_FALSE(IncomingCallRules::hidesNumber(&handler));
    CallSettingsObject* hide = handler.addObject(CallSettingsObject::HideNumber);
    EXPECT_FALSE(IncomingCallRules::hidesNumber(&handler));
    hide->reportActive(true);
    EXPECT_TRUE(IncomingCallRules::hidesNumber(&handler));
}

}  // namespace
