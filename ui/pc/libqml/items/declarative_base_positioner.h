#pragma once

#include <QQuickItem>
#include <QVector>

// Keeps track of the children to lay out and runs the layout pass again
// whenever a child's size, opacity or visibility, or the set of children,
// changes. A child with opacity 0 or a zero size takes no place; its own
// `visible` state is not consulted.
class DeclarativeBasePositioner : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(int spacing READ spacing WRITE setSpacing NOTIFY spacingChanged)
public:
    enum PositionerType { None = 0x0, Horizontal = 0x1, Vertical = 0x2, Both = 0x3 };

    DeclarativeBasePositioner(PositionerType type, QQuickItem* parent);
    ~DeclarativeBasePositioner() override;

    int spacing() const { return m_Spacing; }
    void setSpacing(int spacing);

signals:
    void spacingChanged();

protected slots:
    void prePositioning();
    void graphicsWidgetGeometryChanged();

protected:
    struct PositionedItem {
        QQuickItem* item = nullptr;
        // New to the layout, or visible again.
        bool isNew = true;
        bool isVisible = true;
    };

    // Lays the visible records out and fills in the content size.
    virtual void doPositioning(QSizeF* contentSize) = 0;

    void componentComplete() override;
    void itemChange(ItemChange change, const ItemChangeData& data) override;

    const QVector<PositionedItem>& positionedItems() const { return m_Items; }

private:
    void watch(QQuickItem* child);
    void unwatch(QQuickItem* child);
    int indexOf(const QVector<PositionedItem>& items, const QQuickItem* child) const;
    static bool takesNoPlace(const QQuickItem* child);
    // Room for at least count records, in steps of eight.
    void reserveFor(int count);

    QVector<PositionedItem> m_Items;
    int m_Spacing = 0;
};

// A flow whose rows are each centred horizontally; rows wrap at its width
// while that width is valid.
class CenteredFlow : public DeclarativeBasePositioner {
    Q_OBJECT
public:
    explicit CenteredFlow(QQuickItem* parent = nullptr);

    Qt::LayoutDirection effectiveLayoutDirection() const { return Qt::LeftToRight; }

protected:
    void doPositioning(QSizeF* contentSize) override;
};
