// Inputs a hostile peer can send beside ordinary inputs of the same size,
// through the same readers: a SIP message and a URI crowded with parameters,
// an XML element crowded with attributes or namespace declarations, a ZIP
// archive crowded with entries, a SIP message with thousands of header names
// in ascending order. Prints how many times as long each crowded
// input takes as its ordinary twin; work that grows with the square of the
// input shows as a ratio in the hundreds.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "bench/support/ratio_reporter.h"
#include "meshtide/bvutils/Zip.h"
#include "ovra/sip/mesparser.h"
#include "ovra/sip/sipmes.h"
#include "ovra/sip/uriparser.h"
#include "ovra/string/encodings/encodings.h"
#include "ovra/xml/parser.h"

namespace {

using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;

Bytes bytes(const std::string& text) {
    return Bytes::Copy(text.data(), static_cast<int>(text.size()));
}

// SIP: one MESSAGE of about 59 KB, either with 10,000 distinct parameters on
// its Contact or with 1,500 ordinary Record-Route lines.
const char kSipStart[] =
    "MESSAGE sip:bob@example.com SIP/2.0\r\n"
    "Via: SIP/2.0/UDP 192.0.2.1:5060;branch=z9hG4bK74bf9\r\n"
    "Max-Forwards: 70\r\n"
    "From: <sip:alice@example.com>;tag=9fxced76sl\r\n"
    "To: <sip:bob@example.com>\r\n"
    "Call-ID: 3848276298220188511@example.com\r\n"
    "CSeq: 1 MESSAGE\r\n";

std::string sipMessage(const std::string& headers) {
    return kSipStart + headers + "Content-Length: 0\r\n\r\n";
}

// ";p0;p1;..." : 10,000 distinct parameters in about 59 KB.
std::string crowdedParams() {
    std::string params;
    for (int i = 0; i < 10000; ++i) params += ";p" + std::to_string(i);
    return params;
}

const std::string& crowdedSip() {
    static const std::string text =
        sipMessage("Contact: <sip:alice@192.0.2.1>" + crowdedParams() + "\r\n");
    return text;
}

const std::string& ordinarySip() {
    static const std::string text = [] {
        std::string routes;
        for (int i = 0; routes.size() + sizeof kSipStart < crowdedSip().size(); ++i)
            routes += "Record-Route: <sip:proxy" + std::to_string(i) + ".example.com;lr>\r\n";
        return sipMessage(routes);
    }();
    return text;
}

class Drop : public Ovra::Events::Object {
public:
    void onRequest(SmartPtr<Ovra::Sip::RequestPtr>) { ++count; }
    long count = 0;
};

void BM_SipMessage(benchmark::State& state, const std::string& (*text)()) {
    const Bytes message = bytes(text());
    Ovra::Sip::Parser parser;
    Drop drop;
    Connect(parser.requestParsed, &drop, &Drop::onRequest);
    for (auto _ : state)
        if (!parser.Consume(message)) state.SkipWithError("parse failed");
    if (drop.count != static_cast<long>(state.iterations())) state.SkipWithError("messages lost");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * message.Length()));
}
BENCHMARK_CAPTURE(BM_SipMessage, ordinary, ordinarySip);
BENCHMARK_CAPTURE(BM_SipMessage, crowded, crowdedSip);

// 5,000 headers of distinct names, in random order or in ascending order,
// which an unbalanced map of names would take as a list.
std::string distinctHeaders(bool ascending) {
    std::vector<std::string> names;
    for (int i = 0; i < 5000; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "h%04d", i);
        names.emplace_back(name);
    }
    if (!ascending) std::shuffle(names.begin(), names.end(), std::mt19937(5000));
    std::string headers;
    for (const std::string& name : names) headers += name + ":1\r\n";
    return sipMessage(headers);
}

const std::string& shuffledHeadersSip() {
    static const std::string text = distinctHeaders(false);
    return text;
}

const std::string& ascendingHeadersSip() {
    static const std::string text = distinctHeaders(true);
    return text;
}

void BM_SipHeaders(benchmark::State& state, const std::string& (*text)()) { BM_SipMessage(state, text); }
BENCHMARK_CAPTURE(BM_SipHeaders, ordinary, shuffledHeadersSip);
BENCHMARK_CAPTURE(BM_SipHeaders, ascending, ascendingHeadersSip);

// parseUri: about 59 KB, 10,000 parameters or 60 long ones.
const std::string& crowdedUri() {
    static const std::string text = "sip:alice@example.com" + crowdedParams();
    return text;
}

const std::string& ordinaryUri() {
    static const std::string text = [] {
        std::string uri = "sip:alice@example.com";
        for (int i = 0; uri.size() < crowdedUri().size(); ++i)
            uri += ";p" + std::to_string(i) + "=" + std::string(980, 'v');
        return uri;
    }();
    return text;
}

