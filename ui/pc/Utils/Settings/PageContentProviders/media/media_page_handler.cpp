#include "ui/pc/Utils/Settings/PageContentProviders/media/media_page_handler.h"

#include <QAction>
#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include "ovra/core/assert.h"
#include "platform/corlen/configuration/config.h"
#include "platform/corlen/media_engine/call_controller.h"
#include "platform/corlen/media_engine/media_handlers.h"
#include "platform/corlen/sessions/session_manager_base.h"
#include "platform/corlen/settings.h"
#include "ui/pc/Providers/menu_action_provider.h"
#include "ui/pc/Utils/Settings/Helpers/ring_signal_choice.h"
#include "ui/pc/Utils/Settings/configuration_attributes.h"
#include "ui/pc/Utils/Settings/settings_item.h"
#include "ui/pc/Utils/Settings/settings_switch_binding.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/language_change.h"
#include "ui/pc/Utils/string_helper.h"
#include "ui/pc/application.h"

OVRA_LOG_SOURCE("ui/pc/Utils/Settings/PageContentProviders/media")

namespace Utils {
namespace Settings {

namespace {

using Id = SettingsItemTextId;
using Config = Corlen::Configuration::Config;
using Camera = Corlen::MediaEngine::IMediaHandlerVideo::Camera;
using Helpers::RingSignalHelper;

const char kOutputDeviceKey[] = "settings/audio/duringacalldevice";
const char kInputDeviceKey[] = "settings/audio/recordingdevice";
const char kRingingDeviceKey[] = "settings/audio/withoutacalldevice";
const char kCaptureDeviceKey[] = "settings/video/capturedevice";
const char kCaptureResolutionKey[] = "settings/video/captureresolution";
const Helpers::RingSignalKeys kRingSignalKeys{QStringLiteral("settings/sounds/defaultRinger"),
                                              QStringLiteral("settings/sounds/incomingCallEnabled")};
const char kIncomingMessageEnabledKey[] = "settings/sounds/incomingMessageEnabled";

const int kLevelInterval = 100;

QString deviceKeyOf(Id::Value id) {
    switch (id) {
        case Id::OutputDevices: return QLatin1String(kOutputDeviceKey);
        case Id::InputDevices: return QLatin1String(kInputDeviceKey);
        case Id::RingingDevices: return QLatin1String(kRingingDeviceKey);
        case Id::VideoCaptureDevices: return QLatin1String(kCaptureDeviceKey);
        default: return QString();
    }
}

}  // namespace

MediaPageHandler::MediaPageHandler(QObject* parent) : PageContentProvider(parent) {
    Utils::QObjectLanguageChange::Subscribe(this);
}

MediaPageHandler::~MediaPageHandler() { stopMicrophoneSignalLevelMonitor(); }

bool MediaPageHandler::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) {
        onAudioDevicesChanged();
        updateRingSignals();
        updateVideoSizeStrings();
    }
    return PageContentProvider::event(event);
}

void MediaPageHandler::activate(bool active) {
    if (active)
        startMicrophoneSignalLevelMonitor();
    else
        stopMicrophoneSignalLevelMonitor();
}

// Every section asks; the handler links to a media handler once.
void MediaPageHandler::takeMediaHandler(const Corlen::Sessions::SessionManagerBase* manager) {
    Corlen::MediaEngine::CallControllerBase* controller = manager ? manager->getCallController() : nullptr;
    if (!controller || controller == m_MediaHandler) return;
    m_MediaHandler = controller;
    PONDREL_CONNECT_CHECK(3, connect(controller, SIGNAL(activeCalls(bool)), this, SIGNAL(activeCalls(bool))));
    if (auto* audio = controller->GetMediaHandlerAudio())
        PONDREL_CONNECT_CHECK(3, connect(audio, SIGNAL(audioDeviceAvailabilityChanged(bool)), this,
                                         SLOT(onAudioDevicesChanged())));
    if (auto* video = controller->GetMediaHandlerVideo())
        PONDREL_CONNECT_CHECK(3, connect(video, SIGNAL(videoDeviceAvailabilityChanged(bool)), this,
                                         SLOT(onVideoDevicesChanged())));
}

