#pragma once

#include <QObject>

namespace Corlen {
namespace Controllers {

// The web-collaboration share of a communication session, as the session's
// getMeshtide() hands it out.
class SessionShare : public QObject {
    Q_OBJECT
    // Whether the program's own window stays visible in the share.
    Q_PROPERTY(bool shareSennaro READ shareSennaro WRITE setShareSennaro NOTIFY shareSennaroChanged)
public:
    using QObject::QObject;

    bool shareSennaro() const { return m_ShareSennaro; }

public slots:
    // Pauses the user's share; stop() ends the share.
    virtual void stopShare() = 0;
    virtual void stop() = 0;
    void setShareSennaro(bool shown) {
        if (shown == m_ShareSennaro) return;
        m_ShareSennaro = shown;
        emit shareSennaroChanged(shown);
    }

signals:
    void shareSennaroChanged(bool shown);

private:
    bool m_ShareSennaro = false;
};

}  // namespace Controllers
}  // namespace Corlen
