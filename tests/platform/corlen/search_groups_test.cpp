// The rows the contact list shows for its search groups: the shown groups'
// models one after the other.
#include <QCoreApplication>
#include <QStringListModel>
#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/contact_list/igroup.h"
#include "platform/corlen/models/search_groups.h"

namespace {

QStringList rowsOf(const QAbstractItemModel* model) {
    QStringList rows;
    for (int row = 0; row < model->rowCount(); ++row) rows << model->index(row, 0).data().toString();
    return rows;
}

TEST(SearchGroupsTest, TheRowsFollowTheShownGroupsAndTheirModels) {
    int argc = 1;
    char name[] = "search_groups_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    Corlen::Models::SearchGroups groups;
    QStringListModel local(QStringList{QStringLiteral("Ann")});
    auto directory = std::make_unique<QStringListModel>(QStringList{QStringLiteral("Grace"), QStringLiteral("Ben")});
    groups.addSearchModel(&local);
    const Corlen::Contacts::GroupPtr directoryGroup = groups.addSearchModel(directory.get());
    EXPECT_EQ(rowsOf(groups.rowsModel()), (QStringList{"Ann", "Grace", "Ben"}));

    directory->setStringList({QStringLiteral("Zoë")});
    EXPECT_EQ(rowsOf(groups.rowsModel()), (QStringList{"Ann", "Zoë"}));
    groups.removeGroup(directoryGroup);
    EXPECT_EQ(rowsOf(groups.rowsModel()), QStringList{"Ann"});
    groups.addGroup(directoryGroup);
    EXPECT_EQ(rowsOf(groups.rowsModel()), (QStringList{"Ann", "Zoë"}));
}

}  // namespace
