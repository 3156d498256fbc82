#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

namespace Corlen {
namespace Controllers {
class CommunicationSession;
}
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

    // The drag text of both lists' selections.
    Q_INVOKABLE QString mergeSelections(QString actives, QString contacts) const {
        if (contacts.isEmpty()) return actives;
        if (actives.isEmpty()) return contacts;
        return actives + QLatin1Char(',') + contacts;
    }
    // Least forms: any drop on a communication is allowed and kept.
    Q_INVOKABLE bool checkDropAllowed(Corlen::Controllers::CommunicationSession* session, QString ids,
                                      bool containsContacts) const {
        Q_UNUSED(ids) Q_UNUSED(containsContacts)
        return session != nullptr;
    }
    Q_INVOKABLE void handleDropOnActiveComm(Corlen::Controllers::CommunicationSession* session,
                                            QString ids, bool containsContacts) {
        if (session) m_Drops << ids + (containsContacts ? QStringLiteral(" contacts") : QString());
    }
    // Control face: the drops handled, "<ids>[ contacts]".
    QStringList drops() const { return m_Drops; }

private:
    QPointer<Corlen::Sessions::SessionManagerBase> m_Session;
    bool m_CallTransferEnabled;
    QPointer<Utils::CommunicationSessionUiHelper> m_UiHelper;
    QStringList m_Drops;
};

}  // namespace Utils
