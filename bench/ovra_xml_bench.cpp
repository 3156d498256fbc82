// Parses one presence document with our parser, with libxml2 (building its
// tree) and with expat (scanning only), in one run, so the ratios hold on a
// noisy machine.
#include <benchmark/benchmark.h>

#include <expat.h>
#include <libxml/parser.h>
#include <libxml/tree.h>

#include <string>

#include "ovra/string/bytes.h"
#include "ovra/string/encodings/encodings.h"
#include "ovra/xml/element.h"
#include "ovra/xml/parser.h"
#include "ovra/xml/writer.h"

namespace {

// A PIDF document with rich presence: about 15 KB, as a contact list's
// resource-list notification carries them.
std::string presenceDocument() {
    std::string doc =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<presence xmlns=\"urn:ietf:params:xml:ns:pidf\"\n"
        "          xmlns:dm=\"urn:ietf:params:xml:ns:pidf:data-model\"\n"
        "          xmlns:rpid=\"urn:ietf:params:xml:ns:pidf:rpid\"\n"
        "          xmlns:caps=\"urn:ietf:params:xml:ns:pidf:caps\"\n"
        "          xmlns:c=\"urn:ietf:params:xml:ns:pidf:cipid\"\n"
        "          entity=\"sip:alice.example@example.com\">\n";
    for (int i = 0; doc.size() < 14300; ++i) {
        const std::string n = std::to_string(i);
        doc += "    <tuple id=\"t" + n + "-a81f3c\">\n"
               "        <status>\n"
               "            <basic>open</basic>\n"
               "        </status>\n"
               "        <caps:servcaps>\n"
               "            <caps:audio>true</caps:audio>\n"
               "            <caps:video>false</caps:video>\n"
               "            <caps:text>true</caps:text>\n"
               "        </caps:servcaps>\n"
               "        <dm:deviceID>urn:uuid:d0c1e5a2-77b4-4c3e-9e1a-" + n + "</dm:deviceID>\n"
               "        <contact priority=\"0.8\">sip:alice.example@example.com;gr=dev" + n + "</contact>\n"
               "        <note xml:lang=\"en\">Working from the &lt;home&gt; office &amp; online</note>\n"
               "        <timestamp>2026-12-17T01:02:03.456Z</timestamp>\n"
               "    </tuple>\n"
               "    <dm:person id=\"p" + n + "\">\n"
               "        <rpid:activities>\n"
               "            <rpid:on-the-phone/>\n"
               "        </rpid:activities>\n"
               "        <rpid:mood><rpid:happy/></rpid:mood>\n"
               "        <c:display-name>Alice Example \xc3\xa4\xe2\x82\xac</c:display-name>\n"
               "        <dm:note>In a meeting until 15:00</dm:note>\n"
               "    </dm:person>\n";
    }
    doc += "    <dm:device id=\"dev1\">\n"
           "        <dm:deviceID>urn:uuid:d0c1e5a2-77b4-4c3e-9e1a-0</dm:deviceID>\n"
           "    </dm:device>\n"
           "</presence>\n";
    return doc;
}

const std::string& document() {
    static const std::string doc = presenceDocument();
    return doc;
}

void BM_OvraParseTree(benchmark::State& state) {
    const Ovra::Bytes text(document().data(), static_cast<int>(document().size()));
    for (auto _ : state) {
        Ovra::Xml::Parser parser;
        Ovra::Xml::Element root = parser.parse(text, Ovra::Strings::Encodings::Utf8);
        benchmark::DoNotOptimize(root.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document().size()));
}
BENCHMARK(BM_OvraParseTree);

void BM_Libxml2ParseTree(benchmark::State& state) {
    xmlInitParser();
    for (auto _ : state) {
        xmlDocPtr doc = xmlReadMemory(document().data(), static_cast<int>(document().size()),
                                      "presence.xml", nullptr, XML_PARSE_NONET);
        benchmark::DoNotOptimize(doc);
        xmlFreeDoc(doc);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document().size()));
}
BENCHMARK(BM_Libxml2ParseTree);

void countElement(void* count, const XML_Char*, const XML_Char**) { ++*static_cast<int*>(count); }
void ignoreEnd(void*, const XML_Char*) {}

void BM_ExpatScan(benchmark::State& state) {
    for (auto _ : state) {
        XML_Parser parser = XML_ParserCreateNS("UTF-8", ' ');
        int count = 0;
        XML_SetUserData(parser, &count);
        XML_SetElementHandler(parser, countElement, ignoreEnd);
        XML_Parse(parser, document().data(), static_cast<int>(document().size()), 1);
        XML_ParserFree(parser);
        benchmark::DoNotOptimize(count);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * document().size()));
}
BENCHMARK(BM_ExpatScan);

void BM_OvraWrite(benchmark::State& state) {
    const Ovra::Bytes text(document().data(), static_cast<int>(document().size()));
    Ovra::Xml::Parser parser;
    const Ovra::Xml::Element root = parser.parse(text, Ovra::Strings::Encodings::Utf8);
    Ovra::Xml::Writer writer;
    for (auto _ : state) {
        Ovra::Bytes out = writer.write(root);
        benchmark::DoNotOptimize(out.Ptr());
    }
}
BENCHMARK(BM_OvraWrite);

}  // namespace
