#pragma once

#include "ui/pc/Utils/communications_window_manager.h"

namespace TestSupport {

// The program's communication windows, counting how often the windows with
// a pending alert were asked to show.
class AlertCountingWindowManager : public Utils::CommunicationsWindowManager {
public:
    using CommunicationsWindowManager::CommunicationsWindowManager;

    void showCommsWindowsWithPendingAlert() override {
        ++m_PendingAlertChecks;
        CommunicationsWindowManager::showCommsWindowsWithPendingAlert();
    }
    int pendingAlertChecks() const { return m_PendingAlertChecks; }

private:
    int m_PendingAlertChecks = 0;
};

}  // namespace TestSupport
