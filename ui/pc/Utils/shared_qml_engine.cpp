#include "ui/pc/Utils/shared_qml_engine.h"

#include <QCoreApplication>
#include <QOpenGLContext>
#include <QPointer>
#include <QQmlEngine>

#include "ovra/core/assert.h"

OVRA_LOG_SOURCE("ui/pc/Utils/shared_qml_engine")

// Exported by Qt GUI, declared only in its private headers; Qt WebEngine
// declares it the same way.
QT_BEGIN_NAMESPACE
Q_GUI_EXPORT void qt_gl_set_global_share_context(QOpenGLContext* context);
QT_END_NAMESPACE

namespace Utils {
namespace {
// The share context, kept while a signed-out program has let it go.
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

// Web views draw in contexts shared with the global share context, which
// is all Qt's web engine asks to find when its first view loads it. Before
// the application object exists, the attribute has the application make
// that context, so the engine's libraries are not loaded at start-up; made
// here when an application came without it. A later session gets back the
// context a sign-out let go.
void WebEngineInitHelper::webEngineInitialize() {
    if (!QCoreApplication::instance()) {
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
        return;
    }
    if (QOpenGLContext* context = QOpenGLContext::globalShareContext()) {
        gShareContext = context;
        return;
    }
    if (!gShareContext) {
        auto* context = new QOpenGLContext(QCoreApplication::instance());
        context->create();
        gShareContext = context;
    }
    qt_gl_set_global_share_context(gShareContext);
}

void WebEngineInitHelper::webEngineUnInitialize() {
    // This Qt WebEngine has no deleteShareContext(): the global share context
    // is only let go, so no context made meanwhile shares with it.
    if (QOpenGLContext* context = QOpenGLContext::globalShareContext()) gShareContext = context;
    qt_gl_set_global_share_context(nullptr);
}

}  // namespace Utils
