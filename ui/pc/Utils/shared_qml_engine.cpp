#include "ui/pc/Utils/shared_qml_engine.h"

#include <QOpenGLContext>
#include <QPointer>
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
bool gWebEngineStarted = false;
// The share context the engine made, kept while a signed-out program has
// let it go.
QPointer<QOpenGLContext> gShareContext;
}  // namespace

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

// The engine starts once, before the application object exists (it then
// starts with it; later Qt warns and sets its attribute too late). A later
// session gets back the share context the engine made.
void WebEngineInitHelper::webEngineInitialize() {
    if (!gWebEngineStarted) {
        gWebEngineStarted = true;
        QtWebEngine::initialize();
        return;
    }
    if (gShareContext && !QOpenGLContext::globalShareContext())
        qt_gl_set_global_share_context(gShareContext);
}

void WebEngineInitHelper::webEngineUnInitialize() {
    // This Qt WebEngine has no deleteShareContext(): the global share context
    // is only let go, so no context made meanwhile shares with it.
    if (QOpenGLContext* context = QOpenGLContext::globalShareContext()) gShareContext = context;
    qt_gl_set_global_share_context(nullptr);
}

}  // namespace Utils
