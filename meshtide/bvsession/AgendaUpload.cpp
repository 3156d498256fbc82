#include "meshtide/bvsession/AgendaUpload.h"

#include <QFile>
#include <QStringList>
#include <QUrl>
#include <QUrlQuery>

const QString TAgendaTypes::ksUploadFileName = QStringLiteral("UploadFileName");
const QString TAgendaTypes::ksUrl = QStringLiteral("URL");

namespace {

const QString kRedirectMarker = QStringLiteral("<body><a href=\"");
const QString kRedirectScript = QStringLiteral("upload_redirect.pl");
constexpr qint64 kCopyChunk = 61440;

// The reply as text, up to its first zero byte.
QString ReplyText(const QByteArray& body) {
    const int zero = body.indexOf('\0');
    return QString::fromUtf8(zero < 0 ? body : body.left(zero));
}

// A usable resource id is positive.
TAgendaReply WithResource(qint32 resourceID, qint64 pvrInstanceID) {
    TAgendaReply reply;
    if (resourceID <= 0) {
        reply.status = 400;
        return reply;
    }
    reply.resourceID = resourceID;
    reply.pvrInstanceID = pvrInstanceID;
    return reply;
}

}  // namespace

TAgendaReply TAgendaReply::ReadUpload(const QByteArray& body) {
    TAgendaReply failed;
    failed.status = 500;
    const QString text = ReplyText(body);
    const int marker = text.indexOf(kRedirectMarker);
    if (marker < 0) return failed;
    const int start = marker + kRedirectMarker.size();
    const int end = text.indexOf(QLatin1Char('"'), start);
    if (end < 0) return failed;
    const QUrl link(text.mid(start, end - start));
    const QUrlQuery query(link);
    if (!link.path().contains(kRedirectScript) || !query.hasQueryItem(QStringLiteral("e"))) return failed;
    const int status = query.queryItemValue(QStringLiteral("e")).toInt();
    if (status != 0) {
        failed.status = status;
        return failed;
    }
    return WithResource(query.queryItemValue(QStringLiteral("r")).toInt(),
                        query.queryItemValue(QStringLiteral("pvr")).toLongLong());
}

TAgendaReply TAgendaReply::ReadCreation(const QByteArray& body) {
    const QString text = ReplyText(body);
    const qint32 whole = text.toInt();
    if (whole != 0) return WithResource(whole, 0);
    qint32 resourceID = 0;
    qint64 pvrInstanceID = 0;
    if (text.startsWith(QStringLiteral("ID="))) {
        for (const QString& line : text.split(QLatin1Char('\n'))) {
            const int equals = line.indexOf(QLatin1Char('='), 1);
            if (equals < 1) continue;
            const QString key = line.left(equals);
            const QString value = line.mid(equals + 1);
            if (key == QLatin1String("ID")) resourceID = value.toInt();
            else if (key == QLatin1String("PvrID")) pvrInstanceID = value.toLongLong();
        }
    }
    return WithResource(resourceID, pvrInstanceID);
}

QString TAgendaUploadBody::Boundary(quint64 ticks) {
    return QStringLiteral("QuIlLoNuPlOaDmImEsEp%1").arg(quint32(ticks & 0xffffffffu));
}

QString TAgendaUploadBody::QuotedName(const QString& uploadName) {
    QString escaped = uploadName;
    escaped.replace(QLatin1Char('"'), QStringLiteral("%22"));
    escaped.replace(QLatin1Char('\r'), QStringLiteral("%0D"));
    escaped.replace(QLatin1Char('\n'), QStringLiteral("%0A"));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QByteArray TAgendaUploadBody::PartHeader(const QString& boundary, const QString& uploadName, const QString& mimeType) {
    // One substitution for all seven, so a "%6" in a name stays as it is.
    return QStringLiteral("--%1\r\n%2%3; %4%5\r\n%6: %7\r\n\r\n")
        .arg(boundary, QStringLiteral("Content-Disposition: form-data; "), QStringLiteral("name=\"UploadFile\""),
             QStringLiteral("filename="), QuotedName(uploadName), QStringLiteral("Content-Type"), mimeType)
        .toUtf8();
}

QByteArray TAgendaUploadBody::Trailer(const QString& boundary) {
    return QStringLiteral("\r\n--%1--").arg(boundary).toUtf8();
}

bool TAgendaUploadBody::Write(QFileDevice& body, const QString& filePath, const QByteArray& header,
                              const QByteArray& trailer) {
    if (body.write(header) != header.size()) return false;
    QFile file(filePath);
    if (!file.open(QIODevice::ReadOnly)) return false;
    while (!file.atEnd()) {
        const QByteArray chunk = file.read(kCopyChunk);
        if (chunk.isEmpty() && file.error() != QFileDevice::NoError) return false;
        if (body.write(chunk) != chunk.size()) return false;
    }
    return body.write(trailer) == trailer.size() && body.flush();
}
