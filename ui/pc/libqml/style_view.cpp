#include "ui/pc/libqml/style_view.h"

#include <QKeyEvent>
#include <QQmlProperty>
#include <QQuickItem>

#include "ui/pc/Utils/Menu/keyboard_shortcuts.h"
#include "ui/pc/Utils/functor.h"
#include "ui/pc/libqml/style.h"

namespace QML {

StyleView* StyleView::self = nullptr;

StyleView::StyleView(QWindow* parent) : Window(false, true, true, parent) {
    m_FontSelectorVisible = false;
    setTitle(QStringLiteral("Style view"));
    self = this;
    Style* style = Style::instance();
    if (style) {
        connect(this, &StyleView::importCsv, style, &Style::importCsv);
        connect(this, &StyleView::exportCsv, style, &Style::exportCsv);
        connect(style, &Style::fontFamilyChanged, this, &StyleView::onFontFamilyChanged);
    }
    addShortcut(Utils::KeyboardShortcuts::getShortcut(Utils::KeyboardShortcuts::sStyleViewToggleFontSelector),
                new Utils::Functor([this] { toggleFontSelectorVisibility(); }, this));
}

StyleView::~StyleView() {
    if (self == this) self = nullptr;
}

bool StyleView::activate() { return loadQML(QStringLiteral("qrc:/windows/StyleView.qml"), true); }

QSize StyleView::componentMinimumSize() const { return QSize(375, 400); }

void StyleView::onFontFamilyChanged() {
    // The root item has no such property and ours is read-only: a new font
    // family does not reveal the font row by itself.
    if (rootObject()) QQmlProperty::write(rootObject(), QStringLiteral("fontSelectorVisible"), true);
}

void StyleView::toggleFontSelectorVisibility() {
    m_FontSelectorVisible = !m_FontSelectorVisible;
    emit fontSelectorVisibleChanged(m_FontSelectorVisible);
}

void StyleView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        event->accept();
    }
    Window::keyPressEvent(event);
}

}  // namespace QML
