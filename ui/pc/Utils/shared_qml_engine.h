#pragma once

#include <QObject>

namespace Utils {

// The one QML engine every window shares. Least form; completed with the
// QML window framework.
class SharedQmlEngineHelper : public QObject {
    Q_OBJECT
public:
    explicit SharedQmlEngineHelper(QObject* parent = nullptr);
};

// Start and release of the web engine. Least form; completed with the
// windows that show web content.
class WebEngineInitHelper {
public:
    static void webEngineInitialize();
    static void webEngineUnInitialize();
    static int initializeCount();
};

}  // namespace Utils
