#include "ui/pc/Utils/shared_qml_engine.h"

#include <QOpenGLContext>
#include <QQmlEngine>
#include <QtWebEngine/QtWebEngine>

#include "ovra/core/assert.h"

OVRA_LOG_SOURCE("ui/pc/Utils/shared_qml_engine")

// Exported by Qt GUI, declared only in its private headers; Qt WebEngine
// declares it the same way.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace Utils {
namespace {
int gWebEngineInitializations = 0;
}

QQmlEngine* SharedQmlEngineHelper::m_QmlEngine = nullptr;

SharedQmlEngineHelper::SharedQmlEngineHelper(QObject* parent) : QObject(parent) {
    OVRA_CHECK(!m_QmlEngine);
    m_QmlEngine = new QQmlEngine(this);
    m_QmlEngine->addImportPath(QStringLiteral("qrc:/modules"));
    connect(m_QmlEngine, &QObject::destroyed, this, &SharedQmlEngineHelper::engineDestroyed);
}

// The engine dies with the helper, after the helper's connections are gone.
SharedQmlEngineHelper::~SharedQmlEngineHelper() {
    if (m_QmlEngine && m_QmlEngine->parent() == this) m_QmlEngine = nullptr;
}

QQmlEngine* SharedQmlEngineHelper::getSharedQmlEngine() { return m_QmlEngine; }

void SharedQmlEngineHelper::engineDestroyed() {
    if (sender() == m_QmlEngine) m_QmlEngine = nullptr;
}

void WebEngineInitHelper::webEngineInitialize() {
    ++gWebEngineInitializations;
    QtWebEngine::initialize();
}

void WebEngineInitHelper::webEngineUnInitialize() {
    // This Qt WebEngine has no deleteShareContext(): the global share context
    // is only let go, so no later context shares with it.
    qt_gl_set_global_share_context(nullptr);
}

int WebEngineInitHelper::initializeCount() { return gWebEngineInitializations; }

}  // namespace Utils
