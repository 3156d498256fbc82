// The input windows and the level indicator.
#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include "platform/corlen/settings.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/gui_application.h"
#include "tests/ui/pc/support/window_test_support.h"
#include "ui/pc/Widgets/input_widget.h"
#include "ui/pc/Widgets/level_indicator_widget.h"

namespace {

using Widgets::GroupNameInput;
using Widgets::InputWidget;

class InputWidgetTest : public ::testing::Test {
protected:
    void SetUp() override { Corlen::Settings::setPath(Corlen::Settings::User, m_Dir.path()); }
    void TearDown() override {
        PondrelTest::deleteProgramWindows();
    }
    static QLineEdit* edit(QWidget* window) {
        return window->findChild<QLineEdit*>(QStringLiteral("nameEdit"));
    }
    static QPushButton* ok(QWidget* window) {
        return window->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))
            ->button(QDialogButtonBox::Ok);
    }
    static QString message(QWidget* window) {
        return window->findChild<QLabel*>(QStringLiteral("nameLabel"))->text();
    }

    struct Gui {
        Gui() { TestSupport::EnsureGuiApplication(); }
    } m_Gui;
    QTemporaryDir m_Dir;
};

TEST_F(InputWidgetTest, BlanksKeepOkDisabledAndAWordIsAcceptedTrimmed) {
    auto* input = new InputWidget(QStringLiteral("   "), false);
    QSignalSpy accepted(input, SIGNAL(accepted(QString)));
    input->show();
    EXPECT_FALSE(ok(input)->isEnabled());
    EXPECT_EQ(edit(input)->selectedText(), QStringLiteral("   "));
    QTest::keyClick(edit(input), Qt::Key_Return);
    EXPECT_EQ(accepted.count(), 0);

    edit(input)->clear();
    QTest::keyClicks(edit(input), QStringLiteral(" word "));
    EXPECT_TRUE(ok(input)->isEnabled());
    ok(input)->click();
    ASSERT_EQ(accepted.count(), 1);
    EXPECT_EQ(accepted.at(0).at(0).toString(), QStringLiteral("word"));
    EXPECT_FALSE(input->isVisible());
}

TEST_F(InputWidgetTest, AForbiddenOkStaysOffUntilAllowedAgain) {
    auto* input = new InputWidget(QStringLiteral("name"), false);
    QSignalSpy accepted(input, SIGNAL(accepted(QString)));
    input->show();
    EXPECT_TRUE(ok(input)->isEnabled());
    input->setOkEnabled(false);
    EXPECT_FALSE(ok(input)->isEnabled());
    QTest::keyClicks(edit(input), QStringLiteral("x"));
    EXPECT_FALSE(ok(input)->isEnabled());
    QTest::keyClick(edit(input), Qt::Key_Return);
    EXPECT_EQ(accepted.count(), 0);
    EXPECT_TRUE(input->isVisible());
    input->setOkEnabled(true);
    EXPECT_TRUE(ok(input)->isEnabled());
    QTest::keyClick(edit(input), Qt::Key_Return);
    EXPECT_EQ(accepted.count(), 1);
}

