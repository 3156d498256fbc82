#include "ui/pc/Utils/shortcut_handler.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>

#include "platform/corlen/configuration/config.h"
#include "ui/pc/Utils/Menu/keyboard_shortcuts.h"
#include "ui/pc/libqml/style_view.h"

namespace Utils {

ShortcutHandler::ShortcutHandler(const Corlen::Configuration::Config* config, QObject* parent)
    : QObject(parent) {
    QCoreApplication::instance()->installEventFilter(this);
    if (config && config->getValue(Corlen::Configuration::Config::XmppDebugConsoleEnabled).toBool())
        m_Chords.insert(KeyboardShortcuts::getShortcut(KeyboardShortcuts::sShowXmppDebugConsole),
                        QStringLiteral("showXmppDebugConsole"));
    m_Chords.insert(KeyboardShortcuts::getShortcut(KeyboardShortcuts::sShowSessionDebugWindow),
                    QStringLiteral("showSessionDebugWindow"));
    m_Chords.insert(KeyboardShortcuts::getShortcut(KeyboardShortcuts::sShowStyleView),
                    QStringLiteral("showStyleView"));
}

ShortcutHandler::~ShortcutHandler() = default;

bool ShortcutHandler::eventFilter(QObject* watched, QEvent* event) {
    // A window hands each key on to its focus item (a widget or a Qt Quick
    // item), which the filter sees again: one press is counted at its window.
    if (!watched->isWindowType()) return false;
    if (event->type() == QEvent::KeyRelease) {
        m_HeldKeys.clear();
        return false;
    }
    if (event->type() != QEvent::KeyPress) return false;
    const int key = static_cast<QKeyEvent*>(event)->key();
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9)) m_HeldKeys.insert(key);
    int chord = int(QGuiApplication::keyboardModifiers());
    for (int held : qAsConst(m_HeldKeys)) chord += held;
    const auto found = m_Chords.constFind(QKeySequence(chord));
    if (found != m_Chords.constEnd()) QMetaObject::invokeMethod(this, found->toLatin1().constData(), Qt::AutoConnection);
    return false;
}

void ShortcutHandler::showStyleView() {
    QML::StyleView* view = QML::StyleView::instance();
    if (!view) view = new QML::StyleView(nullptr);
    view->activate();
    view->show();
}

}  // namespace Utils
