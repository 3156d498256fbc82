#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTranslator>
#include <gtest/gtest.h>

#include "platform/corlen/settings.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"
#include "tests/ui/pc/support/message_box_answerer.h"
#include "ui/pc/Dialogs/message_window.h"

namespace {

using Dialogs::MessageWindow;
using PondrelTest::MessageBoxAnswerer;
using Button = QDialogButtonBox::StandardButton;

class MessageWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        Corlen::Settings::setPath(Corlen::Settings::User, m_Dir.path());
    }
    void TearDown() override {
        for (QWidget* widget : QApplication::topLevelWidgets()) delete widget;
        EXPECT_TRUE(m_Answerer.allGone());
    }

    static MessageWindow* makeBox(QDialogButtonBox::StandardButtons buttons, bool neverAsk = false,
                                  bool modal = false) {
        return new MessageWindow(nullptr, QStringLiteral("Title"), QStringLiteral("Text"), true,
                                 QStyle::SP_MessageBoxQuestion, buttons, false, neverAsk, modal);
    }

    struct Gui {
        Gui() { TestSupport::EnsureGuiApplication(); }
    } m_Gui;
    QTemporaryDir m_Dir;
    MessageBoxAnswerer m_Answerer;
};

struct QuestionCase {
    const char* name;
    MessageBoxAnswerer::Answer answer;
    bool modal;
    int result;
    Button clicked;
    int rejections;
};

TEST_F(MessageWindowTest, YesNoQuestionReportsTheAnswerAndTheButton) {
    const QuestionCase cases[] = {
        {"yes", MessageBoxAnswerer::press(QDialogButtonBox::Yes), false, 1, QDialogButtonBox::Yes, 0},
        {"no", MessageBoxAnswerer::press(QDialogButtonBox::No), false, 0, QDialogButtonBox::No, 1},
        {"modal close", MessageBoxAnswerer::closeIt(), true, 0, QDialogButtonBox::No, 0},
        {"close", MessageBoxAnswerer::closeIt(), false, 0, QDialogButtonBox::NoButton, 1},
    };
    for (const QuestionCase& c : cases) {
        SCOPED_TRACE(c.name);
        m_Answerer.script({c.answer});
        Button clicked = QDialogButtonBox::Help;
        const int result = MessageWindow::synch_question(
            QStringLiteral("Q"), QStringLiteral("Sure?"), c.modal, false,
            QDialogButtonBox::Yes | QDialogButtonBox::No, &clicked, QDialogButtonBox::No);
        EXPECT_EQ(result, c.result);
        EXPECT_EQ(clicked, c.clicked);
        EXPECT_EQ(m_Answerer.last().rejected, c.rejections);
        EXPECT_EQ(m_Answerer.last().closed, 1);
        EXPECT_EQ(m_Answerer.last().modal, c.modal);
        // The box deletes itself once closed, and its answer with it: the
        // next case's box starts unanswered.
        EXPECT_TRUE(TestSupport::spinUntil([&] { return m_Answerer.allGone(); }));
    }
}

TEST_F(MessageWindowTest, TimedInformationEndsWithOkOrByItself) {
    m_Answerer.script({MessageBoxAnswerer::press(QDialogButtonBox::Ok)});
    EXPECT_EQ(MessageWindow::information(QStringLiteral("I"), QStringLiteral("T"), 5000, false), 1);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return m_Answerer.allGone(); }));

    m_Answerer.script({MessageBoxAnswerer::leaveOpen()});
    EXPECT_EQ(MessageWindow::information(QStringLiteral("I"), QStringLiteral("T"), 30, false), 0);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return m_Answerer.allGone(); }));
    EXPECT_EQ(m_Answerer.count(), 2);
}

TEST_F(MessageWindowTest, DelayedInformationAppearsAfterTheCallReturns) {
    MessageWindow* box =
        MessageWindow::asynch_information(QStringLiteral("I"), QStringLiteral("T"), false, 0);
    EXPECT_FALSE(box->isVisible());
    EXPECT_TRUE(TestSupport::spinUntil([&] { return box->isVisible(); }));
}

TEST_F(MessageWindowTest, AnswersCarryTheNeverAskAgainState) {
    MessageWindow* box = makeBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, true);
    QSignalSpy accepted(box, SIGNAL(messageAccepted(bool)));
    QSignalSpy both(box, SIGNAL(accepted(bool, bool)));
    QSignalSpy rejected(box, SIGNAL(messageRejected(bool)));
    box->show();
    auto* check = box->findChild<QCheckBox*>(QStringLiteral("newerAskAgain"));
    ASSERT_NE(check, nullptr);
    EXPECT_TRUE(check->isVisible());
    EXPECT_FALSE(check->isChecked());
    check->setChecked(true);
    box->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    ASSERT_EQ(accepted.count(), 1);
    EXPECT_TRUE(accepted.at(0).at(0).toBool());
    ASSERT_EQ(both.count(), 1);
    EXPECT_TRUE(both.at(0).at(0).toBool());
    EXPECT_TRUE(both.at(0).at(1).toBool());
    EXPECT_EQ(rejected.count(), 0);
}

