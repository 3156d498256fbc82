// The catalogue rows that the library's own code drives: file, edit, view,
// zoom, chat, status, audio, video, floor, feedback, sharing, session lock,
// meter and captions.

#include <QAction>
#include <QPushButton>
#include <QSet>
#include <QVariant>

#include "meshtide/actions/MetaAction.h"
#include "meshtide/bvutils/Settings.h"
#include "meshtide/bvutils/System.h"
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

class Catalogue : public Meshtide::Test::CatalogueTest {};

// The rows of the families the library drives.
QList<int> DrivenIds() {
    // Filtering CatalogueIds() keeps out the ids without a row: 1 to 85 less 32, 39 and 46 gives
    // 82 rows, 185 to 208 gives 24, and 256 to 295 gives 40.
    QList<int> ids;
    for (int id : CatalogueIds())
        if (id <= 85 || (id >= 185 && id <= 208) || (id >= 256 && id <= 295)) ids.append(id);
    return ids;
}

TEST_F(Catalogue, DrivenRowsAreBuiltOnceWithUniqueNames) {
    const QList<int> driven = DrivenIds();
    EXPECT_EQ(driven.size(), 82 + 24 + 40);
    QSet<QString> names;
    for (int id : driven) {
        TMetaAction* action = TMetaAction::LookupMA(id);
        ASSERT_NE(action, nullptr) << id;
        // The first lookup may build the row; the second has to find that same object, since
        // attached widgets and spies depend on it staying put.
        EXPECT_EQ(TMetaAction::LookupMA(id), action) << id;
        const Info info = TMetaAction::GetInfo(id);
        EXPECT_EQ(info.id(), id);
        // In these families a group means a choice between check marks. This does not hold for the
        // whole catalogue, where some grouped rows are plain commands.
        if (!info.group().isEmpty()) {
            EXPECT_TRUE(info.checkable()) << id;
        }
        // Tested before the insert, so a failure names the second id that uses the name. An empty
        // name counts like any other, which leaves room for one unnamed row.
        EXPECT_FALSE(names.contains(info.name())) << id << " " << qPrintable(info.name());
        names.insert(info.name());
    }
    for (int gap : {32, 39, 46, 209}) EXPECT_EQ(TMetaAction::LookupMA(gap), nullptr) << gap;
}

TEST_F(Catalogue, OemNameAndStandardKeysAreFilledInWhenTheRowIsBuilt) {
    // This has to be stored before Text(8) and Text(9) first build their rows, because the name
    // goes into the texts at that moment.
    TSettings().SetValue(TSettings::ksOemName, "Acme");
    EXPECT_EQ(Text(8), "Acme &Help...");
    // Standard keys differ between platforms, so the expected list is asked of Qt and not spelled
    // out.
    EXPECT_EQ(TMetaAction::GetInfo(8).hotKeys(),
              QKeySequence::keyBindings(QKeySequence::HelpContents));
    EXPECT_EQ(Text(9), "&About Acme...");
}

TEST_F(Catalogue, FirmNameStandsInWithoutAnOemName) {
    // Nothing is stored under ksOemName in this test, and the temporary settings folder holds no
    // older value, so both rows show the fallback name.
    EXPECT_EQ(Text(208), "Stop Sharing on Brevan Restore");
    EXPECT_EQ(Text(8), "Brevan &Help...");
}

