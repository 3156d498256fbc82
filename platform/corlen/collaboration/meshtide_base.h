#pragma once

#include <QImage>
#include <QObject>
#include <QStringList>

#include "platform/pyraclient/errors.h"

namespace Corlen {
namespace Meshtide {

// The web-collaboration part of a communication session.
class MeshtideBase : public QObject {
    Q_OBJECT
    // Whether the share runs on the screen-scraping library that reports
    // its errors to the window.
    Q_PROPERTY(bool reportsPyraErrors READ reportsPyraErrors CONSTANT)
    Q_PROPERTY(State state READ getState NOTIFY stateChanged)
    Q_PROPERTY(bool isFloorHolder READ isFloorHolder NOTIFY isFloorHolderChanged)
    // The share's tags do not match the user's (its invitation asks first).
    Q_PROPERTY(bool mismatchingTags READ hasMismatchingTags NOTIFY mismatchingTagsChanged)
public:
    // The share's progress. The states before a share runs stay below 8;
    // from 8 up a share is being started, run or viewed.
    enum State {
        None = 0,
        ConfirmingJoin = 1,
        Login = 2,
        Joining = 3,
        Joined = 4,
        Reconnecting = 5,
        Leaving = 6,
        ShareEnded = 7,
        ShareStarting = 8,
        Sharing = 9,
        SharePaused = 10,
        ViewingShare = 11,
        ViewingPaused = 12,
        ShareStopping = 13,
        Error = 14,
    };
    Q_ENUM(State)

    using QObject::QObject;

    State getState() const { return m_State; }
    // Whether the user's own screen is the one shown.
    bool isFloorHolder() const { return m_FloorHolder; }

    // Whether the collaboration runs; while it does the session offers no
    // new share.
    bool isActive() const { return m_Active; }
    // The picture of the share the selector shows; none (null) where the
    // platform makes no preview, as this core's rooms do.
    virtual QImage getPreviewImage() const { return QImage(); }
    // Set by the collaboration rooms (Sessions::MeshtideRooms and its share
    // driver) as the room and its share move along.
    void setActive(bool active) { m_Active = active; }
    void setState(State state) {
        if (state == m_State) return;
        m_State = state;
        emit stateChanged();
    }
    void setFloorHolder(bool holder) {
        if (holder == m_FloorHolder) return;
        m_FloorHolder = holder;
        emit isFloorHolderChanged();
    }
    // No service of this core compares a share's tags with the user's yet.
    bool hasMismatchingTags() const { return false; }
    // Whether participants may be taken out of the collaboration now, and
    // takes one out; nothing in this core's rooms does that yet.
    virtual bool canRemoveParticipants() const { return false; }
    virtual void removeParticipant(const QString& imAddress) { Q_UNUSED(imAddress) }
    // Whether the share reports the screen-scraping library's errors: only
    // the newer library's do (MeshtideNew).
    virtual bool reportsPyraErrors() const { return false; }

    // Finishes leaving a share once its window shows again; a platform
    // step this core's rooms do not have.
    virtual void completeLeaving() {}

public slots:
    // The user's answer to a participant's share; nothing in this core's
    // rooms asks for it yet.
    virtual void acceptParticipantSession() {}
    virtual void rejectParticipantSession() {}

signals:
    void stateChanged();
    void mismatchingTagsChanged();
    void isFloorHolderChanged();
    void notifyUserJoined(QString user);
    void notifyUserLeft(QString user);
    void roomClosed();
    void currentSharerChanged(QString oldSharer, QString newSharer);
    // A whole frame of the share being viewed.
    void frameChanged(QImage frame);
    void kicked();
    void pyraError(PyraClient::PYRALIBERROR error, PyraClient::ErrorType type);
    void stoppedForContentDestroyed();
    void shareStopped();
    // The owner's room closes, for the reason the core gives.
    void roomIsClosing(unsigned int reason);

private:
    bool m_Active = false;
    State m_State = None;
    bool m_FloorHolder = false;
};

}  // namespace Meshtide
}  // namespace Corlen