TEST_F(InputWidgetTest, CancelClosesWithoutAnswer) {
    auto* input = new InputWidget(QStringLiteral("name"), true);
    EXPECT_TRUE(input->windowFlags().testFlag(Qt::WindowStaysOnTopHint));
    EXPECT_TRUE(input->windowFlags().testFlag(Qt::WindowCloseButtonHint));
    EXPECT_FALSE(input->windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    QSignalSpy accepted(input, SIGNAL(accepted(QString)));
    input->show();
    input->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    EXPECT_FALSE(input->isVisible());
    EXPECT_EQ(accepted.count(), 0);
}

TEST_F(InputWidgetTest, ShorteningTheMaximumKeepsTheSelection) {
    auto* input = new InputWidget(QStringLiteral("abcdef"), false);
    edit(input)->setSelection(1, 2);
    input->setMaxLength(4);
    EXPECT_EQ(edit(input)->maxLength(), 4);
    EXPECT_EQ(edit(input)->selectionStart(), 1);
    EXPECT_EQ(edit(input)->selectedText(), QStringLiteral("bc"));
}

TEST_F(InputWidgetTest, AGroupNameInputAddsForANullNameAndEditsOtherwise) {
    const struct {
        QString name;
        QString title;
        QString message;
    } cases[] = {
        {QString(), QStringLiteral("Add Group"), QStringLiteral("Enter a group name")},
        {QLatin1String(""), QStringLiteral("Edit Group"), QStringLiteral("Edit group name")},
        {QStringLiteral("Friends"), QStringLiteral("Edit Group"), QStringLiteral("Edit group name")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        auto* input = new GroupNameInput(c.name, false);
        EXPECT_EQ(input->windowTitle(), c.title);
        EXPECT_EQ(message(input), c.message);
        EXPECT_EQ(edit(input)->maxLength(), 256);
        EXPECT_EQ(input->getHelpContext(), QStringLiteral("addGroup"));
        EXPECT_TRUE(input->findChildren<QAction*>().isEmpty());
    }
}

TEST_F(InputWidgetTest, AGroupNameCannotGrowPastTheLimit) {
    auto* input = new GroupNameInput(QString(), false);
    input->show();
    edit(input)->setText(QString(256, QLatin1Char('g')));
    QTest::keyClicks(edit(input), QStringLiteral("xyz"));
    EXPECT_EQ(edit(input)->text().size(), 256);
}

class LevelIndicatorTest : public ::testing::Test {
protected:
    LevelIndicatorTest() {
        TestSupport::EnsureGuiApplication();
        m_Indicator = std::make_unique<Widgets::LevelIndicatorWidget>();
        m_Indicator->resize(100, 10);
    }
    struct Bands {
        int green, yellow, red;
    };
    Bands bands() const {
        return {m_Indicator->greenWidth(), m_Indicator->yellowWidth(), m_Indicator->redWidth()};
    }
    std::unique_ptr<Widgets::LevelIndicatorWidget> m_Indicator;
};

TEST_F(LevelIndicatorTest, TheBandsAreTruncatedShares) {
    const struct {
        double level;
        Bands expected;
    } cases[] = {
        {0.0, {0, 0, 0}},   {0.5, {50, 0, 0}},  {0.7, {70, 0, 0}},
        {0.8, {70, 10, 0}}, {0.9, {70, 20, 0}}, {1.0, {70, 20, 9}},
        {1.5, {70, 20, 60}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        m_Indicator->onSignalLevelNormChanged(c.level);
        EXPECT_EQ(bands().green, c.expected.green);
        EXPECT_EQ(bands().yellow, c.expected.yellow);
        EXPECT_EQ(bands().red, c.expected.red);
    }
}

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
public:
    int paints = 0;
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints;
        return false;
    }
};

TEST_F(LevelIndicatorTest, AnAbsoluteLevelWaitsForAUsableLimit) {
    m_Indicator->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(m_Indicator.get()));
    PaintCounter counter;
    m_Indicator->installEventFilter(&counter);
    TestSupport::spinFor(30);
    counter.paints = 0;

    m_Indicator->setAbsLimit(0);
    m_Indicator->onSignalLevelAbsChanged(40);
    TestSupport::spinFor(50);
    EXPECT_EQ(counter.paints, 0);
    EXPECT_EQ(bands().green, 0);

    m_Indicator->onSignalLimitAbsChanged(50);
    EXPECT_EQ(bands().green, 70);
    EXPECT_EQ(bands().yellow, 10);
    EXPECT_TRUE(TestSupport::spinUntil([&] { return counter.paints > 0; }));

    m_Indicator->onSignalLimitAbsChanged(-1);
    m_Indicator->onSignalLevelAbsChanged(10);
    EXPECT_EQ(bands().green, 70);
    m_Indicator->setAbsLimit(100);
    EXPECT_EQ(bands().green, 10);
}

TEST_F(LevelIndicatorTest, EachBandIsBarsOfThreePixelsWithTwoPixelGaps) {
    m_Indicator->onSignalLevelNormChanged(1.0);
    QImage image(100, 10, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    m_Indicator->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    const auto colourAt = [&image](int x) { return image.pixelColor(x, 5); };
    const struct {
        int start, width;
        QColor colour;
    } sections[] = {{0, 70, QColor(Qt::darkGreen)}, {70, 20, QColor(Qt::yellow)},
                    {90, 9, QColor(Qt::red)}};
    for (const auto& section : sections) {
        SCOPED_TRACE(section.colour.name().toStdString());
        for (int x = section.start; x < section.start + section.width && x < 100; ++x) {
            SCOPED_TRACE(x);
            const bool bar = (x - section.start) % 5 < 3;
            if (bar)
                EXPECT_EQ(colourAt(x), section.colour);
            else
                EXPECT_EQ(colourAt(x).alpha(), 0);
        }
    }
    // The bars run the full height.
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::darkGreen));
    EXPECT_EQ(image.pixelColor(0, 9), QColor(Qt::darkGreen));
}

}  // namespace
