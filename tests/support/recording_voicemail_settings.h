#pragma once

#include <QString>
#include <QStringList>

#include "platform/corlen/account_settings/voicemail_settings_handler.h"

namespace TestSupport {

// Voice-mail settings with a platform that keeps what it is sent: the
// requests in order ("setDeliveryEmailAddress(vm@x)") and the fetches.
class RecordingVoicemailSettings : public Corlen::Services::VoicemailSettingsHandler {
public:
    using VoicemailSettingsHandler::VoicemailSettingsHandler;

    void fetchSettings() override { ++m_Fetches; }

    const QStringList& requests() const { return m_Requests; }
    void clearRequests() { m_Requests.clear(); }
    int fetchCount() const { return m_Fetches; }

protected:
    void sendRequest(const char* setter, const QString& value) override {
        m_Requests << QStringLiteral("%1(%2)").arg(QLatin1String(setter), value);
    }

private:
    QStringList m_Requests;
    int m_Fetches = 0;
};

}  // namespace TestSupport