TEST_F(Catalogue, RowsCarryTheirKeysAndImages) {
    const Info print = TMetaAction::GetInfo(5);
    EXPECT_EQ(print.hotKeys(), QKeySequence::keyBindings(QKeySequence::Print));
    EXPECT_FALSE(print.image(kNormal).isEmpty());
    // One resource: the other states answer the first, not a run of ids.
    for (int state = 0; state < 4; ++state) EXPECT_EQ(Resource(5, kNormal, state), 153) << state;
    EXPECT_TRUE(print.image(kDisabled).isEmpty());
    EXPECT_TRUE(print.image(kChecked).isEmpty());

    // The ampersand marks the mnemonic: a menu shows 150% with the 0 underlined.
    EXPECT_EQ(Text(30), "15&0%");
    EXPECT_EQ(TMetaAction::GetInfo(30).hotKeys(), QList<QKeySequence>{QKeySequence("Ctrl+4")});
    EXPECT_EQ(TMetaAction::GetInfo(30).name(), "Zoom150");

    EXPECT_EQ(TMetaAction::GetInfo(186).hotKeys(),
              QList<QKeySequence>{QKeySequence("Ctrl+Shift+D")});
    // Resource numbers do not follow the row ids: 187 has 486 while 188 has 485, so none can be
    // worked out from its neighbour.
    EXPECT_EQ(Resource(186, kNormal), 484);
    EXPECT_EQ(Resource(187, kNormal), 486);
    EXPECT_EQ(Resource(188, kNormal), 485);

    // Each row is written out because the resources skip a number: Undo has 154 and Cut, the next
    // row, has 156.
    const struct {
        int id;
        QKeySequence::StandardKey key;
        int resource;
    } edits[] = {{11, QKeySequence::Undo, 154},   {12, QKeySequence::Cut, 156},
                 {13, QKeySequence::Copy, 157},   {14, QKeySequence::Paste, 158},
                 {15, QKeySequence::Delete, 159}, {16, QKeySequence::SelectAll, 160}};
    for (const auto& edit : edits) {
        EXPECT_EQ(TMetaAction::GetInfo(edit.id).hotKeys(), QKeySequence::keyBindings(edit.key))
            << edit.id;
        EXPECT_EQ(Resource(edit.id, kNormal), edit.resource) << edit.id;
    }
}

TEST_F(Catalogue, DefaultShareIsAnUnnamedPlainAction) {
    const Info info = TMetaAction::GetInfo(189);
    // The id is what shows that the row exists, as its name, text, keys and data are all empty.
    EXPECT_EQ(info.id(), 189);
    EXPECT_TRUE(info.name().isEmpty());
    EXPECT_TRUE(info.displayName(kNormal).isEmpty());
    EXPECT_TRUE(info.hotKeys().isEmpty());
    EXPECT_TRUE(TMetaAction::GetEnabled(189));
    EXPECT_FALSE(info.checkable());
    EXPECT_FALSE(TMetaAction::GetData(189).isValid());
    EXPECT_EQ(Text(205), "LAN/T1");
    EXPECT_FALSE(TMetaAction::GetEnabled(185));
}

// Shared by both processor tests: the processor may change the disabled tip, and everything
// checked here must come out the same for either answer. The texts name what a click would do, so
// a check on row 66 stands for hidden video.
void ExpectVideoRowApartFromItsDisabledTip() {
    EXPECT_EQ(Text(66), "Hide &Video");
    EXPECT_EQ(Text(66, kChecked), "Display &Video");
    EXPECT_EQ(ToolTip(66), "Hide My Video");
    EXPECT_EQ(ToolTip(66, kChecked), "Show My Video");
    EXPECT_EQ(TMetaAction::GetInfo(66).hotKeys(), QList<QKeySequence>{QKeySequence("Ctrl+I")});
    EXPECT_TRUE(TMetaAction::GetInfo(66).checkable());
    EXPECT_TRUE(TMetaAction::GetEnabled(66));
}

TEST_F(Catalogue, VideoTipOnAnIntelProcessor) {
    // The query has to be in place before the first use of row 66, which builds the row and
    // settles its disabled tip for the rest of the process.
    TSystem::SetProcessorQuery([] { return true; });
    EXPECT_EQ(ToolTip(66, kDisabled), "Video Inactive");
    ExpectVideoRowApartFromItsDisabledTip();
}

