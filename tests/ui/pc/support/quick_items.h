#pragma once

#include <QList>
#include <QQuickItem>
#include <QString>
#include <QStringList>

namespace PondrelTest {

// Items below `from` by object name, through the visual tree (a Repeater's
// or a view's delegates are not QObject children).
inline void collectItems(QQuickItem* from, const QString& name, QList<QQuickItem*>* found) {
    for (QQuickItem* child : from->childItems()) {
        if (child->objectName() == name) found->append(child);
        collectItems(child, name, found);
    }
}

inline QQuickItem* findItem(QQuickItem* from, const char* name) {
    QList<QQuickItem*> found;
    collectItems(from, QString::fromLatin1(name), &found);
    return found.value(0);
}

// The "text" of the visible items of that name below `from`, in tree order.
inline QStringList visibleTexts(QQuickItem* from, const char* name) {
    QList<QQuickItem*> items;
    collectItems(from, QString::fromLatin1(name), &items);
    QStringList texts;
    for (QQuickItem* item : items)
        if (item->isVisible()) texts << item->property("text").toString();
    return texts;
}

// Every visible text below `from`, mnemonic markers taken out as drawn.
inline void collectShownTexts(QQuickItem* from, QStringList* texts) {
    for (QQuickItem* child : from->childItems()) {
        if (!child->isVisible()) continue;
        QString text = child->property("text").toString();
        if (!text.isEmpty()) texts->append(text.remove(QLatin1Char('&')));
        collectShownTexts(child, texts);
    }
}

// The items of that name below `from`.
inline QList<QQuickItem*> itemsNamed(QQuickItem* from, const char* name) {
    QList<QQuickItem*> found;
    collectItems(from, QString::fromLatin1(name), &found);
    return found;
}

}  // namespace PondrelTest
