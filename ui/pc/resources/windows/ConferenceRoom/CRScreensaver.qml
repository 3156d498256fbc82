import QtQuick 2.5

// Completed with the appliance's views.
Item {
    objectName: "CRScreensaver"
}
