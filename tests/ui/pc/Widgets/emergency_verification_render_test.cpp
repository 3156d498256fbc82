// The emergency address verification's question and waiting windows on the
// suite's Xvfb, read from the drawn widgets; saved to the build's artifacts
// for a look, never compared.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"
#include "tests/support/peer_process.h"
#include "tests/support/suite_display.h"
#include "ui/pc/Dialogs/message_window.h"
#include "ui/pc/Utils/external_service_verification.h"

namespace {

Dialogs::MessageWindow* shownBox(const QString& title) {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* box = qobject_cast<Dialogs::MessageWindow*>(widget))
            if (box->isVisible() && box->windowTitle() == title) return box;
    return nullptr;
}

// The texts of the box's visible labels and buttons, mnemonics left out.
QStringList drawnTexts(QWidget* box) {
    QStringList texts;
    for (QLabel* label : box->findChildren<QLabel*>())
        if (label->isVisible() && !label->text().isEmpty()) texts << label->text();
    for (QPushButton* button : box->findChildren<QPushButton*>())
        if (button->isVisible() && button->isEnabled()) texts << button->text().remove(QLatin1Char('&'));
    return texts;
}

bool saveArtifact(QWidget* box, const char* name) {
    QDir().mkpath(QStringLiteral(PONDREL_ARTIFACTS_DIR));
    return box->grab().save(QStringLiteral(PONDREL_ARTIFACTS_DIR "/") + QLatin1String(name));
}

TEST(EmergencyVerificationRenderTest, TheQuestionAndTheWaitingWindowShowTheirTextsAndButtons) {
    ASSERT_TRUE(TestSupport::UseSuiteDisplay());
    TestSupport::EnsureGuiApplication();
    Utils::ExternalServiceVerification verification;
    // Nothing answers there: the wait stays open.
    verification.setUrl(QStringLiteral("http://127.0.0.1:%1/session").arg(TestSupport::PeerProcess::freeLoopbackPort()));
    verification.start();

    QPointer<Dialogs::MessageWindow> question = shownBox(QStringLiteral("Address Verification"));
    ASSERT_TRUE(question);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(question));
    const QStringList asked = drawnTexts(question);
    EXPECT_TRUE(asked.contains(QStringLiteral("Do you need to update your address?"))) << asked.join('|').toStdString();
    EXPECT_TRUE(asked.contains(QStringLiteral("Yes"))) << asked.join('|').toStdString();
    EXPECT_TRUE(asked.contains(QStringLiteral("No"))) << asked.join('|').toStdString();
    EXPECT_TRUE(saveArtifact(question, "emergency-question.png"));

    QPushButton* yes = nullptr;
    for (QPushButton* button : question->findChildren<QPushButton*>())
        if (button->text().remove(QLatin1Char('&')) == QLatin1String("Yes")) yes = button;
    ASSERT_TRUE(yes);
    QTest::mouseClick(yes, Qt::LeftButton);
    QPointer<Dialogs::MessageWindow> waiting;
    ASSERT_TRUE(TestSupport::spinUntil([&] { return (waiting = shownBox(QStringLiteral("Waiting..."))) != nullptr; }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(waiting));
    const QStringList shown = drawnTexts(waiting);
    EXPECT_TRUE(shown.contains(QStringLiteral("After your address has been updated you will be able to proceed.")))
        << shown.join('|').toStdString();
    EXPECT_TRUE(shown.contains(QStringLiteral("Cancel"))) << shown.join('|').toStdString();
    EXPECT_TRUE(saveArtifact(waiting, "emergency-waiting.png"));
    delete waiting.data();
}

}  // namespace
