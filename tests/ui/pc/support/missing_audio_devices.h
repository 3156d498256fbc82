#pragma once

#include <QString>

#include "platform/corlen/media_engine/audio/endpoints.h"

namespace PondrelTest {

// A machine without a microphone or speaker: every device refuses to open,
// as the sound system says it.
class MissingAudioDevices : public Corlen::MediaEngine::Audio::Endpoints {
public:
    GstElement* createSource(QString* error) override { return refuse(error); }
    GstElement* createSink(QString* error) override { return refuse(error); }

private:
    static GstElement* refuse(QString* error) {
        if (error) *error = QStringLiteral("Could not open device.");
        return nullptr;
    }
};

}  // namespace PondrelTest
