#pragma once

#include <QObject>
#include <QString>

namespace Corlen {
namespace Presence {

// The signed-in user's own presence.
class PresenceData : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    int internalPresence() const { return m_Presence; }
    QString statusText() const { return m_StatusText; }

public slots:
    void publishInternalPresence(int presence, bool manual) {
        m_Presence = presence;
        m_Manual = manual;
    }
    void setStatusText(const QString& text) { m_StatusText = text; }

private:
    int m_Presence = 0;
    bool m_Manual = false;
    QString m_StatusText;
};

}  // namespace Presence
}  // namespace Corlen
