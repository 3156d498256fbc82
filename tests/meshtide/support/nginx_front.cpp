#include "tests/meshtide/support/nginx_front.h"

#include "tests/support/certificate_maker.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

namespace Meshtide {
namespace Test {

bool NginxFront::start(quint16 backendPort, bool trustCa) {
    const QString folder = m_dir.path();
    TestSupport::CertificateMaker maker(folder);
    if (!maker.makeCa("Meshtide Test CA") || !maker.makeServer("proxy", "127.0.0.1", {"IP:127.0.0.1"}) ||
        (trustCa && !maker.trustCa())) {
        return false;
    }
    m_buffered = TestSupport::PeerProcess::freeLoopbackPort();
    m_unbuffered = TestSupport::PeerProcess::freeLoopbackPort();
    m_tls = TestSupport::PeerProcess::freeLoopbackPort();
    const QString location = QString("    location / { proxy_pass http://127.0.0.1:%1; proxy_http_version 1.1;"
                                     " proxy_read_timeout 600s; proxy_buffering %2; }\n");
    const QString server = QString("  server {\n    listen 127.0.0.1:%1%2;\n%3%4  }\n");
    const QString tls =
        QString("    ssl_certificate %1/proxy.pem;\n    ssl_certificate_key %1/proxy.key;\n").arg(folder);
    const QString config =
        QString("daemon off;\nmaster_process off;\npid %1/nginx.pid;\nerror_log %1/error.log;\n"
                "events {}\nhttp {\n  access_log %1/access.log;\n"
                "  client_body_temp_path %1/body; proxy_temp_path %1/proxy;\n"
                "  fastcgi_temp_path %1/fcgi; uwsgi_temp_path %1/uwsgi; scgi_temp_path %1/scgi;\n")
            .arg(folder) +
        server.arg(m_buffered).arg("").arg("").arg(location.arg(backendPort).arg("on")) +
        server.arg(m_unbuffered).arg("").arg("").arg(location.arg(backendPort).arg("off")) +
        server.arg(m_tls).arg(" ssl").arg(tls).arg(location.arg(backendPort).arg("off")) + "}\n";
    QFile file(QDir(folder).filePath("nginx.conf"));
    if (!file.open(QIODevice::WriteOnly)) {
        ADD_FAILURE() << "cannot write " << qPrintable(file.fileName());
        return false;
    }
    file.write(config.toUtf8());
    file.close();
    TestSupport::PeerProcess::TLaunch launch;
    launch.program = "nginx";
    launch.package = "nginx";
    launch.arguments = QStringList{"-c", file.fileName(), "-p", folder};
    launch.folder = folder;
    launch.port = m_tls;
    if (!m_nginx.start(launch)) {
        ADD_FAILURE() << qPrintable(m_nginx.error());
        return false;
    }
    return true;
}

}  // namespace Test
}  // namespace Meshtide
