#pragma once

#include <QAbstractItemModel>

#include "ui/pc/libqml/window/qml_window.h"

namespace QML {

// The pending presence requests of the session, each accepted or declined.
// Sized to its rows; shown when the list changes and is not empty, hidden
// when it empties. A close only hides it.
class PresenceRequestDialog : public Window {
    Q_OBJECT
    Q_PROPERTY(QAbstractItemModel* model READ model CONSTANT)
    Q_PROPERTY(int itemHeight READ itemHeight WRITE setItemHeight NOTIFY itemHeightChanged)
    Q_PROPERTY(int heightExtraSpacing READ heightExtraSpacing WRITE setHeightExtraSpacing NOTIFY
                   heightExtraSpacingChanged)
public:
    PresenceRequestDialog(QAbstractItemModel* pendingRequests, bool alwaysOnTop);

    QAbstractItemModel* model() const { return m_Model; }
    int itemHeight() const { return m_ItemHeight; }
    void setItemHeight(int height);
    int heightExtraSpacing() const { return m_HeightExtraSpacing; }
    void setHeightExtraSpacing(int height);

    bool handleClose() override;
    QSize componentMinimumSize() const override;

public slots:
    void add(QObject* c);
    void decline(QObject* c);

signals:
    void itemHeightChanged();
    void heightExtraSpacingChanged();

protected:
    bool event(QEvent* event) override;

private slots:
    void modelDataChanged();
    void onDataChanged();

private:
    int rows() const;
    void fitToRows();
    void applyTitle();

    QAbstractItemModel* m_Model;
    int m_ItemHeight = 0;
    int m_HeightExtraSpacing = 0;
};

}  // namespace QML
