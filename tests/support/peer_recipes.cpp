/*
 * Writes a test server's configuration and content into a folder and fills a TLaunch with what
 * starts it; the server itself is started by whoever receives the launch. MakePeerLaunch() sets
 * folder and port and picks a recipe by name, and the recipe prepares its files before it hands
 * over to the step that writes the server's configuration and names program, arguments and pid
 * file. A step that fails returns false with its reason in error, which ends the recipe there;
 * files already written stay in the folder.
 */
#include "tests/support/peer_recipes.h"

#include "tests/support/certificate_maker.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace TestSupport {

namespace {

// Replaces a file that exists, but makes no folder: a recipe that writes below www has to create
// that folder first, or the open fails.
bool writeFile(const QString& path, const QByteArray& content, QString& error) {
    QFile file(path);
    if (file.open(QIODevice::WriteOnly) && file.write(content) == content.size()) return true;
    error = QStringLiteral("cannot write ") + path;
    return false;
}

// lighttpd on 127.0.0.1:port serving folder/www, with its pid file, error
// log and access log in folder; modules and settings are the recipe's own.
bool lighttpd(const QString& folder, quint16 port, const QString& modules, const QString& settings,
              PeerProcess::TLaunch& launch, QString& error) {
    const QDir dir(folder);
    // modules is pasted in front of "mod_accesslog", so it is either empty or ends with a comma:
    // "\"mod_auth\", \"mod_authn_file\", " gives a list of three. settings is appended after the
    // placeholders are filled, so a percent sign in it reaches the file as it is.
    const QByteArray config = QStringLiteral(
        "server.document-root = \"%1/www\"\n"
        "server.bind = \"127.0.0.1\"\n"
        "server.port = %2\n"
        "server.pid-file = \"%1/lighttpd.pid\"\n"
        "server.errorlog = \"%1/error.log\"\n"
        "server.modules = (%3\"mod_accesslog\")\n"
        "accesslog.filename = \"%1/access.log\"\n"
        "mimetype.assign = (\".html\" => \"text/html\", \".txt\" => \"text/plain\")\n")
        .arg(folder).arg(port).arg(modules).toUtf8() + settings.toUtf8();
    if (!writeFile(dir.filePath(QStringLiteral("lighttpd.conf")), config, error)) return false;
    launch.program = QStringLiteral("lighttpd");
    launch.package = QStringLiteral("lighttpd");
    // With -D lighttpd stays in the foreground, so the process that was launched is the server and
    // its end is the peer's end.
    launch.arguments = QStringList{QStringLiteral("-D"), QStringLiteral("-f"),
                                 dir.filePath(QStringLiteral("lighttpd.conf"))};
    // Matters for a detached launch, where the launcher first knows only the pid of the timeout
    // wrapper and reads the server's own from here. An attached start has the pid from its fork.
    launch.pidFile = dir.filePath(QStringLiteral("lighttpd.pid"));
    return true;
}

bool lighttpdStatic(const QString& folder, quint16 port, PeerProcess::TLaunch& launch,
                    QString& error) {
    const QDir dir(folder);
    if (!dir.mkpath(QStringLiteral("www"))) {
        error = QStringLiteral("cannot make the document folder");
        return false;
    }
    // The chain stops at the first failure, so error names the file that could not be written, and
    // launch gets its program only once the content is there.
    return writeFile(dir.filePath(QStringLiteral("www/index.html")),
                     "<html><body>peer fixture</body></html>\n", error) &&
           writeFile(dir.filePath(QStringLiteral("www/hello.txt")), "hello from lighttpd\n", error) &&
           lighttpd(folder, port, QString(), QStringLiteral("index-file.names = (\"index.html\")\n"),
                    launch, error);
}

// squid drops to its own user: its folder must be its own.
bool giveToProxyUser(const QString& folder, QString& error) {
    const passwd* user = ::getpwnam("proxy");
    if (!user) {
        error = QStringLiteral("no user proxy (Debian package squid)");
        return false;
    }
    const QByteArray path = QFile::encodeName(folder);
    // Giving a folder to another user normally takes root, so the squid and tinyproxy recipes fail
    // here for an ordinary user. Mode 0755 leaves the folder readable to everyone else once it
    // belongs to proxy.
    if (::chmod(path.constData(), 0755) != 0 || ::chown(path.constData(), user->pw_uid, user->pw_gid) != 0) {
        error = QStringLiteral("cannot give ") + folder + QStringLiteral(" to the user proxy");
        return false;
    }
    return true;
}

// Runs a helper program to its end, 30 seconds at most. Both output channels are merged so that
// what the tool prints on stderr ends up in error. A missing tool has an empty path, never starts
// and is reported the same way, with no output after the colon.
bool runTool(const QString& program, const QStringList& arguments, QString& error) {
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(PeerProcess::findProgram(program), arguments);
    // The exit code means something only after a normal exit, so a crashed tool is ruled out
    // before its code is looked at.
    if (tool.waitForFinished(30000) && tool.exitStatus() == QProcess::NormalExit && tool.exitCode() == 0) {
        return true;
    }
    error = program + QStringLiteral(" failed: ") + QString::fromLocal8Bit(tool.readAll());
    return false;
}

// The authentication schemes a squid may offer, each with its helper.
enum class SquidAuth { None, Basic, NtlmAndBasic, Digest };

// The lines of squid.conf that ask for proxy credentials of kSquidUser.
bool squidAuthLines(const QDir& dir, SquidAuth kind, QString& lines, QString& error) {
    // lines stays as the caller passed it, which is empty in squid(), so the configuration gets no
    // auth_param at all.
    if (kind == SquidAuth::None) return true;
    const QString user = QString::fromLatin1(kSquidUser);
    const QString password = QString::fromLatin1(kSquidPassword);
    if (kind == SquidAuth::Digest) {
        const QString passwords = dir.filePath(QStringLiteral("digest_passwd"));
        // Without its -c option digest_file_auth reads plain "user:password" lines, so no hash is
        // made here. The helper runs as the user proxy while this file belongs to whoever runs the
        // recipe, hence the read permission for all that follows.
        if (!writeFile(passwords, (user + QLatin1Char(':') + password + QLatin1Char('\n')).toUtf8(),
                       error)) {
            return false;
        }
        ::chmod(QFile::encodeName(passwords).constData(), 0644);
        lines = QStringLiteral("auth_param digest program /usr/lib/squid/digest_file_auth %1\n"
                               "auth_param digest realm Proxy\n")
                    .arg(passwords);
        return true;
    }
    const QString passwords = dir.filePath(QStringLiteral("passwd"));
    // -c creates the file or empties an old one, and -b takes the password from the command line,
    // without which htpasswd would ask for it and wait.
    if (!runTool(QStringLiteral("htpasswd"),
                 {QStringLiteral("-b"), QStringLiteral("-c"), passwords, user, password}, error)) {
        return false;
    }
    ::chmod(QFile::encodeName(passwords).constData(), 0644);
    // squid offers every scheme it is configured with, in this order.
    if (kind == SquidAuth::NtlmAndBasic) {
        // This helper goes through the NTLM handshake without checking a password, so a case about
        // refused credentials can't rely on this scheme.
        lines = QStringLiteral("auth_param ntlm program /usr/lib/squid/ntlm_fake_auth\n"
                               "auth_param ntlm children 2\n");
    }
    // Appended, not assigned: for NtlmAndBasic the NTLM lines must stay in front, and for Basic
    // alone lines is still empty here.
    lines += QStringLiteral("auth_param basic program /usr/lib/squid/basic_ncsa_auth %1\n"
                            "auth_param basic realm Proxy\n")
                 .arg(passwords);
    return true;
}

// Requests to loopback origins are allowed (squid's usual rules refuse them),
// and access.log keeps the whole query. No name server is ever asked.
bool squid(const QString& folder, quint16 port, SquidAuth kind, bool caching,
           PeerProcess::TLaunch& launch, QString& error) {
    const QDir dir(folder);
    // Comes before any file is written. The files made afterwards still belong to the caller; only
    // the folder is proxy's, which is what squid needs to create its logs and pid file there.
    if (!giveToProxyUser(folder, error)) return false;
    QString auth;
    if (!squidAuthLines(dir, kind, auth, error)) return false;
    QString allow = QStringLiteral("http_access allow loopback\n");
    // Conditions on one http_access line must all hold, so a client needs a loopback address and
    // valid credentials; with the plain line the address is enough. The proxy_auth acl goes behind
    // the auth_param lines because squid refuses such an acl while no scheme is configured.
    if (kind != SquidAuth::None) {
        auth += QStringLiteral("acl authenticated proxy_auth REQUIRED\n");
        allow = QStringLiteral("http_access allow loopback authenticated\n");
    }
    // The order of the parts counts: the loopback acl is defined before the allow line uses it,
    // and the first http_access line that matches decides, so "deny all" has to be last. A
    // shutdown_lifetime of 0 spares squid its usual wait for open connections, which could outlast
    // the 3000 ms that stopPid() grants a detached peer before SIGKILL.
    const QByteArray config =
        (QStringLiteral("http_port 127.0.0.1:%1\n"
                        "pid_filename %2/squid.pid\n"
                        "access_log stdio:%2/access.log\n"
                        "cache_log %2/cache.log\n"
                        "cache_store_log none\n"
                        "%3"
                        "coredump_dir %2\n"
                        "cache_effective_user proxy\n"
                        "dns_nameservers 127.0.0.1\n"
                        "strip_query_terms off\n"
                        "shutdown_lifetime 0 seconds\n"
                        "logfile_rotate 0\n"
                        "netdb_filename none\n"
                        "pinger_enable off\n"
                        "acl loopback src 127.0.0.0/8\n")
             .arg(port)
             .arg(folder)
             .arg(caching ? QStringLiteral("cache_mem 8 MB\n") : QStringLiteral("cache deny all\n")) +
         auth + allow + QStringLiteral("http_access deny all\n"))
            .toUtf8();
    if (!writeFile(dir.filePath(QStringLiteral("squid.conf")), config, error)) return false;
    // -N keeps squid a single process in the foreground, so that signals to the launched pid reach
    // the proxy itself.
    launch.program = QStringLiteral("squid");
    launch.package = QStringLiteral("squid");
    // A service name of its own: squids started at once would otherwise share
    // the names of their shared-memory segments and the later one ends.
    launch.arguments = QStringList{QStringLiteral("-N"), QStringLiteral("-n"),
                                 QStringLiteral("pondrel%1").arg(port), QStringLiteral("-f"),
                                 dir.filePath(QStringLiteral("squid.conf"))};
    launch.pidFile = dir.filePath(QStringLiteral("squid.pid"));
    return true;
}

// The parts of nginx.conf that all nginx peers share, with servers placed inside the http block.
// Daemon and master process are off, so one process is the whole server. The temporary paths lie
// in the folder because the built-in ones may not be writable to the test's user. $connection is
// nginx's serial number of a connection: two requests that log the same number came over one
// connection, and $server_addr tells which loopback address was used.
QByteArray nginxFrame(const QString& folder, const QString& servers) {
    return QStringLiteral(
               "daemon off;\n"
               "master_process off;\n"
               "pid %1/nginx.pid;\n"
               "error_log %1/error.log;\n"
               "events {}\n"
               "http {\n"
               "  log_format withconnection '$server_addr $connection $request $status';\n"
               "  access_log %1/access.log withconnection;\n"
               "  client_body_temp_path %1/body; proxy_temp_path %1/proxy;\n"
               "  fastcgi_temp_path %1/fcgi; uwsgi_temp_path %1/uwsgi; scgi_temp_path %1/scgi;\n"
               "  default_type application/octet-stream;\n"
               "%2"
               "}\n")
        .arg(folder, servers)
        .toUtf8();
}

bool nginx(const QString& folder, const QByteArray& config, PeerProcess::TLaunch& launch,
           QString& error) {
    const QDir dir(folder);
    if (!writeFile(dir.filePath(QStringLiteral("nginx.conf")), config, error)) return false;
    launch.program = QStringLiteral("nginx");
    launch.package = QStringLiteral("nginx");
    // -p makes the folder the prefix for relative paths, in place of the one nginx was built with.
    launch.arguments = QStringList{QStringLiteral("-c"), dir.filePath(QStringLiteral("nginx.conf")),
                                 QStringLiteral("-p"), folder};
    launch.pidFile = dir.filePath(QStringLiteral("nginx.pid"));
    return true;
}

// nginx over TLS serving "hello.txt". Self-signed, every request makes a new
// handshake (no keep-alive, no session reuse), also on 127.0.0.2; or signed
// by the test CA "ca.pem" with keep-alive, so one connection serves many
// requests.
enum class TlsKind { SelfSignedOneShot, CaSignedKeepAlive };

bool nginxTls(const QString& folder, quint16 port, TlsKind kind, PeerProcess::TLaunch& launch,
              QString& error) {
    const QDir dir(folder);
    CertificateMaker maker(folder);
    const QStringList names{QStringLiteral("IP:127.0.0.1")};
    const QString commonName = QString::fromLatin1(kTlsCommonName);
    // Both ways use the base name "server", which the ssl_certificate lines below rely on as
    // server.pem and server.key. The CA is made first because the server's certificate is signed
    // by it; if that fails, no server certificate is tried.
    const bool made =
        kind == TlsKind::SelfSignedOneShot
            ? maker.makeSelfSigned(QStringLiteral("server"), commonName, names,
                                   QString::fromLatin1(kTlsOrganisation))
            : maker.makeCa(QStringLiteral("Meshtide Test CA")) &&
                  maker.makeServer(QStringLiteral("server"), commonName, names);
    if (!made) {
        error = maker.error();
        return false;
    }
    if (!dir.mkpath(QStringLiteral("www")) ||
        !writeFile(dir.filePath(QStringLiteral("www/hello.txt")), "hello over tls\n", error) ||
        !writeFile(dir.filePath(QStringLiteral("www/proxy.pac")),
                   "function FindProxyForURL(url, host) { return \"PROXY nginx.example.com:3128\"; }\n",
                   error)) {
        return false;
    }
    // Redirect chains of five and six 301s ending at the script, and a 300.
    QString redirects;
    for (const char* chain : {"five", "six"}) {
        // Any name that does not begin with 'f' gets six steps, so a further chain needs its
        // length added here.
        const int length = chain[0] == 'f' ? 5 : 6;
        for (int i = 1; i <= length; ++i) {
            const QString next = i < length ? QStringLiteral("/%1/%2").arg(QLatin1String(chain)).arg(i + 1)
                                            : QStringLiteral("/proxy.pac");
            redirects += QStringLiteral("    location = /%1/%2 { return 301 https://127.0.0.1:%3%4; }\n")
                             .arg(QLatin1String(chain)).arg(i).arg(port).arg(next);
        }
    }
    // For a 300 nginx sends the text as the body and adds no Location header, so a client has
    // nothing to follow.
    redirects += QStringLiteral("    location = /multiple { return 300 \"choose\"; }\n");
    // The plus binds tighter than the conditional, so redirects joins only the CA-signed lines and
    // nginx-tls has neither the chains nor /multiple. The %1 in the self-signed lines stays open
    // until server.arg(port) below fills it together with the first listen line.
    const QString connections = kind == TlsKind::SelfSignedOneShot
                                    ? QStringLiteral("    listen 127.0.0.2:%1 ssl;\n"
                                                     "    ssl_session_tickets off;\n"
                                                     "    ssl_session_cache off;\n"
                                                     "    keepalive_timeout 0;\n")
                                    : QStringLiteral("    keepalive_timeout 60;\n") + redirects;
    const QString server = QStringLiteral(
        "  server {\n"
        "    listen 127.0.0.1:%1 ssl;\n"
        "    ssl_certificate %2/server.pem;\n"
        "    ssl_certificate_key %2/server.key;\n") +
        connections +
        QStringLiteral("    root %2/www;\n"
                       "  }\n");
    return nginx(folder, nginxFrame(folder, server.arg(port).arg(folder)), launch, error);
}

// Serves "big.bin" (4 MiB) at 64 KiB a second.
bool nginxSlow(const QString& folder, quint16 port, PeerProcess::TLaunch& launch, QString& error) {
    const QDir dir(folder);
    if (!dir.mkpath(QStringLiteral("www")) ||
        !writeFile(dir.filePath(QStringLiteral("www/big.bin")), QByteArray(4 << 20, 'b'), error)) {
        return false;
    }
    // 4 MiB at 64 KiB a second takes about 64 seconds, long enough to act on a transfer while it
    // runs. The limit holds for each request, so a second download at the same time is not slowed
    // by the first.
    const QString server = QStringLiteral(
        "  server {\n"
        "    listen 127.0.0.1:%1;\n"
        "    root %2/www;\n"
        "    limit_rate 64k;\n"
        "  }\n").arg(port).arg(folder);
    return nginx(folder, nginxFrame(folder, server), launch, error);
}

// "/basic/" and "/digest/" need the one user of realm "Files".
bool lighttpdAuth(const QString& folder, quint16 port, PeerProcess::TLaunch& launch, QString& error) {
    const QDir dir(folder);
    if (!dir.mkpath(QStringLiteral("www/basic")) || !dir.mkpath(QStringLiteral("www/digest"))) {
        error = QStringLiteral("cannot make the document folders");
        return false;
    }
    // An htdigest line is user:realm:MD5(user:realm:password). The realm is part of the hash, so
    // the one in auth.require must be the same string, or no password matches. The one file serves
    // both paths: for basic, lighttpd forms the same hash from the password it receives.
    const QByteArray hash =
        QCryptographicHash::hash(QByteArray(kFilesUser) + ":" + kFilesRealm + ":" + kFilesPassword,
                                 QCryptographicHash::Md5)
            .toHex();
    const QByteArray users = QByteArray(kFilesUser) + ":" + kFilesRealm + ":" + hash + "\n";
    const QString settings = QStringLiteral(
        "auth.backend = \"htdigest\"\n"
        "auth.backend.htdigest.userfile = \"%1/htdigest\"\n"
        "auth.require = (\n"
        "  \"/basic/\" => (\"method\" => \"basic\", \"realm\" => \"%2\", \"require\" => \"valid-user\"),\n"
        "  \"/digest/\" => (\"method\" => \"digest\", \"realm\" => \"%2\", \"require\" => \"valid-user\")\n"
        ")\n").arg(folder, QLatin1String(kFilesRealm));
    return writeFile(dir.filePath(QStringLiteral("htdigest")), users, error) &&
           writeFile(dir.filePath(QStringLiteral("www/basic/secret.txt")), "basic secret\n", error) &&
           writeFile(dir.filePath(QStringLiteral("www/digest/secret.txt")), "digest secret\n", error) &&
           lighttpd(folder, port, QStringLiteral("\"mod_auth\", \"mod_authn_file\", "), settings, launch,
                    error);
}

}  // namespace

