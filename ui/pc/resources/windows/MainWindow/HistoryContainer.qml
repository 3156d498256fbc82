import QtQuick 2.5
import Kelvane 2.0

// The history view; completed with the history list.
FocusScope {
    id: history
    property int voiceMailMessagesCount: 0
}
