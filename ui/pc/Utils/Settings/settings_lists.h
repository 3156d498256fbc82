#pragma once

#include <QList>
#include <QQmlListProperty>

namespace Utils {
namespace Settings {

// A QML list over one of the preferences' live lists: its count and elements
// are read at each access, an index out of range gives null.
template <typename T>
QQmlListProperty<T> readOnlyListProperty(QObject* owner, QList<T*>* list) {
    return QQmlListProperty<T>(
        owner, list,
        [](QQmlListProperty<T>* property) {
            return static_cast<QList<T*>*>(property->data)->size();
        },
        [](QQmlListProperty<T>* property, int index) -> T* {
            auto* items = static_cast<QList<T*>*>(property->data);
            return index >= 0 && index < items->size() ? items->at(index) : nullptr;
        });
}

// Takes an object that is being destroyed out of the list; only its address
// is compared, since the object is past its own destructor.
template <typename T>
void removeDestroyed(QList<T*>& list, QObject* object) {
    for (int i = 0; i < list.size(); ++i) {
        if (static_cast<QObject*>(list.at(i)) == object) {
            list.removeAt(i);
            return;
        }
    }
}

}  // namespace Settings
}  // namespace Utils
