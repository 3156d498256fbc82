// The agreement window as it shows on the suite's Xvfb, with the shipped
// agreement; saved to the build's artifacts for a look, not compared.
#include <QCoreApplication>
#include <QDir>
#include <QQuickItem>
#include <QTest>
#include <QTranslator>
#include <gtest/gtest.h>

#include "tests/support/event_loop_runner.h"
#include "tests/support/suite_display.h"
#include "tests/ui/pc/support/program_qml.h"
#include "tests/ui/pc/support/quick_items.h"
#include "ui/pc/libqml/components/eula_dialog.h"

namespace {

using PondrelTest::findItem;

TEST(EulaDialogRenderTest, ShowsTheShippedAgreementWithBothButtonsEnabled) {
    ASSERT_TRUE(TestSupport::UseSuiteDisplayForQuick());
    PondrelTest::ProgramQml program;
    QTranslator agreement;
    ASSERT_TRUE(agreement.load(QStringLiteral("ui_custom_en"), QStringLiteral(":/translations")));
    QCoreApplication::installTranslator(&agreement);
    QML::EulaDialog* eula = QML::EulaDialog::GetInstance();
    eula->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(eula));
    EXPECT_GE(eula->width(), 625);
    EXPECT_GE(eula->height(), 450);

    QQuickItem* root = eula->rootObject();
    const QString text = findItem(root, "eulaText")->property("text").toString();
    EXPECT_NE(text, QStringLiteral("EULA"));
    EXPECT_TRUE(text.startsWith(QStringLiteral("PONDREL END USER LICENSE AGREEMENT"))) << text.left(60).toStdString();
    const struct {
        const char* name;
        const char* label;
    } buttons[] = {{"agreeButton", "I Agree"}, {"cancelButton", "Cancel"}};
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.name);
        QQuickItem* button = findItem(root, b.name);
        ASSERT_TRUE(button);
        EXPECT_EQ(button->property("text").toString(), QString::fromLatin1(b.label));
        EXPECT_TRUE(button->isVisible() && button->isEnabled());
        EXPECT_EQ(button->size(), QSizeF(113, 37));
        EXPECT_TRUE(QRectF(0, 0, eula->width(), eula->height())
                        .contains(button->mapRectToScene(button->boundingRect())));
    }
    // Text is drawn in the agreement's area, which is white without it.
    QQuickItem* area = findItem(root, "eulaText");
    const QRect shown = area->mapRectToScene(QRectF(0, 0, area->width(), 40)).toRect();
    ASSERT_TRUE(TestSupport::spinUntil([&] {
        const QImage grab = eula->grabWindow().copy(shown);
        for (int y = 0; y < grab.height(); ++y)
            for (int x = 0; x < grab.width(); ++x)
                if (qGray(grab.pixel(x, y)) < 128) return true;
        return false;
    }));
    QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
    EXPECT_TRUE(eula->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/agreement.png")));

    // The scroll bar reads the right way round: a darker handle on a light
    // track.
    auto vertical = [root](const char* name) -> QQuickItem* {
        QList<QQuickItem*> found;
        PondrelTest::collectItems(root, QString::fromLatin1(name), &found);
        for (QQuickItem* candidate : found)
            if (candidate->isVisible() && candidate->height() > candidate->width()) return candidate;
        return nullptr;
    };
    QQuickItem* handle = vertical("scrollBarHandle");
    QQuickItem* track = vertical("scrollBarTrack");
    ASSERT_TRUE(handle && track);
    EXPECT_GE(handle->height(), 28);
    const QImage page = eula->grabWindow();
    const QPoint onHandle = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
    const QPoint onTrack = track->mapToScene(QPointF(track->width() / 2, track->height() - 4)).toPoint();
    EXPECT_LT(qGray(page.pixel(onHandle)) + 20, qGray(page.pixel(onTrack)));

    // Cancel dims the whole page, to its very edge.
    QTest::mouseClick(eula, Qt::LeftButton, Qt::NoModifier,
                      findItem(root, "cancelButton")->mapToScene(QPointF(20, 10)).toPoint());
    QQuickItem* question = findItem(root, "popup2Buttons");
    ASSERT_TRUE(TestSupport::spinUntil([&] { return question->property("shown").toBool(); }));
    QQuickItem* shadow = findItem(root, "shadowingActivity");
    EXPECT_EQ(shadow->mapRectToScene(shadow->boundingRect()), QRectF(0, 0, eula->width(), eula->height()));
    ASSERT_TRUE(TestSupport::spinUntil([&] {
        const QImage dimmed = eula->grabWindow();
        for (const QPoint& corner : {QPoint(1, 1), QPoint(dimmed.width() - 2, dimmed.height() - 2),
                                     QPoint(dimmed.width() / 2, 3)})
            if (qGray(dimmed.pixel(corner)) > 100) return false;
        return true;
    }));
    EXPECT_TRUE(eula->grabWindow().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/agreement-cancel.png")));
    delete eula;
    QCoreApplication::removeTranslator(&agreement);
}

}  // namespace
