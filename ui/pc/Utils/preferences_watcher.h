#pragma once

#include <QObject>

namespace Preferences {

// One preferencesChanged() per burst of settings changes: every change made
// in one turn of the event loop is announced once, on a later turn.
class Watcher : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // A new watcher of the core's settings store, owned by parent.
    static Watcher* Instance(QObject* parent);

signals:
    void preferencesChanged();
    void dynamicProfileEnabled();

public slots:
    virtual void changed() = 0;
    virtual void qualityDetectionEnabled() = 0;
};

class WatcherImpl : public Watcher {
    Q_OBJECT
public:
    using Watcher::Watcher;

signals:
    void scheduleChanged();

public slots:
    void changed() override;
    void qualityDetectionEnabled() override;

private slots:
    void scheduledChange();

private:
    bool m_ChangePending = false;
};

}  // namespace Preferences
