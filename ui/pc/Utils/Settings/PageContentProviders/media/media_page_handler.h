#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QPair>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "ui/pc/Utils/Settings/Helpers/ring_signal_helper.h"
#include "ui/pc/Utils/Settings/page_content_provider.h"

class QEvent;
class QTimer;

namespace Corlen {
namespace MediaEngine {
class CallControllerBase;
}
}  // namespace Corlen

namespace Utils {
namespace Settings {

// The Media page: audio devices, the microphone level while the page is
// shown, the ring signal and its preview, the message tone, the camera and
// its video size, and the test call. Choices live in the user's settings;
// the lists come from the core's media engine.
class MediaPageHandler : public PageContentProvider {
    Q_OBJECT
public:
    // (display text, device name); the default entries have an empty name.
    using DeviceList = QList<QPair<QString, QByteArray>>;

    explicit MediaPageHandler(QObject* parent);
    ~MediaPageHandler() override;

    bool event(QEvent* event) override;
    void activate(bool active) override;
    QList<SettingsItem*> getSectionContent(SettingsSectionType::Value section,
                                           const Corlen::Sessions::SessionManagerBase* manager,
                                           QObject* parent) override;
    QString getDescriptionText(const SettingsItem& item, bool refresh) const override;
    QString getText(const SettingsItem& item, bool refresh) const override;
    bool setText(const SettingsItem& item, const QString& text) override;
    QStringList getValues(const SettingsItem& item, bool refresh) const override;

signals:
    void activeCalls(bool active);
    void audioOutputDevicesChanged(QStringList devices);
    void audioOutputDeviceChanged(QString device);
    void audioInputDevicesChanged(QStringList devices);
    void audioInputDeviceChanged(QString device);
    void audioRingingDevicesChanged(QStringList devices);
    void audioRingingDeviceChanged(QString device);
    void microphoneLevelChanged(int level);
    void videoCaptureDevicesChanged(QStringList devices);
    void videoCaptureDeviceChanged(QString device);
    void videoSizesChanged(QStringList sizes);
    void videoSizeChanged(QString size);
    void ringSignalsChanged(QStringList ringSignals);
    void ringSignalChanged(QString ringSignal);
    void openFileDialog(QString title, QString path, QStringList namefilters);

private slots:
    void audioDeviceChanged();
    void captureDeviceChanged();
    void videoSizeValueChanged(QString text);
    void ringSignalFileSelected(QUrl url);
    void playRingSignal();
    void onAudioDevicesChanged();
    void onVideoDevicesChanged();
    void startMicrophoneSignalLevelMonitor();
    void stopMicrophoneSignalLevelMonitor();
    void microphoneSignalLevelData();
    void testCallActionChanged();

private:
    void takeMediaHandler(const Corlen::Sessions::SessionManagerBase* manager);
    QList<SettingsItem*> audioItems(const Corlen::Sessions::SessionManagerBase* manager, QObject* parent);
    QList<SettingsItem*> videoItems(QObject* parent);
    QList<SettingsItem*> testCallItems(const Corlen::Sessions::SessionManagerBase* manager, QObject* parent);
    // A drop-down fed by the two signals and telling the slot of a choice.
    SettingsItem* dropDown(SettingsItemTextId::Value id, const char* valuesSignal, const char* valueSignal,
                           const char* chosenSlot, QObject* parent);
    bool updateAudioDevices(int textId, DeviceList& list);
    void updateRingSignals();
    void updateVideoSizeStrings();
    QString getDeviceDisplayName(SettingsItemTextId::Value id) const;
    // The list of a device id; null for other ids.
    const DeviceList* devicesOf(SettingsItemTextId::Value id) const;

    static QString getDeviceDisplayNameByName(const QByteArray& name, const DeviceList& list);
    static QByteArray getDeviceNameByDisplayName(const QString& text, const DeviceList& list);
    static QStringList devicesToDisplayNameList(const DeviceList& list);
    static QStringList videoSizesToDisplayNameList(const QMap<int, QString>& sizes);

    QPointer<Corlen::MediaEngine::CallControllerBase> m_MediaHandler;
    DeviceList m_OutputDevices;
    DeviceList m_InputDevices;
    DeviceList m_RingingDevices;
    DeviceList m_CaptureDevices;
    QMap<int, QString> m_VideoSizes;
    Helpers::RingSignalHelper::RingSignalList m_RingSignals;
    QList<Helpers::XmlRingSignal> m_XmlRingSignals;
    QString m_CurrentRingSignal;
    QTimer* m_LevelTimer = nullptr;
    QPointer<SettingsItem> m_TestCallItem;
};

}  // namespace Settings
}  // namespace Utils
