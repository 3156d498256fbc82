#include "ui/pc/Utils/blf_call_alerting_handler.h"

#include <QAbstractItemModel>

#include "ovra/core/log.h"
#include "platform/corlen/settings.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/sounds_player.h"

OVRA_LOG_SOURCE("ui/pc/Utils/blf_call_alerting_handler")

namespace Utils {

namespace {

using Corlen::Contacts::IContact;

const char* yesNo(bool value) { return value ? "yes" : "no"; }

bool setting(Corlen::Settings& settings, const char* key) {
    return settings.value(QLatin1String(key), true).toBool();
}

}  // namespace

BlfCallAlertHandler::BlfCallAlertHandler(QAbstractItemModel* monitoredContacts, QObject* parent)
    : QObject(parent), m_MonitoredContacts(monitoredContacts) {}

void BlfCallAlertHandler::initialize() {
    if (!m_MonitoredContacts) return;
    subscribeRows(0, m_MonitoredContacts->rowCount() - 1);
    // Connected again on a later call; a unique connection would fail its check.
    disconnect(m_MonitoredContacts, SIGNAL(rowsInserted(QModelIndex, int, int)), this,
               SLOT(onRowsInserted(QModelIndex, int, int)));
    PONDREL_CONNECT_CHECK(3, connect(m_MonitoredContacts, SIGNAL(rowsInserted(QModelIndex, int, int)),
                                     this, SLOT(onRowsInserted(QModelIndex, int, int))));
    initSoundPlayer();
}

void BlfCallAlertHandler::onRowsInserted(const QModelIndex& parent, int first, int last) {
    if (parent.isValid()) return;
    subscribeRows(first, last);
}

void BlfCallAlertHandler::subscribeRows(int first, int last) {
    for (int row = first; row <= last && row < m_MonitoredContacts->rowCount(); ++row) {
        const QVariant value =
            m_MonitoredContacts->index(row, 0).data(Corlen::Contacts::Contacts::ContactRole);
        auto* contact = qobject_cast<IContact*>(value.value<QObject*>());
        if (!contact) continue;
        disconnect(contact, SIGNAL(blfStateChanged(BlfState)), this, SLOT(onBlfStateChanged()));
        PONDREL_CONNECT_CHECK(3, connect(contact, SIGNAL(blfStateChanged(BlfState)), this,
                                         SLOT(onBlfStateChanged())));
        m_States.insert(contact->getId(), contact->getBlfState());
    }
}

void BlfCallAlertHandler::initSoundPlayer() {
    if (m_Ringer) return;
    OVRA_DEBUG << "Creating a new sound player object";
    m_Ringer = new Sounds::BlfRingPlayer(this);
    PONDREL_CONNECT_CHECK(
        3, connect(this, SIGNAL(blfSettingsChanged()), m_Ringer, SLOT(onPreferencesChanged())));
}

void BlfCallAlertHandler::preferencesChanged() {
    emit blfSettingsChanged();
    Corlen::Settings settings(Corlen::Settings::User);
    m_AlertEnabled = setting(settings, "settings/playTeamTelephonyAlert") &&
                     (setting(settings, "settings/showTeamTelephonyWindow") ||
                      setting(settings, "settings/openTeamTelephonyWindowWhenLineRings"));
    OVRA_DEBUG << "Play alert enabled: " << yesNo(m_AlertEnabled);
}

void BlfCallAlertHandler::onBlfStateChanged() {
    auto* contact = qobject_cast<IContact*>(sender());
    if (!contact) return;
    const int id = contact->getId();
    OVRA_TRACE << "id: " << id << ", state: " << static_cast<int>(contact->getBlfState());
    m_States.insert(id, contact->getBlfState());
    checkPlayingAlert(id);
    emit blfAlert(anyLineRings());
}

bool BlfCallAlertHandler::anyLineRings() const {
    for (IContact::BlfState state : m_States)
        if (state == IContact::BlfIncomingCall) return true;
    return false;
}

void BlfCallAlertHandler::checkPlayingAlert(int contactId) {
    OVRA_DEBUG << "Contact id: " << contactId << ", play alert enabled: " << yesNo(m_AlertEnabled)
               << ", call ringer playing: " << yesNo(m_OwnRingerPlaying);
    logBlfContactStates();
    const bool rings = contactId == -1 ? anyLineRings()
                                       : m_States.value(contactId) == IContact::BlfIncomingCall;
    const bool wanted = !m_States.isEmpty() && m_AlertEnabled && !m_OwnRingerPlaying && rings;
    if (!wanted) {
        OVRA_TRACE << "Calling stopPlayingAlert()";
        stopPlayingAlert();
        return;
    }
    // A ringer still sounding keeps going rather than starting over.
    if (m_Ringer && m_Ringer->isFinished()) {
        OVRA_TRACE << "Calling play()";
        m_Ringer->play();
    }
}

void BlfCallAlertHandler::stopPlayingAlert() {
    if (!m_Ringer) return;
    OVRA_TRACE << "Stopping to play alert";
    m_Ringer->stop();
}

void BlfCallAlertHandler::logBlfContactStates() const {
    for (auto it = m_States.constBegin(); it != m_States.constEnd(); ++it)
        OVRA_DEBUG << "id: " << it.key() << ", state: " << static_cast<int>(it.value());
}

void BlfCallAlertHandler::incomingCallRingerPlaying() {
    m_OwnRingerPlaying = true;
    stopPlayingAlert();
}

void BlfCallAlertHandler::incomingCallRingerStopped() {
    m_OwnRingerPlaying = false;
    checkPlayingAlert(-1);
}

}  // namespace Utils
