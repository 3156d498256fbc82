#pragma once

#include <QFont>
#include <QKeySequence>
#include <QList>
#include <QMap>
#include <QPoint>
#include <QPointer>
#include <QQuickWindow>
#include <QSize>
#include <QString>

#include "ui/pc/Utils/help_interface.h"

class QAction;
class QMenu;
class QQmlContext;
class QQmlImageProviderBase;

namespace Utils {
class Functor;
class TextFieldActionsHandler;
}  // namespace Utils

namespace QML {

class QmlHelper;

// The base of every QML window: a view on the shared engine with a context of
// its own whose context object is the window (so QML sees the window's
// properties by name), its QML helper and the style, key shortcuts run by
// functors, pop-up menus that close when the window moves or loses focus, a
// dock-menu entry while shown, always-on-top and full-screen switching, and
// close handling through handleClose(), after which the window deletes
// itself.
class Window : public Utils::QmlHelpInterface {
    Q_OBJECT
    Q_PROPERTY(bool alwaysOnTop READ isAlwaysOnTop WRITE setAlwaysOnTop NOTIFY alwaysOnTopChanged)
    Q_PROPERTY(bool isFullscreen READ isFullScreen NOTIFY isFullscreenChanged)
    Q_PROPERTY(QString languageChangeProperty READ getLanguageChangeProperty NOTIFY languageChanged)
    Q_PROPERTY(QObject* rootWindow READ getRootWindow CONSTANT)
    Q_PROPERTY(QObject* rootView READ getRootView CONSTANT)
    Q_PROPERTY(QObject* rootObject READ rootObject CONSTANT)
    Q_PROPERTY(QObject* vorqStyle READ getVorqStyle CONSTANT)
    Q_PROPERTY(QObject* qmlHelper READ getQmlHelper CONSTANT)
    Q_PROPERTY(QObject* textFieldActionsHandler READ getTextFieldActionsHandler CONSTANT)
    Q_PROPERTY(bool altPressed READ getAltPressed WRITE setAltPressed NOTIFY altPressedChanged)
    Q_PROPERTY(QString windowTitle2 READ getTitle WRITE setTitle NOTIFY windowTitle2Changed)
public:
    Window(bool alwaysOnTop, bool keepDockMenuEntry, bool applicationShortcuts,
           QWindow* parent = nullptr);
    ~Window() override;

    // Loads and installs the window's QML; with resizeToContent the window
    // takes the root item's size within the component's limits.
    bool loadQML(const QString& path, bool resizeToContent = false);
    // On the window's own context, never on the engine's shared root one.
    void setContextProperty(const QString& name, QObject* value);
    // Ids are global to the shared engine; the window removes its own ones.
    void addImageProvider(const QString& id, QQmlImageProviderBase* provider);
    // The first functor registered for a sequence stays in force.
    void addShortcut(const QKeySequence& sequence, Utils::Functor* functor);
    // A null handler makes the window create a default one of its own.
    Utils::TextFieldActionsHandler* setTextFieldActionsHandler(Utils::TextFieldActionsHandler* handler);
    Utils::TextFieldActionsHandler* getTextFieldActionsHandler() const { return m_TextFieldHandler; }

    void setFullscreen(bool on);
    bool isFullScreen() const;
    void makeFrameless();
    void setAltPressed(bool pressed);
    bool getAltPressed() const { return m_AltPressed; }
    bool isAlwaysOnTop() const { return m_AlwaysOnTop; }
    QString getLanguageChangeProperty() const { return QString(); }
    QObject* getRootWindow() { return this; }
    QObject* getRootView() { return this; }
    QObject* getQmlHelper() const;
    QObject* getVorqStyle() const;
    // The base show-and-activate steps without virtual dispatch.
    void doShowAndActivate(bool restore);

    Q_INVOKABLE QSize boundSizeToLimit(QSize original, QSize limit);
    Q_INVOKABLE QString elideToFitWithOtherText(QString textToElide, QFont font, int elideMode,
                                                QString otherText, QFont otherFont,
                                                int totalWidth);

    virtual void setTitle(const QString& title);
    virtual QString getTitle() const;

public slots:
    virtual void showAndActivate();
    virtual bool setAlwaysOnTop(bool onTop = true);

public:
    // False keeps the window open (a subclass that hides itself instead).
    virtual bool handleClose();
    virtual QSize componentMinimumSize() const;
    virtual QSize componentMaximumSize() const;

signals:
    void resizableChanged();
    void isFullscreenChanged();
    void sizeChanged();
    void languageChanged();
    void windowTitle2Changed();
    void alwaysOnTopChanged(bool onTop);
    void menuBarFocusOut();
    void altPressedChanged();

protected slots:
    void setMinMaxSizes();
    int calcTextWidth(QString text, QFont font);
    void openMenu(QMenu* menu, QPoint pos = QPoint(0, 0), bool deleteOnClose = true);

private slots:
    void changeFullScreenState();
    void closeCurrentMenu();
    void disconnectMenuClosingSignals();
    void onSceneGraphError(QQuickWindow::SceneGraphError error, QString message);

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* object, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void showAndActivateSteps();
    void updateMenuBarHandler();

    Utils::TextFieldActionsHandler* m_TextFieldHandler = nullptr;
    QPointer<QQmlContext> m_Context;
    QList<QString> m_ImageProviderIds;
    QPointer<QMenu> m_CurrentMenu;
    QmlHelper* m_QmlHelper;
    bool m_AlwaysOnTop;
    QAction* m_DockEntry = nullptr;
    QString m_Title;
    bool m_KeepDockMenuEntry;
    QMap<QKeySequence, QPointer<Utils::Functor>> m_Shortcuts;
    bool m_AltPressed = false;
    QList<QMetaObject::Connection> m_MenuClosing;
};

}  // namespace QML
