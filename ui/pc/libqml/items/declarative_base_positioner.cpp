#include "ui/pc/libqml/items/declarative_base_positioner.h"

#include <QList>
#include <QPair>

#include <cmath>

DeclarativeBasePositioner::DeclarativeBasePositioner(PositionerType, QQuickItem* parent)
    : QQuickItem(parent) {}

DeclarativeBasePositioner::~DeclarativeBasePositioner() {
    for (const PositionedItem& record : qAsConst(m_Items))
        if (record.item) unwatch(record.item);
}

void DeclarativeBasePositioner::setSpacing(int spacing) {
    if (spacing == m_Spacing) return;
    m_Spacing = spacing;
    prePositioning();
    emit spacingChanged();
}

void DeclarativeBasePositioner::watch(QQuickItem* child) {
    connect(child, &QQuickItem::widthChanged, this,
            &DeclarativeBasePositioner::graphicsWidgetGeometryChanged);
    connect(child, &QQuickItem::heightChanged, this,
            &DeclarativeBasePositioner::graphicsWidgetGeometryChanged);
    connect(child, &QQuickItem::opacityChanged, this,
            &DeclarativeBasePositioner::graphicsWidgetGeometryChanged);
    connect(child, &QQuickItem::visibleChanged, this,
            &DeclarativeBasePositioner::graphicsWidgetGeometryChanged);
}

void DeclarativeBasePositioner::unwatch(QQuickItem* child) {
    disconnect(child, &QQuickItem::widthChanged, this,
               &DeclarativeBasePositioner::graphicsWidgetGeometryChanged);
    disconnect(child, &QQuickItem::heightChanged, this,
               &DeclarativeBasePositioner::graphicsWidgetGeometryChanged);
    disconnect(child, &QQuickItem::opacityChanged, this,
               &DeclarativeBasePositioner::graphicsWidgetGeometryChanged);
    disconnect(child, &QQuickItem::visibleChanged, this,
               &DeclarativeBasePositioner::graphicsWidgetGeometryChanged);
}

void DeclarativeBasePositioner::graphicsWidgetGeometryChanged() {
    prePositioning();
}

void DeclarativeBasePositioner::reserveFor(int count) {
    const int rounded = (count + 7) / 8 * 8;
    if (rounded > m_Items.capacity()) m_Items.reserve(rounded);
}

void DeclarativeBasePositioner::componentComplete() {
    QQuickItem::componentComplete();
    reserveFor(childItems().size());
    prePositioning();
}

int DeclarativeBasePositioner::indexOf(const QVector<PositionedItem>& items,
                                       const QQuickItem* child) const {
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i).item == child) return i;
    return -1;
}

bool DeclarativeBasePositioner::takesNoPlace(const QQuickItem* child) {
    const QRectF bounds = child->boundingRect();
    return child->opacity() <= 0.0 || bounds.width() == 0 || bounds.height() == 0;
}

void DeclarativeBasePositioner::prePositioning() {
    if (!isComponentComplete()) return;
    const QList<QQuickItem*> children = childItems();
    const QVector<PositionedItem> old = std::move(m_Items);
    m_Items = QVector<PositionedItem>();
    reserveFor(children.size());
    for (QQuickItem* child : children) {
        if (!child) continue;
        const int known = indexOf(old, child);
        if (known >= 0) {
            PositionedItem record = old.at(known);
            if (takesNoPlace(child)) {
                record.isVisible = false;
            } else if (record.isVisible) {
                record.isNew = false;
            } else {
                record.isVisible = true;
                record.isNew = true;
            }
            m_Items.append(record);
        } else {
            watch(child);
            PositionedItem record;
            record.item = child;
            record.isVisible = !takesNoPlace(child);
            m_Items.append(record);
        }
    }
    QSizeF contentSize(-1, -1);
    doPositioning(&contentSize);
    setImplicitHeight(contentSize.height());
    setImplicitWidth(contentSize.width());
}

void DeclarativeBasePositioner::itemChange(ItemChange change, const ItemChangeData& data) {
    if (change == ItemChildRemovedChange) {
        const int index = indexOf(m_Items, data.item);
        if (index >= 0) {
            unwatch(data.item);
            m_Items.remove(index);
            prePositioning();
        }
    } else if (change == ItemChildAddedChange) {
        prePositioning();
    }
    QQuickItem::itemChange(change, data);
}

CenteredFlow::CenteredFlow(QQuickItem* parent) : DeclarativeBasePositioner(Both, parent) {
    connect(this, &QQuickItem::widthChanged, this, &CenteredFlow::graphicsWidgetGeometryChanged);
    connect(this, &QQuickItem::heightChanged, this, &CenteredFlow::graphicsWidgetGeometryChanged);
}

void CenteredFlow::doPositioning(QSizeF* contentSize) {
    const QVector<PositionedItem>& items = positionedItems();
    QList<QPair<int, int>> row;  // record index, horizontal offset
    int v = 0;
    int h = 0;
    int m = 0;
    const auto closeRow = [&] {
        // h still holds the trailing spacing, which the shift takes back.
        const int shift = static_cast<int>((spacing() + width() - h) * 0.5);
        while (!row.isEmpty()) {
            const QPair<int, int> entry = row.takeFirst();
            const int x = entry.second + shift;
            items.at(entry.first).item->setX(x < 0 ? 0 : x);
        }
    };
    for (int i = 0; i < items.size(); ++i) {
        const PositionedItem& record = items.at(i);
        if (!record.item || !record.isVisible) continue;
        QQuickItem* child = record.item;
        if (widthValid() && h != 0 && h + child->width() > width()) {
            closeRow();
            v += m + spacing();
            m = 0;
            h = 0;
        }
        row.append(qMakePair(i, h));
        if (child->y() != v) child->setY(v);
        contentSize->setHeight(qMax(contentSize->height(), v + child->height()));
        m = qMax(m, static_cast<int>(std::ceil(child->height())));
        h = static_cast<int>(h + child->width()) + spacing();
    }
    closeRow();
    contentSize->setWidth(width());
}
