#include "platform/corlen/utils/string_conversion.h"

#include <QByteArray>

#include <climits>

#include "ovra/sip/uriheader.h"

Ovra::Bytes QSTB(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    return Ovra::Bytes::Copy(utf8.constData(), utf8.size());
}

QString BTQS(const Ovra::Bytes& bytes) {
    if (bytes.Length() > static_cast<unsigned long>(INT_MAX)) return QString();
    return QString::fromUtf8(bytes.Ptr(), static_cast<int>(bytes.Length()));
}

QString UTQS(const Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::UriPtr>& uri, bool displayName) {
    const Ovra::Sip::UriPtr* address = uri.Raw();
    if (!address) return QString();
    QString text = QStringLiteral("sip:");
    if (address->Username().Length() > 0) text += BTQS(address->Username()) + QLatin1Char('@');
    text += BTQS(address->Domain());
    if (displayName && address->DisplayName().Length() > 0)
        text = QStringLiteral("\"%1\" <%2>").arg(BTQS(address->DisplayName()), text);
    return text;
}
