#pragma once

#include <QHash>
#include <QObject>

#include "platform/corlen/contact_list/icontact.h"

class QAbstractItemModel;

namespace Utils {
namespace Sounds {
class BlfRingPlayer;
}

// Rings the team-telephony alert when a monitored line starts ringing, keeps
// quiet while the user's own ringer sounds, and tells the window whether any
// monitored line rings.
class BlfCallAlertHandler : public QObject {
    Q_OBJECT
public:
    BlfCallAlertHandler(QAbstractItemModel* monitoredContacts, QObject* parent);

    // Watches every contact of the model and creates the ringer.
    void initialize();
    void initSoundPlayer();
    void preferencesChanged();
    // For one contact's change, or for every line with -1.
    void checkPlayingAlert(int contactId);
    void stopPlayingAlert();
    void logBlfContactStates() const;

signals:
    void blfAlert(bool alert);
    void blfSettingsChanged();

public slots:
    void onBlfStateChanged();
    void incomingCallRingerPlaying();
    void incomingCallRingerStopped();

private slots:
    // Lines added to the model while the window is up ring like the others.
    void onRowsInserted(const QModelIndex& parent, int first, int last);

private:
    void subscribeRows(int first, int last);
    bool anyLineRings() const;

    Sounds::BlfRingPlayer* m_Ringer = nullptr;
    QHash<int, Corlen::Contacts::IContact::BlfState> m_States;
    QAbstractItemModel* m_MonitoredContacts;
    bool m_OwnRingerPlaying = false;
    bool m_AlertEnabled = false;
};

}  // namespace Utils
