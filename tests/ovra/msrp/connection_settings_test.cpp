/*
 * Pins the default values of ConnectionSettings and shows that a copy takes over the seven fields
 * checked here and shares none of them with its source.
 */
#include "ovra/msrp/connection_settings.h"

#include <gtest/gtest.h>

using Ovra::Msrp::ConnectionSettings;

namespace {

TEST(MsrpConnectionSettings, DefaultsInTheOrderOfTheFields) {
    const ConnectionSettings settings;
    EXPECT_EQ(settings.defaultChunkSize, 2048);
    EXPECT_EQ(settings.maxChunkSize, 0);
    EXPECT_EQ(settings.maxMessageSize, 0);
    EXPECT_EQ(settings.peerMaxMessageSize, 0);
    EXPECT_TRUE(settings.matchBySessionId);
    EXPECT_FALSE(settings.cpimForAllChats);
    // Checked as a number and by name, so renumbering the enumerators fails here even if the
    // default keeps its name.
    EXPECT_EQ(settings.connectionPolicy, 1);
    EXPECT_EQ(settings.connectionPolicy, ConnectionSettings::UseSdpC);
}

TEST(MsrpConnectionSettings, ACopyChangesAloneAndCopiesEveryField) {
    // The values set here all differ from the defaults; a field left out of the copy would show
    // its default, such as 2048 instead of 1000.
    ConnectionSettings original;
    original.defaultChunkSize = 1000;
    original.maxChunkSize = 4096;
    original.maxMessageSize = 3;
    original.peerMaxMessageSize = 4;
    original.matchBySessionId = false;
    original.cpimForAllChats = true;
    original.connectionPolicy = ConnectionSettings::UseP2p;

    ConnectionSettings copy = original;
    EXPECT_EQ(copy.defaultChunkSize, 1000);
    EXPECT_EQ(copy.maxChunkSize, 4096);
    EXPECT_EQ(copy.maxMessageSize, 3);
    EXPECT_EQ(copy.peerMaxMessageSize, 4);
    EXPECT_FALSE(copy.matchBySessionId);
    EXPECT_TRUE(copy.cpimForAllChats);
    EXPECT_EQ(copy.connectionPolicy, 2);

    // Changing the copy afterwards and reading the original again proves that the two share no
    // state.
    copy.defaultChunkSize = 1;
    copy.maxChunkSize = 2;
    copy.maxMessageSize = 5;
    copy.peerMaxMessageSize = 6;
    copy.matchBySessionId = true;
    copy.cpimForAllChats = false;
    copy.connectionPolicy = ConnectionSettings::UseMsrpPath;
    EXPECT_EQ(original.defaultChunkSize, 1000);
    EXPECT_EQ(original.maxChunkSize, 4096);
    EXPECT_EQ(original.maxMessageSize, 3);
    EXPECT_EQ(original.peerMaxMessageSize, 4);
    EXPECT_FALSE(original.matchBySessionId);
    EXPECT_TRUE(original.cpimForAllChats);
    EXPECT_EQ(original.connectionPolicy, 2);
}

}  // namespace
