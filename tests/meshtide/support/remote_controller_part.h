#pragma once

// The controller's side of remote control, driven one text line at a time
// (a second participant program reads the lines from its input): it takes
// control of the share the floor gives it and sends the controller's
// pointer, keys and clipboard through the process's coordinator. Each line
// gets one answer line.
//   control            the floor holder's option on, server created and active
//   move X Y           pointer move to X,Y
//   down | up | click  the left button
//   press K | release K | type K   a key: a letter, or Shift
//   clipboard TEXT     the local clipboard text, sent as the controller's
//   active             "active 1" once the controllee reported local use
#include <QString>
#include <QWidget>

#include <memory>

#include "meshtide/bvStudio/InputLayer.h"

class TRemoteControlData;

namespace TestSupport {

class RemoteControllerPart {
public:
    explicit RemoteControllerPart(TRemoteControlData& data);
    ~RemoteControllerPart();

    // "ok ...", "active 0|1", or "error ..." for a line it cannot do.
    QString run(const QString& line);

private:
    QString takeControl();
    bool sendKey(const QString& name, bool down);

    TRemoteControlData& fData;
    QString fShareId;
    // The window the captured keys pass through, as typed keys would.
    std::unique_ptr<QWidget> fKeyWindow;
    TRecordingInputLayer fPointer;
};

}  // namespace TestSupport