// Also called directly, not just through MakePeerLaunch(), and therefore sets folder and port
// itself. It names no pid file: a detached tinyproxy is then followed through the pid of its
// timeout wrapper, which passes SIGTERM on to it.
bool TinyproxyLaunch(const QString& folder, quint16 port, PeerProcess::TLaunch& launch,
                     QString& error) {
    const QDir dir(folder);
    if (!giveToProxyUser(folder, error)) return false;
    const QByteArray config = QStringLiteral(
        "User proxy\n"
        "Group proxy\n"
        "Port %1\n"
        "Listen 127.0.0.1\n"
        "Timeout 600\n"
        "LogFile \"%2/tinyproxy.log\"\n"
        "LogLevel Info\n"
        "MaxClients 50\n"
        "Allow 127.0.0.1\n"
        "DisableViaHeader Yes\n").arg(port).arg(folder).toUtf8();
    if (!writeFile(dir.filePath(QStringLiteral("tinyproxy.conf")), config, error)) return false;
    launch.folder = folder;
    launch.port = port;
    launch.program = QStringLiteral("tinyproxy");
    launch.package = QStringLiteral("tinyproxy");
    // -d keeps tinyproxy in the foreground; a daemon would leave the launched process at once and
    // look like a peer that ended.
    launch.arguments = QStringList{QStringLiteral("-d"), QStringLiteral("-c"),
                                 dir.filePath(QStringLiteral("tinyproxy.conf"))};
    return true;
}

