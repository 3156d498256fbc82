#include "ovra/sip/resource_list.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <string>

#include "ovra/sip/uriheader.h"

using Ovra::Bytes;
using Ovra::Core::Refcounting::SmartPtr;
using Ovra::Sip::UriPtr;
using Uris = Ovra::Container::List<SmartPtr<UriPtr>>;

namespace {

Bytes b(const char* s) { return Bytes(s, -1); }
std::string str(const Bytes& bytes) {
    return bytes.isNull() ? "" : std::string(bytes.Ptr(), bytes.Length());
}

SmartPtr<UriPtr> uri(const char* scheme, const char* user, const char* host) {
    SmartPtr<UriPtr> u(new UriPtr);
    u->setPrefix(b(scheme));
    u->setUsername(b(user));
    u->setDomain(b(host));
    return u;
}

// A sip URI with a display name, a URI header and an old method, and a tel URI.
Uris sipAndTel() {
    SmartPtr<UriPtr> sip = uri("sip", "alice", "example.com");
    sip->setDisplayName(b("Alice"));
    sip->Params().Set(b("method"), b("OPTIONS"), false);
    sip->Params().Set(b("x"), b("a&b"), false);
    sip->Headers().Set(b("subject"), b("hi"), false);
    Uris uris;
    uris << sip << SmartPtr<UriPtr>() << uri("tel", "+4930123", "");
    return uris;
}

const char* const kHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<resource-lists xmlns:ns0=\"urn:ietf:params:xml:ns:copycontrol\"\n"
    "                xmlns=\"urn:ietf:params:xml:ns:resource-lists\">\n"
    "    <list>\n";
const char* const kTail =
    "    </list>\n"
    "</resource-lists>\n";

std::string entry(const char* uriText) {
    return std::string("        <entry uri=\"") + uriText + "\" ns0:copyControl=\"to\"/>\n";
}

// Runs xmllint on the document; returns its exit code, and the output of the
// XPath expression when one is given.
int xmllint(const std::string& doc, const char* xpath, std::string* output) {
    QTemporaryDir dir;
    if (!dir.isValid()) return -1;
    const QString path = dir.filePath("list.xml");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return -1;
    file.write(doc.data(), static_cast<qint64>(doc.size()));
    file.close();
    QStringList args{"--nonet"};
    if (xpath)
        args << "--xpath" << xpath;
    else
        args << "--noout";
    QProcess lint;
    lint.start("xmllint", args << path);
    if (!lint.waitForFinished(30000) || lint.exitStatus() != QProcess::NormalExit) return -1;
    if (output) *output = lint.readAllStandardOutput().trimmed().toStdString();
    return lint.exitCode();
}

TEST(SipResourceList, EachMethodAsWritten) {
    const struct {
        const char* method;
        const char* sipEntry;
        const char* telEntry;
    } cases[] = {
        {"BYE", "sip:alice@example.com;method=BYE;x=a&amp;b", "tel:+4930123;method=BYE"},
        // A tel URI never carries method=INVITE, in any letter case.
        {"INVITE", "sip:alice@example.com;method=INVITE;x=a&amp;b", "tel:+4930123"},
        {"invite", "sip:alice@example.com;method=invite;x=a&amp;b", "tel:+4930123"},
        // Without a method the URIs go as they are, an old method included.
        {"", "sip:alice@example.com;method=OPTIONS;x=a&amp;b", "tel:+4930123"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.method);
        const Uris uris = sipAndTel();
        const std::string doc = str(Ovra::Sip::generateConferenceResourceListXml(uris, b(c.method)));
        EXPECT_EQ(doc, kHead + entry(c.sipEntry) + entry(c.telEntry) + kTail);
        EXPECT_EQ(xmllint(doc, nullptr, nullptr), 0);

        // Both entries' copyControl is in the copy-control namespace.
        std::string count;
        EXPECT_EQ(xmllint(doc,
                          "count(/*[local-name()='resource-lists' and "
                          "namespace-uri()='urn:ietf:params:xml:ns:resource-lists']"
                          "/*[local-name()='list']/*[local-name()='entry']"
                          "/@*[local-name()='copyControl' and "
                          "namespace-uri()='urn:ietf:params:xml:ns:copycontrol' and .='to'])",
                          &count),
                  0);
        EXPECT_EQ(count, "2");

        // The caller's URIs are untouched.
        EXPECT_EQ(str(uris[0]->Params().Get(b("method")).Value()), "OPTIONS");
        EXPECT_EQ(uris[0]->Headers().Count(), 1);
        EXPECT_EQ(uris[2]->Params().Count(), 0);
    }
}

TEST(SipResourceList, EmptyListHasNoEntries) {
    const std::string doc = str(Ovra::Sip::generateConferenceResourceListXml(Uris(), b("BYE")));
    EXPECT_EQ(doc,
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<resource-lists xmlns=\"urn:ietf:params:xml:ns:resource-lists\">\n"
              "    <list/>\n"
              "</resource-lists>\n");
    EXPECT_EQ(xmllint(doc, nullptr, nullptr), 0);
}

}  // namespace
