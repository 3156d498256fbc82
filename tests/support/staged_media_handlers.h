#pragma once

#include <QList>
#include <QString>

#include "platform/corlen/media_engine/media_handlers.h"

namespace TestSupport {

// The audio devices and microphone level a system would have, and what the
// windows asked of the handler.
class StagedMediaHandlerAudio : public Corlen::MediaEngine::MediaHandlerAudio {
public:
    using MediaHandlerAudio::MediaHandlerAudio;

    bool getOutputDevices(QList<Device>& devices) const override { return listed(m_Outputs, devices); }
    bool getInputDevices(QList<Device>& devices) const override { return listed(m_Inputs, devices); }
    void startInputLevelMonitor(bool start) override {
        if (!start) return;
        ++m_MonitorStarts;
        m_Monitoring = true;
    }
    void getInputLevel(int& level, bool) const override { level = m_Monitoring ? m_Level : 0; }
    void stopInputLevelMonitor() override {
        ++m_MonitorStops;
        m_Monitoring = false;
    }
    void reloadAudioDevices() override {
        ++m_Reloads;
        MediaHandlerAudio::reloadAudioDevices();
    }
    void setAutomaticGainControl(bool on) override { m_Agc = on; }
    void setRecordingFolder(const QString& folder) override { m_Folder = folder; }

    void setOutputDevices(const QList<Device>& devices) { m_Outputs = devices; }
    void setInputDevices(const QList<Device>& devices) { m_Inputs = devices; }
    void setListingFails(bool fails) { m_ListingFails = fails; }
    // A device was plugged in or out.
    void reportDevicesChanged() { emit audioDeviceAvailabilityChanged(true); }
    void setInputLevel(int level) { m_Level = level; }

    int monitorStarts() const { return m_MonitorStarts; }
    int monitorStops() const { return m_MonitorStops; }
    int reloads() const { return m_Reloads; }
    bool automaticGainControl() const { return m_Agc; }
    QString recordingFolder() const { return m_Folder; }

private:
    bool listed(const QList<Device>& staged, QList<Device>& devices) const {
        if (m_ListingFails) return false;
        devices = staged;
        return true;
    }

    QList<Device> m_Outputs;
    QList<Device> m_Inputs;
    bool m_ListingFails = false;
    int m_Level = 0;
    bool m_Monitoring = false;
    int m_MonitorStarts = 0;
    int m_MonitorStops = 0;
    int m_Reloads = 0;
    bool m_Agc = false;
    QString m_Folder;
};

// Cameras plugged in and out as a system's would be, with the default
// profile level a platform gives and a selection it may refuse.
class StagedMediaHandlerVideo : public Corlen::MediaEngine::MediaHandlerVideo {
public:
    using MediaHandlerVideo::MediaHandlerVideo;
    using MediaHandlerVideo::plugIn;
    using MediaHandlerVideo::unplug;

    int defaultProfileLevel() const override { return m_DefaultLevel; }
    bool selectCamera(const Camera& camera) override { return !m_Refuse && MediaHandlerVideo::selectCamera(camera); }

    void setDefaultProfileLevel(int level) { m_DefaultLevel = level; }
    void setRefuseSelection(bool refuse) { m_Refuse = refuse; }

private:
    int m_DefaultLevel = 2;
    bool m_Refuse = false;
};

}  // namespace TestSupport
