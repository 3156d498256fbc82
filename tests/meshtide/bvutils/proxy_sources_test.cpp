// The candidate sources of the route search: the saved settings per product
// version, the system's proxy dictionary (fed directly, and read from the
// Linux environment with libproxy's proxy tool as the oracle), and a
// browser's preferences.

#include "meshtide/bvutils/FileUtils.h"
#include "meshtide/bvutils/ProxySettings.h"
#include "meshtide/bvutils/Settings.h"
#include "meshtide/bvutils/SystemProxies.h"
#include "tests/meshtide/support/external_tool.h"
#include "tests/meshtide/support/proxy_fixture.h"
#include "tests/support/event_loop_runner.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>

inline void PrintTo(const QString& text, std::ostream* out) { *out << text.toStdString(); }

namespace {

using Meshtide::Test::ProxyFixture;

bool writeText(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    return file.write(text) == text.size();
}

// Kind, proxy and PAC address as one text.
QString configuration(const TProxySettings& settings) {
    return QStringLiteral("%1 %2 %3").arg(settings.GetProxyKind()).arg(settings.GetProxy(), settings.GetPacAddress());
}

const QString kBefore = QStringLiteral("2 before:1 ");

class ProxySourcesTest : public ::testing::Test {
protected:
    ProxySourcesTest() { settings.SetProxy(QStringLiteral("before:1"), true); }

    QSettings savedFile() {
        return QSettings(proxies.Home().settingsFile(TSettings::ksCompany, TSettings::ksProduct_Client),
                         QSettings::IniFormat);
    }

