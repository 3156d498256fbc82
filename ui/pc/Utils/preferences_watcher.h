#pragma once

#include <QObject>

namespace Preferences {

// One preferencesChanged() per burst of settings changes. Least form;
// completed with the preferences helpers.
class Watcher : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // A new watcher owned by parent.
    static Watcher* Instance(QObject* parent) { return new Watcher(parent); }

signals:
    void preferencesChanged();
};

}  // namespace Preferences
