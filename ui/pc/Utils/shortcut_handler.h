#pragma once

#include <QKeySequence>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>

namespace Corlen {
namespace Configuration {
class Config;
}
}  // namespace Corlen

namespace Utils {

// The debug key chords, watched on every key press of the application
// wherever the focus is. A chord is the modifiers plus the sum of the codes of
// the letters and digits held together, so two held keys can reach a code no
// single key has. No event is ever taken away from its receiver.
class ShortcutHandler : public QObject {
    Q_OBJECT
public:
    // Reads the configuration once.
    ShortcutHandler(const Corlen::Configuration::Config* config, QObject* parent);
    ~ShortcutHandler() override;

    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void showXmppDebugConsole();
    void showSessionDebugWindow();

public slots:
    // Opens the style view, or activates and shows the open one.
    void showStyleView();

private:
    QMap<QKeySequence, QString> m_Chords;
    QSet<int> m_HeldKeys;
};

}  // namespace Utils
