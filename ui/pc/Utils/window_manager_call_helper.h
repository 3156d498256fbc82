#pragma once

#include <QObject>
#include <QString>

namespace Utils {

// The call side of the communication-window manager. Least form: it carries
// the audio-device error text to whoever shows it; completed with the
// communication windows.
class WindowManagerCallHelper : public QObject {
    Q_OBJECT
public:
    explicit WindowManagerCallHelper(QObject* parent);

signals:
    void audioDeviceError(QString message);
};

}  // namespace Utils