TEST_F(Catalogue, VideoTipOnAnotherProcessor) {
    TSystem::SetProcessorQuery([] { return false; });
    EXPECT_EQ(ToolTip(66, kDisabled), "Video Not Available");
    ExpectVideoRowApartFromItsDisabledTip();
    // Built once: a later answer does not change the row.
    TSystem::SetProcessorQuery([] { return true; });
    EXPECT_EQ(ToolTip(66, kDisabled), "Video Not Available");
    TSystem::SetProcessorQuery(nullptr);
}

TEST_F(Catalogue, CaptionColoursCarryTheirNameAndSwatch) {
    // Name and colour state the same value twice, so the stored text and the drawn swatch are
    // checked apart from each other. For example, 4c is 4 * 16 + 12 = 76.
    const struct {
        int fore;
        const char* name;
        QColor color;
    } colours[] = {{267, "#ffffff", QColor(255, 255, 255)}, {268, "#000000", QColor(0, 0, 0)},
                   {269, "#4c4c4c", QColor(76, 76, 76)},    {270, "#900000", QColor(144, 0, 0)},
                   {271, "#e0e000", QColor(224, 224, 0)},   {272, "#009000", QColor(0, 144, 0)},
                   {273, "#000090", QColor(0, 0, 144)}};
    for (const auto& colour : colours) {
        // The background row of a colour lies seven ids after its text row: 267 to 273 are the
        // text colours and 274 to 280 the backgrounds.
        for (int id : {colour.fore, colour.fore + 7}) {
            const QVariant data = TMetaAction::GetData(id);
            // The type is checked first because a QVariant holding a QColor would also turn into a
            // string like #ffffff, and the next check would not notice.
            EXPECT_EQ(data.userType(), QMetaType::QString) << id;
            EXPECT_EQ(data.toString(), colour.name) << id;
            EXPECT_EQ(SwatchColor(id), colour.color) << id;
            EXPECT_TRUE(TMetaAction::GetInfo(id).image(kDisabled).isEmpty()) << id;
            EXPECT_TRUE(TMetaAction::GetInfo(id).image(kChecked).isEmpty()) << id;
        }
        EXPECT_EQ(Text(colour.fore), Text(colour.fore + 7));
        EXPECT_EQ(TMetaAction::GetInfo(colour.fore).group(), "CCFore");
        EXPECT_EQ(TMetaAction::GetInfo(colour.fore + 7).group(), "CCBack");
    }
    EXPECT_EQ(Text(269), "Gr&ey");
}

TEST_F(Catalogue, FontRowsHoldFamiliesAndSizes) {
    EXPECT_EQ(Text(281), "Times");
    EXPECT_EQ(Text(282), "Helvetica");
    const QList<int> sizes = {9, 10, 12, 14, 16, 18, 20, 22, 24, 28, 32, 36};
    // The position in the list gives the row: 9 belongs to 283 and 36, at index 11, to 294.
    for (int i = 0; i < sizes.size(); ++i) {
        // toInt() returns 0 for text that is no number, and the flag tells that apart from a real
        // value.
        bool number = false;
        EXPECT_EQ(Text(283 + i).toInt(&number), sizes.at(i)) << 283 + i;
        EXPECT_TRUE(number) << 283 + i;
        EXPECT_EQ(TMetaAction::GetInfo(283 + i).group(), "CCFontSize");
        // No data is kept with a size row, so its text is the place to read the size from.
        EXPECT_FALSE(TMetaAction::GetData(283 + i).isValid());
    }
}

TEST_F(Catalogue, GroupsAreComparedLetterForLetter) {
    TMetaAction::SetChecked(73, true, false);
    // A group name has to be passed exactly as the catalogue holds it. A spelling with one letter
    // more finds no checked member and gives -1.
    EXPECT_EQ(TMetaAction::GetGroupCheckedID("FeebackChartType"), 73);
    EXPECT_EQ(TMetaAction::GetGroupCheckedID("FeedbackChartType"), -1);
    EXPECT_EQ(TMetaAction::GetInfo(71).name(), "FeedbackWidthraw");
}

