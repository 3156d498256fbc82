#include "ui/pc/Utils/sounds_player.h"

#include <QFile>
#include <QTextStream>

#include "meshtide/bvsession/SessionMgr.h"
#include "meshtide/bvutils/Settings.h"
#include "ovra/core/log.h"
#include "ovra/string/encodings/encodings.h"
#include "ovra/xml/parser.h"
#include "platform/corlen/media_engine/sound_facility.h"
#include "platform/corlen/settings.h"
#include "platform/corlen/utils/string_conversion.h"

OVRA_LOG_SOURCE("ui/pc/Utils/sounds_player")

using Corlen::MediaEngine::MediaHandlerBase;
using Corlen::MediaEngine::Sound;
using Corlen::MediaEngine::SoundFacility;

namespace Utils {
namespace Sounds {
namespace {

const char kRingSignalTable[] = ":/sounds/ring_signals.xml";
const char kDefaultRingerKey[] = "settings/sounds/defaultRinger";
const char kDefaultTeamTelephonyKey[] = "settings/sounds/defaultTeamTelephony";
const char kCallWaiting[] = ":/sounds/call_waiting.wav";

QString gRingSignalTableOverride;

// Without a file and a switch of its own a session event stays silent, so a
// new user gets these.
void storeMissingSessionSounds() {
    static const struct {
        const QString* group;
        const char* file;
    } kDefaults[] = {
        {&TSettings::ksJoin, ":/sounds/session_join.wav"},
        {&TSettings::ksLeave, ":/sounds/session_leave.wav"},
        {&TSettings::ksRaiseHand, ":/sounds/hand_raised.wav"},
        {&TSettings::ksChatReceived, ":/sounds/session_chat.wav"},
    };
    TSettings settings;
    settings.BeginGroup(TSettings::ksSounds);
    for (const auto& sound : kDefaults) {
        settings.BeginGroup(*sound.group);
        if (settings.GetValue(TSettings::ksFileName).toString().isEmpty())
            settings.SetValue(TSettings::ksFileName, QLatin1String(sound.file));
        if (settings.GetValue(TSettings::ksEnabled).toString().isEmpty())
            settings.SetValue(TSettings::ksEnabled, QStringLiteral("1"));
        settings.EndGroup();
    }
    settings.EndGroup();
}

SoundFacility* soundFacility() {
    return MediaHandlerBase::m_This ? MediaHandlerBase::m_This->getSoundFacility() : nullptr;
}

QString storedFile(const char* key) {
    return Corlen::Settings(Corlen::Settings::User).value(QLatin1String(key)).toString();
}

}  // namespace

QList<TemporaryFilePlayer*> TemporaryFilePlayer::m_Players;

TemporaryFilePlayer::TemporaryFilePlayer(const QString& fileName, QObject* parent)
    : QObject(parent), m_FileName(fileName) {
    load(fileName);
}

TemporaryFilePlayer::~TemporaryFilePlayer() {
    releaseSound();
    const int slot = m_Players.indexOf(this);
    if (slot >= 0) m_Players[slot] = nullptr;
}

void TemporaryFilePlayer::releaseSound() {
    stop();
    delete m_Sound.data();
    m_Sound.clear();
}

void TemporaryFilePlayer::load(const QString& fileName) {
    if (fileName.isEmpty()) return;
    releaseSound();
    m_FileName = fileName;
    if (SoundFacility* facility = soundFacility()) m_Sound = facility->createSound(fileName);
}

void TemporaryFilePlayer::play() {
    auto* sound = qobject_cast<Sound*>(m_Sound.data());
    if (!sound) return;
    sound->stop();
    if (!sound->start(m_Loops != 1))
        OVRA_WARN << "Error playing audio; probably no audio output device available";
}

void TemporaryFilePlayer::stop() {
    if (auto* sound = qobject_cast<Sound*>(m_Sound.data())) sound->stop();
}

bool TemporaryFilePlayer::isFinished() const {
    const auto* sound = qobject_cast<const Sound*>(m_Sound.data());
    return !sound || !sound->isPlaying();
}

Ovra::Xml::Element TemporaryFilePlayer::readRingXmlFile() const { return readRingSignalTable(); }

Ovra::Xml::Element readRingSignalTable() {
    QFile file(gRingSignalTableOverride.isEmpty() ? QString::fromLatin1(kRingSignalTable)
                                                  : gRingSignalTableOverride);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return Ovra::Xml::Element();
    const QString text = QTextStream(&file).readAll();
    file.close();
    Ovra::Xml::Parser parser;
    return parser.parse(QSTB(text), Ovra::Strings::Encodings::Utf8);
}

void TemporaryFilePlayer::setRingSignalTableOverride(const QString& path) {
    gRingSignalTableOverride = path;
}

QString TemporaryFilePlayer::defaultFromTable(const char* attribute, const QString& key,
                                              Corlen::Settings& settings) const {
    const Ovra::Xml::Element root = readRingXmlFile();
    if (root.isNull()) return QString();
    const Ovra::Bytes noNamespace = Ovra::Bytes::Use("");
    for (const Ovra::Xml::Element& child : root.Children()) {
        if (child.Name() != Ovra::Bytes::Use("ringer")) continue;
        if (child.getAttribute(Ovra::Bytes::Use(attribute), noNamespace).Value() != "true") continue;
        const QString file = BTQS(child.getAttribute(Ovra::Bytes::Use("file"), noNamespace).Value());
        settings.setValue(key, file);
        return file;
    }
    return QString();
}

void TemporaryFilePlayer::play(const QString& fileName, QObject* parent, bool stopAll) {
    int slot = -1;
    if (stopAll) {
        stopAllByParent(nullptr);
        if (!m_Players.isEmpty()) slot = 0;
    } else {
        for (int i = 0; i < m_Players.size() && slot < 0; ++i) {
            TemporaryFilePlayer* player = m_Players.at(i);
            if (player && !player->isFinished()) continue;
            slot = i;
            delete player;  // frees the slot
        }
    }
    auto* player = new TemporaryFilePlayer(fileName, parent);
    if (slot < 0) {
        m_Players.append(player);
    } else {
        m_Players[slot] = player;
    }
    player->play();
}

void TemporaryFilePlayer::stopAllByParent(QObject* parent) {
    for (int i = 0; i < m_Players.size(); ++i) {
        TemporaryFilePlayer* player = m_Players.at(i);
        if (!player || (parent && player->parent() != parent)) continue;
        delete player;
        m_Players[i] = nullptr;
    }
}

SettingsBoolPlayer::SettingsBoolPlayer(const QString& settingsKey, const QString& fileName,
                                       QObject* parent)
    : TemporaryFilePlayer(fileName, parent), m_SettingsKey(settingsKey) {}

void SettingsBoolPlayer::play() {
    if (Corlen::Settings(Corlen::Settings::User).value(m_SettingsKey, true).toBool())
        TemporaryFilePlayer::play();
}

IncomingMessagePlayer::IncomingMessagePlayer(QObject* parent)
    : SettingsBoolPlayer(QStringLiteral("settings/sounds/incomingMessageEnabled"),
                         QStringLiteral(":/sounds/incoming_message.wav"), parent) {}

IncomingCallPlayer::IncomingCallPlayer(QObject* parent)
    : SettingsBoolPlayer(QStringLiteral("settings/sounds/incomingCallEnabled"), QString(), parent) {
    Corlen::Settings settings(Corlen::Settings::User);
    QString file = settings.value(QLatin1String(kDefaultRingerKey)).toString();
    if (file.isEmpty()) file = getDefaultRinger(settings);
    load(file);
}

QString IncomingCallPlayer::getDefaultRinger(Corlen::Settings& settings) const {
    return defaultFromTable("default", QLatin1String(kDefaultRingerKey), settings);
}

void IncomingCallPlayer::onPreferencesChanged(bool alternativeRing) {
    const QString wanted =
        alternativeRing ? QString::fromLatin1(kCallWaiting) : storedFile(kDefaultRingerKey);
    if (wanted == fileName()) return;
    // An empty name keeps the loaded sound; the next real one reloads.
    setFileName(wanted);
    load(wanted);
}

BlfRingPlayer::BlfRingPlayer(QObject* parent) : TemporaryFilePlayer(QString(), parent) {
    Corlen::Settings settings(Corlen::Settings::User);
    QString file = settings.value(QLatin1String(kDefaultTeamTelephonyKey)).toString();
    if (file.isEmpty()) file = getDefaultTeamTelephonyRinger(settings);
    load(file);
}

QString BlfRingPlayer::getDefaultTeamTelephonyRinger(Corlen::Settings& settings) const {
    return defaultFromTable("defaultTeamTelephony", QLatin1String(kDefaultTeamTelephonyKey),
                            settings);
}

void BlfRingPlayer::onPreferencesChanged() {
    const QString wanted = storedFile(kDefaultTeamTelephonyKey);
    if (wanted == fileName()) return;
    setFileName(wanted);
    load(wanted);
}

SessionAlertPlayer::SessionAlertPlayer(QObject* parent) : QObject(parent) {
    storeMissingSessionSounds();
    TSessionMgr::SetSoundPlayer([this](const QString& fileName) { TemporaryFilePlayer::play(fileName, this, false); });
}

SessionAlertPlayer::~SessionAlertPlayer() {
    TSessionMgr::SetSoundPlayer({});
    TemporaryFilePlayer::stopAllByParent(this);
}

}  // namespace Sounds
}  // namespace Utils
