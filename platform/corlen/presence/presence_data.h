#pragma once

#include <QDateTime>
#include <QObject>
#include <QVariantList>
#include <QImage>
#include <QPixmap>
#include <QString>

#include "platform/corlen/utils/location.h"

namespace Corlen {
namespace Presence {

// The core's presence states, the numbers the program keys its presence
// icons and texts by; only those the services set are named.
enum IMPState {
    UnknownState = 0,
    OfflineState = 2,
    AwayState = 7,
    AvailableState = 12,
    DoNotDisturbState = 18,
    BusyState = 19,
};

// A presence record: the signed-in user's own, or a contact's.
class PresenceData : public QObject {
    Q_OBJECT
    Q_PROPERTY(int internalPresence READ internalPresence NOTIFY internalPresenceChanged)
    Q_PROPERTY(QString avatarId READ avatarId NOTIFY detailsChanged)
    Q_PROPERTY(QString location READ location NOTIFY detailsChanged)
    Q_PROPERTY(QDateTime date READ date NOTIFY detailsChanged)
    Q_PROPERTY(QString statusText READ statusText NOTIFY detailsChanged)
    Q_PROPERTY(QVariantList extendedInfos READ extendedInfos NOTIFY detailsChanged)
    Q_PROPERTY(bool isPresenceManual READ isPresenceManual NOTIFY internalPresenceChanged)
    // Where the picture is served from, and whether a call shows the call
    // form of it (the address with "/call" appended).
    Q_PROPERTY(QString avatarUrl READ getAvatarUrl CONSTANT)
    Q_PROPERTY(bool callAvatar READ isCallAvatar CONSTANT)
    // Whether the call variant of the avatar is the one to show.
    Q_PROPERTY(bool applyCallAvatar READ isCallAvatar CONSTANT)
    Q_PROPERTY(bool online READ online NOTIFY onlineChanged)
public:
    using QObject::QObject;

    int internalPresence() const { return m_Presence; }
    QString statusText() const { return m_StatusText; }
    // The address of the published picture for image views; empty without one.
    QString avatarId() const { return m_AvatarId; }
    // Where the contact is, and the contact's local time.
    QString location() const { return m_Location; }
    QDateTime date() const { return m_Date; }
    // One map per signed-in device: "resource", "availability" (a state
    // number) and "statusText".
    QVariantList extendedInfos() const { return m_ExtendedInfos; }
    // Whether the user chose the state rather than the program.
    bool isPresenceManual() const { return m_Manual; }
    // The picture the presence publishes; null when it has none. Kept as an
    // image, since a pixmap needs the GUI application to exist.
    QPixmap getAvatar() const { return QPixmap::fromImage(m_Avatar); }
    // Whether the service has sent the first presence since sign-in.
    bool initialPresenceReceived() const { return m_InitialPresence; }
    // Whether the presence is any online state.
    bool online() const { return m_Online; }
    QString getAvatarUrl() const { return m_AvatarUrl; }
    bool isCallAvatar() const { return m_CallAvatar; }
    // What a service sets when the presence arrives.
    void setOnline(bool online) {
        if (online == m_Online) return;
        m_Online = online;
        emit onlineChanged();
    }
    void setAvatarUrl(const QString& url, bool callAvatar = false) {
        m_AvatarUrl = url;
        m_CallAvatar = callAvatar;
    }
    // The file of the own picture the user chose; empty removes it.
    QString getAvatarPath() const { return m_AvatarPath; }
    void setAvatarPath(const QString& path) {
        m_AvatarPath = path;
    }
    void setInternalPresence(int presence) {
        if (presence == m_Presence) return;
        m_Presence = presence;
        emit internalPresenceChanged();
        emit presenceStateChanged();
    }
    // The address the presence is watched by; empty without one.
    QString getIdentity() const { return m_Identity; }
    void setIdentity(const QString& identity) { m_Identity = identity; }
    void setAvatar(const QPixmap& avatar) { m_Avatar = avatar.toImage(); }
    // The same for a service, which may run without the GUI application.
    void setAvatarImage(const QImage& avatar) {
        m_Avatar = avatar;
        emit detailsChanged();
    }
    void setAvatarId(const QString& id) { setDetail(m_AvatarId, id); }
    void setLocation(const QString& location, const QDateTime& date) {
        m_Location = location;
        m_Date = date;
        emit detailsChanged();
    }
    void setExtendedInfos(const QVariantList& infos) {
        m_ExtendedInfos = infos;
        emit detailsChanged();
    }
    // The own location as last published.
    Corlen::Utils::Location::Info getLocationInfo() const { return m_LocationInfo; }
    // Publishes the own location (the services follow locationInfoChanged).
    void setLocation(const Corlen::Utils::Location::Info& info) {
        m_LocationInfo = info;
        m_LocationPublished = true;
        emit locationInfoChanged();
    }
    // Whether an own location was published since the start.
    bool isLocationPublished() const { return m_LocationPublished; }
    void setInitialPresenceReceived(bool received) {
        if (received == m_InitialPresence) return;
        m_InitialPresence = received;
        emit initialPresenceReceivedChanged();
    }

public slots:
    void publishInternalPresence(int presence, bool manual) {
        m_Manual = manual;
        setInternalPresence(presence);
    }
    void setStatusText(const QString& text) { setDetail(m_StatusText, text); }

signals:
    void initialPresenceReceivedChanged();
    void internalPresenceChanged();
    void detailsChanged();
    void onlineChanged();
    void presenceStateChanged();
    // The own location was published (setLocation with an Info).
    void locationInfoChanged();

private:
    void setDetail(QString& field, const QString& value) {
        if (field == value) return;
        field = value;
        emit detailsChanged();
    }

    int m_Presence = 0;
    QString m_Identity;
    bool m_Manual = false;
    QString m_StatusText;
    QString m_AvatarId;
    QString m_Location;
    QDateTime m_Date;
    QVariantList m_ExtendedInfos;
    QImage m_Avatar;
    bool m_InitialPresence = false;
    bool m_Online = true;
    QString m_AvatarUrl;
    QString m_AvatarPath;
    bool m_CallAvatar = false;
    Corlen::Utils::Location::Info m_LocationInfo;
    bool m_LocationPublished = false;
};

}  // namespace Presence
}  // namespace Corlen
