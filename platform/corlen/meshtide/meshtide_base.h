#pragma once

#include <QImage>
#include <QObject>
#include <QStringList>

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
    // The picture of the share the selector shows.
    QImage getPreviewImage() const { return m_Preview; }
    // Control face.
    void setActive(bool active) { m_Active = active; }
    void setPreviewImage(const QImage& preview) { m_Preview = preview; }
    // Whether participants may be taken out of the collaboration now.
    bool canRemoveParticipants() const { return m_CanRemove; }
    void removeParticipant(const QString& imAddress) { m_Removed << imAddress; }
    void setCanRemoveParticipants(bool can) { m_CanRemove = can; }
    QStringList removedParticipants() const { return m_Removed; }

signals:
    void notifyUserJoined(QString user);
    void notifyUserLeft(QString user);
    void roomClosed();
    void currentSharerChanged(QString oldSharer, QString newSharer);
    // A whole frame of the share being viewed.
    void frameChanged(QImage frame);

private:
    bool m_Active = false;
    bool m_CanRemove = false;
    QStringList m_Removed;
    QImage m_Preview;
};

}  // namespace Meshtide
}  // namespace Corlen
