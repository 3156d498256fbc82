import QtQuick 2.5
import Kelvane 2.0
import Kelvane.Controls 2.0 as K

// The time left until the call is answered by itself.
K.TextLabel {
    property int remaining: -1
    visible: remaining !== -1
    textFormat: Text.PlainText
    color: vorqStyle.mediumText
    text: qsTr("Auto-accepted in %1").arg(qmlHelper.formatDurationinMsecs(Math.max(remaining, 0)))
          + rootWindow.languageChangeProperty
}