QList<SettingsItem*> MediaPageHandler::getSectionContent(SettingsSectionType::Value section,
                                                         const Corlen::Sessions::SessionManagerBase* manager,
                                                         QObject* parent) {
    takeMediaHandler(manager);
    switch (section) {
        case SettingsSectionType::Audio: return audioItems(manager, parent);
        case SettingsSectionType::Video: return videoItems(parent);
        case SettingsSectionType::TestCall: return testCallItems(manager, parent);
        default: OVRA_ASSERT_RETURN_STATIC(false, QList<SettingsItem*>);
    }
    return {};
}

SettingsItem* MediaPageHandler::dropDown(Id::Value id, const char* valuesSignal, const char* valueSignal,
                                         const char* chosenSlot, QObject* parent) {
    auto* item = new SettingsItem(SettingsItemType::DropDown, this, id, parent);
    PONDREL_CONNECT_CHECK(3, connect(item, SIGNAL(valueChanged(QString)), this, chosenSlot));
    PONDREL_CONNECT_CHECK(3, connect(this, valuesSignal, item, SIGNAL(valuesChanged(QStringList))));
    PONDREL_CONNECT_CHECK(3, connect(this, valueSignal, item, SIGNAL(valueChanged(QString))));
    return item;
}

QList<SettingsItem*> MediaPageHandler::audioItems(const Corlen::Sessions::SessionManagerBase* manager,
                                                  QObject* parent) {
    QList<SettingsItem*> items;
    if (anyConfigured(manager, {Config::AudioEnabled})) {
        onAudioDevicesChanged();
        items << dropDown(Id::OutputDevices, SIGNAL(audioOutputDevicesChanged(QStringList)),
                          SIGNAL(audioOutputDeviceChanged(QString)), SLOT(audioDeviceChanged()), parent);
        items << dropDown(Id::InputDevices, SIGNAL(audioInputDevicesChanged(QStringList)),
                          SIGNAL(audioInputDeviceChanged(QString)), SLOT(audioDeviceChanged()), parent);

        auto* level = new SettingsItem(SettingsItemType::LevelIndicator, this, Id::InputLevelIndicator, parent);
        PONDREL_CONNECT_CHECK(3, connect(this, SIGNAL(microphoneLevelChanged(int)), level, SLOT(setLevel(int))));
        items << level;
        delete m_LevelTimer;
        m_LevelTimer = new QTimer(this);
        PONDREL_CONNECT_CHECK(3, connect(m_LevelTimer, SIGNAL(timeout()), this, SLOT(microphoneSignalLevelData())));

        items << dropDown(Id::RingingDevices, SIGNAL(audioRingingDevicesChanged(QStringList)),
                          SIGNAL(audioRingingDeviceChanged(QString)), SLOT(audioDeviceChanged()), parent);

        m_XmlRingSignals.clear();
        RingSignalHelper::parseSoundsXml(m_XmlRingSignals);
        updateRingSignals();
        items << Helpers::ringSignalRow(this, Id::RingSignalLabel, Id::RingSignals, Id::RingSignalsPlayButton, parent);
    }
    auto* tone = new SettingsItem(SettingsItemType::SwitchWithColumn, this, Id::PlayIncomingMessageTone, parent);
    bindSwitchToSetting(tone, Corlen::Settings::User, QLatin1String(kIncomingMessageEnabledKey), true, false, parent);
    items << tone;
    return items;
}

QList<SettingsItem*> MediaPageHandler::videoItems(QObject* parent) {
    onVideoDevicesChanged();
    return {dropDown(Id::VideoCaptureDevices, SIGNAL(videoCaptureDevicesChanged(QStringList)),
                     SIGNAL(videoCaptureDeviceChanged(QString)), SLOT(captureDeviceChanged()), parent),
            dropDown(Id::VideoSizes, SIGNAL(videoSizesChanged(QStringList)), SIGNAL(videoSizeChanged(QString)),
                     SLOT(videoSizeValueChanged(QString)), parent)};
}

QList<SettingsItem*> MediaPageHandler::testCallItems(const Corlen::Sessions::SessionManagerBase* manager,
                                                     QObject* parent) {
    auto* app = qobject_cast<Application*>(QCoreApplication::instance());
    if (!anyConfigured(manager, {Config::TestCallEnabled}) || !app || !app->getMenuActionProvider()) return {};
    QAction* action = app->getMenuActionProvider()->getAction(Providers::MenuTestCall);
    if (!action) return {};
    auto* button = new SettingsItem(SettingsItemType::Button, this, Id::TestCall, parent);
    m_TestCallItem = button;
    button->setEnabled(action->isEnabled());
    PONDREL_CONNECT_CHECK(3, connect(button, SIGNAL(clicked()), action, SLOT(trigger())));
    PONDREL_CONNECT_CHECK(3, connect(action, SIGNAL(changed()), this, SLOT(testCallActionChanged())));
    return {button};
}

