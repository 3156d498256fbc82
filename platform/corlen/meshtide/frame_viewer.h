#pragma once

#include <QPointer>
#include <QSize>
#include <QString>
#include <QWidget>

#include "meshtide/bvStudio/appsharemgr.h"

namespace Corlen {
namespace Meshtide {

// The core library's viewer of a share, kept as a widget that is never shown:
// it fits the share's shape into the area it is given.
class TFrameViewer : public QWidget {
    Q_OBJECT
public:
    TFrameViewer(TAppShare* share, EShareZoom zoom, QWidget* parent = nullptr);

    void activate(QSize size);
    // Takes the size of the share's shape fitted into size.
    void resizeViewer(QSize size);
    void deactivate();

    TAppShare* share() const { return m_Share; }
    EShareZoom zoom() const { return m_Zoom; }
    bool isActive() const { return m_Active; }
    int deactivations() const { return m_Deactivations; }

    // Set by whoever shows the viewer.
    QString m_ShareId;
    bool m_Viewing = false;

    // Control face: the shape the share has; without one, the frame buffer's
    // picture decides.
    void setShareSize(QSize size) { m_ShareSize = size; }

private:
    QSize shareSize() const;

    QPointer<TAppShare> m_Share;
    EShareZoom m_Zoom;
    QSize m_ShareSize;
    bool m_Active = false;
    int m_Deactivations = 0;
};

}  // namespace Meshtide
}  // namespace Corlen
