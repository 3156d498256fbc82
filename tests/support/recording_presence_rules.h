#pragma once

#include <QString>
#include <QStringList>

#include "platform/corlen/account_settings/presence_rules_handler.h"
#include "ui/pc/Utils/Settings/PageContentProviders/services/services_page_handler.h"

namespace TestSupport {

// Presence rules whose platform keeps what it was asked: the requests
// counted, the rule sets sent in order ("state:action:param" each).
class RecordingPresenceRules : public Corlen::Services::PresenceRulesHandler {
public:
    using PresenceRulesHandler::PresenceRulesHandler;

    void requestPresenceRules() override { ++m_Requests; }
    int requests() const { return m_Requests; }
    QStringList sentRules() const { return m_Sent; }

protected:
    void sendPresenceRules(const QString& rules) override { m_Sent << rules; }

private:
    int m_Requests = 0;
    QStringList m_Sent;
};

// The Services page with recording presence rules.
class ServicesPageWithRecordingRules : public Utils::Settings::ServicesPageHandler {
public:
    using ServicesPageHandler::ServicesPageHandler;

protected:
    Corlen::Services::PresenceRulesHandler* createRulesHandler(Corlen::Sessions::SessionManagerBase* session) override {
        return new RecordingPresenceRules(session, this);
    }
};

}  // namespace TestSupport
