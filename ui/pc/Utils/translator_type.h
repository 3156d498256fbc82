#pragma once

namespace Utils {

// The translators the program installs, one of each kind.
enum TranslatorType {
    TranslatorUi = 0,      // the program's own texts, "ui_" + code
    TranslatorQt = 1,      // Qt's texts, "qt_" + code
    TranslatorCustom = 2,  // optional customer texts, "ui_custom_" + code
};

}  // namespace Utils
