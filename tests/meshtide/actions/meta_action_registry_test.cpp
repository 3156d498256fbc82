/*
 * Checks the registry through its static calls: actions are built from their catalogue row on
 * first mention and kept from then on, which the catalogue's record of asked ids makes visible.
 * Checking an action can uncheck others in its group and check the owner, which also receives the
 * images. The remaining cases cover reset, triggering, renaming and the separation between stored
 * and handed-out data. Ids are mentioned in a deliberate order, since a mention may itself create
 * an action.
 */
#include "meshtide/actions/MetaAction.h"

#include <QAction>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>

#include "tests/meshtide/actions/meta_action_fixture.h"

namespace {

using Info = TMetaAction::TInfo;
using Meshtide::Test::TestCatalogue;

class MetaActionRegistry : public Meshtide::Test::MetaActionTest {};

// Reads the image from the action's current description, so images handed over by another action
// show up here.
TResources::EResources normalResource(int id, Info::EDisplayType type) {
    return TMetaAction::GetInfo(id).image(type).resource(TButtonImageSet::eImageNormal);
}

TEST_F(MetaActionRegistry, IdsWithoutARowAnswerFailuresAndCreateNothing) {
    for (int id : {32, 0, 355, -1}) {
        EXPECT_FALSE(TMetaAction::GetChecked(id)) << id;
        EXPECT_FALSE(TMetaAction::GetEnabled(id)) << id;
        EXPECT_FALSE(TMetaAction::GetVisible(id)) << id;
        EXPECT_FALSE(TMetaAction::GetData(id).isValid()) << id;
        EXPECT_EQ(TMetaAction::GetInfo(id).id(), -1) << id;
        EXPECT_EQ(TMetaAction::LookupMA(id), nullptr) << id;
        EXPECT_EQ(TMetaAction::CreateAction(id, nullptr, false), nullptr) << id;
        QSpinBox receiver;
        // The leading 2 and 1 are the codes that SIGNAL() and SLOT() put before a signature, so
        // these strings equal what the macros give.
        EXPECT_FALSE(TMetaAction::Connect(id, "2sigTriggered(int)", &receiver, "1setValue(int)"));
        EXPECT_FALSE(TMetaAction::Disconnect(id, nullptr, nullptr, nullptr));
        QPushButton button("untouched");
        EXPECT_FALSE(TMetaAction::Attach(id, &button));
        EXPECT_EQ(button.text(), "untouched");
        // Nothing is remembered: every mention asks the catalogue again.
        EXPECT_GE(catalogue.asked.count(id), 8) << id;
    }
    EXPECT_EQ(TMetaAction::GetGroupCheckedID("noSuchGroup"), -1);
}

TEST_F(MetaActionRegistry, ActionIsBuiltOnceWithItsDefaults) {
    // This first mention builds the action; the three that follow find it, so the catalogue is
    // asked just once.
    EXPECT_FALSE(TMetaAction::GetEnabled(TestCatalogue::kMuteMic));
    EXPECT_TRUE(TMetaAction::GetVisible(TestCatalogue::kMuteMic));
    TMetaAction* action = TMetaAction::LookupMA(TestCatalogue::kMuteMic);
    EXPECT_EQ(TMetaAction::LookupMA(TestCatalogue::kMuteMic), action);
    EXPECT_EQ(catalogue.asked.count(TestCatalogue::kMuteMic), 1);
    EXPECT_EQ(TMetaAction::GetInfo(TestCatalogue::kMuteMic).id(), TestCatalogue::kMuteMic);
}

TEST_F(MetaActionRegistry, GroupKeepsOneCheckedMember) {
    const QString group = TestCatalogue::kStatusGroup;
    TMetaAction::SetChecked(TestCatalogue::kStatusA, true, false);
    // Mentioning kStatusC creates it while kStatusA is checked; a member that joins late must not
    // disturb the check.
    TMetaAction::GetChecked(TestCatalogue::kStatusC);
    EXPECT_EQ(TMetaAction::GetGroupCheckedID(group), TestCatalogue::kStatusA);

    TMetaAction::SetChecked(TestCatalogue::kStatusB, true, false);
    EXPECT_FALSE(TMetaAction::GetChecked(TestCatalogue::kStatusA));
    EXPECT_TRUE(TMetaAction::GetChecked(TestCatalogue::kStatusB));
    EXPECT_FALSE(TMetaAction::GetChecked(TestCatalogue::kStatusC));
    EXPECT_EQ(TMetaAction::GetGroupCheckedID(group), TestCatalogue::kStatusB);

    // Unchecking the checked member is allowed and leaves the group with none, reported as -1.
    TMetaAction::SetChecked(TestCatalogue::kStatusB, false, false);
    EXPECT_EQ(TMetaAction::GetGroupCheckedID(group), -1);

    TMetaAction::SetChecked(TestCatalogue::kStatusC, true, false);
    TMetaAction::SetGroupUnchecked(group);
    EXPECT_EQ(TMetaAction::GetGroupCheckedID(group), -1);
    // All three members exist by now, so the call can reach each of them.
    TMetaAction::SetGroupEnabled(group, false);
    for (int id : {TestCatalogue::kStatusA, TestCatalogue::kStatusB, TestCatalogue::kStatusC})
        EXPECT_FALSE(TMetaAction::GetEnabled(id)) << id;
}

TEST_F(MetaActionRegistry, CheckingNeverCreatesTheGroupsOtherMembers) {
    TMetaAction::SetChecked(TestCatalogue::kStatusA, true, false);
    // Other members are unchecked only if they exist already; a member not yet built is not
    // created for it.
    EXPECT_EQ(catalogue.asked.count(TestCatalogue::kStatusB), 0);
    EXPECT_EQ(catalogue.asked.count(TestCatalogue::kStatusC), 0);
}

TEST_F(MetaActionRegistry, NotCheckableRowChangesNothing) {
    TMetaAction::SetChecked(TestCatalogue::kStatusA, true, false);
    // This row is in the group but not checkable. The refused call must also leave the group
    // alone, or kStatusA would lose its check for nothing.
    TMetaAction::SetChecked(TestCatalogue::kStatusOff, true, false);
    EXPECT_FALSE(TMetaAction::GetChecked(TestCatalogue::kStatusOff));
    EXPECT_TRUE(TMetaAction::GetChecked(TestCatalogue::kStatusA));
    TMetaAction::SetChecked(TestCatalogue::kPlain, true, false);
    EXPECT_FALSE(TMetaAction::GetChecked(TestCatalogue::kPlain));
}

TEST_F(MetaActionRegistry, CheckingCreatesAndChecksTheOwnerAndHandsItTheImages) {
    TMetaAction::SetChecked(TestCatalogue::kPen, true, false);
    // The owner was not mentioned before, so the one question shows that checking kPen created it.
    EXPECT_EQ(catalogue.asked.count(TestCatalogue::kTools), 1);
    EXPECT_TRUE(TMetaAction::GetChecked(TestCatalogue::kTools));
    // The owner now has the pen's normal image, 171, and its checked image, 172. Its disabled
    // image stays empty.
    EXPECT_EQ(normalResource(TestCatalogue::kTools, Info::kDisplay_Normal), 171);
    EXPECT_EQ(normalResource(TestCatalogue::kTools, Info::kDisplay_Checked), 172);
    EXPECT_TRUE(TMetaAction::GetInfo(TestCatalogue::kTools).image(Info::kDisplay_Disabled).isEmpty());

    // The owner's sources show the handed images.
    QAction* ownerItem = TMetaAction::CreateAction(TestCatalogue::kTools, nullptr, false);
    const auto shown = ownerItem->property("imageSet").value<TButtonImageSet>();
    // The owner is checked as well, so its item shows the checked image.
    EXPECT_EQ(shown.resource(TButtonImageSet::eImageNormal), 172);

    // Unchecking hands nothing back: the owner keeps both the images and its own check.
    TMetaAction::SetChecked(TestCatalogue::kPen, false, false);
    EXPECT_EQ(normalResource(TestCatalogue::kTools, Info::kDisplay_Normal), 171);
    EXPECT_TRUE(TMetaAction::GetChecked(TestCatalogue::kTools));
}

TEST_F(MetaActionRegistry, KeepOwnerStillHandsTheImages) {
    // True as the last argument leaves the owner's checked state alone, while the images are
    // handed over all the same.
    TMetaAction::SetChecked(TestCatalogue::kLine, true, true);
    EXPECT_FALSE(TMetaAction::GetChecked(TestCatalogue::kShapes));
    EXPECT_EQ(normalResource(TestCatalogue::kShapes, Info::kDisplay_Normal), 171);
    EXPECT_EQ(normalResource(TestCatalogue::kShapes, Info::kDisplay_Checked), 172);
}

TEST_F(MetaActionRegistry, ResetRestoresOnlyRetargetableActions) {
    QSpinBox retargetReceiver;
    QSpinBox stickyReceiver;
    // A spin box ends at 99 by default and would cut a larger id down to that.
    retargetReceiver.setRange(0, 999);
    stickyReceiver.setRange(0, 999);
    for (int id : {int(TestCatalogue::kRetarget), int(TestCatalogue::kSticky)}) {
        QSpinBox* receiver = id == TestCatalogue::kRetarget ? &retargetReceiver : &stickyReceiver;
        ASSERT_TRUE(TMetaAction::Connect(id, "2sigTriggered(int)", receiver, "1setValue(int)"));
        TMetaAction::SetChecked(id, true, false);
    }
    TMetaAction::SetEnabled(TestCatalogue::kRetarget, false);

    // For the retargetable action this restores the state and drops the connections; the sticky
    // one keeps both.
    TMetaAction::ResetToDefaults();

    EXPECT_TRUE(TMetaAction::GetEnabled(TestCatalogue::kRetarget));
    EXPECT_FALSE(TMetaAction::GetChecked(TestCatalogue::kRetarget));
    EXPECT_TRUE(TMetaAction::GetChecked(TestCatalogue::kSticky));
    TMetaAction::Trigger(TestCatalogue::kRetarget, true);
    TMetaAction::Trigger(TestCatalogue::kSticky, true);
    // Still at its starting value: neither SetChecked before the reset nor Trigger after it
    // reached this receiver. The sticky receiver got its id, so its connection survived.
    EXPECT_EQ(retargetReceiver.value(), 0);
    EXPECT_EQ(stickyReceiver.value(), int(TestCatalogue::kSticky));
}

TEST_F(MetaActionRegistry, TriggerOfADisabledActionEmitsNothing) {
    TMetaAction* action = TMetaAction::LookupMA(TestCatalogue::kMuteMic);
    QSignalSpy plain(action, SIGNAL(sigTriggered()));
    QSignalSpy withId(action, SIGNAL(sigTriggered(int)));
    // A disabled action ignores the trigger completely: no signal, and the requested check is not
    // stored either.
    TMetaAction::Trigger(TestCatalogue::kMuteMic, true);
    EXPECT_EQ(plain.count(), 0);
    EXPECT_EQ(withId.count(), 0);
    EXPECT_FALSE(TMetaAction::GetChecked(TestCatalogue::kMuteMic));

    TMetaAction::SetEnabled(TestCatalogue::kMuteMic, true);
    // The same call now takes effect, so it was the disabled state that held it back.
    TMetaAction::Trigger(TestCatalogue::kMuteMic, true);
    EXPECT_EQ(plain.count(), 1);
    ASSERT_EQ(withId.count(), 1);
    EXPECT_EQ(withId.first().first().toInt(), int(TestCatalogue::kMuteMic));
    EXPECT_TRUE(TMetaAction::GetChecked(TestCatalogue::kMuteMic));
}

TEST_F(MetaActionRegistry, NewDefaultDisplayNameReachesEverySource) {
    QPushButton button;
    QAction item(nullptr);
    ASSERT_TRUE(TMetaAction::Attach(TestCatalogue::kPlain, &button));
    ASSERT_TRUE(TMetaAction::Attach(TestCatalogue::kPlain, &item));
    // Changes the action's description itself, so the own item, both attached sources and later
    // GetInfo calls all show the new name.
    TMetaAction::SetDefaultDisplayName(TestCatalogue::kPlain, "Renamed", Info::kDisplay_Normal);
    EXPECT_EQ(TMetaAction::CreateAction(TestCatalogue::kPlain, nullptr, false)->text(), "Renamed");
    EXPECT_EQ(button.text(), "Renamed");
    EXPECT_EQ(item.text(), "Renamed");
    EXPECT_EQ(TMetaAction::GetInfo(TestCatalogue::kPlain).displayName(Info::kDisplay_Normal),
              "Renamed");
}

TEST_F(MetaActionRegistry, UserDataAndHandedOutDescriptionsAreKeptApart) {
    TMetaAction::SetData(TestCatalogue::kPlain, QVariant(42));
    EXPECT_EQ(TMetaAction::GetData(TestCatalogue::kPlain), QVariant(42));

    // GetInfo hands out a copy. Changing it must affect neither the action nor the item made from
    // it, so a caller can keep and edit it.
    Info held = TMetaAction::GetInfo(TestCatalogue::kPlain);
    held.setDisplayName("Changed", Info::kDisplay_Normal);
    held.setCheckable(true);
    const Info again = TMetaAction::GetInfo(TestCatalogue::kPlain);
    EXPECT_EQ(again.displayName(Info::kDisplay_Normal), "Plain");
    EXPECT_FALSE(again.checkable());
    EXPECT_EQ(TMetaAction::CreateAction(TestCatalogue::kPlain, nullptr, false)->text(), "Plain");
    EXPECT_EQ(TMetaAction::GetData(TestCatalogue::kPlain), QVariant(42));
}

}  // namespace
