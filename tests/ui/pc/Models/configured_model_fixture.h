#pragma once

#include <QAbstractItemModel>
#include <QList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/corlen/configuration/config.h"
#include "platform/corlen/settings.h"
#include "tests/support/gui_application.h"

namespace PondrelTest {

// A configuration to fill and a user settings scope of the test's own.
class ConfiguredModelTest : public ::testing::Test {
protected:
    using Config = Corlen::Configuration::Config;

    void SetUp() override {
        TestSupport::EnsureGuiApplication();
        ASSERT_TRUE(m_Dir.isValid());
        Corlen::Settings::setPath(Corlen::Settings::User, m_Dir.path());
    }

    void set(Config::Attribute attribute, const QVariant& value) {
        m_Config.setValue(attribute, value);
    }
    // One role of every row, as ints.
    static QList<int> column(const QAbstractItemModel& model, int role) {
        QList<int> values;
        for (int row = 0; row < model.rowCount(); ++row)
            values << model.index(row, 0).data(role).toInt();
        return values;
    }
    static QVariant stored(const QString& key) {
        return Corlen::Settings(Corlen::Settings::User).value(key);
    }
    static void store(const QString& key, const QVariant& value) {
        Corlen::Settings(Corlen::Settings::User).setValue(key, value);
    }

    QTemporaryDir m_Dir;
    Config m_Config;
};

}  // namespace PondrelTest
