#include <QSignalSpy>
#include <QTranslator>
#include <gtest/gtest.h>

#include <memory>

#include "tests/support/event_loop_runner.h"
#include "tests/ui/pc/Models/configured_model_fixture.h"
#include "ui/pc/Models/contact_card_fields_model.h"

namespace {

using Model = Models::ContactCardFieldsModel;
using Field = Models::FieldData;
using Config = Corlen::Configuration::Config;

const Config::Attribute kShown[] = {
    Config::ContactCardDisplayNameShown,
    Config::ContactCardFirstNameShown,
    Config::ContactCardLastNameShown,
    Config::ContactCardWorkPhoneShown,
    Config::ContactCardExtensionShown,
    Config::ContactCardMobilePhoneShown,
    Config::ContactCardPersonalPhoneShown,
    Config::ContactCardStreetShown,
    Config::ContactCardCityShown,
    Config::ContactCardPostalCodeShown,
    Config::ContactCardCountryShown,
    Config::ContactCardEmailShown,
    Config::ContactCardJidShown,
    Config::ContactCardConferencePhoneShown,
    Config::ContactCardConferenceIdShown,
    Config::ContactCardConferencePinShown,
    Config::ContactCardWebUrlShown,
    Config::ContactCardCollabRoomShown,
    Config::ContactCardTitleShown,
    Config::ContactCardDepartmentShown,
    Config::ContactCardHiraganaFirstNameShown,
    Config::ContactCardHiraganaLastNameShown,
    Config::ContactCardRegionShown,
    Config::ContactCardLocationShown,
    Config::ContactCardYahooIdShown,
    Config::ContactCardPagerShown,
    Config::ContactCardVtUserIdShown,
    Config::ContactCardGroupIdShown,
};
const Config::Attribute kEditable[] = {
    Config::ContactCardDisplayNameEditable,
    Config::ContactCardFirstNameEditable,
    Config::ContactCardLastNameEditable,
    Config::ContactCardWorkPhoneEditable,
    Config::ContactCardExtensionEditable,
    Config::ContactCardMobilePhoneEditable,
    Config::ContactCardPersonalPhoneEditable,
    Config::ContactCardStreetEditable,
    Config::ContactCardCityEditable,
    Config::ContactCardPostalCodeEditable,
    Config::ContactCardCountryEditable,
    Config::ContactCardEmailEditable,
    Config::ContactCardJidEditable,
    Config::ContactCardConferencePhoneEditable,
    Config::ContactCardConferenceIdEditable,
    Config::ContactCardConferencePinEditable,
    Config::ContactCardWebUrlEditable,
    Config::ContactCardTitleEditable,
    Config::ContactCardDepartmentEditable,
    Config::ContactCardHiraganaFirstNameEditable,
    Config::ContactCardHiraganaLastNameEditable,
    Config::ContactCardRegionEditable,
    Config::ContactCardLocationEditable,
    Config::ContactCardYahooIdEditable,
    Config::ContactCardPagerEditable,
    Config::ContactCardGroupIdEditable,
};

struct Expected {
    const char* label;
    int group;
};
// By field type.
const Expected kTable[] = {
    {"Display Name", 0}, {"First Name", 0}, {"Last Name", 0}, {"Work Phone", 2},
    {"Work Extension", 2}, {"Mobile Phone", 2}, {"Personal Phone", 2}, {"Street Address", 3},
    {"City", 3}, {"Postal Code", 3}, {"Country", 3}, {"Email Address", 4}, {"IM Address", 4},
    {"Dial-in Number", 5}, {"Conference ID", 5}, {"Security PIN", 5}, {"Web Address", 6},
    {"Collaboration Room", 6}, {"Title", 1}, {"Department", 1}, {"First Name (Furigana)", 0},
    {"Last Name (Furigana)", 0}, {"State", 3}, {"Location", 1}, {"Yahoo ID", 4}, {"Pager", 2},
    {"Vantrel ID", 6}, {"Group", 1},
};

// Translates every field label into upper case, as a language would.
class UpperCaseTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char*, int) const override {
        if (QByteArray(context) != "QObject") return QString();
        return QString::fromUtf8(source).toUpper();
    }
    bool isEmpty() const override { return false; }
};

class ContactCardFieldsModelTest : public PondrelTest::ConfiguredModelTest {
protected:
    void SetUp() override {
        ConfiguredModelTest::SetUp();
        for (Config::Attribute attribute : kShown) set(attribute, true);
        for (Config::Attribute attribute : kEditable) set(attribute, true);
        set(Config::WebCollaborationEnabled, true);
    }
    static QList<int> types(const Model& model) { return column(model, Model::FieldTypeRole); }
    std::unique_ptr<Model> make() { return std::make_unique<Model>(&m_Config, nullptr); }
};

