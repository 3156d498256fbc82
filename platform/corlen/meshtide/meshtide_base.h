#pragma once

#include <QObject>

namespace Corlen {
namespace Meshtide {

// The web-collaboration part of a communication session.
class MeshtideBase : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Whether the collaboration runs; while it does the session offers no
    // new share.
    bool isActive() const { return m_Active; }
    // Control face.
    void setActive(bool active) { m_Active = active; }

signals:
    void notifyUserJoined(QString user);
    void notifyUserLeft(QString user);
    void roomClosed();
    void currentSharerChanged(QString oldSharer, QString newSharer);

private:
    bool m_Active = false;
};

}  // namespace Meshtide
}  // namespace Corlen
