#include <QAction>
#include <QMenu>
#include <QStringList>
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/gui_application.h"
#include "tests/support/log_capture.h"
#include "ui/pc/Utils/aggregation_enabler.h"
#include "ui/pc/Utils/aggregation_voter.h"

namespace {

using Utils::AggregationEnabler;
using Utils::AggregationVoter;

// Records the enabler's signals in the order they come.
class SignalLog {
public:
    explicit SignalLog(AggregationEnabler* enabler, const QString& name = QString()) {
        const QString prefix = name.isEmpty() ? QString() : name + QLatin1Char('.');
        QObject::connect(enabler, &AggregationEnabler::enabled, [this, prefix](bool v) {
            m_Entries << prefix + QStringLiteral("enabled(%1)").arg(v);
        });
        QObject::connect(enabler, &AggregationEnabler::disabled, [this, prefix](bool v) {
            m_Entries << prefix + QStringLiteral("disabled(%1)").arg(v);
        });
        QObject::connect(enabler, &AggregationEnabler::visible, [this, prefix](bool v) {
            m_Entries << prefix + QStringLiteral("visible(%1)").arg(v);
        });
        QObject::connect(enabler, &AggregationEnabler::hidden, [this, prefix](bool v) {
            m_Entries << prefix + QStringLiteral("hidden(%1)").arg(v);
        });
    }
    QStringList take() {
        QStringList entries = m_Entries;
        m_Entries.clear();
        return entries;
    }

private:
    QStringList m_Entries;
};

QStringList entries(std::initializer_list<const char*> texts) {
    QStringList list;
    for (const char* text : texts) list << QLatin1String(text);
    return list;
}

class AggregationEnablerTest : public ::testing::Test {
protected:
    AggregationEnablerTest() { TestSupport::EnsureGuiApplication(); }
    Ovra::Test::LogCapture m_Log;
};

TEST_F(AggregationEnablerTest, VotesCombineByTheFlag) {
    const struct {
        const char* name;
        bool allVotesNeeded;
        QList<bool> enabledVotes;
        QList<bool> visibleVotes;
        bool enabled;
        bool visible;
    } cases[] = {
        {"no votes", true, {}, {}, true, true},
        {"all needed, one false", true, {true, false}, {}, false, true},
        {"all needed, all true", true, {true, true}, {}, true, true},
        {"one enough, one true", false, {false, true}, {}, true, true},
        {"one enough, none true", false, {false, false}, {}, false, true},
        {"one hidden hides", true, {}, {true, false}, true, false},
        {"one hidden hides without the flag", false, {}, {true, false}, true, false},
        {"enabled votes leave visibility", true, {false, false}, {true}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        AggregationEnabler enabler(nullptr, c.allVotesNeeded);
        std::vector<std::unique_ptr<QObject>> voters;
        for (bool vote : c.enabledVotes) {
            voters.push_back(std::make_unique<QObject>());
            enabler.setEnabled(vote, voters.back().get());
        }
        for (bool vote : c.visibleVotes) {
            voters.push_back(std::make_unique<QObject>());
            enabler.setVisible(vote, voters.back().get());
        }
        EXPECT_EQ(enabler.isEnabled(), c.enabled);
        EXPECT_EQ(enabler.isVisible(), c.visible);
    }
}

TEST_F(AggregationEnablerTest, RemovingOrDestroyingTheFalseVoterEnablesAgainOnce) {
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "removed");
        AggregationEnabler enabler(nullptr, true);
        SignalLog log(&enabler);
        QObject yes;
        auto no = std::make_unique<QObject>();
        enabler.setEnabled(true, &yes);
        enabler.setEnabled(false, no.get());
        EXPECT_EQ(log.take(), entries({"enabled(0)", "disabled(1)"}));
        enabler.setEnabled(false, no.get());
        EXPECT_TRUE(log.take().isEmpty());

        if (destroy)
            no.reset();
        else
            enabler.removeVoter(no.get());
        EXPECT_EQ(log.take(), entries({"enabled(1)", "disabled(0)"}));
        EXPECT_TRUE(enabler.isEnabled());
        EXPECT_FALSE(enabler.isVoter(no.get()));
        EXPECT_TRUE(enabler.isVoter(&yes));
    }
}

