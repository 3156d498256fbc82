#pragma once

#include <QObject>

class QQmlEngine;

namespace Utils {

// Creates the one QML engine every window is a view on, so import paths and
// image providers are common to all windows. The application creates it
// before any window.
class SharedQmlEngineHelper : public QObject {
    Q_OBJECT
public:
    explicit SharedQmlEngineHelper(QObject* parent = nullptr);
    ~SharedQmlEngineHelper() override;

    // Null before the helper exists and after the engine is destroyed.
    static QQmlEngine* getSharedQmlEngine();

protected slots:
    void engineDestroyed();

private:
    static QQmlEngine* m_QmlEngine;
};

// Start and release of the web engine: at start-up and at every sign-in,
// released at every sign-out.
class WebEngineInitHelper {
public:
    static void webEngineInitialize();
    static void webEngineUnInitialize();
};

}  // namespace Utils