    TestSupport::CoreApplication app;
    ProxyFixture proxies;
    TProxySettings settings{0};
};

// ------------------------------------------------------------ saved settings

TEST_F(ProxySourcesTest, SaveWritesTheHostAndPort80ForAProxyWithoutPort) {
    settings.SetProxy(QStringLiteral("h"), false);
    settings.Save();
    QSettings file = savedFile();
    file.beginGroup(QStringLiteral("12.0/Network"));
    EXPECT_EQ(file.value("ProxyType").toInt(), 1);
    EXPECT_EQ(file.value("ProxyAddr").toString(), QStringLiteral("h"));
    EXPECT_EQ(file.value("ProxyPort").toInt(), 80);
    EXPECT_EQ(file.value("ProxyInitialized").toInt(), 1);
    EXPECT_FALSE(file.contains("PACAddr"));
}

TEST_F(ProxySourcesTest, SaveWithNoneChosenWritesNothing) {
    TProxySettings fresh(1);
    fresh.Save();
    EXPECT_TRUE(savedFile().allKeys().isEmpty()) << qPrintable(savedFile().allKeys().join(' '));
}

TEST_F(ProxySourcesTest, WhatSaveWroteLoadReadsBackOnceTheInstallFolderExists) {
    settings.SetProxy(QStringLiteral("h:3128"), true);
    settings.Save();
    TProxySettings reader(1);
    EXPECT_FALSE(reader.Load());
    EXPECT_EQ(reader.GetProxyKind(), TProxySettings::kNone);
    TFileUtils::SetInstallFolder(proxies.Home().home());
    EXPECT_TRUE(reader.Load());
    EXPECT_EQ(configuration(reader), QStringLiteral("2 h:3128 "));
}

struct TSavedRow {
    const char* name;
    QVariantMap values;  // in "Network"; "ProxyInitialized" 1 unless given
    bool found;
    const char* configuration;  // nullptr: unchanged
};

class SavedSettings : public ProxySourcesTest, public ::testing::WithParamInterface<TSavedRow> {};

TEST_P(SavedSettings, OfAnOlderVersion) {
    TFileUtils::SetInstallFolder(proxies.Home().home());
    {
        TSettings store(TSettings::ksVersion_110, TSettings::ksProduct_Client, TSettings::ksCompany);
        store.BeginGroup(TSettings::ksNetwork);
        QVariantMap values = GetParam().values;
        if (!values.contains("ProxyInitialized")) values.insert("ProxyInitialized", 1);
        for (auto it = values.begin(); it != values.end(); ++it) store.SetValue(it.key(), it.value());
    }
    EXPECT_EQ(settings.GetNewBrevanProxySettings(110, TSettings::ksVersion_110), GetParam().found);
    EXPECT_EQ(configuration(settings),
              GetParam().configuration ? QString::fromLatin1(GetParam().configuration) : kBefore);
}

INSTANTIATE_TEST_SUITE_P(
    Values, SavedSettings,
    ::testing::Values(
        TSavedRow{"Direct", {{"ProxyType", 0}}, true, "0  "},
        TSavedRow{"DirectThenProxyOnPort80", {{"ProxyType", 1}, {"ProxyAddr", "h"}}, true, "1 h:80 "},
        TSavedRow{"ProxyOnly", {{"ProxyType", 2}, {"ProxyAddr", "h"}, {"ProxyPort", 3128}}, true, "2 h:3128 "},
        TSavedRow{"PortZeroIs80", {{"ProxyType", 2}, {"ProxyAddr", "h"}, {"ProxyPort", 0}}, true, "2 h:80 "},
        TSavedRow{"PacScript", {{"ProxyType", 3}, {"PACAddr", "http://p/x.pac"}}, true, "3  http://p/x.pac"},
        TSavedRow{"Detection", {{"ProxyType", 4}}, true, "4  "},
        TSavedRow{"TypeOutOfRange", {{"ProxyType", 7}}, false, "-1 before:1 "},
        TSavedRow{"NegativeType", {{"ProxyType", -2}}, false, "-1 before:1 "},
        TSavedRow{"TypeNotANumber", {{"ProxyType", "two"}}, false, nullptr},
        TSavedRow{"NoType", {}, false, nullptr},
        TSavedRow{"ProxyWithoutHost", {{"ProxyType", 1}, {"ProxyAddr", ""}}, false, nullptr},
        TSavedRow{"PacWithoutAddress", {{"ProxyType", 3}}, false, nullptr},
        // The type is not read at all.
        TSavedRow{"NotInitialized", {{"ProxyInitialized", 0}, {"ProxyType", 0}}, false, nullptr}),
    [](const ::testing::TestParamInfo<TSavedRow>& info) { return std::string(info.param.name); });

TEST_F(ProxySourcesTest, WithoutAnInstallFolderNothingIsRead) {
    TSettings store(TSettings::ksVersion_120, TSettings::ksProduct_Client, TSettings::ksCompany);
    store.BeginGroup(TSettings::ksNetwork);
    store.SetValue(TSettings::ksProxyInitialized, 1);
    store.SetValue(TSettings::ksProxyType, 0);
    EXPECT_FALSE(settings.GetNewBrevanProxySettings(120, TSettings::ksVersion_120));
    EXPECT_EQ(configuration(settings), kBefore);
}

// ------------------------------------------------------------ system records

struct TSystemRow {
    const char* name;
    QVariantMap dictionary;
    const char* scheme;
    bool found;
    const char* configuration;  // nullptr: unchanged
    // Keys the reader must not have asked for.
    QStringList unread;
};

class SystemRecord : public ProxySourcesTest, public ::testing::WithParamInterface<TSystemRow> {};

TEST_P(SystemRecord, IsRead) {
    TSystemProxyDictionary dictionary;
    const QVariantMap values = GetParam().dictionary;
    for (auto it = values.begin(); it != values.end(); ++it) {
        if (it.value().type() == QVariant::String) {
            dictionary.SetText(it.key(), it.value().toString());
        } else {
            dictionary.SetNumber(it.key(), it.value().toInt());
        }
    }
    // The reader's copy notes its reads in the same log.
    TSystemProxies::SetSource([dictionary] { return std::optional<TSystemProxyDictionary>(dictionary); });
    EXPECT_EQ(settings.GetMacProxySettings(QString::fromLatin1(GetParam().scheme)), GetParam().found);
    EXPECT_EQ(configuration(settings),
              GetParam().configuration ? QString::fromLatin1(GetParam().configuration) : kBefore);
    for (const QString& key : GetParam().unread) {
        EXPECT_FALSE(dictionary.ReadKeys().contains(key)) << qPrintable(key);
    }
}

const QString kSelected = TSystemProxyDictionary::ksConfigurationSelected;
const QString kPacOn = TSystemProxyDictionary::ksProxyAutoConfigEnable;
const QString kPacUrl = TSystemProxyDictionary::ksProxyAutoConfigURLString;
const QString kHttpOn = TSystemProxyDictionary::ksHTTPEnable;
const QString kHttpHost = TSystemProxyDictionary::ksHTTPProxy;
const QString kHttpPort = TSystemProxyDictionary::ksHTTPPort;
const QString kHttpsOn = TSystemProxyDictionary::ksHTTPSEnable;
const QString kHttpsHost = TSystemProxyDictionary::ksHTTPSProxy;
const QString kHttpsPort = TSystemProxyDictionary::ksHTTPSPort;

INSTANTIATE_TEST_SUITE_P(
    Dictionaries, SystemRecord,
    ::testing::Values(
        TSystemRow{"PacSelected", {{kSelected, 1}, {kPacOn, 1}, {kPacUrl, "http://p/x.pac"}}, "http", true,
                   "3  http://p/x.pac", {}},
        TSystemRow{"PacSelectedWithoutUrl",
                   {{kSelected, 1}, {kPacOn, 1}, {kPacUrl, ""}, {kHttpOn, 1}, {kHttpHost, "h"}},
                   "http",
                   false,
                   nullptr,
                   {kHttpOn, kHttpHost, kHttpPort}},
        TSystemRow{"PacNotSelected",
                   {{kSelected, 0}, {kPacOn, 1}, {kPacUrl, "http://p/x.pac"}, {kHttpOn, 1}, {kHttpHost, "h"}},
                   "http",
                   true,
                   "2 h ", {}},
        TSystemRow{"HttpOnPortZero", {{kSelected, 0}, {kHttpOn, 1}, {kHttpHost, "h"}, {kHttpPort, 0}}, "http",
                   true, "2 h ", {}},
        TSystemRow{"HttpWithPort", {{kHttpOn, 1}, {kHttpHost, "h"}, {kHttpPort, 8080}}, "http", true, "2 h:8080 ", {}},
        TSystemRow{"HttpOff", {{kHttpOn, 0}, {kHttpHost, "h"}, {kHttpPort, 8080}}, "http", true, "0  ", {}},
        TSystemRow{"HttpOnWithoutHost", {{kHttpOn, 1}, {kHttpPort, 8080}}, "http", true, "0  ", {}},
        TSystemRow{"Https", {{kHttpOn, 1}, {kHttpHost, "h"}, {kHttpsOn, 1}, {kHttpsHost, "s"}, {kHttpsPort, 443}},
                   "https", true, "2 s:443 ", {}},
        TSystemRow{"OtherScheme", {{kHttpOn, 1}, {kHttpHost, "h"}}, "ftp", false, nullptr, {}},
        TSystemRow{"Empty", {}, "http", true, "0  ", {}}),
    [](const ::testing::TestParamInfo<TSystemRow>& info) { return std::string(info.param.name); });

TEST_F(ProxySourcesTest, NoSystemDictionaryFindsNothing) {
    TSystemProxies::SetSource([] { return std::optional<TSystemProxyDictionary>(); });
    EXPECT_FALSE(settings.GetMacProxySettings(QStringLiteral("http")));
    EXPECT_EQ(configuration(settings), kBefore);
}

// ------------------------------------------------------------ the Linux environment

// What libproxy's proxy tool says for the URLs under these variables, run in
// a network namespace of its own with nothing else in its environment, as
// host or host:port per URL ("direct" for none).
QStringList libproxyAnswers(const QByteArray& httpProxy, const QByteArray& httpsProxy, const QStringList& urls) {
    QStringList arguments{QStringLiteral("-i"), QStringLiteral("PATH=/usr/bin:/bin"),
                          QStringLiteral("http_proxy=") + QString::fromLatin1(httpProxy),
                          QStringLiteral("https_proxy=") + QString::fromLatin1(httpsProxy),
                          QStringLiteral("unshare"), QStringLiteral("-n"), QStringLiteral("proxy")};
    arguments << urls;
    const Meshtide::Test::TToolResult result = Meshtide::Test::RunTool(QStringLiteral("env"), arguments);
    EXPECT_TRUE(result.fStarted);
    EXPECT_EQ(result.fExitCode, 0) << result.fOutput.constData();
    QStringList answers;
    for (const QString& line : QString::fromUtf8(result.fOutput).split('\n', Qt::SkipEmptyParts)) {
        const QUrl proxy(line.trimmed());
        if (proxy.scheme() == QLatin1String("direct")) {
            answers << QStringLiteral("direct");
        } else {
            answers << (proxy.port() > 0 ? QStringLiteral("%1:%2").arg(proxy.host()).arg(proxy.port()) : proxy.host());
        }
    }
    return answers;
}

struct TVariableRow {
    const char* name;
    const char* httpProxy;
    const char* httpsProxy;
};

class EnvironmentProxies : public ProxySourcesTest, public ::testing::WithParamInterface<TVariableRow> {};

TEST_P(EnvironmentProxies, AgreeWithLibproxy) {
    const QByteArray http = GetParam().httpProxy;
    const QByteArray https = GetParam().httpsProxy;
    const QStringList oracle = libproxyAnswers(http, https, {"http://10.20.30.40/", "https://10.20.30.40/"});
    ASSERT_EQ(oracle.size(), 2) << qPrintable(oracle.join('\n'));
    qputenv("http_proxy", http);
    qputenv("https_proxy", https);
    QStringList ours;
    for (const char* scheme : {"http", "https"}) {
        EXPECT_TRUE(settings.GetMacProxySettings(QString::fromLatin1(scheme)));
        ours << (settings.GetProxyKind() == TProxySettings::kProxyOnly ? settings.GetProxy() : QStringLiteral("direct"));
    }
    EXPECT_EQ(ours, oracle);
}

INSTANTIATE_TEST_SUITE_P(
    Variables, EnvironmentProxies,
    ::testing::Values(TVariableRow{"WithPorts", "http://10.0.0.5:3128", "http://10.0.0.6:8443"},
                      TVariableRow{"WithoutPort", "http://10.0.0.5", "http://10.0.0.6/"},
                      TVariableRow{"WithUserInformation", "http://user:pa55@10.0.0.5:3128/",
                                   "http://other%40x:pw@10.0.0.6:8080"},
                      TVariableRow{"HttpsSchemeOfTheProxy", "http://10.0.0.5:81", "https://10.0.0.6:444"}),
    [](const ::testing::TestParamInfo<TVariableRow>& info) { return std::string(info.param.name); });

TEST_F(ProxySourcesTest, UnsetVariablesAreDisabledProxies) {
    qputenv("https_proxy", "http://10.0.0.6:8443");
    EXPECT_TRUE(settings.GetMacProxySettings(QStringLiteral("http")));
    EXPECT_EQ(configuration(settings), QStringLiteral("0  "));
    EXPECT_TRUE(settings.GetMacProxySettings(QStringLiteral("https")));
    EXPECT_EQ(configuration(settings), QStringLiteral("2 10.0.0.6:8443 "));
    const TSystemProxyDictionary dictionary = TSystemProxies::FromEnvironment();
    int value = -1;
    EXPECT_FALSE(dictionary.GetNumber(kSelected, value));
    EXPECT_FALSE(dictionary.GetNumber(kPacOn, value));
}

// ------------------------------------------------------------ browser preferences

QByteArray prefs(const QList<std::pair<const char*, const char*>>& values, const char* lineEnd = "\r\n") {
    QByteArray text = "// Mozilla User Preferences\r\n";
    for (const auto& value : values) {
        text += QByteArray("user_pref(\"network.proxy.") + value.first + "\", " + value.second + ");" + lineEnd;
    }
    return text;
}

struct TLookupRow {
    const char* name;
    QByteArray text;
    const char* key;
    const char* value;
};

class PrefsLookup : public ::testing::TestWithParam<TLookupRow> {};

TEST_P(PrefsLookup, FindsTheValue) {
    EXPECT_EQ(TProxySettings::LookupNetscapeProxyPref(QString::fromUtf8(GetParam().text),
                                                      QString::fromLatin1(GetParam().key)),
              QString::fromLatin1(GetParam().value));
}

INSTANTIATE_TEST_SUITE_P(
    Texts, PrefsLookup,
    ::testing::Values(
        TLookupRow{"Quoted", prefs({{"http", "\"h\""}}), "http", "h"},
        TLookupRow{"Number", prefs({{"http_port", "3128"}}), "http_port", "3128"},
        TLookupRow{"LineFeedAlone", prefs({{"type", "1"}, {"http", "\"h\""}}, "\n"), "http", ""},
        TLookupRow{"LineFeedAloneType", prefs({{"type", "1"}, {"http", "\"h\""}}, "\n"), "type", ""},
        TLookupRow{"Absent", prefs({{"http", "\"h\""}}), "ssl", ""},
        TLookupRow{"OneQuote", prefs({{"http", "\""}}), "http", "\""},
        TLookupRow{"NoBlankAfterComma", "user_pref(\"network.proxy.http\",\"h\");\r\n", "http", ""},
        TLookupRow{"CaseMatters", prefs({{"HTTP", "\"h\""}}), "http", ""}),
    [](const ::testing::TestParamInfo<TLookupRow>& info) { return std::string(info.param.name); });

class BrowserPrefs : public ProxySourcesTest {
protected:
    BrowserPrefs() { TFileUtils::SetNetscapeFolder(profiles.path()); }
    QString profile(const QString& name) const { return profiles.filePath(name + QStringLiteral("/prefs.js")); }