TEST_F(AggregationEnablerTest, ASecondVoteReplacesTheFirst) {
    AggregationEnabler enabler(nullptr, true);
    SignalLog log(&enabler);
    QObject voter;
    enabler.setVisible(false, &voter);
    enabler.setVisible(true, &voter);
    enabler.setEnabled(false, &voter);
    enabler.setEnabled(true, &voter);
    EXPECT_EQ(log.take(), entries({"visible(0)", "hidden(1)", "visible(1)", "hidden(0)",
                                   "enabled(0)", "disabled(1)", "enabled(1)", "disabled(0)"}));
    EXPECT_TRUE(enabler.isEnabled());
    EXPECT_TRUE(enabler.isVisible());
}

// Votes through the slots: the voter is the signal's sender.
class Voter : public QObject {
    Q_OBJECT
signals:
    void vote(bool value);
};

TEST_F(AggregationEnablerTest, SlotsVoteOnlyThroughASignal) {
    AggregationEnabler enabler(nullptr, true);
    Voter voter;
    QObject::connect(&voter, &Voter::vote, &enabler,
                     QOverload<bool>::of(&AggregationEnabler::setDisabled));
    emit voter.vote(true);
    EXPECT_FALSE(enabler.isEnabled());
    EXPECT_TRUE(enabler.isVoter(&voter));
    emit voter.vote(false);
    EXPECT_TRUE(enabler.isEnabled());

    QObject::connect(&voter, &Voter::vote, &enabler,
                     QOverload<bool>::of(&AggregationEnabler::setHidden));
    emit voter.vote(true);
    EXPECT_FALSE(enabler.isVisible());

    AggregationEnabler direct(nullptr, true);
    direct.setEnabled(false);
    direct.setVisible(false);
    EXPECT_TRUE(direct.isEnabled());
    EXPECT_TRUE(direct.isVisible());
    EXPECT_EQ(m_Log.count("sender failed. Returning from failed assertion"), 2u);
}

TEST_F(AggregationEnablerTest, DrivesItsActionOrMenuParentAtOnce) {
    QAction action(nullptr);
    action.setEnabled(false);
    action.setVisible(false);
    auto* enabler = new AggregationEnabler(&action, true);
    EXPECT_TRUE(action.isEnabled());
    EXPECT_TRUE(action.isVisible());
    QObject voter;
    enabler->setEnabled(false, &voter);
    enabler->setVisible(false, &voter);
    EXPECT_FALSE(action.isEnabled());
    EXPECT_FALSE(action.isVisible());

    QMenu menu;
    auto* menuEnabler = new AggregationEnabler(&menu, true);
    menuEnabler->setEnabled(false, &voter);
    EXPECT_FALSE(menu.menuAction()->isEnabled());
    EXPECT_TRUE(menu.menuAction()->isVisible());
    EXPECT_EQ(m_Log.count("failed"), 0u);
}

TEST_F(AggregationEnablerTest, NullOrSelfTargetsAreRefused) {
    AggregationEnabler enabler(nullptr, true);
    enabler.aggregate(static_cast<QAction*>(nullptr));
    enabler.aggregate(static_cast<QMenu*>(nullptr));
    enabler.aggregate(static_cast<AggregationEnabler*>(nullptr));
    enabler.aggregate(&enabler);
    EXPECT_EQ(m_Log.count("action failed. Returning from failed assertion"), 1u);
    EXPECT_EQ(m_Log.count("menu failed. Returning from failed assertion"), 1u);
    EXPECT_EQ(m_Log.count("this != ae && ae failed. Returning from failed assertion"), 2u);
    EXPECT_FALSE(enabler.isVoter(&enabler));
    QObject voter;
    enabler.setEnabled(false, &voter);
    EXPECT_FALSE(enabler.isEnabled());
    EXPECT_TRUE(enabler.isVisible());
}