TEST_F(Catalogue, CheckingAMemberTouchesOnlyItsGroup) {
    TMetaAction::SetChecked(201, true, false);
    TMetaAction::SetChecked(207, true, false);
    // Checking 203 clears 201, the earlier choice in the same group, while 207 keeps its mark
    // although it was set in between.
    TMetaAction::SetChecked(203, true, false);
    EXPECT_FALSE(TMetaAction::GetChecked(201));
    EXPECT_TRUE(TMetaAction::GetChecked(203));
    EXPECT_FALSE(TMetaAction::GetChecked(206));
    EXPECT_TRUE(TMetaAction::GetChecked(207));
    EXPECT_FALSE(TMetaAction::GetChecked(208));

    // 26, 33 and 40 lie in three separate groups, so all three can be checked at once. Checking 27
    // afterwards replaces 26 and leaves the other two alone.
    TMetaAction::SetChecked(26, true, false);
    TMetaAction::SetChecked(33, true, false);
    TMetaAction::SetChecked(40, true, false);
    TMetaAction::SetChecked(27, true, false);
    EXPECT_FALSE(TMetaAction::GetChecked(26));
    EXPECT_TRUE(TMetaAction::GetChecked(27));
    EXPECT_TRUE(TMetaAction::GetChecked(33));
    EXPECT_TRUE(TMetaAction::GetChecked(40));
    EXPECT_EQ(TMetaAction::GetGroupCheckedID("ZoomAll"), 33);
    EXPECT_EQ(TMetaAction::GetGroupCheckedID("ZoomAllCompact"), 40);
}

TEST_F(Catalogue, StatusGroupFollowsItsMembersAndIsClearedByName) {
    const QString group = TMetaAction::GetInfo(56).group();
    EXPECT_EQ(group, "userStatus");
    // Collects the checked ids among the five status rows, so one comparison shows both that the
    // wanted row is on and that the other four are off.
    const auto checkedStatus = [] {
        QList<int> checked;
        for (int id = 56; id <= 60; ++id)
            if (TMetaAction::GetChecked(id)) checked.append(id);
        return checked;
    };
    TMetaAction::SetChecked(58, true, false);
    EXPECT_EQ(checkedStatus(), QList<int>{58});
    TMetaAction::SetChecked(60, true, false);
    EXPECT_EQ(checkedStatus(), QList<int>{60});
    // Clearing by name leaves the group with no choice at all, which the checks by id above cannot
    // do; -1 then reports that nothing is checked.
    TMetaAction::SetGroupUnchecked(group);
    EXPECT_EQ(checkedStatus(), QList<int>{});
    EXPECT_EQ(TMetaAction::GetGroupCheckedID(group), -1);
}

TEST_F(Catalogue, ResetRestoresOnlyRetargetableRows) {
    // All three rows are moved to enabled and checked first. The reset then turns 29 off again,
    // while 43 and 49 keep what was set.
    for (int id : {29, 43, 49}) {
        TMetaAction::SetEnabled(id, true);
        TMetaAction::SetChecked(id, true, false);
    }
    TMetaAction::ResetToDefaults();
    EXPECT_FALSE(TMetaAction::GetChecked(29));
    EXPECT_FALSE(TMetaAction::GetEnabled(29));
    EXPECT_TRUE(TMetaAction::GetChecked(43));
    EXPECT_TRUE(TMetaAction::GetEnabled(43));
    EXPECT_TRUE(TMetaAction::GetChecked(49));
}

TEST_F(Catalogue, TextAndBackgroundColoursAreSeparateGroups) {
    // The background is checked before the text colour: if both rows shared a group, the second
    // call would clear the first. Both stand for the same colour, so equal data does not tie rows
    // together either.
    TMetaAction::SetChecked(274, true, false);
    TMetaAction::SetChecked(267, true, false);
    EXPECT_TRUE(TMetaAction::GetChecked(274));
    EXPECT_TRUE(TMetaAction::GetChecked(267));
    EXPECT_EQ(TMetaAction::GetData(267), TMetaAction::GetData(274));
    EXPECT_EQ(SwatchColor(267), SwatchColor(274));
    EXPECT_EQ(TMetaAction::GetGroupCheckedID("CCFore"), 267);
    EXPECT_EQ(TMetaAction::GetGroupCheckedID("CCBack"), 274);
}