bool MediaPageHandler::updateAudioDevices(int textId, DeviceList& list) {
    if (textId != Id::OutputDevices && textId != Id::InputDevices && textId != Id::RingingDevices) return false;
    OVRA_ASSERT_RETURN_VALUE(m_MediaHandler && m_MediaHandler->GetMediaHandlerAudio(), false);
    Corlen::MediaEngine::IMediaHandlerAudio* audio = m_MediaHandler->GetMediaHandlerAudio();
    QList<Corlen::MediaEngine::IMediaHandlerAudio::Device> devices;
    const bool listed =
        textId == Id::InputDevices ? audio->getInputDevices(devices) : audio->getOutputDevices(devices);
    if (!listed) return false;
    list.clear();
    list << qMakePair(textId == Id::RingingDevices ? tr("Use Output Device") : tr("Use Default"), QByteArray(""));
    for (const auto& device : qAsConst(devices)) list << qMakePair(device.displayName, device.name);
    return true;
}

void MediaPageHandler::onAudioDevicesChanged() {
    const struct {
        Id::Value id;
        DeviceList MediaPageHandler::*list;
        void (MediaPageHandler::*listChanged)(QStringList);
        void (MediaPageHandler::*currentChanged)(QString);
    } kinds[] = {
        {Id::OutputDevices, &MediaPageHandler::m_OutputDevices, &MediaPageHandler::audioOutputDevicesChanged,
         &MediaPageHandler::audioOutputDeviceChanged},
        {Id::InputDevices, &MediaPageHandler::m_InputDevices, &MediaPageHandler::audioInputDevicesChanged,
         &MediaPageHandler::audioInputDeviceChanged},
        {Id::RingingDevices, &MediaPageHandler::m_RingingDevices, &MediaPageHandler::audioRingingDevicesChanged,
         &MediaPageHandler::audioRingingDeviceChanged},
    };
    for (const auto& kind : kinds) {
        if (!updateAudioDevices(kind.id, this->*kind.list)) continue;
        emit(this->*kind.listChanged)(devicesToDisplayNameList(this->*kind.list));
        emit(this->*kind.currentChanged)(getDeviceDisplayName(kind.id));
    }
}

const MediaPageHandler::DeviceList* MediaPageHandler::devicesOf(Id::Value id) const {
    switch (id) {
        case Id::OutputDevices: return &m_OutputDevices;
        case Id::InputDevices: return &m_InputDevices;
        case Id::RingingDevices: return &m_RingingDevices;
        case Id::VideoCaptureDevices: return &m_CaptureDevices;
        default: return nullptr;
    }
}

// A stored device that is gone shows the default entry (the first camera),
// leaving the setting as it is.
QString MediaPageHandler::getDeviceDisplayName(Id::Value id) const {
    const DeviceList* list = devicesOf(id);
    if (!list || list->isEmpty()) return QString();
    const QString shown = getDeviceDisplayNameByName(Corlen::Settings(Corlen::Settings::User).value(deviceKeyOf(id)).toByteArray(), *list);
    if (!shown.isNull()) return shown;
    if (id == Id::VideoCaptureDevices) return list->first().first;
    return getDeviceDisplayNameByName(QByteArray(""), *list);
}

QString MediaPageHandler::getDeviceDisplayNameByName(const QByteArray& name, const DeviceList& list) {
    for (const auto& device : list)
        if (device.second == name) return device.first.isNull() ? QStringLiteral("") : device.first;
    return QString();
}

QByteArray MediaPageHandler::getDeviceNameByDisplayName(const QString& text, const DeviceList& list) {
    for (const auto& device : list)
        if (device.first == text) return device.second;
    return QByteArray("");
}

QStringList MediaPageHandler::devicesToDisplayNameList(const DeviceList& list) {
    QStringList names;
    for (const auto& device : list) names << device.first;
    return names;
}

QStringList MediaPageHandler::videoSizesToDisplayNameList(const QMap<int, QString>& sizes) { return sizes.values(); }

void MediaPageHandler::audioDeviceChanged() {
    OVRA_ASSERT_RETURN(m_MediaHandler && m_MediaHandler->GetMediaHandlerAudio());
    m_MediaHandler->GetMediaHandlerAudio()->reloadAudioDevices();
}

