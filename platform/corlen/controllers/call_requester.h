#pragma once

#include <QObject>
#include <QPointer>

namespace Corlen {
namespace Sessions {
class SessionManagerBase;
}
namespace Actions {

class ActionData;
class Source;

// Runs the call and chat actions of the providers it watches: the contacts
// behind the action's source become one call or chat request of the
// session's controller.
class CallRequester : public QObject {
    Q_OBJECT
public:
    CallRequester(Corlen::Sessions::SessionManagerBase* session, QObject* parent = nullptr);

public slots:
    void run(Corlen::Actions::ActionData& data, Corlen::Actions::Source& source);

private:
    QPointer<Corlen::Sessions::SessionManagerBase> m_Session;
};

}  // namespace Actions
}  // namespace Corlen
