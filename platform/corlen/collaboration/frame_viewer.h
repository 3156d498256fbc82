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

    // Set by whoever shows the viewer.
    QString m_ShareId;
    bool m_Viewing = false;

private:
    QSize shareSize() const;

    QPointer<TAppShare> m_Share;
    EShareZoom m_Zoom;
    bool m_Active = false;
};

}  // namespace Meshtide
}  // namespace Corlen
