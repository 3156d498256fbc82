#pragma once

#include <QHostAddress>
#include <QSharedDataPointer>
#include <QString>

// A server or proxy address, "host:port" or just "host", whose IPv4 addresses
// are looked up on first demand. Implicitly shared: copies share the data until
// one of them changes, and a lookup counts as a change.
class TWebAddress {
public:
    TWebAddress();
    TWebAddress(const QString& text, unsigned short port);
    TWebAddress(const TWebAddress& other);
    ~TWebAddress();
    TWebAddress& operator=(const TWebAddress& other);
    // Keeps the port written in the text.
    TWebAddress& operator=(const QString& text);

    // "IP:host,port" (the session description's form) is read as "host:port".
    // A port of 0 keeps the text's own port.
    void SetAddress(const QString& text, unsigned short port);
    void SetIPPort(unsigned short port);

    bool IsEmpty() const;
    // The host; port gets the text's port, 0 when it has none or no valid one.
    QString GetAddress(unsigned short& port) const;
    unsigned short GetPort() const;

    // Blocking lookup, made once per host text; a failed one is not repeated.
    void ResolveAddress();
    int GetResolvedAddressCount();
    // 255.255.255.255 for an index outside the resolved list.
    QHostAddress GetResolvedAddress(int index);
    QString GetResolvedHostName();

    // Clears the text and the resolved addresses.
    void Empty();

private:
    class TWebAddressData;
    QSharedDataPointer<TWebAddressData> fData;
};