TEST_F(AggregationEnablerTest, AChainedEnablerIsOneVoteOfTheOther) {
    AggregationEnabler outer(nullptr, true);
    AggregationEnabler inner(nullptr, true);
    QAction action(nullptr);
    outer.aggregate(&action);
    QObject voter;
    inner.setVisible(false, &voter);
    inner.aggregate(&outer);
    EXPECT_TRUE(outer.isVoter(&inner));
    EXPECT_FALSE(action.isVisible());

    inner.setEnabled(false, &voter);
    EXPECT_FALSE(outer.isEnabled());
    EXPECT_FALSE(action.isEnabled());
    inner.setEnabled(true, &voter);
    inner.setVisible(true, &voter);
    EXPECT_TRUE(action.isEnabled());
    EXPECT_TRUE(action.isVisible());
}

TEST_F(AggregationEnablerTest, AVoterCastsChangesByItsInstructionsInOrder) {
    AggregationEnabler enabledOnly(nullptr, true);
    AggregationEnabler visibleOnly(nullptr, true);
    AggregationEnabler both(nullptr, true);
    QStringList order;
    for (auto* enabler : {&enabledOnly, &visibleOnly, &both}) {
        const QString name = enabler == &enabledOnly ? QStringLiteral("enabledOnly")
                             : enabler == &visibleOnly ? QStringLiteral("visibleOnly")
                                                       : QStringLiteral("both");
        QObject::connect(enabler, &AggregationEnabler::disabled,
                         [&order, name](bool) { order << name + QStringLiteral(".enabled"); });
        QObject::connect(enabler, &AggregationEnabler::hidden,
                         [&order, name](bool) { order << name + QStringLiteral(".visible"); });
    }

    AggregationVoter voter;
    voter.addAggregator(&enabledOnly, {true, false});
    voter.addAggregator(&visibleOnly, {false, true});
    voter.addAggregator(&both, {true, true});
    voter.addAggregator(nullptr, {true, true});
    EXPECT_EQ(m_Log.count("ae failed. Returning from failed assertion"), 1u);
    EXPECT_TRUE(enabledOnly.isVoter(&voter));
    EXPECT_TRUE(visibleOnly.isVoter(&voter));

    both.removeVoter(&voter);
    voter.setEnabled(true);
    voter.setVisible(true);
    EXPECT_FALSE(both.isVoter(&voter));  // an unchanged value casts nothing
    order.clear();

    voter.setEnabled(false);
    voter.setVisible(false);
    EXPECT_EQ(order, QStringList({QStringLiteral("enabledOnly.enabled"), QStringLiteral("both.enabled"),
                                  QStringLiteral("visibleOnly.visible"), QStringLiteral("both.visible")}));
    EXPECT_TRUE(enabledOnly.isVisible());
    EXPECT_TRUE(visibleOnly.isEnabled());
    EXPECT_FALSE(voter.property("enabled").toBool());
    EXPECT_FALSE(voter.property("visible").toBool());

    voter.removeAggregator(&both);
    EXPECT_FALSE(both.isVoter(&voter));
    EXPECT_TRUE(both.isEnabled());
    EXPECT_TRUE(both.isVisible());
    voter.setEnabled(true);
    EXPECT_FALSE(both.isVoter(&voter));
    EXPECT_TRUE(enabledOnly.isEnabled());
}

TEST_F(AggregationEnablerTest, AVoterMadeForAnEnablerIsItsChildAndVotesBoth) {
    auto* enabler = new AggregationEnabler(nullptr, true);
    auto* voter = new AggregationVoter(enabler);
    EXPECT_EQ(voter->parent(), enabler);
    voter->setEnabled(false);
    voter->setVisible(false);
    EXPECT_FALSE(enabler->isEnabled());
    EXPECT_FALSE(enabler->isVisible());
    delete voter;
    EXPECT_TRUE(enabler->isEnabled());
    EXPECT_TRUE(enabler->isVisible());
    delete enabler;
}

}  // namespace

#include "aggregation_enabler_test.moc"
