#pragma once

#include <QObject>

namespace Preferences {

// One preferencesChanged() per burst of settings changes. Least form;
// completed with the preferences helpers.
class Watcher : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

signals:
    void preferencesChanged();
};

}  // namespace Preferences
