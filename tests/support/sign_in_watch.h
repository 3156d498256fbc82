#pragma once

#include <QSignalSpy>

#include "platform/corlen/client.h"

namespace TestSupport {

// The sign-ins a client starts, as the client tells them: each begins by
// announcing the proxy detection.
class SignInWatch {
public:
    explicit SignInWatch(Corlen::Client* client) : m_States(client, &Corlen::Client::sessionStateChange) {}

    int started() const {
        using State = Corlen::Sessions::SessionManagerBase::State;
        int count = 0;
        for (const QList<QVariant>& announced : m_States)
            count += announced.at(1).value<State>() == Corlen::Sessions::SessionManagerBase::DetectingProxy;
        return count;
    }

private:
    QSignalSpy m_States;
};

}  // namespace TestSupport
