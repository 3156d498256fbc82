#pragma once

#include <QUrl>

#include "ui/pc/libqml/window/qml_window.h"

namespace QML {

// A developer's window over the style object: every named colour with a
// swatch and an editable value, an optional font row, and buttons that
// randomise, invert, reset, import or export the table. At most one exists.
class StyleView : public Window {
    Q_OBJECT
    Q_PROPERTY(bool fontSelectorVisible READ isFontSelectorVisible NOTIFY fontSelectorVisibleChanged)
public:
    explicit StyleView(QWindow* parent = nullptr);
    ~StyleView() override;

    // The open style view, or null.
    static StyleView* instance() { return self; }

    bool activate();
    bool isFontSelectorVisible() const { return m_FontSelectorVisible; }
    QSize componentMinimumSize() const override;

signals:
    void importCsv(QUrl filename);
    void exportCsv(QUrl filename, bool exportFont);
    void fontSelectorVisibleChanged(bool visible);

public slots:
    void onFontFamilyChanged();
    void toggleFontSelectorVisibility();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    static StyleView* self;
    bool m_FontSelectorVisible;
};

}  // namespace QML
