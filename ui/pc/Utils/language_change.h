#pragma once

#include <QList>
#include <QObject>

class QEvent;

namespace Utils {

// Tells plain objects that the user interface language changed, which Qt
// tells only to widgets. A subscriber receives the language-change event in
// its own event() and re-translates its texts there; event filters never see
// it. One instance for the process, created by the first Subscribe().
class QObjectLanguageChange : public QObject {
    Q_OBJECT
public:
    static void Subscribe(QObject* object);
    // Deletes the instance; a later Subscribe() starts a new, empty one.
    static void Destroy();

private slots:
    void objectDestroyed(QObject* object);

private:
    class PocketWidget;

    QObjectLanguageChange();
    ~QObjectLanguageChange() override;

    // Hands the very event to each object subscribed when the delivery began.
    void deliver(QEvent* event);

    static QObjectLanguageChange* m_Instance;
    QList<QObject*> m_Objects;
    PocketWidget* m_Widget;
};

}  // namespace Utils
