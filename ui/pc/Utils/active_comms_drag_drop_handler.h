#pragma once

#include <QObject>
#include <QPointer>

namespace Corlen {
namespace Sessions {
class SessionManagerBase;
}
}  // namespace Corlen

namespace Utils {

class CommunicationSessionUiHelper;

// What may be dropped on an active communication of the main window, and
// what a drop does. Least form: it keeps what it is given; completed with
// the communication windows.
class ActiveCommsDragDropHandler : public QObject {
    Q_OBJECT
public:
    ActiveCommsDragDropHandler(Corlen::Sessions::SessionManagerBase* session,
                               bool callTransferEnabled,
                               Utils::CommunicationSessionUiHelper* uiHelper, QObject* parent)
        : QObject(parent), m_Session(session), m_CallTransferEnabled(callTransferEnabled),
          m_UiHelper(uiHelper) {}

    Corlen::Sessions::SessionManagerBase* session() const { return m_Session; }
    bool callTransferEnabled() const { return m_CallTransferEnabled; }
    Utils::CommunicationSessionUiHelper* uiHelper() const { return m_UiHelper; }

private:
    QPointer<Corlen::Sessions::SessionManagerBase> m_Session;
    bool m_CallTransferEnabled;
    QPointer<Utils::CommunicationSessionUiHelper> m_UiHelper;
};

}  // namespace Utils
