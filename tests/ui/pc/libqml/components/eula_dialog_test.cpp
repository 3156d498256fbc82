// The end-user agreement offscreen: the two presses of "I Agree", the Cancel
// confirmation, the title-bar close and the one instance.
#include <QCoreApplication>
#include <QPointer>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTest>
#include <QTranslator>
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/event_loop_runner.h"
#include "tests/ui/pc/support/program_qml.h"
#include "tests/ui/pc/support/quick_items.h"
#include "ui/pc/libqml/components/eula_dialog.h"

namespace {

using PondrelTest::findItem;

class EulaDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        qputenv("QT_QUICK_BACKEND", "software");
        m_Program = std::make_unique<PondrelTest::ProgramQml>();
        QCoreApplication::setApplicationName(QStringLiteral("Pondrel"));
        // The shipped agreement, so that there is something to scroll.
        ASSERT_TRUE(m_Agreement.load(QStringLiteral("ui_custom_en"), QStringLiteral(":/translations")));
        QCoreApplication::installTranslator(&m_Agreement);
    }
    void TearDown() override {
        delete QML::EulaDialog::existingInstance();
        QCoreApplication::removeTranslator(&m_Agreement);
    }
    QML::EulaDialog* shown() {
        QML::EulaDialog* eula = QML::EulaDialog::GetInstance();
        eula->show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(eula));
        return eula;
    }
    static void click(QML::EulaDialog* eula, const char* name) {
        QQuickItem* item = findItem(eula->rootObject(), name);
        ASSERT_TRUE(item) << name;
        QTest::mouseClick(eula, Qt::LeftButton, Qt::NoModifier,
                          item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    }
    static QQuickItem* popup(QML::EulaDialog* eula) { return findItem(eula->rootObject(), "popup2Buttons"); }
    static bool popupOpen(QML::EulaDialog* eula) {
        return TestSupport::spinUntil([eula] { return popup(eula)->width() == 381 && popup(eula)->height() == 161; });
    }
    static bool deletedSoon(const QPointer<QML::EulaDialog>& eula) {
        return TestSupport::spinUntil([&eula] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return eula.isNull();
        });
    }

    std::unique_ptr<PondrelTest::ProgramQml> m_Program;
    QTranslator m_Agreement;
};

TEST_F(EulaDialogTest, FirstAgreeOnlyScrollsToTheEndTheSecondAccepts) {
    QPointer<QML::EulaDialog> eula = shown();
    EXPECT_EQ(eula->title(), QStringLiteral("End User License Agreement"));
    EXPECT_EQ(eula->minimumSize(), QSize(625, 450));
    QSignalSpy answer(eula.data(), &QML::EulaDialog::licenceAccepted);
    QObject* flickable = findItem(eula->rootObject(), "eulaText")->property("flickableItem").value<QObject*>();
    ASSERT_TRUE(flickable);
    const qreal end = flickable->property("contentHeight").toReal() - flickable->property("height").toReal();
    ASSERT_GT(end, 0);
    EXPECT_EQ(flickable->property("contentY").toReal(), 0);

    click(eula, "agreeButton");
    EXPECT_EQ(flickable->property("contentY").toReal(), end);
    EXPECT_EQ(answer.count(), 0);
    EXPECT_TRUE(eula->isVisible());

    click(eula, "agreeButton");
    ASSERT_EQ(answer.count(), 1);
    EXPECT_TRUE(answer.at(0).at(0).toBool());
    EXPECT_TRUE(deletedSoon(eula));
    EXPECT_FALSE(QML::EulaDialog::existingInstance());
}

TEST_F(EulaDialogTest, CancelAsksAndOnlyYesGivesUp) {
    QPointer<QML::EulaDialog> eula = shown();
    QSignalSpy answer(eula.data(), &QML::EulaDialog::licenceAccepted);
    click(eula, "cancelButton");
    ASSERT_TRUE(popupOpen(eula));
    EXPECT_TRUE(findItem(eula->rootObject(), "shadowingActivity")->isVisible());
    EXPECT_EQ(findItem(eula->rootObject(), "popupMessage")->property("text").toString(),
              QStringLiteral("Are you sure you want to quit Pondrel Setup?"));
    click(eula, "popupRightButton");  // "No"
    ASSERT_TRUE(TestSupport::spinUntil([&] { return popup(eula)->width() == 0; }));
    EXPECT_FALSE(findItem(eula->rootObject(), "shadowingActivity")->isVisible());
    EXPECT_EQ(popup(eula)->property("leftText").toString(), QStringLiteral("Ok"));
    EXPECT_EQ(popup(eula)->property("rightText").toString(), QStringLiteral("Cancel"));
    EXPECT_EQ(answer.count(), 0);
    EXPECT_TRUE(eula->isVisible());

    click(eula, "cancelButton");
    ASSERT_TRUE(popupOpen(eula));
    EXPECT_EQ(popup(eula)->property("leftText").toString(), QStringLiteral("Yes"));
    click(eula, "popupLeftButton");  // "Yes"
    ASSERT_EQ(answer.count(), 1);
    EXPECT_FALSE(answer.at(0).at(0).toBool());
    EXPECT_TRUE(deletedSoon(eula));
}

TEST_F(EulaDialogTest, TitleBarCloseDeclinesEvenAfterOnePressOfAgree) {
    QPointer<QML::EulaDialog> eula = shown();
    QSignalSpy answer(eula.data(), &QML::EulaDialog::licenceAccepted);
    click(eula, "agreeButton");
    eula->close();
    ASSERT_EQ(answer.count(), 1);
    EXPECT_FALSE(answer.at(0).at(0).toBool());
    EXPECT_TRUE(deletedSoon(eula));
}

TEST_F(EulaDialogTest, OneInstanceUntilDeleted) {
    QML::EulaDialog* first = QML::EulaDialog::GetInstance();
    EXPECT_EQ(QML::EulaDialog::GetInstance(), first);
    delete first;
    EXPECT_FALSE(QML::EulaDialog::existingInstance());
    QML::EulaDialog* second = QML::EulaDialog::GetInstance();
    EXPECT_TRUE(second);
    EXPECT_EQ(QML::EulaDialog::existingInstance(), second);
}

TEST_F(EulaDialogTest, ConfirmationMessageShrinksWithItsLength) {
    QML::EulaDialog* eula = QML::EulaDialog::GetInstance();
    const struct {
        int length;
        int size;
    } cases[] = {{0, 15}, {60, 15}, {61, 14}, {100, 14}, {101, 13}, {150, 13}, {151, 11}, {200, 11}, {201, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.length);
        QVariant size;
        ASSERT_TRUE(QMetaObject::invokeMethod(popup(eula), "messageSize", Q_RETURN_ARG(QVariant, size),
                                              Q_ARG(QVariant, QString(c.length, QLatin1Char('x')))));
        EXPECT_EQ(size.toInt(), c.size);
    }
}

}  // namespace