TEST_F(MessageWindowTest, AcceptedFromCodeOrClosedFromCode) {
    MessageWindow* box = makeBox(QDialogButtonBox::Ok);
    QSignalSpy accepted(box, SIGNAL(messageAccepted(bool)));
    QSignalSpy rejected(box, SIGNAL(messageRejected(bool)));
    QSignalSpy closed(box, SIGNAL(closed()));
    box->show();
    box->emitMessageAccepted();
    ASSERT_EQ(accepted.count(), 1);
    EXPECT_FALSE(accepted.at(0).at(0).toBool());
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(rejected.count(), 0);

    MessageWindow* other = makeBox(QDialogButtonBox::Ok);
    QSignalSpy otherRejected(other, SIGNAL(messageRejected(bool)));
    QSignalSpy otherBoth(other, SIGNAL(accepted(bool, bool)));
    other->show();
    QMetaObject::invokeMethod(other, "closeMessage");
    EXPECT_EQ(otherRejected.count(), 1);
    ASSERT_EQ(otherBoth.count(), 1);
    EXPECT_FALSE(otherBoth.at(0).at(0).toBool());
    // A second close reports nothing more.
    other->close();
    EXPECT_EQ(otherRejected.count(), 1);
}

class GermanButtons : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char*, int) const override {
        if (qstrcmp(context, "Dialogs::MessageWindow") != 0) return QString();
        if (qstrcmp(source, "Never ask again") == 0) return QStringLiteral("Nie wieder fragen");
        if (qstrcmp(source, "No") == 0) return QStringLiteral("Nein");
        return QString();
    }
    bool isEmpty() const override { return false; }
};

TEST_F(MessageWindowTest, LanguageChangeRetranslatesCheckBoxAndButtons) {
    MessageWindow* box = makeBox(QDialogButtonBox::Yes | QDialogButtonBox::No, true);
    auto* check = box->findChild<QCheckBox*>(QStringLiteral("newerAskAgain"));
    EXPECT_EQ(check->text(), QStringLiteral("Never ask again"));
    EXPECT_EQ(box->findChild<QPushButton*>(QStringLiteral("noButton"))->text(),
              QStringLiteral("No"));
    GermanButtons german;
    QCoreApplication::installTranslator(&german);
    EXPECT_TRUE(TestSupport::spinUntil(
        [&] { return check->text() == QStringLiteral("Nie wieder fragen"); }));
    EXPECT_TRUE(TestSupport::spinUntil([&] {
        return box->findChild<QPushButton*>(QStringLiteral("noButton"))->text() ==
               QStringLiteral("Nein");
    }));
    QCoreApplication::removeTranslator(&german);
}

TEST_F(MessageWindowTest, NamesNoAndCancelButtonsAndKeepsItsWidthInBounds) {
    MessageWindow* box = makeBox(QDialogButtonBox::Yes | QDialogButtonBox::No);
    EXPECT_NE(box->findChild<QPushButton*>(QStringLiteral("noButton")), nullptr);
    MessageWindow* cancel = makeBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_NE(cancel->findChild<QPushButton*>(QStringLiteral("cancelButton")), nullptr);
    QPushButton* added = cancel->addButton(QStringLiteral("Later"), QDialogButtonBox::ActionRole, false);
    EXPECT_TRUE(added->objectName().isEmpty());
    EXPECT_FALSE(cancel->setDefaultButton(QDialogButtonBox::Save));
    EXPECT_TRUE(cancel->setDefaultButton(QDialogButtonBox::Ok));

    auto* dialog = box->findChild<QDialog*>(QStringLiteral("messageWindowDialog"));
    ASSERT_NE(dialog, nullptr);
    box->setText(QString(2000, QLatin1Char('x')));
    box->show();
    EXPECT_LE(dialog->width(), 500);
    EXPECT_GE(dialog->width(), 350);
}

TEST_F(MessageWindowTest, ModalCloseRecordsTheEscapeButtonWithoutRejecting) {
    m_Answerer.script({MessageBoxAnswerer::closeIt()});
    Button clicked = QDialogButtonBox::NoButton;
    EXPECT_EQ(MessageWindow::synch_information(QStringLiteral("I"), QStringLiteral("T"), false,
                                               QDialogButtonBox::Ok | QDialogButtonBox::Close,
                                               &clicked, false, true),
              0);
    EXPECT_EQ(clicked, QDialogButtonBox::Ok);
    EXPECT_EQ(m_Answerer.last().rejected, 0);
}

}  // namespace
