// The proxy factory evaluates the PAC script for every URL query: a 200-line
// script that resolves nothing (string functions and dotted addresses only,
// since pacparser would ask the system resolver), for 1,000 URLs, through
// TPacFile::FindProxyForUrl (the whole script evaluated per URL, with the
// time-limit agent installed) beside libpacparser's C API (parsed once).
#include "bench/support/ratio_reporter.h"
#include "meshtide/bvutils/HostLookup.h"
#include "meshtide/bvutils/PacFile.h"

#include <QCoreApplication>
#include <QHostInfo>
#include <QTemporaryDir>
#include <QFile>
#include <QUrl>

#include <pacparser.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string makeScript() {
    std::string script = "function FindProxyForURL(url, host) {\n";
    script += "  if (isPlainHostName(host)) return \"DIRECT\";\n";
    script += "  if (dnsDomainLevels(host) > 6) return \"PROXY deep.example.com:3128\";\n";
    for (int i = 0; i < 195; ++i) {
        const std::string n = std::to_string(i);
        script += "  if (shExpMatch(host, \"*.site" + n + ".example.com\") || dnsDomainIs(host, \".zone" +
                  n + ".example.org\")) return \"PROXY p" + n + ".example.com:8080\";\n";
    }
    script += "  return \"DIRECT\";\n}\n";
    return script;
}

struct TUrl {
    std::string url;
    std::string host;
};

const std::vector<TUrl>& urls() {
    static const std::vector<TUrl> all = [] {
        std::vector<TUrl> list;
        for (int i = 0; i < 1000; ++i) {
            const std::string host = "host" + std::to_string(i) + ".site" + std::to_string(i % 250) + ".example.com";
            list.push_back({"http://" + host + "/page" + std::to_string(i), host});
        }
        return list;
    }();
    return all;
}

void Pac_Ours(benchmark::State& state) {
    static int argc = 1;
    static char name[] = "bench_meshtide_pac";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = QCoreApplication::instance() ? nullptr : new QCoreApplication(argc, argv);
    (void)app;
    THostLookup::SetLocalHostName(QStringLiteral("bench.local"));
    THostLookup::SetResolver([](const QString&) {
        QHostInfo info;
        info.setAddresses({QHostAddress(QStringLiteral("10.1.2.3"))});
        return info;
    });
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("bench.pac"));
    {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(makeScript().c_str());
    }
    TPacFile loader;
    if (!loader.LoadPacFile(path)) {
        state.SkipWithError("the script did not load");
        return;
    }
    std::vector<QUrl> parsed;
    for (const TUrl& u : urls()) parsed.emplace_back(QString::fromStdString(u.url));
    size_t at = 0;
    QString answer;
    for (auto _ : state) {
        loader.FindProxyForUrl(parsed[at], answer);
        benchmark::DoNotOptimize(answer);
        at = (at + 1) % parsed.size();
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Pac_Ours)->Unit(benchmark::kMillisecond)->UseRealTime();  // the engine runs on its own thread

void Pac_Pacparser(benchmark::State& state) {
    pacparser_setmyip("10.1.2.3");
    pacparser_init();
    if (!pacparser_parse_pac_string(makeScript().c_str())) {
        state.SkipWithError("pacparser refused the script");
        return;
    }
    size_t at = 0;
    for (auto _ : state) {
        const TUrl& u = urls()[at];
        char* answer = pacparser_find_proxy(u.url.c_str(), u.host.c_str());
        benchmark::DoNotOptimize(answer);
        at = (at + 1) % urls().size();
    }
    pacparser_cleanup();
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(Pac_Pacparser)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) { return BenchSupport::RunInterleaved(argc, argv); }