// Names are compared exactly, case included. The folder must exist already. Lifetime, deadline and
// input of the launch are left as the caller set them, and after a failure folder and port are set
// while the rest may be missing.
bool MakePeerLaunch(const QString& name, const QString& folder, quint16 port,
                  PeerProcess::TLaunch& launch, QString& error) {
    launch.folder = folder;
    launch.port = port;
    if (name == QLatin1String("lighttpd-static")) return lighttpdStatic(folder, port, launch, error);
    if (name == QLatin1String("lighttpd-auth")) return lighttpdAuth(folder, port, launch, error);
    if (name == QLatin1String("squid")) return squid(folder, port, SquidAuth::None, false, launch, error);
    if (name == QLatin1String("squid-auth")) {
        return squid(folder, port, SquidAuth::Basic, false, launch, error);
    }
    if (name == QLatin1String("squid-ntlm")) {
        return squid(folder, port, SquidAuth::NtlmAndBasic, false, launch, error);
    }
    if (name == QLatin1String("squid-digest")) {
        return squid(folder, port, SquidAuth::Digest, false, launch, error);
    }
    if (name == QLatin1String("squid-cache")) {
        // The one recipe with caching on: squid keeps answers in 8 MB of memory, so a repeated
        // request may never reach the origin. The others deny caching, and there each request goes
        // through.
        return squid(folder, port, SquidAuth::None, true, launch, error);
    }
    if (name == QLatin1String("tinyproxy")) return TinyproxyLaunch(folder, port, launch, error);
    if (name == QLatin1String("nginx-ca")) {
        return nginxTls(folder, port, TlsKind::CaSignedKeepAlive, launch, error);
    }
    if (name == QLatin1String("nginx-tls")) {
        return nginxTls(folder, port, TlsKind::SelfSignedOneShot, launch, error);
    }
    if (name == QLatin1String("nginx-slow")) return nginxSlow(folder, port, launch, error);
    error = QStringLiteral("no peer is called ") + name;
    return false;
}

}  // namespace TestSupport
