#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/corlen/account_settings/call_settings_handler.h"
#include "platform/corlen/account_settings/call_settings_object.h"

namespace TestSupport {

// A call service whose platform keeps what it is sent, in order ("active
// true", "forward +49...", "rings 4", "remote +49...", "fetch").
class RecordingCallSettingsObject : public Corlen::Services::CallSettingsObject {
public:
    using CallSettingsObject::CallSettingsObject;

    void fetch() override { m_Requests << QStringLiteral("fetch"); }
    QStringList requests() const { return m_Requests; }

protected:
    void sendRequest(const QString& entry) override { m_Requests << entry; }

private:
    QStringList m_Requests;
};

// Call services whose objects record their requests; the handler keeps the
// fetches asked of it: all at once (counted) and one by one (their types).
class RecordingCallSettingsHandler : public Corlen::Services::CallSettingsHandler {
public:
    using Type = Corlen::Services::CallSettingsObject::Type;
    using CallSettingsHandler::CallSettingsHandler;

    RecordingCallSettingsObject* addObject(Type type) {
        return static_cast<RecordingCallSettingsObject*>(CallSettingsHandler::addObject(type));
    }
    RecordingCallSettingsObject* getCallSettingsObject(Type type) const {
        return static_cast<RecordingCallSettingsObject*>(CallSettingsHandler::getCallSettingsObject(type));
    }
    void fetchServiceContent(Type type) override {
        m_Fetched << type;
        CallSettingsHandler::fetchServiceContent(type);
    }
    void fetchAllServicesContents() override { ++m_FetchAllCount; }

    int fetchAllCount() const { return m_FetchAllCount; }
    QList<int> fetchedTypes() const { return m_Fetched; }

protected:
    Corlen::Services::CallSettingsObject* createObject(Type type) override {
        return new RecordingCallSettingsObject(type, this);
    }

private:
    int m_FetchAllCount = 0;
    QList<int> m_Fetched;
};

}  // namespace TestSupport
