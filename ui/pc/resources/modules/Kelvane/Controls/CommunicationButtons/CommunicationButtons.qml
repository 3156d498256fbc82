import QtQuick 2.5
import Kelvane 2.0
import "../Button"

// A row of 32 x 32 buttons, one per action of its model; each runs its action
// when clicked or when contacts are dropped on it.
Row {
    id: row
    // A model whose rows give "action" (a core action) and "imageBase".
    property var model
    property QtObject provider
    spacing: 0

    // The program's own image of a core action, for rows that name none.
    function imageBaseOf(action) {
        var names = {3: "chat", 4: "call", 5: "callfromphone", 6: "videocall", 7: "share", 8: "joinroom",
                     9: "joinroom", 11: "email", 15: "profile", 16: "editprofile", 17: "addcontact"}
        var name = action ? names[action.id] : undefined
        return name ? "qrc:/windows/Communication/comm_" + name : ""
    }

    Repeater {
        model: row.model
        delegate: Item {
            id: cell
            objectName: "communicationButton"
            width: 32
            height: 32
            property QtObject action: model.action
            Button {
                id: button
                anchors.fill: parent
                imageBase: model.imageBase ? model.imageBase : row.imageBaseOf(cell.action)
                enabled: cell.action ? cell.action.runnable : false
                onClicked: if (cell.action) cell.action.trigger()
                onHoveredChanged: {
                    if (hovered && cell.tooltip !== "") tip.showToolTip(cell.tooltip)
                    else tip.hideToolTip()
                }
            }
            DropArea {
                id: dropArea
                objectName: "communicationDrop"
                anchors.fill: parent
                keys: ["application/vorq.contact"]
                onDropped: {
                    if (cell.action) cell.action.trigger()
                    dropArea.enabled = false
                    reenable.restart()
                }
            }
            // A drop may bring a second one right after; the area waits.
            Timer {
                id: reenable
                interval: 100
                onTriggered: dropArea.enabled = true
            }
            readonly property string tooltip: cell.action && row.provider
                                              ? qmlHelper.getTooltip(cell.action.id, row.provider) : ""
            ToolTip { id: tip }
        }
    }
}
