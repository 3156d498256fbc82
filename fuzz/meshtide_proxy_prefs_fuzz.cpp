// Feeds arbitrary browser preference texts and names to the proxy
// preference lookup: the first line of the input is the name, the rest the
// text. It must answer, never crash.
#include <cstddef>
#include <cstdint>

#include <QString>

#include "meshtide/bvutils/ProxySettings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString input = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));
    const int lineEnd = input.indexOf(QLatin1Char('\n'));
    const QString name = lineEnd < 0 ? input : input.left(lineEnd);
    const QString prefs = lineEnd < 0 ? QString() : input.mid(lineEnd + 1);
    TProxySettings::LookupNetscapeProxyPref(prefs, name);
    for (const char* known : {"type", "http", "http_port", "autoconfig_url"}) {
        TProxySettings::LookupNetscapeProxyPref(prefs, QString::fromLatin1(known));
    }
    return 0;
}
