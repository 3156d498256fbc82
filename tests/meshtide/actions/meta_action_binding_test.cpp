/*
 * Checks how an action of the registry and its sources, the menu items and buttons bound to it,
 * keep in step. State set through the static calls goes out to the sources, while a click or
 * trigger on a source changes the action, which then emits the signals that SignalRecord counts.
 * Other cases cover a source with its own description, the reversed check, and sources that are
 * detached or deleted while the action lives on. The last two cases call Initialize first and look
 * at the registry's locking.
 */
#include "meshtide/actions/MetaAction.h"

#include <QAction>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include "tests/meshtide/actions/meta_action_fixture.h"

namespace {

using Info = TMetaAction::TInfo;
using Meshtide::Test::TestCatalogue;

// The five emitted of one action, counted.
struct SignalRecord {
    // The spies connect here, so emissions from before the record was made are not counted. Build
    // it after the setup and before the step under test.
    explicit SignalRecord(TMetaAction* action)
        : triggered(action, SIGNAL(sigTriggered())),
          triggeredChecked(action, SIGNAL(sigTriggered(bool))),
          triggeredId(action, SIGNAL(sigTriggered(int))),
          toggled(action, SIGNAL(sigToggled(bool))),
          hovered(action, SIGNAL(sigHovered())) {}

    // Zero means that none of the five signals was emitted, which is how the cases show that a
    // step stayed silent.
    int total() const {
        return triggered.count() + triggeredChecked.count() + triggeredId.count() +
               toggled.count() + hovered.count();
    }

