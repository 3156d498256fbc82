import QtQuick 2.3
import QtQuick.Layouts 1.1
import QtQuick.Controls 1.3
import QtQuick.Controls.Styles 1.3
import Kelvane 2.0
import Kelvane.Controls 2.0 as K
import Kelvane.Styles 2.0

// The sign-in form, the progress of a sign-in or sign-out, the preferences
// while nobody is signed in, and the version and links at the bottom.
K.Window {
    id: window
    width: 285
    height: 425
    color: vorqStyle.loginBackground

    readonly property QtObject handler: typeof menuBarHandler !== "undefined" ? menuBarHandler : null
    menuModel: handler ? handler.menuModel : null
    property int windowContext: handler ? handler.windowContext : 0
    readonly property int loginState: rootWindow.loginState
    // The user names and passwords belong to a server address: without one
    // there is nobody to sign in as.
    readonly property bool addressGiven: !rootWindow.showTeqaField || rootWindow.teqaAddress !== ""
    readonly property QtObject textFieldHandler: typeof textFieldActionsHandler !== "undefined" ? textFieldActionsHandler : null

    function signIn() {
        rootWindow.password = passwordField.text
        rootWindow.signin()
    }
    // Typing goes to the form at once, whenever the window or the form shows:
    // to the user name, or to the password when a name is already there.
    function focusFirstField() {
        if (!rootWindow.visible || !form.visible || rootWindow.settingsVisible) return
        if (!window.addressGiven) {
            addressField.forceActiveFocus()
        } else if (rootWindow.username === "" || !passwordField.enabled) {
            if (usernameBox.input) usernameBox.input.forceActiveFocus()
        } else {
            passwordField.forceActiveFocus()
        }
    }
    Connections {
        target: rootWindow
        function onVisibleChanged() { if (rootWindow.visible) window.focusFirstField() }
    }
    function returnPressed() {
        if (signInButton.enabled && loginState === LoginWindow.SignedOut && !rootWindow.settingsVisible)
            signIn()
    }

    // The menu entries vote through their voters; without a handler or an
    // entry there is nobody to vote to.
    readonly property QtObject signInVoter: handler ? handler.getVoterObject(MenuBarActionId.ESignIn, window) : null
    readonly property QtObject cancelSignInVoter: handler ? handler.getVoterObject(MenuBarActionId.ECancelSignIn, window) : null
    Binding {
        when: window.signInVoter !== null
        target: window.signInVoter
        property: "visible"
        value: window.loginState === LoginWindow.SignedOut
    }
    Binding {
        when: window.signInVoter !== null
        target: window.signInVoter
        property: "enabled"
        value: signInButton.enabled
    }
    Binding {
        when: window.cancelSignInVoter !== null
        target: window.cancelSignInVoter
        property: "visible"
        value: window.loginState === LoginWindow.DetectingProxy || window.loginState === LoginWindow.SigningIn
    }

    ControlStyles { id: styles }

    Item {
        id: mainArea
        objectName: "mainArea"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: bottomRow.top
        enabled: !rootWindow.settingsVisible

        Image {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            fillMode: Image.PreserveAspectFit
            source: "qrc:/windows/LoginWindow/login_window_bg.png"
        }

        Column {
            id: form
            objectName: "form"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: 20
            anchors.topMargin: 130
            spacing: 10
            visible: window.loginState === LoginWindow.SignedOut
            onVisibleChanged: window.focusFirstField()

            K.TextField {
                id: addressField
                objectName: "teqaAddressField"
                width: parent.width
                height: 30
                visible: rootWindow.showTeqaField
                style: styles.textFieldStyle
                placeholderText: qsTr("Enter login URL to access client") + rootWindow.languageChangeProperty
                text: rootWindow.teqaAddress
                onTextChanged: {
                    if (text === rootWindow.teqaAddress) return
                    rootWindow.teqaAddress = text
                    rootWindow.username = ""
                }
                onAccepted: window.returnPressed()
                MouseArea {
                    anchors.fill: parent
                    acceptedButtons: Qt.RightButton
                    onClicked: addressMenu.popup()
                }
                K.TextFieldMenu { id: addressMenu; textField: addressField }
            }

            Rectangle {
                width: parent.width
                height: 61
                radius: 5
                border.width: 1
                border.color: vorqStyle.loginDivider
                color: vorqStyle.whiteBackground

                ComboBox {
                    id: usernameBox
                    objectName: "usernameBox"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: parent.top
                    anchors.margins: 1
                    height: 29
                    editable: true
                    enabled: window.addressGiven
                    opacity: enabled ? 1.0 : 0.5
                    style: styles.comboBoxStyle
                    // The box's own text input, for the edit actions.
                    property Item input: null
                    property bool syncing: false

                    // The list and the shown name come from the window; only
                    // what the user types or picks goes back to it.
                    function showName() {
                        if (editText.trim() === rootWindow.username) return
                        syncing = true
                        var index = find(rootWindow.username)
                        currentIndex = index
                        if (index < 0) editText = rootWindow.username
                        syncing = false
                    }
                    function showNames() {
                        syncing = true
                        model = rootWindow.usernames
                        currentIndex = find(rootWindow.username)
                        editText = rootWindow.username
                        syncing = false
                    }
                    Component.onCompleted: {
                        for (var i = 0; i < data.length; ++i) {
                            if (data[i].echoMode !== undefined && data[i].selectedText !== undefined) {
                                input = data[i]
                                break
                            }
                        }
                        showNames()
                    }
                    onEditTextChanged: {
                        if (!syncing && input && input.activeFocus) rootWindow.username = editText
                    }
                    onActivated: rootWindow.username = textAt(index)
                    onAccepted: window.returnPressed()
                    Connections {
                        target: rootWindow
                        function onUsernameChanged() { usernameBox.showName() }
                        function onUsernamesChanged() { usernameBox.showNames() }
                    }
                    Connections {
                        target: usernameBox.input
                        function onActiveFocusChanged() { usernameBox.reportActive() }
                        function onSelectedTextChanged() {
                            var handler = window.textFieldHandler
                            if (handler && handler.checkContext(usernameBox.input))
                                handler.selectedText = usernameBox.input.selectedText
                        }
                    }
                    onVisibleChanged: reportActive()
                    function reportActive() {
                        if (window.textFieldHandler && input)
                            window.textFieldHandler.setEnabled(input.activeFocus && visible, input)
                    }
                    Text {
                        objectName: "usernamePlaceholder"
                        anchors.left: parent.left
                        anchors.leftMargin: 6
                        anchors.verticalCenter: parent.verticalCenter
                        visible: usernameBox.editText === ""
                        text: qsTr("Enter your username") + rootWindow.languageChangeProperty
                        color: vorqStyle.inputFieldPlaceholder
                        font.family: vorqStyle.fontFamily
                    }
                    MouseArea {
                        anchors.fill: parent
                        anchors.rightMargin: 20
                        acceptedButtons: Qt.RightButton
                        onClicked: usernameMenu.popup()
                    }
                    K.TextFieldMenu { id: usernameMenu; textField: usernameBox.input }
                }
                Rectangle {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.top: usernameBox.bottom
                    height: 1
                    color: vorqStyle.loginDivider
                }
                K.TextField {
                    id: passwordField
                    objectName: "passwordField"
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.bottom: parent.bottom
                    anchors.margins: 1
                    height: 29
                    echoMode: TextInput.Password
                    enabled: usernameBox.enabled && usernameBox.editText !== ""
                    style: styles.loginTextFieldStyle
                    placeholderText: qsTr("Enter your password") + rootWindow.languageChangeProperty
                    text: rootWindow.password
                    onTextChanged: if (text !== rootWindow.password) rootWindow.password = text
                    onAccepted: window.returnPressed()
                    MouseArea {
                        anchors.fill: parent
                        acceptedButtons: Qt.RightButton
                        onClicked: passwordMenu.popup()
                    }
                    K.TextFieldMenu { id: passwordMenu; textField: passwordField }
                }
            }

            Text {
                objectName: "forgotPasswordLink"
                visible: rootWindow.showPwHelpLink
                text: qsTr("Forgot Password?") + rootWindow.languageChangeProperty
                font.underline: true
                font.pixelSize: 11
                font.family: vorqStyle.fontFamily
                color: vorqStyle.loginDarkText
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: rootWindow.showPwHelp()
                }
            }

            K.Checkbox {
                id: rememberBox
                objectName: "rememberPasswordBox"
                enabled: window.addressGiven && passwordField.text !== ""
                text: qsTr("Remember password") + rootWindow.languageChangeProperty
                onToggled: rootWindow.rememberPasswordChecked = checked
                Binding on checked { value: rootWindow.rememberPasswordChecked }
            }
            K.Checkbox {
                id: autologinBox
                objectName: "autologinBox"
                enabled: rememberBox.enabled && rememberBox.checked
                text: qsTr("Sign in automatically") + rootWindow.languageChangeProperty
                onToggled: rootWindow.autologinChecked = checked
                Binding on checked { value: rootWindow.autologinChecked }
            }
        }

        K.TextButton {
            id: signInButton
            objectName: "signInButton"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.leftMargin: 50
            anchors.rightMargin: 50
            anchors.top: form.bottom
            anchors.topMargin: 20
            height: 30
            visible: window.loginState !== LoginWindow.SignedIn && window.loginState !== LoginWindow.SigningOut
            enabled: passwordField.text !== ""
            text: (window.loginState === LoginWindow.SignedOut ? qsTr("Sign In") : qsTr("Cancel"))
                  + rootWindow.languageChangeProperty
            onClicked: {
                if (window.loginState === LoginWindow.SignedOut) window.signIn()
                else rootWindow.signoutClicked()
            }
        }

        Column {
            objectName: "progress"
            anchors.centerIn: parent
            spacing: 8
            visible: window.loginState === LoginWindow.DetectingProxy || window.loginState === LoginWindow.SigningIn
                     || window.loginState === LoginWindow.SigningOut
            AnimatedImage {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 20
                height: 6
                source: parent.visible ? "qrc:/loading_icon.gif" : ""
            }
            Text {
                objectName: "progressText"
                anchors.horizontalCenter: parent.horizontalCenter
                font.pixelSize: 12
                font.family: vorqStyle.fontFamily
                color: vorqStyle.loginDarkText
                text: (window.loginState === LoginWindow.DetectingProxy ? qsTr("Fetching Proxy Settings...")
                       : window.loginState === LoginWindow.SigningIn ? qsTr("Signing In...")
                       : window.loginState === LoginWindow.SigningOut ? qsTr("Signing Out...") : "")
                      + rootWindow.languageChangeProperty
            }
        }
    }

    Loader {
        objectName: "settingsLoader"
        anchors.fill: mainArea
        active: rootWindow.settingsVisible
        sourceComponent: K.SettingsContainer { settingsModel: rootWindow.settingsModel }
    }

    Image {
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: bottomRow.top
        anchors.bottomMargin: 9
        source: "qrc:/windows/LoginWindow/bottom_logo.png"
    }

    VersionInfo {
        id: bottomRow
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 20
        anchors.rightMargin: 20
        anchors.bottomMargin: 9
    }
}
