#pragma once

#include <QObject>
#include <QPointer>

namespace Corlen {
namespace Actions {
class CallServicesEnabler;
}
namespace Sessions {
class SessionManagerBase;
}
}  // namespace Corlen

namespace Utils {

// Session texts and renderers for the communication windows' QML. Least
// form; completed with the communication windows.
class CommunicationSessionUiHelper : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    CommunicationSessionUiHelper(const Corlen::Sessions::SessionManagerBase* session,
                                 Corlen::Actions::CallServicesEnabler* callServices,
                                 QObject* parent)
        : QObject(parent), m_Session(session), m_CallServices(callServices) {}

    const Corlen::Sessions::SessionManagerBase* session() const { return m_Session; }
    Corlen::Actions::CallServicesEnabler* callServicesEnabler() const { return m_CallServices; }

private:
    const Corlen::Sessions::SessionManagerBase* m_Session = nullptr;
    Corlen::Actions::CallServicesEnabler* m_CallServices = nullptr;
};

}  // namespace Utils
