#include "meshtide/bvsession/JoinReply.h"

#include <QRegularExpression>

namespace {

const QString kAesKey = QStringLiteral("AesKey");

QString asciiUpToZero(const QByteArray& body) {
    const int zero = body.indexOf('\0');
    return QString::fromLatin1(zero < 0 ? body : body.left(zero));
}

}  // namespace

QString TJoinReply::MaskedText(const QByteArray& body) {
    QString text = asciiUpToZero(body);
    // Every key, not only the first: with two lines the second is the one used.
    for (int at = text.indexOf(kAesKey); at >= 0; at = text.indexOf(kAesKey, at + kAesKey.size())) {
        int i = at + kAesKey.size();
        if (i >= text.size()) break;
        text[i++] = QLatin1Char('=');
        for (; i < text.size() && text[i] != QLatin1Char('\r') && text[i] != QLatin1Char('\n'); ++i) {
            text[i] = QLatin1Char('*');
        }
    }
    return text;
}

void TJoinReply::Read(const QByteArray& body, TFileVersion& version,
                      const std::function<bool(const QString& key)>& acceptKey) {
    static const QRegularExpression lineEnds(QStringLiteral("[\r\n]+"));
    const QStringList lines = asciiUpToZero(body).split(lineEnds, Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        const int equals = line.indexOf(QLatin1Char('='));
        if (equals < 0) {
            fErrors << QStringLiteral("TSessionTransport::OnInitialDone(ERROR) %1 missing equals").arg(line);
            fError = true;
            return;
        }
        const QString key = line.left(equals);
        const QString value = line.mid(equals + 1);
        bool ok = false;
        if (key == QLatin1String("Class")) {
            fClassId = value.toInt(&ok);
            fGotSessionId = ok && fClassId > 0;
            if (fGotSessionId) fClassIdText = value;
        } else if (key == QLatin1String("User")) {
            fUserId = value.toInt(&ok);
            fGotUserId = ok && fUserId > 0;
        } else if (key == QLatin1String("GUID")) {
            fGuid = value;
        } else if (key == kAesKey) {
            fGotKey = acceptKey(value);
            if (!fGotKey) {
                fErrors << QStringLiteral("TSessionTransport::OnInitialDone(ERROR) invalid AES key");
                fError = true;
                return;
            }
        } else if (key == QLatin1String("LockedOut")) {
            fLockedOut = true;
            return;
        } else if (key == QLatin1String("ServerVersion")) {
            if (value.split(QLatin1Char('.')).size() == 4) version = TFileVersion(value);
            if (version < TFileVersion(11, 0, 0, 0)) {
                fOldServer = true;
                return;
            }
            if (version < TFileVersion(12, 0, 5, 0)) {
                fOldSharing = true;
                return;
            }
        } else if (key != QLatin1String("dlid") && key != QLatin1String("Total")) {
            fErrors << QStringLiteral("TSessionTransport::OnInitialDone(ERROR) unknown key %1").arg(key);
            fError = true;
            return;
        }
    }
}
