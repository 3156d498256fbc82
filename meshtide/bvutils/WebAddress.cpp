#include "meshtide/bvutils/WebAddress.h"

#include <QList>
#include <QSharedData>

#include "meshtide/bvutils/HostLookup.h"

class TWebAddress::TWebAddressData : public QSharedData {
public:
    QString fText;
    QList<QHostAddress> fResolvedAddresses;
    QString fResolvedHostName;
    bool fResolved = false;
};

namespace {

const QString kIpPrefix = QStringLiteral("IP:");
constexpr quint32 kNoAddress = 0xFFFFFFFFu;

QString hostOf(const QString& text) {
    const int colon = text.indexOf(QLatin1Char(':'));
    return colon < 0 ? text : text.left(colon);
}

// Decimal digits only, up to 65535; anything else is no port.
unsigned short portOf(const QString& text) {
    const int colon = text.indexOf(QLatin1Char(':'));
    if (colon < 0) return 0;
    const QStringRef digits = text.midRef(colon + 1);
    if (digits.isEmpty() || digits.size() > 5) return 0;
    quint32 port = 0;
    for (QChar c : digits) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) return 0;
        port = port * 10 + quint32(c.unicode() - '0');
    }
    return port <= 0xFFFF ? static_cast<unsigned short>(port) : 0;
}

}  // namespace

TWebAddress::TWebAddress() : fData(new TWebAddressData) {}

TWebAddress::TWebAddress(const QString& text, unsigned short port) : TWebAddress() {
    SetAddress(text, port);
}

TWebAddress::TWebAddress(const TWebAddress& other) = default;
TWebAddress::~TWebAddress() = default;
TWebAddress& TWebAddress::operator=(const TWebAddress& other) = default;

TWebAddress& TWebAddress::operator=(const QString& text) {
    SetAddress(text, 0);
    return *this;
}

void TWebAddress::SetAddress(const QString& text, unsigned short port) {
    QString address = text;
    if (address.startsWith(kIpPrefix)) {
        address.remove(0, kIpPrefix.size());
        address.replace(QLatin1Char(','), QLatin1Char(':'));
    }
    if (address != fData->fText) {
        fData->fResolvedAddresses.clear();
        fData->fResolved = false;
        fData->fText = address;
    }
    SetIPPort(port);
}

void TWebAddress::SetIPPort(unsigned short port) {
    if (port == 0) return;
    fData->fText = hostOf(fData->fText) + QLatin1Char(':') + QString::number(port);
}

bool TWebAddress::IsEmpty() const {
    return fData->fText.isEmpty() || fData->fText.startsWith(QLatin1Char(':'));
}

QString TWebAddress::GetAddress(unsigned short& port) const {
    port = portOf(fData->fText);
    return hostOf(fData->fText);
}

unsigned short TWebAddress::GetPort() const { return portOf(fData->fText); }

void TWebAddress::ResolveAddress() {
    if (fData->fResolved) return;
    if (!IsEmpty()) {
        const QString host = hostOf(fData->fText);
        QHostAddress literal;
        if (literal.setAddress(host) && literal.protocol() == QAbstractSocket::IPv4Protocol) {
            fData->fResolvedAddresses = {literal};
            fData->fResolvedHostName.clear();
        } else {
            const QHostInfo info = THostLookup::Lookup(host);
            if (info.error() == QHostInfo::NoError) {
                fData->fResolvedHostName = info.hostName();
                fData->fResolvedAddresses.clear();
                for (const QHostAddress& address : info.addresses()) {
                    if (address.protocol() == QAbstractSocket::IPv4Protocol)
                        fData->fResolvedAddresses.append(address);
                }
            }
        }
    }
    // A failed lookup is not repeated until the host text changes.
    fData->fResolved = true;
}

int TWebAddress::GetResolvedAddressCount() {
    ResolveAddress();
    return fData->fResolvedAddresses.size();
}

QHostAddress TWebAddress::GetResolvedAddress(int index) {
    ResolveAddress();
    if (index < 0 || index >= fData->fResolvedAddresses.size()) return QHostAddress(kNoAddress);
    return fData->fResolvedAddresses.at(index);
}

QString TWebAddress::GetResolvedHostName() {
    ResolveAddress();
    return fData->fResolvedHostName;
}

void TWebAddress::Empty() {
    fData->fResolvedAddresses.clear();
    fData->fResolved = false;
    fData->fText.clear();
}