    QTemporaryDir profiles;
};

struct TBrowserRow {
    const char* name;
    QByteArray text;
    const char* configuration;
};

class BrowserPrefsRead : public BrowserPrefs, public ::testing::WithParamInterface<TBrowserRow> {};

TEST_P(BrowserPrefsRead, GivesTheConfiguration) {
    ASSERT_TRUE(writeText(profile("a.default"), GetParam().text));
    EXPECT_TRUE(settings.GetNetscapeProxySettings());
    EXPECT_EQ(configuration(settings), QString::fromLatin1(GetParam().configuration));
}

INSTANTIATE_TEST_SUITE_P(
    Values, BrowserPrefsRead,
    ::testing::Values(
        TBrowserRow{"ManualWithPrefix", prefs({{"type", "1"}, {"http", "\"PROXY h:3128\""}}), "2 h:3128 "},
        TBrowserRow{"ManualWithoutPortIs80", prefs({{"type", "1"}, {"http", "\"h\""}}), "2 h:80 "},
        TBrowserRow{"ManualWithPort", prefs({{"type", "1"}, {"http", "\"h\""}, {"http_port", "8080"}}),
                    "2 h:8080 "},
        TBrowserRow{"NoTypeIsDirectFirst",
                    prefs({{"http", "\"h\""}, {"http_port", "8080"}, {"autoconfig_url", "\"http://p/x.pac\""}}),
                    "1 h:8080 http://p/x.pac"},
        TBrowserRow{"PacAddress", prefs({{"type", "2"}, {"autoconfig_url", "\"http://p/x.pac\""}}),
                    "3  http://p/x.pac"},
        TBrowserRow{"OtherTypeIsDirect", prefs({{"type", "5"}, {"http", "\"h\""}}), "0  "},
        TBrowserRow{"LineFeedsAloneGiveNothing", prefs({{"type", "1"}, {"http", "\"h\""}}, "\n"), "0  "}),
    [](const ::testing::TestParamInfo<TBrowserRow>& info) { return std::string(info.param.name); });

TEST_F(BrowserPrefs, OfTwoProfilesTheOneModifiedLaterWins) {
    ASSERT_TRUE(writeText(profile("b.later"), prefs({{"type", "1"}, {"http", "\"later\""}})));
    ASSERT_TRUE(writeText(profile("a.earlier/sub"), prefs({{"type", "1"}, {"http", "\"earlier\""}})));
    const QDateTime now = QDateTime::currentDateTime();
    for (const auto& [name, time] : {std::pair<QString, QDateTime>{profile("b.later"), now.addSecs(-60)},
                                     std::pair<QString, QDateTime>{profile("a.earlier/sub"), now.addSecs(-3600)}}) {
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        ASSERT_TRUE(file.setFileTime(time, QFileDevice::FileModificationTime));
    }
    EXPECT_TRUE(settings.GetNetscapeProxySettings());
    EXPECT_EQ(settings.GetProxy(), QStringLiteral("later:80"));

    // Turned round, the other one.
    QFile earlier(profile("a.earlier/sub"));
    ASSERT_TRUE(earlier.open(QIODevice::ReadWrite));
    ASSERT_TRUE(earlier.setFileTime(now, QFileDevice::FileModificationTime));
    earlier.close();
    EXPECT_TRUE(settings.GetNetscapeProxySettings());
    EXPECT_EQ(settings.GetProxy(), QStringLiteral("earlier:80"));
}

TEST_F(BrowserPrefs, NothingReadableFindsNothing) {
    EXPECT_FALSE(settings.GetNetscapeProxySettings());
    ASSERT_TRUE(writeText(profile("empty"), QByteArray()));
    EXPECT_FALSE(settings.GetNetscapeProxySettings());
    EXPECT_EQ(configuration(settings), kBefore);
    // A link back up is not followed.
    ASSERT_TRUE(QFile::link(profiles.path(), profiles.filePath(QStringLiteral("empty/loop"))));
    EXPECT_FALSE(settings.GetNetscapeProxySettings());
}

TEST_F(ProxySourcesTest, WithoutABrowserFolderNothingIsRead) {
    EXPECT_FALSE(settings.GetNetscapeProxySettings());
    EXPECT_EQ(configuration(settings), kBefore);
}

}  // namespace
