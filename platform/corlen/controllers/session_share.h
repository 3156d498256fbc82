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
    // Control face.
    int shareStops() const { return m_ShareStops; }
    int stops() const { return m_Stops; }

public slots:
    // Pauses the user's share; stop() ends the share.
    void stopShare() { ++m_ShareStops; }
    void stop() { ++m_Stops; }
    void setShareSennaro(bool shown) {
        if (shown == m_ShareSennaro) return;
        m_ShareSennaro = shown;
        emit shareSennaroChanged(shown);
    }

signals:
    void shareSennaroChanged(bool shown);

private:
    bool m_ShareSennaro = false;
    int m_ShareStops = 0;
    int m_Stops = 0;
};

}  // namespace Controllers
}  // namespace Corlen
