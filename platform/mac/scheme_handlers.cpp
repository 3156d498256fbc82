#include "platform/mac/scheme_handlers.h"

#include <QDebug>
#include <QProcess>
#include <QRegularExpression>
#include <QtGlobal>

namespace Mac {
namespace {

constexpr int kQueryTimeoutMs = 10000;

// xdg-mime is a shell script that does not quote every use of the type it
// is given, so only real scheme names reach it.
bool isUrlScheme(const QString& text) {
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*\\z"));
    return scheme.match(text).hasMatch();
}

}  // namespace

QString desktopSchemeHandler(const QString& scheme) {
    if (!isUrlScheme(scheme)) return QString();
    QProcess query;
    query.setProcessChannelMode(QProcess::SeparateChannels);
    query.setStandardInputFile(QProcess::nullDevice());
    query.start(QStringLiteral("xdg-mime"),
                {QStringLiteral("query"), QStringLiteral("default"),
                 QStringLiteral("x-scheme-handler/") + scheme});
    if (!query.waitForStarted(kQueryTimeoutMs)) {
        qWarning() << "Cannot ask xdg-mime for the handler of" << scheme << ":"
                   << query.errorString();
        return QString();
    }
    if (!query.waitForFinished(kQueryTimeoutMs)) {
        qWarning() << "xdg-mime did not answer for the handler of" << scheme;
        query.kill();
        query.waitForFinished(kQueryTimeoutMs);
        return QString();
    }
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0) return QString();
    return QString::fromUtf8(query.readAllStandardOutput()).trimmed();
}

}  // namespace Mac
