import QtQuick 2.5
import QtQuick.Controls 1.4 as Controls

// The system volume, bound to a volume helper with a "volume" property (0 to 100).
Controls.Slider {
    id: slider
    property QtObject volumeHelper
    minimumValue: 0
    maximumValue: 100
    stepSize: 1
    value: volumeHelper ? volumeHelper.volume : 0
    onValueChanged: if (volumeHelper && pressed && volumeHelper.volume !== value) volumeHelper.volume = value
}
