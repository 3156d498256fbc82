// A presence document of 50 tuples (a busy contact list's worth of services)
// read from text into a tree and written again, beside libxml2 parsing the
// same text into its tree and serialising it; its own main prints the
// ratio over interleaved repetitions.
#include <benchmark/benchmark.h>

#include <libxml/parser.h>
#include <libxml/tree.h>

#include <string>

#include "bench/support/ratio_reporter.h"

#include "ovra/presence/document.h"
#include "ovra/string/bytes.h"
#include "ovra/xml/element.h"
#include "ovra/xml/parser.h"

namespace {

const std::string& fiftyTuples() {
    static const std::string text = [] {
        std::string t =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<presence xmlns=\"urn:ietf:params:xml:ns:pidf\"\n"
            "    xmlns:dm=\"urn:ietf:params:xml:ns:pidf:data-model\"\n"
            "    xmlns:op=\"urn:oma:xml:prs:pidf:oma-pres\"\n"
            "    xmlns:r=\"urn:ietf:params:xml:ns:pidf:rpid\"\n"
            "    entity=\"sip:alice@example.com\">\n";
        for (int i = 0; i < 50; ++i) {
            const std::string n = std::to_string(i);
            t += "  <tuple id=\"t" + n + "\">\n"
                 "    <status><basic>" + (i % 3 ? "open" : "closed") + "</basic></status>\n"
                 "    <op:service-description><op:service-id>org.example.service." + n +
                 "</op:service-id><op:version>1.0</op:version></op:service-description>\n"
                 "    <dm:deviceID>urn:uuid:00000000-0000-4000-8000-0000000000" +
                 (i < 10 ? "0" + n : n) + "</dm:deviceID>\n"
                 "    <r:class>service</r:class>\n"
                 "    <contact priority=\"0.8\">sip:alice@192.0.2." + n + "</contact>\n"
                 "    <note>Tuple " + n + " &amp; friends</note>\n"
                 "    <dm:timestamp>2024-05-01T08:00:" + (i < 10 ? "0" + n : n) +
                 "Z</dm:timestamp>\n"
                 "  </tuple>\n";
        }
        t += "  <dm:person id=\"p1\"><r:activities><r:busy/></r:activities>"
             "<dm:note>In a meeting</dm:note></dm:person>\n"
             "</presence>\n";
        return t;
    }();
    return text;
}

void PresenceLoadAndWrite_Ours(benchmark::State& state) {
    const Ovra::Bytes text = Ovra::Bytes::Copy(fiftyTuples().data(), static_cast<int>(fiftyTuples().size()));
    for (auto _ : state) {
        Ovra::Xml::Parser parser;
        Ovra::Presence::Document document;
        document.Initialize(parser.parse(text, 0));
        Ovra::Bytes written = document.toString();
        benchmark::DoNotOptimize(written.Ptr());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(fiftyTuples().size()));
}
BENCHMARK(PresenceLoadAndWrite_Ours);

void PresenceLoadAndWrite_Libxml2(benchmark::State& state) {
    const std::string& text = fiftyTuples();
    for (auto _ : state) {
        xmlDocPtr doc = xmlReadMemory(text.data(), static_cast<int>(text.size()), "presence.xml",
                                      "UTF-8", XML_PARSE_NONET);
        xmlChar* out = nullptr;
        int size = 0;
        xmlDocDumpFormatMemory(doc, &out, &size, 1);
        benchmark::DoNotOptimize(out);
        xmlFree(out);
        xmlFreeDoc(doc);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(text.size()));
}
BENCHMARK(PresenceLoadAndWrite_Libxml2);

}  // namespace

int main(int argc, char** argv) { return BenchSupport::RunInterleaved(argc, argv); }
