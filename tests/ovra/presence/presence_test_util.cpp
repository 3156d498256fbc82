#include "tests/ovra/presence/presence_test_util.h"

#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include "ovra/container/list.h"
#include "ovra/xml/parser.h"
#include <QFile>
#include <QTemporaryDir>

namespace Ovra {
namespace Test {

std::string readPresenceData(const std::string& name) {
    std::ifstream in(std::string(OVRA_PRESENCE_TEST_DATA) + "/" + name, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

Xml::Element parseXml(const std::string& text) {
    Xml::Parser parser;
    return parser.parse(Bytes::Copy(text.data(), static_cast<int>(text.size())), 0);
}

std::string childNames(const Xml::Element& element) {
    std::string names;
    const Container::List<Xml::Element> children = element.Children();
    for (const Xml::Element& child : children) {
        if (!names.empty()) names += ' ';
        names += str(child.Name());
    }
    return names;
}

int validatePidf(const std::string& document, std::string& output) {
    QTemporaryDir dir;
    const QString file = dir.filePath("document.xml");
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly)) return -1;
    out.write(document.data(), static_cast<qint64>(document.size()));
    out.close();
    const std::string command = std::string(OVRA_XMLLINT) + " --nonet --noout --schema " +
                                OVRA_PRESENCE_TEST_DATA + "/pidf.xsd " + file.toStdString() +
                                " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return -1;
    char buffer[512];
    size_t got;
    while ((got = fread(buffer, 1, sizeof(buffer), pipe)) > 0) output.append(buffer, got);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace Test
}  // namespace Ovra
