#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

class QFileDevice;

// The agenda item types whose content is a file to upload, the link types,
// and the attributes that carry the file and the link.
struct TAgendaTypes {
    static bool IsUpload(int type) { return type == 7 || type == 9 || type == 13 || type == 14 || type == 19; }
    static bool IsLink(int type) { return type == 10 || type == 11 || type == 12 || type == 17; }
    static const QString ksUploadFileName;
    static const QString ksUrl;
};

// What the content server answered to an agenda addition's upload or
// resource creation: 0 and the new resource's ids, or the failure code
// (the server's own, 400 without a usable resource id, 500 unreadable).
struct TAgendaReply {
    int status = 0;
    qint32 resourceID = 0;
    qint64 pvrInstanceID = 0;

    // The redirect page of an upload: <body><a href="...upload_redirect.pl?e=..&r=..&pvr=..">.
    static TAgendaReply ReadUpload(const QByteArray& body);
    // A whole number, or "ID=" and "PvrID=" lines.
    static TAgendaReply ReadCreation(const QByteArray& body);
};

// The multipart form body of an agenda upload: one part "UploadFile" that
// holds a file's bytes.
class TAgendaUploadBody {
public:
    // "QuIlLoNuPlOaDmImEsEp" and the low 32 bits of the ticks.
    static QString Boundary(quint64 ticks);
    // The name between the filename's quotes, escaped as a browser's form
    // submission escapes it, so it can neither end the quotes nor add lines.
    static QString QuotedName(const QString& uploadName);
    static QByteArray PartHeader(const QString& boundary, const QString& uploadName, const QString& mimeType);
    static QByteArray Trailer(const QString& boundary);
    // Header, the file's bytes and trailer into body; false when a write
    // or the file's reading fails.
    static bool Write(QFileDevice& body, const QString& filePath, const QByteArray& header, const QByteArray& trailer);
};