void BM_ParseUri(benchmark::State& state, const std::string& (*text)()) {
    const Bytes uri = bytes(text());
    for (auto _ : state)
        if (Ovra::Sip::parseUri(uri).isNull()) state.SkipWithError("parse failed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * uri.Length()));
}
BENCHMARK_CAPTURE(BM_ParseUri, ordinary, ordinaryUri);
BENCHMARK_CAPTURE(BM_ParseUri, crowded, crowdedUri);

// XML: 1 MB, as presence tuples, as one element with 100,000 attributes, or
// as one with 50,000 namespace declarations.
constexpr size_t kXmlSize = 1000000;

const std::string& ordinaryXml() {
    static const std::string text = [] {
        std::string doc =
            "<presence xmlns='urn:ietf:params:xml:ns:pidf' entity='sip:alice@example.com'>";
        for (int i = 0; doc.size() < kXmlSize; ++i) {
            const std::string n = std::to_string(i);
            doc += "<tuple id='t" + n +
                   "'><status><basic>open</basic></status>"
                   "<contact priority='0.8'>sip:user" +
                   n + "@example.com</contact></tuple>";
        }
        return doc + "</presence>";
    }();
    return text;
}

// One element with count attributes named prefix and a number.
std::string crowdedElement(const std::string& prefix, const std::string& value, int count) {
    std::string doc = "<e";
    for (int i = 0; i < count; ++i) doc += " " + prefix + std::to_string(i) + "='" + value + "'";
    return doc + "/>";
}

const std::string& attributesXml() {
    static const std::string text = crowdedElement("a", "v", 100000);
    return text;
}

const std::string& declarationsXml() {
    static const std::string text = crowdedElement("xmlns:p", "urn:x", 50000);
    return text;
}

void BM_Xml(benchmark::State& state, const std::string& (*text)()) {
    const Bytes doc = bytes(text());
    Ovra::Xml::Parser parser;
    for (auto _ : state)
        if (parser.parse(doc, Ovra::Strings::Encodings::Utf8).isNull())
            state.SkipWithError("parse failed");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * doc.Length()));
}
BENCHMARK_CAPTURE(BM_Xml, ordinary, ordinaryXml);
BENCHMARK_CAPTURE(BM_Xml, attributes, attributesXml);
BENCHMARK_CAPTURE(BM_Xml, declarations, declarationsXml);

// ZIP: 8 MiB of content as 16 entries, or as 131,072 entries of 64 bytes,
// written by Python's zipfile.
const char kPythonWrite[] = R"(
import sys, zipfile
count, size = int(sys.argv[2]), int(sys.argv[3])
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as z:
    for i in range(count):
        z.writestr("e%d.txt" % i, (b"entry %d of the archive; " % i * size)[:size])
)";

class TArchives {
public:
    TArchives() {
        fLarge = Make("large.zip", 16, 8 << 16);
        fCrowded = Make("crowded.zip", 131072, 64);
    }
    QString Target() const { return fDir.filePath("out"); }
    const QString& Large() const { return fLarge; }
    const QString& Crowded() const { return fCrowded; }

private:
    QString Make(const QString& name, int count, int size) {
        const QString path = fDir.filePath(name);
        QProcess::execute(
            "python3", {"-c", kPythonWrite, path, QString::number(count), QString::number(size)});
        return path;
    }
    QTemporaryDir fDir;
    QString fLarge;
    QString fCrowded;
};

const TArchives& archives() {
    static const TArchives made;
    return made;
}

void BM_Zip(benchmark::State& state, bool crowded) {
    const QString& archive = crowded ? archives().Crowded() : archives().Large();
    if (!QFile::exists(archive)) {
        state.SkipWithError("python3 could not write the archive");
        return;
    }
    const QDir target(archives().Target());
    for (auto _ : state) {
        QDir().mkpath(target.path());
        // The crowded archive is refused; the other extracts.
        if (TZip().UnZip(archive, target, QString()) == crowded)
            state.SkipWithError("unexpected outcome");
        state.PauseTiming();
        QDir(target).removeRecursively();
        state.ResumeTiming();
    }
}
BENCHMARK_CAPTURE(BM_Zip, large, false);
BENCHMARK_CAPTURE(BM_Zip, crowded, true);

// The usual table, then each crowded input's median processor time over its
// ordinary twin's. Processor time moves less than wall time on a busy
// machine, and each reader runs on one thread.
class SlowdownReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs)
            if (!run.error_occurred && run.run_type == Run::RT_Aggregate &&
                run.aggregate_name == "median")
                m_Time[run.run_name.function_name] = run.GetAdjustedCPUTime();
    }

    void PrintRatios() const {
        std::printf("\n%-28s %14s %14s %8s\n", "input", "ordinary", "crowded", "ratio");
        // A captured benchmark's name is "family/input"; times in its unit.
        for (const auto& [name, time] : m_Time) {
            const std::string family = name.substr(0, name.find('/'));
            const std::string kind = name.substr(name.find('/') + 1);
            if (kind == "ordinary" || kind == "large") continue;
            const auto twin = m_Time.find(family + (family == "BM_Zip" ? "/large" : "/ordinary"));
            if (twin == m_Time.end()) continue;
            std::printf("%-28s %14.3f %14.3f %8.2f\n", name.c_str(), twin->second, time,
                        time / twin->second);
        }
    }

private:
    std::map<std::string, double> m_Time;
};

}  // namespace

int main(int argc, char** argv) {
    SlowdownReporter reporter;
    return BenchSupport::RunInterleavedWith(argc, argv, reporter);
}
