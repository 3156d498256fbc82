#pragma once

#include <QColor>
#include <QList>

#include "platform/corlen/collaboration/meshtide_controller_base.h"

namespace TestSupport {

// A collaboration controller that keeps the background colours it was
// given, in order.
class RecordingCollaborationController : public Corlen::Meshtide::MeshtideControllerBase {
public:
    using MeshtideControllerBase::MeshtideControllerBase;

    void setBackgroundColor(const QColor& color) override {
        m_Colors << color;
        MeshtideControllerBase::setBackgroundColor(color);
    }
    QList<QColor> backgroundColors() const { return m_Colors; }

private:
    QList<QColor> m_Colors;
};

}  // namespace TestSupport
