import QtQuick 2.5
import QtQuick.Controls 1.4 as Controls

// The system volume, bound to a volume helper with a "volume" property (0 to 100).
Controls.Slider {
    id: slider
    property QtObject volumeHelper
    minimumValue: 0
    maximumValue: 100
    stepSize: 1
    // A helper without a volume (none for the room's call yet) reads 0.
    value: volumeHelper && volumeHelper.volume !== undefined ? volumeHelper.volume : 0
    onValueChanged: if (volumeHelper && pressed && volumeHelper.volume !== value) volumeHelper.volume = value
}
