// The whole catalogue: invariants over every row, and the attendee,
// annotation, document, media, recording, panel and sizing rows as a host's
// windows use them.

#include <QAction>
#include <QHash>
#include <QPushButton>
#include <QSet>
#include <QSignalSpy>
#include <QVariant>

#include "meshtide/actions/MetaAction.h"
#include "tests/meshtide/actions/catalogue_fixture.h"

namespace {

using Info = TMetaAction::TInfo;
using Meshtide::Test::CatalogueIds;
using Meshtide::Test::Resource;
using Meshtide::Test::SwatchColor;
using Meshtide::Test::Text;
using Meshtide::Test::ToolTip;

constexpr auto kNormal = Info::kDisplay_Normal;
constexpr auto kDisabled = Info::kDisplay_Disabled;
constexpr auto kChecked = Info::kDisplay_Checked;

class CatalogueRows : public Meshtide::Test::CatalogueTest {};

// A swatch is drawn, not loaded: its image set holds something, yet names no resource for the
// normal state.
bool IsSwatch(const TButtonImageSet& images) {
    return !images.isEmpty() &&
           images.resource(TButtonImageSet::eImageNormal) == TResources::eResNone;
}

// The markup colours keep no data; their texts name them.
QColor MarkupColour(const QString& text) {
    static const QHash<QString, QColor> palette = {
        {"&Red", QColor(255, 0, 0)},       {"&Orange", QColor(255, 119, 0)},
        {"&Yellow", QColor(255, 229, 0)},  {"&Green", QColor(0, 200, 0)},
        {"&Blue", QColor(0, 0, 255)},      {"&Violet", QColor(112, 0, 211)},
        {"&White", QColor(255, 255, 255)}, {"&Black", QColor(0, 0, 0)}};
    // A text outside the table gives a default QColor, which is invalid, so the caller's isValid()
    // check reports the row.
    return palette.value(text);
}

TEST_F(CatalogueRows, EveryRowKeepsTheCataloguesInvariants) {
    const QList<int> rows = CatalogueIds();
    ASSERT_EQ(rows.size(), 348);
    const QSet<int> expected(rows.begin(), rows.end());
    // These rows belong to a group without being checkable: their group serves to enable or
    // disable them together, not to choose one.
    const QSet<int> groupedCommands = {342, 343, 344, 345, 349, 350, 351};
    QHash<QString, int> names;
    int swatches = 0;
    // The range runs past both ends of the catalogue, so ids such as -1, 0 and 355 are also shown
    // to have no row, as are the gaps inside.
    for (int id = -1; id <= 356; ++id) {
        ASSERT_EQ(TMetaAction::LookupMA(id) != nullptr, expected.contains(id)) << id;
        if (!expected.contains(id)) continue;
        const Info info = TMetaAction::GetInfo(id);
        EXPECT_EQ(info.id(), id);
        if (!info.group().isEmpty()) {
            EXPECT_EQ(info.checkable(), !groupedCommands.contains(id)) << id;
        }
        // A row that passes its image on needs an owner to receive it; -1 means it has none.
        if (info.shouldUpdateOwningIDImage()) {
            EXPECT_NE(info.owningID(), -1) << id;
        }
        if (IsSwatch(info.image(kNormal))) {
            ++swatches;
            const QVariant data = TMetaAction::GetData(id);
            // Rows that keep data name their colour there. The markup rows have none, so their
            // text is looked up in the palette.
            const QColor colour =
                data.isValid() ? QColor(data.toString()) : MarkupColour(info.displayName(kNormal));
            EXPECT_TRUE(colour.isValid()) << id;
            EXPECT_EQ(SwatchColor(id), colour) << id;
        }
        ++names[info.name()];
    }
    // The count keeps the colour checks honest: if IsSwatch() matched nothing, they would be
    // skipped and the test would still pass.
    EXPECT_EQ(swatches, 38);
    for (auto name = names.cbegin(); name != names.cend(); ++name) {
        // Rows 246 and 247 share this one name; any other name may occur once.
        EXPECT_EQ(name.value(), name.key() == "AudioConnection" ? 2 : 1) << qPrintable(name.key());
    }
}

TEST_F(CatalogueRows, AHighlighterColourBelongsToItsTool) {
    const Info info = TMetaAction::GetInfo(136);
    EXPECT_EQ(info.name(), "AnnotationHighlighterColor6");
    EXPECT_EQ(info.displayName(kNormal), "&Violet");
    EXPECT_TRUE(info.checkable());
    EXPECT_FALSE(TMetaAction::GetEnabled(136));
    EXPECT_FALSE(TMetaAction::GetChecked(136));
    EXPECT_TRUE(info.retargetable());
    EXPECT_EQ(info.group(), "HighlighterColor");
    // The tool is row 130 and its colours follow it, so the sixth colour is 130 + 6 = 136.
    EXPECT_EQ(info.owningID(), 130);
    EXPECT_FALSE(info.shouldUpdateOwningIDImage());
    EXPECT_EQ(SwatchColor(136), QColor(112, 0, 211));
    EXPECT_TRUE(info.image(kDisabled).isEmpty());
    EXPECT_TRUE(info.image(kChecked).isEmpty());
    EXPECT_FALSE(TMetaAction::GetData(136).isValid());
}

TEST_F(CatalogueRows, ChoosingAnOptionSelectsItsToolUnlessKeptApart) {
    TMetaAction::SetChecked(127, true, false);
    // With false as the last argument, choosing option 160 also selects its tool 156, and that
    // clears 127, the tool chosen before.
    TMetaAction::SetChecked(160, true, false);
    EXPECT_TRUE(TMetaAction::GetChecked(160));
    EXPECT_TRUE(TMetaAction::GetChecked(156));
    EXPECT_FALSE(TMetaAction::GetChecked(127));

    TMetaAction::SetChecked(127, true, false);
    // With true the option is set apart from its tool: 157 replaces 160 among the options, but 156
    // stays off and 127 stays the chosen tool.
    TMetaAction::SetChecked(157, true, true);
    EXPECT_TRUE(TMetaAction::GetChecked(157));
    EXPECT_FALSE(TMetaAction::GetChecked(160));
    EXPECT_FALSE(TMetaAction::GetChecked(156));
    EXPECT_TRUE(TMetaAction::GetChecked(127));
}

TEST_F(CatalogueRows, CommandsWithoutACheckIgnoreChecking) {
    for (int id : {182, 184}) {
        // On a row that is not checkable the call has no effect and reports nothing, whether the
        // row is enabled, like 184, or not, like 182.
        TMetaAction::SetChecked(id, true, false);
        EXPECT_FALSE(TMetaAction::GetChecked(id)) << id;
        EXPECT_FALSE(TMetaAction::GetInfo(id).checkable()) << id;
    }
    EXPECT_TRUE(TMetaAction::GetEnabled(184));
    EXPECT_FALSE(TMetaAction::GetEnabled(182));
}

TEST_F(CatalogueRows, ChosenStampAndLineHandTheirToolTheirImage) {
    QPushButton stampButton;
    ASSERT_TRUE(TMetaAction::Attach(168, &stampButton));
    // Reads the image set back from the button's property, so the checks cover what the attached
    // button received and not just what the row holds.
    const auto buttonResource = [&stampButton] {
        return stampButton.property("imageSet")
            .value<TButtonImageSet>()
            .resource(TButtonImageSet::eImageNormal);
    };
    EXPECT_EQ(buttonResource(), 176);

    // Keeping the option apart from its tool holds back the selection but not the image: 168 goes
    // from 176 to 110 and stays unchecked.
    TMetaAction::SetChecked(177, true, true);
    EXPECT_EQ(Resource(168, kNormal), 110);
    EXPECT_EQ(buttonResource(), 110);
    EXPECT_FALSE(TMetaAction::GetChecked(168));
    TMetaAction::SetChecked(178, true, false);
    EXPECT_EQ(Resource(168, kNormal), 113);
    EXPECT_TRUE(TMetaAction::GetChecked(168));
    // Unchecking the stamp does not bring an earlier image back; the tool keeps 113, that of the
    // last stamp chosen.
    TMetaAction::SetChecked(178, false, false);
    EXPECT_EQ(Resource(168, kNormal), 113);
    EXPECT_EQ(buttonResource(), 113);

    TMetaAction::SetChecked(141, true, false);
    TMetaAction::SetChecked(142, true, false);
    EXPECT_EQ(Resource(139, kNormal), 172);

    TMetaAction::SetChecked(133, true, false);
    EXPECT_TRUE(TMetaAction::GetChecked(130));
    EXPECT_EQ(Resource(130, kNormal), 171);
}

TEST_F(CatalogueRows, ResetRestoresTheMarkupDefaultsAndKeepsCopiedImages) {
    // The spies are set before any change, so their counts cover the whole test.
    QSignalSpy stopped(TMetaAction::LookupMA(184), SIGNAL(sigTriggered()));
    QSignalSpy pointer(TMetaAction::LookupMA(127), SIGNAL(sigTriggered()));
    for (int id = 131; id <= 138; ++id) {
        // This is the reverse of the defaults: 131 to 135 start enabled and 136 to 138 disabled.
        // The reset therefore has something to restore in both directions.
        TMetaAction::SetEnabled(id, id > 135);
        TMetaAction::SetChecked(id, true, false);
    }
    TMetaAction::SetChecked(141, true, false);
    TMetaAction::SetChecked(173, true, false);
    TMetaAction::SetEnabled(184, false);
    TMetaAction::SetEnabled(184, true);

    TMetaAction::ResetToDefaults();
    for (int id = 131; id <= 138; ++id) {
        EXPECT_EQ(TMetaAction::GetEnabled(id), id <= 135) << id;
        EXPECT_FALSE(TMetaAction::GetChecked(id)) << id;
    }
    // The tools 130, 139 and 168 are in the list because checking their options had selected them
    // too.
    for (int id : {130, 139, 141, 168, 173}) EXPECT_FALSE(TMetaAction::GetChecked(id)) << id;
    EXPECT_EQ(Resource(139, kNormal), 172);
    // The reset clears checks but not images taken over from an option: 168 starts out with 176
    // and here still shows 108, received from 173.
    EXPECT_EQ(Resource(168, kNormal), 108);

    TMetaAction::Trigger(184, false);
    // One signal comes from the trigger just above. Had the enabling or the reset sent one as
    // well, the count would be higher.
    EXPECT_EQ(stopped.count(), 1);
    TMetaAction::Trigger(127, true);
    EXPECT_EQ(pointer.count(), 0);
}

TEST_F(CatalogueRows, KeysAreJoinedStandardBindingsOrAKeyCode) {
    EXPECT_EQ(TMetaAction::GetInfo(217).hotKeys(),
              QKeySequence::keyBindings(QKeySequence::MoveToNextChar) +
                  QKeySequence::keyBindings(QKeySequence::MoveToNextLine) +
                  QKeySequence::keyBindings(QKeySequence::MoveToNextPage));
    // The same list again with the keys written out, which also pins their order: right, down,
    // page down. It relies on the fixture having removed the desktop theme, which could bring
    // other bindings.
    EXPECT_EQ(TMetaAction::GetInfo(217).hotKeys(),
              (QList<QKeySequence>{QKeySequence(Qt::Key_Right), QKeySequence(Qt::Key_Down),
                                   QKeySequence(Qt::Key_PageDown)}));
    EXPECT_EQ(TMetaAction::GetInfo(218).hotKeys(),
              QKeySequence::keyBindings(QKeySequence::MoveToPreviousChar) +
                  QKeySequence::keyBindings(QKeySequence::MoveToPreviousLine) +
                  QKeySequence::keyBindings(QKeySequence::MoveToPreviousPage));
    EXPECT_EQ(TMetaAction::GetInfo(236).hotKeys(),
              QList<QKeySequence>{QKeySequence(Qt::Key_Space)});

    const struct {
        int id;
        const char* key;
    } keys[] = {{95, "Ctrl+Alt+Shift+F"}, {96, nullptr}, {101, "Ctrl+Alt+Shift+D"}, {102, nullptr}};
    // A null key stands for a row without any hot key, for which an empty list is expected.
    for (const auto& key : keys) {
        const QList<QKeySequence> expected =
            key.key ? QList<QKeySequence>{QKeySequence(key.key)} : QList<QKeySequence>{};
        EXPECT_EQ(TMetaAction::GetInfo(key.id).hotKeys(), expected) << key.id;
    }
}

TEST_F(CatalogueRows, ImageRunsGiveOneResourcePerButtonState) {
    // Row 241 has a run of four resources, 72 to 75, one for each button state, and the same run
    // while checked. Row 311 has a single resource, so all four states answer 323.
    for (int state = 0; state < 4; ++state) {
        EXPECT_EQ(Resource(241, kNormal, state), 72 + state);
        EXPECT_EQ(Resource(241, kChecked, state), 72 + state);
        EXPECT_EQ(Resource(310, kNormal, state), 407 + state);
        EXPECT_EQ(Resource(311, kNormal, state), 323);
    }
}

TEST_F(CatalogueRows, SourcesSwitchImagesWhileOn) {
    QPushButton pause;
    QPushButton popups;
    ASSERT_TRUE(TMetaAction::Attach(313, &pause));
    ASSERT_TRUE(TMetaAction::Attach(228, &popups));
    const auto shown = [](const QPushButton& button) {
        return button.property("imageSet")
            .value<TButtonImageSet>()
            .resource(TButtonImageSet::eImageNormal);
    };
    EXPECT_EQ(shown(pause), 327);
    EXPECT_EQ(pause.text(), "Pause Share");
    EXPECT_EQ(shown(popups), 88);
    TMetaAction::SetChecked(313, true, false);
    TMetaAction::SetChecked(228, true, false);
    // Row 313 shows its state by text and image together. Row 228 changes its image from 88 to 89
    // and its button is checked as well.
    EXPECT_EQ(shown(pause), 319);
    EXPECT_EQ(pause.text(), "Resume Share");
    EXPECT_EQ(shown(popups), 89);
    EXPECT_TRUE(popups.isChecked());

    EXPECT_EQ(ToolTip(103, kNormal), "Share Selected");
    EXPECT_EQ(ToolTip(103, kDisabled), "Share Selected");
    // A missing checked tip is answered as empty and not replaced by the normal one.
    EXPECT_TRUE(ToolTip(103, kChecked).isEmpty());
}

TEST_F(CatalogueRows, DefaultsAreStoredAsTheRowsSay) {
    EXPECT_FALSE(TMetaAction::GetEnabled(246));
    EXPECT_TRUE(TMetaAction::GetEnabled(247));
    // The two rows share a name but are separate objects with different defaults, so a row has to
    // be found by id and not by name.
    EXPECT_NE(TMetaAction::LookupMA(246), TMetaAction::LookupMA(247));
    EXPECT_EQ(TMetaAction::GetInfo(246).name(), "AudioConnection");
    EXPECT_EQ(TMetaAction::GetInfo(247).name(), "AudioConnection");
    for (int id : {87, 248, 249, 250, 335, 336}) {
        // The default is kept in the row's info, but building the row does not apply it: the row
        // still counts as visible.
        EXPECT_FALSE(TMetaAction::GetInfo(id).defaultVisible()) << id;
        EXPECT_TRUE(TMetaAction::GetVisible(id)) << id;
    }
    EXPECT_TRUE(TMetaAction::GetInfo(88).defaultVisible());
    EXPECT_TRUE(TMetaAction::GetChecked(328));
    EXPECT_TRUE(TMetaAction::GetChecked(338));
    EXPECT_EQ(TMetaAction::GetGroupCheckedID("videoMatrixSizing"), 338);
    EXPECT_EQ(Text(354), "Float ");
    // Five letters and the trailing space, which is part of the stored text and must not be
    // trimmed.
    EXPECT_EQ(Text(354).size(), 6);
    EXPECT_EQ(Text(317, kChecked), "Dock My COntrols");
    EXPECT_EQ(TMetaAction::GetInfo(241).name(), "RecorcingFullScreenMode");
    EXPECT_EQ(TMetaAction::GetInfo(352).group(), "IdentifySelf");
    EXPECT_TRUE(Text(352, kChecked).isEmpty());
}

TEST_F(CatalogueRows, GroupedCommandsAreEnabledTogetherAndNeverChecked) {
    // A group reaches the members built so far, so all ten rows are built before the group is
    // disabled below.
    for (int id = 342; id <= 351; ++id) TMetaAction::LookupMA(id);
    TMetaAction::SetChecked(342, true, false);
    EXPECT_FALSE(TMetaAction::GetChecked(342));
    EXPECT_EQ(TMetaAction::GetGroupCheckedID("videoMatrixSizingAll"), -1);
    EXPECT_EQ(TMetaAction::GetGroupCheckedID("floorholderSizing"), -1);

    TMetaAction::SetGroupEnabled("floorholderSizingAll", false);
    // 349 to 351 go off with their group, while 342 to 348 stay enabled.
    for (int id = 342; id <= 351; ++id) EXPECT_EQ(TMetaAction::GetEnabled(id), id < 349) << id;
}

TEST_F(CatalogueRows, AGroupHoldsOnlyTheMembersBuiltSoFar) {
    // Only 329 is built at this point. The next check of 328 builds that row, which starts out
    // checked and was not yet in the group to be cleared, so both are now on.
    TMetaAction::SetChecked(329, true, false);
    EXPECT_TRUE(TMetaAction::GetChecked(329));
    EXPECT_TRUE(TMetaAction::GetChecked(328));
    // Asked again because building 328 in between must not have cleared 329.
    EXPECT_TRUE(TMetaAction::GetChecked(329));
    // With two members checked, the group answers one id, here 328, although 329 was the one
    // chosen.
    EXPECT_EQ(TMetaAction::GetGroupCheckedID("AttendeeSortGroup"), 328);
}

TEST_F(CatalogueRows, ToggleMuteReadsItsStateAndTriggeringTurnsItOff) {
    QAction item(nullptr);
    ASSERT_TRUE(TMetaAction::Attach(331, &item));
    EXPECT_TRUE(item.isCheckable());
    EXPECT_FALSE(item.isChecked());
    EXPECT_FALSE(item.isEnabled());
    EXPECT_EQ(item.text(), "Mute");

    TMetaAction::SetEnabled(331, true);
    // Once enabled, the text tells the state, so the item gives up its check mark.
    EXPECT_FALSE(item.isCheckable());
    TMetaAction::SetChecked(331, true, false);
    EXPECT_EQ(item.text(), "Unmute");

    // The item is not checkable and so cannot toggle itself. The trigger reaches the row, which
    // flips its own check and hands the new text back.
    item.trigger();
    EXPECT_FALSE(TMetaAction::GetChecked(331));
    EXPECT_EQ(item.text(), "Mute");
}

TEST_F(CatalogueRows, ResetLeavesRowsThatAreNotRetargetable) {
    TMetaAction::SetEnabled(226, true);
    TMetaAction::SetChecked(228, true, false);
    TMetaAction::SetEnabled(228, false);
    TMetaAction::SetEnabled(333, true);
    // Row 226 goes back to disabled, while 228 and 333 keep both kinds of change: 228 stays
    // checked and disabled, 333 stays enabled.
    TMetaAction::ResetToDefaults();
    EXPECT_FALSE(TMetaAction::GetEnabled(226));
    EXPECT_TRUE(TMetaAction::GetChecked(228));
    EXPECT_FALSE(TMetaAction::GetEnabled(228));
    EXPECT_TRUE(TMetaAction::GetEnabled(333));
}

}  // namespace
