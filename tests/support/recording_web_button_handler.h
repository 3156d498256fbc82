#pragma once

#include <QList>

#include "platform/corlen/account_settings/web_button_handler.h"

namespace TestSupport {

// A web button handler whose token service keeps the ids it was asked for,
// in order, answered or not; deliverToken answers one.
class RecordingWebButtonHandler : public Corlen::Services::WebButtonHandler {
public:
    using WebButtonHandler::WebButtonHandler;

    int requestToken() override {
        const int id = WebButtonHandler::requestToken();
        m_Requested << id;
        return id;
    }
    const QList<int>& requestedTokens() const { return m_Requested; }

private:
    QList<int> m_Requested;
};

}  // namespace TestSupport
