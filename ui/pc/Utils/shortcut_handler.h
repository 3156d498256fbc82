#pragma once

#include <QObject>

namespace Corlen {
namespace Configuration {
class Config;
}
}  // namespace Corlen

namespace Utils {

// The debug key chords. Least form: no chords are bound yet; completed with
// the debug shortcuts.
class ShortcutHandler : public QObject {
    Q_OBJECT
public:
    ShortcutHandler(const Corlen::Configuration::Config* config, QObject* parent)
        : QObject(parent), m_Config(config) {}

signals:
    void showXmppDebugConsole();
    void showSessionDebugWindow();

private:
    const Corlen::Configuration::Config* m_Config;
};

}  // namespace Utils
