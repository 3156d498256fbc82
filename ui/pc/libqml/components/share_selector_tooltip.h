#pragma once

#include <QPointer>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QTimer>

#include "ui/pc/libqml/window/qml_window.h"

namespace QML {

// The preview of a share target the selector shows next to the pointer; it
// hides itself a while after it was last pointed at something.
class ShareSelectorTooltip : public Window {
    Q_OBJECT
    Q_PROPERTY(QObject* previewTarget READ getPreviewTarget WRITE setPreviewTarget NOTIFY
                   previewTargetChanged)
    Q_PROPERTY(QString imageUrl READ getImageUrl NOTIFY imageUrlChanged)
    Q_PROPERTY(bool isAeroEnabled READ isAeroEnabled NOTIFY aeroEnabledChanged)
    Q_PROPERTY(bool isAeroSupported READ isAeroSupported)
public:
    static constexpr int kHideDelayMs = 5000;

    explicit ShareSelectorTooltip(bool alwaysOnTop, QWindow* parent = nullptr);

    QObject* getPreviewTarget() const { return m_PreviewTarget; }
    void setPreviewTarget(QObject* target);
    QString getImageUrl() const;
    bool isAeroEnabled() const { return m_AeroEnabled; }
    void setAeroEnabled(bool enabled);
    bool isAeroSupported() const { return m_AeroSupported; }
    void setAeroSupported(bool supported) { m_AeroSupported = supported; }

    // Next to the pointer, inside the available area of the tool tip's screen.
    void reposition();
    // The offset from the pointer c of a tool tip of that size in area A.
    static QPoint offsetFromPointer(QPoint c, QSize size, const QRect& area);

    // Seam for tests: the hide delay of the tool tips made from now on.
    static void setHideDelayForTests(int ms);
    bool isHideTimerActive() const { return m_HideTimer.isActive(); }

signals:
    void previewTargetChanged(QObject* windowInfo);
    void imageUrlChanged();
    void aeroEnabledChanged();

private:
    QPointer<QObject> m_PreviewTarget;
    bool m_AeroEnabled = false;
    bool m_AeroSupported = false;
    QTimer m_HideTimer;
};

}  // namespace QML