void MediaPageHandler::onVideoDevicesChanged() {
    OVRA_ASSERT_RETURN(m_MediaHandler && m_MediaHandler->GetMediaHandlerVideo());
    m_CaptureDevices.clear();
    for (const Camera& camera : m_MediaHandler->GetMediaHandlerVideo()->cameraList())
        if (camera.exists()) m_CaptureDevices << qMakePair(camera.dispname(), camera.name());
    captureDeviceChanged();
    emit videoCaptureDevicesChanged(devicesToDisplayNameList(m_CaptureDevices));
    emit videoCaptureDeviceChanged(getDeviceDisplayName(Id::VideoCaptureDevices));
}

// Only a camera from the settings or the engine's own choice is confirmed,
// and so selected and stored.
void MediaPageHandler::captureDeviceChanged() {
    OVRA_ASSERT_RETURN(m_MediaHandler && m_MediaHandler->GetMediaHandlerVideo());
    Corlen::MediaEngine::IMediaHandlerVideo* video = m_MediaHandler->GetMediaHandlerVideo();
    Corlen::Settings settings(Corlen::Settings::User);
    const int defaultLevel = video->defaultProfileLevel();
    int level = settings.value(QLatin1String(kCaptureResolutionKey), defaultLevel).toInt();
    if (level == 0) level = defaultLevel;
    const QByteArray name = settings.value(QLatin1String(kCaptureDeviceKey)).toByteArray();
    OVRA_INFO << "device: " << name;

    Camera camera = name.isEmpty() ? video->currentCamera() : video->getCameraByName(name);
    if (camera.isNull() && name.isEmpty() && video->selectCamera(Camera())) camera = video->currentCamera();
    const bool confirmed = !camera.isNull();
    if (!confirmed) camera = video->currentCamera();
    if (camera.isNull()) return;

    if (camera.selectedProfileLevel() != -1) level = camera.selectedProfileLevel();
    camera.setSelectedProfileLevel(level);
    if (confirmed && video->selectCamera(camera)) {
        settings.setValue(QLatin1String(kCaptureDeviceKey), camera.name());
        settings.setValue(QLatin1String(kCaptureResolutionKey), level);
    }
    m_VideoSizes.clear();
    for (int offered : camera.getProfileLevels().keys())
        m_VideoSizes.insert(offered, Utils::StringHelper::profileLevelString(
                                         static_cast<Corlen::MediaEngine::IMediaHandlerVideo::ProfileLevel>(offered)));
    emit videoSizesChanged(videoSizesToDisplayNameList(m_VideoSizes));
    emit videoSizeChanged(m_VideoSizes.value(level));
}

void MediaPageHandler::videoSizeValueChanged(QString text) {
    Corlen::Settings(Corlen::Settings::User).setValue(QLatin1String(kCaptureResolutionKey), m_VideoSizes.key(text, 0));
}

void MediaPageHandler::updateVideoSizeStrings() {
    for (auto size = m_VideoSizes.begin(); size != m_VideoSizes.end(); ++size)
        size.value() = Utils::StringHelper::profileLevelString(
            static_cast<Corlen::MediaEngine::IMediaHandlerVideo::ProfileLevel>(size.key()));
    emit videoSizesChanged(videoSizesToDisplayNameList(m_VideoSizes));
}

void MediaPageHandler::updateRingSignals() {
    RingSignalHelper::updateRingSignalList(m_RingSignals, m_CurrentRingSignal, m_XmlRingSignals, kRingSignalKeys.file,
                                           kRingSignalKeys.enabled);
    emit ringSignalsChanged(RingSignalHelper::ringSignalsToDisplayNameList(m_RingSignals));
    emit ringSignalChanged(m_CurrentRingSignal);
}

void MediaPageHandler::playRingSignal() { Helpers::previewRingSignal(m_CurrentRingSignal, m_RingSignals, this); }

// The ring stays as it was: a file chosen while "None" is in effect is only
// listed until the user picks it.
void MediaPageHandler::ringSignalFileSelected(QUrl url) {
    if (Helpers::chooseRingSignalFile(url, kRingSignalKeys, m_CurrentRingSignal)) updateRingSignals();
}

