#include "ui/pc/libqml/components/connector_notification.h"

#include <QAbstractItemModel>
#include <QEvent>

#include "ovra/core/assert.h"
#include "ovra/core/log.h"
#include "ovra/core/logger/trace_scope.h"
#include "ui/pc/Utils/connect_check.h"

OVRA_LOG_SOURCE("ui/pc/libqml/components/connector_notification")

namespace QML {

ConnectorNotification::ConnectorNotification(QAbstractItemModel* connectorModel, QWindow* parent)
    : Window(true, false, true, parent), m_Model(connectorModel) {
    PONDREL_CONNECT_CHECK(3, connect(m_Model, SIGNAL(rowsInserted(QModelIndex, int, int)), this,
                                     SLOT(onModelChanged())));
    PONDREL_CONNECT_CHECK(3, connect(m_Model, SIGNAL(rowsRemoved(QModelIndex, int, int)), this,
                                     SLOT(onModelChanged())));
    setFlags(flags() & ~Qt::WindowMinimizeButtonHint);
    setMinMaxSizes();
    applyTitle();
    // Sized from the page's root; the failure's log line names the call.
    const auto loadQML = [this](const char* page) { return Window::loadQML(QString::fromLatin1(page), true); };
    OVRA_ASSERT_RETURN(loadQML("qrc:/windows/ConnectorNotification/ConnectorList.qml"));
    onModelChanged();
}

QSize ConnectorNotification::componentMinimumSize() const { return QSize(360, 200); }

QSize ConnectorNotification::componentMaximumSize() const { return QSize(360, 200); }

void ConnectorNotification::applyTitle() { setTitle(tr("New Add-ins")); }

void ConnectorNotification::onModelChanged() {
    Ovra::Core::Logging::CTraceScope scope("onModelChanged", ovraLogFile, __LINE__, false,
                                           ovraLogChannel);
    const int rows = m_Model ? m_Model->rowCount() : 0;
    setVisible(rows > 0);
    if (rows > 0) showAndActivate();
}

bool ConnectorNotification::event(QEvent* event) {
    if (event->type() == QEvent::LanguageChange) applyTitle();
    return Window::event(event);
}

}  // namespace QML
