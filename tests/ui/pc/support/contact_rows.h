#pragma once

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <gtest/gtest.h>

#include "platform/corlen/contact_list/icontact.h"
#include "tests/support/event_loop_runner.h"
#include "tests/ui/pc/support/filled_image.h"
#include "tests/ui/pc/support/quick_items.h"

namespace PondrelTest {

// The visible contact-list row of the contact with that chat address, or null.
inline QQuickItem* contactRowOf(QQuickItem* root, const QString& jid) {
    for (QQuickItem* row : itemsNamed(root, "contactRow")) {
        auto* contact = row->property("contact").value<Corlen::Contacts::IContact*>();
        if (row->isVisible() && contact && contact->getJid() == jid) return row;
    }
    return nullptr;
}

// The titles of the contact list's shown group headers ("Work (1)").
inline QStringList groupTitles(QQuickItem* root) {
    QStringList titles;
    for (QQuickItem* header : itemsNamed(root, "groupHeader"))
        if (header->isVisible()) titles << findItem(header, "groupTitle")->property("text").toString();
    return titles;
}

// The texts of the main window's error banner.
inline QStringList bannerTexts(QQuickItem* root) {
    QStringList texts;
    for (QQuickItem* text : itemsNamed(root, "errorText"))
        if (text->isVisible()) texts << text->property("text").toString();
    return texts;
}

// The row's presence icon is drawn with the colours of that icon file: the
// grab of its place shows the file's mean colour.
inline void expectDrawnPresenceIcon(QQuickWindow* window, QQuickItem* row, const QString& iconFile) {
    QQuickItem* icon = findItem(row, "contactPresenceIcon");
    ASSERT_TRUE(icon);
    ASSERT_TRUE(TestSupport::spinUntil([icon] { return icon->property("status").toInt() == 1; }));
    const QString source = icon->property("source").toString();
    EXPECT_TRUE(source.endsWith(iconFile)) << source.toStdString();
    EXPECT_GT(icon->width(), 0);
    EXPECT_GT(icon->height(), 0);
    QImage file(QStringLiteral(":") + QUrl(source).path());
    ASSERT_FALSE(file.isNull()) << source.toStdString();
    const QColor expected = meanOpaqueColour(file);
    const QRect place = icon->mapRectToScene(QRectF(0, 0, icon->width(), icon->height())).toAlignedRect();
    QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
    window->update();
    EXPECT_TRUE(TestSupport::spinUntil([&swapped] { return swapped.count() > 0; }));
    const QImage drawn = window->grabWindow().copy(place);
    EXPECT_TRUE(showsColour(drawn, expected)) << expected.name().toStdString();
}

}  // namespace PondrelTest
