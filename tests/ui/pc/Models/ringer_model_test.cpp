#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "tests/support/event_loop_runner.h"
#include "ui/pc/Models/ringer_model.h"

namespace {

using Models::RingerModel;

struct Row {
    QString value;
    QString description;
};

QList<Row> rows(const RingerModel& model) {
    QList<Row> result;
    for (int row = 0; row < model.rowCount(); ++row)
        result.append({model.index(row).data(Qt::UserRole).toString(),
                       model.index(row).data(Qt::DisplayRole).toString()});
    return result;
}

class RingerModelTest : public ::testing::Test {
protected:
    QString table(const QByteArray& text) {
        const QString path = m_Dir.filePath("ring_signals.xml");
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return path;
    }

    TestSupport::CoreApplication m_App;
    QTemporaryDir m_Dir;
};

TEST_F(RingerModelTest, TheShippedTableGivesTheFixedRowsAndTenRingers) {
    RingerModel model(nullptr);
    const QList<Row> shown = rows(model);
    ASSERT_EQ(shown.size(), 12);
    EXPECT_EQ(shown[0].value, "Select other...");
    EXPECT_EQ(shown[0].description, "");
    EXPECT_EQ(shown[1].value, "Use default ring signal");
    EXPECT_EQ(shown[1].description, "");
    const char* const expected[][2] = {
        {":/sounds/ringing.wav", "Standard ring signal"}, {":/sounds/digital1.wav", "Digital 1"},
        {":/sounds/digital2.wav", "Digital 2"},           {":/sounds/mobile1.wav", "Mobile 1"},
        {":/sounds/mobile2.wav", "Mobile 2"},             {":/sounds/mobile3.wav", "Mobile 3"},
        {":/sounds/moog.wav", "Moog"},                    {":/sounds/moogdualtone.wav", "Moog dual tone"},
        {":/sounds/phone.wav", "Phone"},                  {":/sounds/tune.wav", "Tune"},
    };
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(shown[i + 2].value, expected[i][0]);
        EXPECT_EQ(shown[i + 2].description, expected[i][1]);
    }
    EXPECT_FALSE(model.index(2).data(Qt::EditRole).isValid());
    EXPECT_FALSE(model.data(model.index(12), Qt::DisplayRole).isValid());
    EXPECT_FALSE(model.roleNames().contains(Qt::UserRole));
}

TEST_F(RingerModelTest, TheShippedTableIsWellFormed) {
    QProcess xmllint;
    xmllint.setProcessChannelMode(QProcess::MergedChannels);
    xmllint.start("xmllint", {"--noout", "--nonet", PONDREL_RING_SIGNALS});
    ASSERT_TRUE(xmllint.waitForStarted(10000)) << "xmllint is missing (package libxml2-utils)";
    ASSERT_TRUE(xmllint.waitForFinished(10000));
    EXPECT_EQ(xmllint.exitCode(), 0) << xmllint.readAll().toStdString();
}

TEST_F(RingerModelTest, OnlyRingerElementsGiveRows) {
    RingerModel model(table("<ringers>"
                            "<ringer file=\":/sounds/a.wav\"/>"
                            "<tone file=\":/sounds/b.wav\" description=\"B\"/>"
                            "<ringer description=\"Nameless\" default=\"true\"/>"
                            "<ringer file=\":/sounds/\xc3\xa4.wav\" description=\"\xc3\x84\"/>"
                            "</ringers>"),
                      nullptr);
    const QList<Row> shown = rows(model);
    ASSERT_EQ(shown.size(), 5);
    EXPECT_EQ(shown[2].value, ":/sounds/a.wav");
    EXPECT_EQ(shown[2].description, "");
    EXPECT_EQ(shown[3].value, "");
    EXPECT_EQ(shown[3].description, "Nameless");
    EXPECT_EQ(shown[4].value, QString::fromUtf8(":/sounds/\xc3\xa4.wav"));
    EXPECT_EQ(shown[4].description, QString::fromUtf8("\xc3\x84"));
}

TEST_F(RingerModelTest, AMissingOrBrokenTableLeavesTheFixedRows) {
    EXPECT_EQ(RingerModel(table("<ringers><ringer file=\"x\"></ringers>"), nullptr).rowCount(), 2);
    EXPECT_EQ(RingerModel(table(""), nullptr).rowCount(), 2);
    EXPECT_EQ(RingerModel(m_Dir.filePath("absent.xml"), nullptr).rowCount(), 2);
}

}  // namespace
