#pragma once

#include <QByteArray>
#include <QList>
#include <QPixmap>
#include <QQuickItem>
#include <QString>

// The mouse area contacts and active communications are dragged out of the
// main window's lists through: reports presses and clicks, tracks hover and,
// once the pointer has moved far enough with the button held, asks the
// application object for the platform drag with the MIME type and data QML
// set (also in its own startDrag handler).
class DeclarativeDragArea : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(QList<QObject*> contacts READ contacts WRITE setContacts NOTIFY contactsChanged)
    Q_PROPERTY(
        QQuickItem* source READ source WRITE setSource RESET resetSource NOTIFY sourceChanged)
    Q_PROPERTY(QByteArray data READ data WRITE setData)
    Q_PROPERTY(QString mimeType READ mimeType WRITE setMimeType)
    Q_PROPERTY(QQuickItem* target READ target NOTIFY targetChanged)
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(Qt::DropActions supportedActions READ supportedActions WRITE setSupportedActions
                   NOTIFY supportedActionsChanged)
    Q_PROPERTY(Qt::DropAction defaultAction READ defaultAction WRITE setDefaultAction NOTIFY
                   defaultActionChanged)
    Q_PROPERTY(Qt::MouseButtons acceptedMouseButtons READ acceptedMouseButtons WRITE
                   setAcceptedMouseButtons)
    Q_PROPERTY(bool containsMouse READ containsMouse NOTIFY containsMouseChanged)
    Q_PROPERTY(bool hoverEnabled READ hoverEnabled WRITE setHoverEnabled NOTIFY hoverEnabledChanged)
public:
    explicit DeclarativeDragArea(QQuickItem* parent = nullptr);
    ~DeclarativeDragArea() override;

    QList<QObject*> contacts() const { return m_Contacts; }
    void setContacts(const QList<QObject*>& contacts);
    QQuickItem* source() const { return m_Source; }
    void setSource(QQuickItem* source);
    void resetSource();
    QByteArray data() const { return m_Data; }
    void setData(const QByteArray& data) { m_Data = data; }
    QString mimeType() const { return m_MimeType; }
    void setMimeType(const QString& mimeType) { m_MimeType = mimeType; }
    QQuickItem* target() const { return nullptr; }
    bool isEnabled() const { return m_Enabled; }
    void setEnabled(bool enabled);
    Qt::DropActions supportedActions() const { return m_SupportedActions; }
    void setSupportedActions(Qt::DropActions actions);
    Qt::DropAction defaultAction() const { return m_DefaultAction; }
    void setDefaultAction(Qt::DropAction action);
    bool containsMouse() const { return m_ContainsMouse; }
    bool hoverEnabled() const { return acceptHoverEvents(); }
    void setHoverEnabled(bool enabled);

    // The picture of the dragged entries: 18 pixels a row for every entry,
    // contacts drawn; null without entries.
    static QPixmap dragPixmap(const QList<QObject*>& contacts);

signals:
    // By reference, so what a QML handler writes into the area's data or
    // MIME type during the emission travels with the queued drag.
    void startDrag(const QString& mimeType, const QByteArray& d, const QPixmap& pixmap);
    void contactsChanged();
    void delegateChanged();
    void sourceChanged();
    void targetChanged();
    void dataChanged();
    void enabledChanged();
    void drop(int action);
    void supportedActionsChanged();
    void defaultActionChanged();
    void pressed(int button, int modifiers, QPoint position);
    void clicked(int button, int modifiers, QPoint position);
    void doubleClicked(int button, int modifiers, QPoint position);
    void containsMouseChanged();
    void hoverEnabledChanged(bool enabled);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void hoverEnterEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;

private:
    QList<QObject*> m_Contacts;
    QQuickItem* m_Source = nullptr;
    QString m_MimeType;
    QByteArray m_Data;
    bool m_Enabled = true;
    Qt::DropActions m_SupportedActions = Qt::MoveAction;
    Qt::DropAction m_DefaultAction = Qt::MoveAction;
    bool m_Dragging = false;
    QPointF m_PressPosition;
    bool m_ContainsMouse = false;
};