TEST_F(Catalogue, FullScreenTipFollowsTheState) {
    QAction item(nullptr);
    // Attaching gives the item the row's present tip and state. From then on the calls on the row
    // reach the item by themselves.
    ASSERT_TRUE(TMetaAction::Attach(21, &item));
    EXPECT_EQ(item.toolTip(), "Display Full Screen");
    EXPECT_TRUE(item.isCheckable());
    EXPECT_FALSE(item.isChecked());

    TMetaAction::SetChecked(21, true, false);
    EXPECT_EQ(item.toolTip(), "Exit Full Screen");
    EXPECT_TRUE(item.isChecked());

    // Disabling takes precedence over the check in choosing the tip, so the normal tip returns
    // although the row is still checked. The item keeps its check mark, ready for when it is
    // enabled again.
    TMetaAction::SetEnabled(21, false);
    EXPECT_EQ(item.toolTip(), "Display Full Screen");
    EXPECT_TRUE(item.isCheckable());
    EXPECT_TRUE(item.isChecked());
    EXPECT_FALSE(item.isEnabled());
}

TEST_F(Catalogue, MicrophoneReadsAsItsStateSays) {
    QPushButton button;
    ASSERT_TRUE(TMetaAction::Attach(62, &button));
    // While enabled, the text itself tells whether the microphone is muted, so the button needs no
    // check mark and is not checkable. While disabled, both states read alike, and the button
    // becomes checkable to show the difference.
    const struct {
        bool enabled;
        bool checked;
        const char* text;
        const char* tip;
        bool checkable;
    } states[] = {
        {false, false, "Mute &Microphone", "Microphone Not Enabled", true},
        {false, true, "Mute &Microphone", "Microphone Not Enabled", true},
        {true, false, "Mute &Microphone", "Mute My Microphone", false},
        {true, true, "Unmute &Microphone", "Unmute My Microphone", false},
    };
    for (const auto& state : states) {
        TMetaAction::SetEnabled(62, state.enabled);
        TMetaAction::SetChecked(62, state.checked, false);
        EXPECT_EQ(button.text(), state.text) << state.enabled << state.checked;
        EXPECT_EQ(button.toolTip(), state.tip) << state.enabled << state.checked;
        EXPECT_EQ(button.isCheckable(), state.checkable) << state.enabled << state.checked;
        // A button that is not checkable ignores setChecked(), so its own mark says nothing about
        // the row and is not compared.
        if (state.checkable) {
            EXPECT_EQ(button.isChecked(), state.checked);
        }
        EXPECT_EQ(button.isEnabled(), state.enabled);
    }
}

TEST_F(Catalogue, CaptioningShowsATextInsteadOfACheckMark) {
    QAction item(nullptr);
    ASSERT_TRUE(TMetaAction::Attach(258, &item));
    EXPECT_EQ(item.text(), "Show Captioning");
    EXPECT_FALSE(item.isCheckable());
    TMetaAction::SetChecked(258, true, false);
    EXPECT_EQ(item.text(), "Hide Captioning");
    EXPECT_FALSE(item.isCheckable());
    // The row is checked but the item is not: its changed text already shows the state.
    EXPECT_FALSE(item.isChecked());
    // The disabled text no longer tells the state, so the check that the row has kept all along
    // now appears on the item.
    TMetaAction::SetEnabled(258, false);
    EXPECT_EQ(item.text(), "Show Captioning");
    EXPECT_TRUE(item.isCheckable());
    EXPECT_TRUE(item.isChecked());
}

}  // namespace
