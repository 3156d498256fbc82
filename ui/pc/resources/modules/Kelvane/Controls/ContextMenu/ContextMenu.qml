import QtQuick 2.5
import "../Window"

// A pop-up menu built from a native menu model: entries, separators and
// sub-menus; rebuilt whenever the model changes.
Menu {
}
