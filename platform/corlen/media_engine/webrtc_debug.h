#pragma once

#include <QObject>
#include <QQmlPropertyMap>

namespace Corlen {
namespace MediaEngine {

class CallBasePtr;

namespace WebRTC {

// The media handler of calls on the WebRTC media engine.
class MediaHandler : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
};

// A WebRTC call's media parameters and statistics by name, as the call
// debug window reads and writes them ("sendVidCodecName", "NsModes",
// "lastError" ...).
class CallDebugInfo : public QQmlPropertyMap {
    Q_OBJECT
public:
    CallDebugInfo(CallBasePtr* call, QObject* parent);

    CallBasePtr* call() const { return m_Call; }
    // Reads every value afresh: asks the engine, which answers by
    // inserting the values.
    Q_INVOKABLE void init() { emit refreshRequested(); }
    // Switches the engine's video rendering.
    Q_INVOKABLE void switchRendering() { emit renderingSwitchRequested(); }

signals:
    // What the engine of the call acts on.
    void refreshRequested();
    void renderingSwitchRequested();

private:
    CallBasePtr* m_Call;
};

}  // namespace WebRTC
}  // namespace MediaEngine
}  // namespace Corlen