    QSignalSpy triggered;
    QSignalSpy triggeredChecked;
    QSignalSpy triggeredId;
    QSignalSpy toggled;
    QSignalSpy hovered;
};

// Passed as the third argument of Attach, it makes that one source show the opposite of the
// action's checked state.
Info checkReversed() {
    Info info;
    info.setCheckReversed(true);
    return info;
}

class MetaActionBinding : public Meshtide::Test::MetaActionTest {};

TEST_F(MetaActionBinding, MuteRowDressesAnAttachedMenuItemByState) {
    const int id = TestCatalogue::kMuteMic;
    QAction item(nullptr);
    // The row starts disabled, so the item takes the tool tip for the disabled state at once,
    // without any state change after Attach.
    ASSERT_TRUE(TMetaAction::Attach(id, &item));
    EXPECT_TRUE(item.isCheckable());
    EXPECT_FALSE(item.isChecked());
    EXPECT_FALSE(item.isEnabled());
    EXPECT_EQ(item.text(), "Mute &Microphone");
    EXPECT_EQ(item.toolTip(), "Microphone Not Enabled");

    TMetaAction::SetEnabled(id, true);
    EXPECT_TRUE(item.isEnabled());
    // Once enabled, the item tells its state by its text instead of a check mark, so it stops
    // being checkable.
    EXPECT_FALSE(item.isCheckable());
    EXPECT_EQ(item.text(), "Mute &Microphone");
    EXPECT_EQ(item.toolTip(), "Mute My Microphone");

    // The text now names what the next trigger will do: checked means muted, so the item offers to
    // unmute and itself stays unchecked.
    TMetaAction::SetChecked(id, true, false);
    EXPECT_EQ(item.text(), "Unmute &Microphone");
    EXPECT_EQ(item.toolTip(), "Unmute My Microphone");
    EXPECT_FALSE(item.isChecked());

    SignalRecord emitted(TMetaAction::LookupMA(id));
    // The item has no check of its own to flip, so the action flips its state from true to false
    // and reports false. No sigToggled comes with it, unlike the click on a checkable button in
    // ReversedButtonShowsAndReportsTheInverse.
    item.trigger();
    EXPECT_FALSE(TMetaAction::GetChecked(id));
    ASSERT_EQ(emitted.triggeredChecked.count(), 1);
    EXPECT_FALSE(emitted.triggeredChecked.first().first().toBool());
    ASSERT_EQ(emitted.triggeredId.count(), 1);
    EXPECT_EQ(emitted.triggeredId.first().first().toInt(), id);
    EXPECT_EQ(emitted.triggered.count(), 1);
    EXPECT_EQ(emitted.toggled.count(), 0);
    EXPECT_EQ(item.text(), "Mute &Microphone");
}

TEST_F(MetaActionBinding, OwnMenuItemCarriesTheKeysForTheWholeApplication) {
    // With false as the last argument the call hands out the action's own item, the one source
    // that carries the key sequences.
    QAction* own = TMetaAction::CreateAction(TestCatalogue::kFullScreen, nullptr, false);
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(own->text(), "&Full Screen");
    EXPECT_EQ(own->shortcuts(), QList<QKeySequence>{QKeySequence("Ctrl+F")});
    EXPECT_EQ(own->shortcutContext(), Qt::ApplicationShortcut);
    EXPECT_TRUE(own->isCheckable());

    // The text "&Full Screen" gives a button the shortcut Alt+F. If it also took Ctrl+F, Qt would
    // find two holders of the same keys and treat them as ambiguous.
    QPushButton button;
    ASSERT_TRUE(TMetaAction::Attach(TestCatalogue::kFullScreen, &button));
    // The button gets only the mnemonic of its text.
    EXPECT_NE(button.shortcut(), QKeySequence("Ctrl+F"));

    // A refresh sets the checked state with the sources' signals blocked.
    SignalRecord emitted(TMetaAction::LookupMA(TestCatalogue::kFullScreen));
    TMetaAction::SetChecked(TestCatalogue::kFullScreen, true, false);
    EXPECT_TRUE(own->isChecked());
    EXPECT_TRUE(button.isChecked());
    // Both sources changed their check, yet nothing came back through the action, so a refresh
    // can't start a loop of updates.
    EXPECT_EQ(emitted.total(), 0);
}

TEST_F(MetaActionBinding, ReversedDescriptionIsRefusedOnGroupedOrPlainRows) {
    // One row belongs to a group and the other is not checkable; a reversed check is refused for
    // both, before the button is changed in any way.
    for (int id : {int(TestCatalogue::kStatusA), int(TestCatalogue::kPlain)}) {
        QPushButton button("untouched");
        EXPECT_FALSE(TMetaAction::Attach(id, &button, checkReversed())) << id;
        EXPECT_EQ(button.text(), "untouched");
        // A dynamic property that was never set reads as an invalid QVariant.
        EXPECT_FALSE(button.property("imageSet").isValid());
        // The refused button is not a source: state changes pass it by.
        TMetaAction::SetEnabled(id, false);
        EXPECT_TRUE(button.isEnabled()) << id;
    }
}

TEST_F(MetaActionBinding, ReversedButtonShowsAndReportsTheInverse) {
    const int id = TestCatalogue::kFullScreen;
    // Checked before the button is attached, so Attach itself has to apply the inverse and leave
    // the button unchecked.
    TMetaAction::SetChecked(id, true, false);
    QPushButton button;
    ASSERT_TRUE(TMetaAction::Attach(id, &button, checkReversed()));
    EXPECT_TRUE(button.isCheckable());
    EXPECT_FALSE(button.isChecked());

    SignalRecord emitted(TMetaAction::LookupMA(id));
    // The click checks the button, which means false for the action: button false to true, action
    // true to false. The signals carry the action's value, not the button's.
    QTest::mouseClick(&button, Qt::LeftButton);
    EXPECT_FALSE(TMetaAction::GetChecked(id));
    EXPECT_TRUE(button.isChecked());
    ASSERT_EQ(emitted.toggled.count(), 1);
    EXPECT_FALSE(emitted.toggled.first().first().toBool());
    ASSERT_EQ(emitted.triggeredChecked.count(), 1);
    EXPECT_FALSE(emitted.triggeredChecked.first().first().toBool());
    EXPECT_EQ(emitted.triggered.count(), 1);
    ASSERT_EQ(emitted.triggeredId.count(), 1);
    EXPECT_EQ(emitted.triggeredId.first().first().toInt(), id);
}

TEST_F(MetaActionBinding, OwnDescriptionOverridesTextsForItsSourceAlone) {
    Info own;
    // Only the normal text is set. It wins for this button, while the own item still shows the
    // text of the row.
    own.setDisplayName("Big Screen", Info::kDisplay_Normal);
    QPushButton button;
    ASSERT_TRUE(TMetaAction::Attach(TestCatalogue::kFullScreen, &button, own));
    EXPECT_EQ(button.text(), "Big Screen");
    EXPECT_EQ(TMetaAction::CreateAction(TestCatalogue::kFullScreen, nullptr, false)->text(),
              "&Full Screen");
}

TEST_F(MetaActionBinding, EverySourceCarriesItsImageSetAndFollowsVisibility) {
    const int id = TestCatalogue::kPen;
    QAction item(nullptr);
    QPushButton button;
    ASSERT_TRUE(TMetaAction::Attach(id, &item));
    ASSERT_TRUE(TMetaAction::Attach(id, &button));
    QAction* own = TMetaAction::CreateAction(id, nullptr, false);
    // The casts give the list a single element type, so one loop can read the property from menu
    // items and buttons alike.
    for (QObject* source : {static_cast<QObject*>(own), static_cast<QObject*>(&item),
                            static_cast<QObject*>(&button)}) {
        const QVariant shown = source->property("imageSet");
        // The type is checked first, because value() on a property of another type would quietly
        // give a default image set.
        ASSERT_EQ(shown.userType(), qMetaTypeId<TButtonImageSet>());
        EXPECT_EQ(shown.value<TButtonImageSet>().resource(TButtonImageSet::eImageNormal), 171);
    }
    // Checking the action replaces the property on the sources: the normal resource goes from 171
    // to 172.
    TMetaAction::SetChecked(id, true, false);
    EXPECT_EQ(button.property("imageSet").value<TButtonImageSet>().resource(
                  TButtonImageSet::eImageNormal),
              172);

    TMetaAction::SetVisible(id, false);
    EXPECT_FALSE(own->isVisible());
    EXPECT_FALSE(item.isVisible());
    EXPECT_TRUE(button.isHidden());

    // Each source is shown again by itself while the action still counts as hidden. The second
    // SetVisible(false) therefore changes nothing in the action but must still reach the sources.
    own->setVisible(true);
    item.setVisible(true);
    button.setVisible(true);
    TMetaAction::SetVisible(id, false);
    EXPECT_FALSE(own->isVisible());
    EXPECT_FALSE(item.isVisible());
    EXPECT_TRUE(button.isHidden());
}

TEST_F(MetaActionBinding, DeletedButtonIsDropped) {
    const int id = TestCatalogue::kFullScreen;
    auto* button = new QPushButton;
    ASSERT_TRUE(TMetaAction::Attach(id, button));
    // The entry has to go with the widget. The three calls that follow go out to the sources and
    // would otherwise use a dangling pointer.
    delete button;
    TMetaAction::SetEnabled(id, false);
    TMetaAction::SetChecked(id, true, false);
    TMetaAction::SetVisible(id, false);
    // Only the old address is passed here; false tells that no entry is left for it.
    EXPECT_FALSE(TMetaAction::Detach(id, button));
}

TEST_F(MetaActionBinding, OwnMenuItemCannotBeDetached) {
    const int id = TestCatalogue::kFullScreen;
    QAction* own = TMetaAction::CreateAction(id, nullptr, false);
    // The call reports success, but the own item stays a source: it still follows SetEnabled and
    // its trigger still reaches the action.
    EXPECT_TRUE(TMetaAction::Detach(id, own));
    TMetaAction::SetEnabled(id, false);
    EXPECT_FALSE(own->isEnabled());
    SignalRecord emitted(TMetaAction::LookupMA(id));
    // A disabled QAction ignores trigger(), so the action is enabled again first.
    TMetaAction::SetEnabled(id, true);
    own->trigger();
    EXPECT_EQ(emitted.triggered.count(), 1);
}

TEST_F(MetaActionBinding, ButtonAttachedTwiceAndDetachedOnceEmitsNothing) {
    const int id = TestCatalogue::kFullScreen;
    auto* button = new QPushButton;
    ASSERT_TRUE(TMetaAction::Attach(id, button));
    // A second Attach adds a second entry instead of being refused or merged.
    ASSERT_TRUE(TMetaAction::Attach(id, button));
    // One Detach takes away one entry but silences the button altogether, so the click below
    // neither emits nor changes the action.
    EXPECT_TRUE(TMetaAction::Detach(id, button));
    SignalRecord emitted(TMetaAction::LookupMA(id));
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(emitted.total(), 0);
    EXPECT_FALSE(TMetaAction::GetChecked(id));
    // The remaining entry still goes with the widget.
    delete button;
    // Would reach the deleted button if the second entry had outlived it.
    TMetaAction::SetChecked(id, true, false);
    EXPECT_FALSE(TMetaAction::Detach(id, button));
}

TEST_F(MetaActionBinding, CreateActionGivesTheOwnItemOrNewPlainItems) {
    const int id = TestCatalogue::kFullScreen;
    QAction* own = TMetaAction::CreateAction(id, nullptr, false);
    EXPECT_EQ(TMetaAction::CreateAction(id, nullptr, false), own);

    QObject parent;
    // With true as the last argument each call makes a new item that belongs to the given parent.
    // It has the text but no shortcuts, which stay with the own item.
    QAction* first = TMetaAction::CreateAction(id, &parent, true);
    QAction* second = TMetaAction::CreateAction(id, &parent, true);
    ASSERT_NE(first, nullptr);
    EXPECT_NE(first, own);
    EXPECT_NE(first, second);
    EXPECT_EQ(first->parent(), &parent);
    EXPECT_EQ(first->text(), "&Full Screen");
    EXPECT_TRUE(first->shortcuts().isEmpty());
    // The new items are sources too and follow the action's state.
    TMetaAction::SetChecked(id, true, false);
    EXPECT_TRUE(second->isChecked());
}

TEST_F(MetaActionBinding, OwnItemIsForgottenOnceItsParentDeletedIt) {
    const int id = TestCatalogue::kFullScreen;
    auto* parent = new QObject;
    // The own item is handed to a parent and so dies with it. The action must notice this, and it
    // does not build a replacement: later calls give null.
    TMetaAction::CreateAction(id, nullptr, false)->setParent(parent);
    delete parent;
    EXPECT_EQ(TMetaAction::CreateAction(id, nullptr, false), nullptr);
    TMetaAction::SetChecked(id, true, false);
    // The action outlives its item and still keeps its state.
    EXPECT_TRUE(TMetaAction::GetChecked(id));
}

TEST_F(MetaActionBinding, DetachReleasesTheLockOnEveryPath) {
    // Calling Initialize a second time must leave the registry usable.
    TMetaAction::Initialize();
    TMetaAction::Initialize();
    const int id = TestCatalogue::kFullScreen;
    QPushButton attached;
    QPushButton stranger;
    ASSERT_TRUE(TMetaAction::Attach(id, &attached));
    EXPECT_TRUE(TMetaAction::Detach(id, &attached));
    // Each Detach is followed by a call that needs the registry again, so a lock still held would
    // show here. The paths are an attached button, the own item and a button that was never
    // attached.
    EXPECT_FALSE(TMetaAction::GetChecked(id));
    EXPECT_TRUE(TMetaAction::Detach(id, TMetaAction::CreateAction(id, nullptr, false)));
    EXPECT_FALSE(TMetaAction::GetChecked(id));
    EXPECT_FALSE(TMetaAction::Detach(id, &stranger));
    EXPECT_FALSE(TMetaAction::GetChecked(id));
    TMetaAction::SetChecked(id, true, false);
    EXPECT_TRUE(TMetaAction::GetChecked(id));
}

TEST_F(MetaActionBinding, LockedRegistryServesEveryOperation) {
    TMetaAction::Initialize();
    auto* button = new QPushButton;
    ASSERT_TRUE(TMetaAction::Attach(TestCatalogue::kStatusA, button));
    // Here the registry is entered from the button's signal instead of a direct static call.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_TRUE(TMetaAction::GetChecked(TestCatalogue::kStatusA));
    TMetaAction::SetChecked(TestCatalogue::kStatusB, true, false);
    EXPECT_EQ(TMetaAction::GetGroupCheckedID(TestCatalogue::kStatusGroup), TestCatalogue::kStatusB);
    TMetaAction::SetChecked(TestCatalogue::kPen, true, false);
    // Checking kPen also checks its owner kTools, so a second action is reached within the same
    // operation.
    EXPECT_TRUE(TMetaAction::GetChecked(TestCatalogue::kTools));
    TMetaAction::SetDefaultDisplayName(TestCatalogue::kStatusA, "Away", Info::kDisplay_Normal);
    EXPECT_EQ(button->text(), "Away");
    // Deleting a source has to remove its entry, which makes destruction one more way into the
    // registry.
    delete TMetaAction::CreateAction(TestCatalogue::kStatusA, nullptr, true);
    delete button;
    TMetaAction::SetGroupUnchecked(TestCatalogue::kStatusGroup);
    TMetaAction::SetGroupEnabled(TestCatalogue::kStatusGroup, false);
    TMetaAction::SetData(TestCatalogue::kPlain, 7);
    EXPECT_EQ(TMetaAction::GetData(TestCatalogue::kPlain), QVariant(7));
    TMetaAction::ResetToDefaults();
    TMetaAction::Trigger(TestCatalogue::kFullScreen, true);
    EXPECT_TRUE(TMetaAction::GetChecked(TestCatalogue::kFullScreen));
}

}  // namespace
