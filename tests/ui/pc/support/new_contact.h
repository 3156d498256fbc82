#pragma once

#include <QGuiApplication>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QTest>
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/support/event_loop_runner.h"
#include "tests/ui/pc/support/quick_items.h"
#include "tests/ui/pc/support/shown_window.h"
#include "tests/ui/pc/support/typing.h"
#include "tests/ui/pc/support/window_activation.h"
#include "ui/pc/libqml/components/contactcard.h"
#include "ui/pc/libqml/components/mainwindow.h"

namespace PondrelTest {

// The contact card shown, once there is one; or null.
inline QML::ContactCard* waitForShownCard() {
    QML::ContactCard* card = waitForShownWindow<QML::ContactCard>();
    EXPECT_TRUE(card && QTest::qWaitForWindowExposed(card));
    return card;
}

// Contacts > New Contact, with its key in the main window; the card shown,
// or null.
inline QML::ContactCard* openNewContact(QML::MainWindow* main) {
    EXPECT_TRUE(activateWindow(main));
    QTest::keyClick(static_cast<QWindow*>(main), Qt::Key_N, Qt::ControlModifier);
    return waitForShownCard();
}

// The card's shown field rows, top to bottom.
inline QList<QQuickItem*> cardFieldRows(QML::ContactCard* card) {
    QList<QQuickItem*> rows;
    for (QQuickItem* row : itemsNamed(card->contentItem(), "contactCardField"))
        if (row->isVisible()) rows << row;
    std::sort(rows.begin(), rows.end(), [](QQuickItem* a, QQuickItem* b) {
        return a->mapToScene({0, 0}).y() < b->mapToScene({0, 0}).y();
    });
    return rows;
}

inline QString cardFieldLabel(QQuickItem* row) { return findItem(row, "fieldName")->property("text").toString(); }

// Types the text into the card's field of that label.
inline void typeIntoCard(QML::ContactCard* card, const QString& label, const QString& text) {
    for (QQuickItem* row : cardFieldRows(card))
        if (cardFieldLabel(row) == label) {
            ASSERT_TRUE(typeText(card, findItem(row, "fieldText"), text)) << qPrintable(label);
            return;
        }
    FAIL() << "no field " << qPrintable(label);
}

// The fields (label, text) typed into a new contact's card, Add; waits until
// the card is gone.
inline void fillAndAdd(QML::ContactCard* shown, const QList<QPair<QString, QString>>& fields) {
    QPointer<QML::ContactCard> card = shown;
    ASSERT_TRUE(card);
    for (const auto& field : fields) ASSERT_NO_FATAL_FAILURE(typeIntoCard(card, field.first, field.second));
    QQuickItem* add = findItem(card->contentItem(), "addButton");
    ASSERT_TRUE(add && add->isVisible() && add->isEnabled());
    QTest::mouseClick(card.data(), Qt::LeftButton, Qt::NoModifier,
                      add->mapToScene(QPointF(add->width() / 2, add->height() / 2)).toPoint());
    ASSERT_TRUE(TestSupport::spinUntil([&] { return card.isNull() || !card->isVisible(); }));
}

// New Contact, the fields typed, Add.
inline void addThroughNewContact(QML::MainWindow* main, const QList<QPair<QString, QString>>& fields) {
    fillAndAdd(openNewContact(main), fields);
}

}  // namespace PondrelTest
