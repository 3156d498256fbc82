#include "meshtide/bvStudio/ControlKeyArea.h"

#include <QPointer>
#include <QWindow>

#include "meshtide/bvStudio/InputLayer.h"

namespace {

struct TArea {
    QPointer<QWindow> window;
    QRect rect;
};

TArea& named() {
    static TArea area;
    return area;
}

}  // namespace

void TControlKeyArea::set(QWindow* window, const QRect& area) {
    named().window = window;
    named().rect = area;
}

void TControlKeyArea::clear(QWindow* window) {
    if (named().window == window) set(nullptr, QRect());
}

bool TControlKeyArea::takes(const QObject* window) {
    const TArea& area = named();
    if (!area.window || area.window != window || !area.window->isVisible()) return false;
    return area.rect.contains(area.window->mapFromGlobal(TInputLayer::current().globalMouse()));
}
