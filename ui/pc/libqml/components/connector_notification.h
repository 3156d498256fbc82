#pragma once

#include <QAbstractItemModel>

#include "ui/pc/libqml/window/qml_window.h"

namespace QML {

// "New Add-ins": the core's API connectors, each enabled or disabled by the
// user. Shown while the model holds connectors, hidden while it holds none.
class ConnectorNotification : public Window {
    Q_OBJECT
    Q_PROPERTY(QAbstractItemModel* addinsModel READ addinsModel CONSTANT)
public:
    explicit ConnectorNotification(QAbstractItemModel* connectorModel, QWindow* parent = nullptr);

    QAbstractItemModel* addinsModel() const { return m_Model; }
    // Fixed at 360 x 200.
    QSize componentMinimumSize() const override;
    QSize componentMaximumSize() const override;

protected:
    bool event(QEvent* event) override;

private slots:
    void onModelChanged();

private:
    void applyTitle();

    QAbstractItemModel* m_Model;
};

}  // namespace QML