void MediaPageHandler::startMicrophoneSignalLevelMonitor() {
    if (!m_LevelTimer || m_LevelTimer->isActive()) return;
    OVRA_ASSERT_RETURN(m_MediaHandler && m_MediaHandler->GetMediaHandlerAudio());
    m_MediaHandler->GetMediaHandlerAudio()->startInputLevelMonitor(true);
    m_LevelTimer->start(kLevelInterval);
}

void MediaPageHandler::stopMicrophoneSignalLevelMonitor() {
    if (!m_LevelTimer || !m_LevelTimer->isActive()) return;
    m_LevelTimer->stop();
    if (m_MediaHandler && m_MediaHandler->GetMediaHandlerAudio())
        m_MediaHandler->GetMediaHandlerAudio()->stopInputLevelMonitor();
}

void MediaPageHandler::microphoneSignalLevelData() {
    OVRA_ASSERT_RETURN(m_MediaHandler && m_MediaHandler->GetMediaHandlerAudio());
    int level = 0;
    m_MediaHandler->GetMediaHandlerAudio()->getInputLevel(level, true);
    emit microphoneLevelChanged(level);
}

void MediaPageHandler::testCallActionChanged() {
    auto* action = qobject_cast<QAction*>(sender());
    if (action && m_TestCallItem) m_TestCallItem->setEnabled(action->isEnabled());
}

QString MediaPageHandler::getDescriptionText(const SettingsItem& item, bool refresh) const {
    switch (item.getTextId()) {
        case Id::OutputDevices: return tr("Speakers (voice output)");
        case Id::InputDevices: return tr("Microphone (voice input)");
        case Id::InputLevelIndicator: return tr("Level");
        case Id::RingingDevices: return tr("Ring device (alert signal)");
        case Id::RingSignalLabel: return tr("Ring signal");
        case Id::RingSignals: return QString();
        case Id::RingSignalsPlayButton: return tr("Play");
        case Id::PlayIncomingMessageTone: return tr("Play tone for incoming message");
        case Id::VideoCaptureDevices: return tr("Capture device (video)");
        case Id::VideoSizes: return tr("Video size");
        case Id::TestCall: return tr("Test Call");
        default:
            return PageContentProvider::getDescriptionText(item, refresh);
    }
}

QString MediaPageHandler::getText(const SettingsItem& item, bool refresh) const {
    const Id::Value id = item.getTextId();
    if (devicesOf(id)) return getDeviceDisplayName(id);
    if (id == Id::RingSignals) return m_CurrentRingSignal;
    if (id == Id::VideoSizes) {
        Corlen::MediaEngine::IMediaHandlerVideo* video = m_MediaHandler ? m_MediaHandler->GetMediaHandlerVideo() : nullptr;
        return m_VideoSizes.value(video ? video->currentCamera().selectedProfileLevel() : -1);
    }
    return PageContentProvider::getText(item, refresh);
}

bool MediaPageHandler::setText(const SettingsItem& item, const QString& text) {
    const Id::Value id = item.getTextId();
    if (const DeviceList* list = devicesOf(id)) {
        Corlen::Settings(Corlen::Settings::User).setValue(deviceKeyOf(id), getDeviceNameByDisplayName(text, *list));
        return true;
    }
    if (id == Id::RingSignals) {
        if (!Helpers::chooseRingSignal(text, m_RingSignals, kRingSignalKeys, m_CurrentRingSignal))
            emit openFileDialog(tr("Open Sound File"), QString(), {tr("Sound files (*.wav)")});
        return true;
    }
    if (id == Id::VideoSizes) {
        Corlen::MediaEngine::IMediaHandlerVideo* video = m_MediaHandler ? m_MediaHandler->GetMediaHandlerVideo() : nullptr;
        Camera camera = video ? video->currentCamera() : Camera();
        if (!camera.isNull()) camera.setSelectedProfileLevel(m_VideoSizes.key(text, 0));
        return true;
    }
    return PageContentProvider::setText(item, text);
}

QStringList MediaPageHandler::getValues(const SettingsItem& item, bool refresh) const {
    const Id::Value id = item.getTextId();
    if (const DeviceList* list = devicesOf(id)) return devicesToDisplayNameList(*list);
    if (id == Id::RingSignals) return RingSignalHelper::ringSignalsToDisplayNameList(m_RingSignals);
    if (id == Id::VideoSizes) return videoSizesToDisplayNameList(m_VideoSizes);
    return PageContentProvider::getValues(item, refresh);
}

}  // namespace Settings
}  // namespace Utils