TEST_F(ContactCardFieldsModelTest, EveryShownFieldInItsOrderWithLabelAndGroup) {
    const auto model = make();
    QList<int> expected;
    for (int type = 0; type <= 27; ++type)
        if (type != Field::CollabRoomField && type != Field::VtUserIdField) expected << type;
    expected << Field::CollabRoomField << Field::VtUserIdField;
    ASSERT_EQ(types(*model), expected);
    for (int row = 0; row < model->rowCount(); ++row) {
        const QModelIndex index = model->index(row);
        const int type = index.data(Model::FieldTypeRole).toInt();
        SCOPED_TRACE(type);
        EXPECT_EQ(index.data(Model::FieldNameRole).toString(), kTable[type].label);
        EXPECT_EQ(index.data(Model::FieldGroupRole).toInt(), kTable[type].group);
        const bool ownField = type == Field::CollabRoomField || type == Field::VtUserIdField;
        EXPECT_EQ(index.data(Model::FieldEditableRole).toBool(), !ownField);
    }
    const QHash<int, QByteArray> names = model->roleNames();
    EXPECT_EQ(names.value(2), "fieldEditable");
    EXPECT_EQ(names.value(310), "fieldGroup");
    EXPECT_EQ(names.value(347), "fieldType");
    EXPECT_EQ(names.value(348), "fieldName");
    EXPECT_EQ(names.value(0), "display");
    EXPECT_FALSE(model->index(0).data(Qt::DisplayRole).isValid());
    EXPECT_FALSE(model->data(model->index(28), Model::FieldNameRole).isValid());
}

TEST_F(ContactCardFieldsModelTest, HiddenFieldsAreAbsentWhateverTheirEditableSwitch) {
    set(Config::ContactCardCityShown, false);
    set(Config::ContactCardPagerShown, false);
    set(Config::ContactCardTitleEditable, false);
    const auto model = make();
    const QList<int> shown = types(*model);
    EXPECT_FALSE(shown.contains(Field::CityField));
    EXPECT_FALSE(shown.contains(Field::PagerField));
    const int title = shown.indexOf(Field::TitleField);
    ASSERT_GE(title, 0);
    EXPECT_FALSE(model->index(title).data(Model::FieldEditableRole).toBool());
}

TEST_F(ContactCardFieldsModelTest, TheCollaborationRoomNeedsCollaborationAndRooms) {
    set(Config::WebCollaborationEnabled, false);
    EXPECT_FALSE(types(*make()).contains(Field::CollabRoomField));
    set(Config::WebCollaborationEnabled, true);
    set(Config::ContactCollaborationRoomsDisabled, true);
    EXPECT_FALSE(types(*make()).contains(Field::CollabRoomField));
    set(Config::ContactCollaborationRoomsDisabled, false);
    set(Config::ContactCardCollabRoomShown, false);
    EXPECT_FALSE(types(*make()).contains(Field::CollabRoomField));
    EXPECT_EQ(types(*make()).last(), Field::VtUserIdField);
}

TEST_F(ContactCardFieldsModelTest, InstalledTranslatorReTranslatesEveryLabelOnce) {
    const auto model = make();
    QSignalSpy changed(model.get(), SIGNAL(dataChanged(QModelIndex, QModelIndex, QVector<int>)));
    UpperCaseTranslator translator;
    QCoreApplication::installTranslator(&translator);
    ASSERT_TRUE(TestSupport::spinUntil([&] { return changed.count() == 1; }));
    TestSupport::spinFor(20);
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].value<QModelIndex>().row(), 0);
    EXPECT_EQ(changed[0][1].value<QModelIndex>().row(), model->rowCount() - 1);
    EXPECT_EQ(changed[0][2].value<QVector<int>>(), QVector<int>({348}));
    EXPECT_EQ(model->index(0).data(Model::FieldNameRole).toString(), "DISPLAY NAME");
    QCoreApplication::removeTranslator(&translator);
    EXPECT_TRUE(TestSupport::spinUntil([&] {
        return model->index(0).data(Model::FieldNameRole).toString() == "Display Name";
    }));
}

TEST(FieldDataTest, ATypeOutsideTheTableHasNoLabelAndGroupZero) {
    const Field empty;
    EXPECT_EQ(empty.getFieldName(), "");
    const Field outside(static_cast<Field::FieldType>(28), true);
    EXPECT_EQ(outside.getFieldName(), "");
    EXPECT_EQ(outside.getFieldGroup(), 0);
    EXPECT_TRUE(outside.getEditable());
    const Field pin(Field::ConferencePinField, false);
    EXPECT_EQ(pin.getFieldName(), "Security PIN");
    EXPECT_EQ(pin.getFieldGroup(), 5);
}

}  // namespace
