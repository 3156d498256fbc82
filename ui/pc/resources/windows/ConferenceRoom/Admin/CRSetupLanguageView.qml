import QtQuick 2.5
import Kelvane 2.0

CRSetupPage {
    objectName: "CRSetupLanguageView"
    CRSetupText {
        width: parent.width
        text: qsTr("Select language.") + rootWindow.languageChangeProperty
    }
    CRSetupList {
        objectName: "languageList"
        model: rootWindow.languageNames
        checkedIndex: rootWindow.languageNames.indexOf(rootWindow.currentLanguage)
        rowText: function (row) { return row.modelData }
        onChosen: rootWindow.languageSelected(rootWindow.languageNames[index])
    }
}
