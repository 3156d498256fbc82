#pragma once

#include <QQuickView>
#include <QString>
#include <QWidget>

namespace Utils {

// Lets a window name the help page that belongs to it.
class HelpInterface {
public:
    virtual QString getHelpContext() const;
    virtual ~HelpInterface();

    // Opens the help page for context in the browser; nothing when the
    // client has no help address.
    void openHelpLink(const QString& context) const;
    // The "settings/language/active" application setting, empty when unset.
    QString getActiveLanguage() const;
};

// The base of the widget windows.
class WidgetHelpInterface : public QWidget, public HelpInterface {
    Q_OBJECT
public:
    explicit WidgetHelpInterface(QWidget* parent = nullptr);
};

// The base of the QML windows: a view on the shared engine.
class QmlHelpInterface : public QQuickView, public HelpInterface {
    Q_OBJECT
public:
    explicit QmlHelpInterface(QWindow* parent = nullptr);
};

}  // namespace Utils
