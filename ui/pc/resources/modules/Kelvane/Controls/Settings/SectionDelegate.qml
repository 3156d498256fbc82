import QtQuick 2.5

// One section of a preference page. Least form: completed with the preferences.
Column {
    property QtObject section
    spacing: 4
}
