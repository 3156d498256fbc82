#pragma once

#include "meshtide/bvsession/SessionConfig.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "tests/meshtide/support/description_builder.h"
#include "tests/meshtide/support/temp_user_home.h"

// Section paths of the standard description, below "SessionInfo".
const QString kSession = QStringLiteral("Settings/Session");
const QString kServers = QStringLiteral("Settings/Servers");
const QString kLogin = QStringLiteral("Settings/Login");
const QString kConfig = QStringLiteral("Settings/Session/Config");
const QString kConferencing = QStringLiteral("Settings/Session/Conferencing");
const QString kBridge = QStringLiteral("Settings/Session/Conferencing/PhoneBridge");
const QString kShare = QStringLiteral("Settings/Session/AppShare");
const QString kStyle = QStringLiteral("Settings/Session/Style");

// Reads descriptions in a temporary home, with the proxy switches cleared and
// every name lookup failing the case: descriptions name IP literals only.
class DescriptionTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The document form, as the session manager reads a parsed file.
    bool readJoining(const Meshtide::Test::DescriptionBuilder& builder, TSessionConfig& config);
    bool readJoining(const Meshtide::Test::DescriptionBuilder& builder) { return readJoining(builder, fConfig); }
    // The byte-array form of a recorded session.
    bool readPlayback(const Meshtide::Test::DescriptionBuilder& builder);
    // Writes the description to a file of the case's folder; its path.
    QString writeFile(const Meshtide::Test::DescriptionBuilder& builder, const QString& name = "session.qxj");

    Meshtide::Test::TempUserHome fHome;
    QTemporaryDir fFolder;
    TSessionConfig fConfig;
    QString fError = QStringLiteral("keep");
};
