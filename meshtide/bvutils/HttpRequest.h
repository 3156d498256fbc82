#pragma once

#include <QByteArray>
#include <QMutex>
#include <QString>

#include <memory>
#include <vector>

class QDateTime;
class VSecureCredentialStore;
struct TSecureCredentialKey;

// The library's HTTP request. So far its process-wide services: the stored
// credentials and the HTTP date texts; the request operations join it with
// the back-ends they drive.
class THttpRequest {
public:
    // Credentials that worked or were entered for a host and realm, so later
    // prompts of servers and proxies are answered without asking again. The
    // embedding application keeps the list between runs through GetList and
    // SetList; the passwords go to the secure store, never into that text.
    // Every operation may be called from any thread.
    class TAuthParamList {
    public:
        struct TAPLItem {
            QString fHost;
            QString fRealm;
            QByteArray fCredentials;  // Base64 of the UTF-8 text "user:password"
            bool fProxy = false;
        };

        // Without a store the passwords go to the platform's Secret Service.
        explicit TAuthParamList(std::shared_ptr<VSecureCredentialStore> store = nullptr);
        ~TAuthParamList();
        TAuthParamList(const TAuthParamList&) = delete;
        TAuthParamList& operator=(const TAuthParamList&) = delete;

        void SetSecureStore(std::shared_ptr<VSecureCredentialStore> store);

        static QByteArray EncodeUserNamePassword(const QString& user, const QString& password);
        // False, leaving user and password alone, when the text has no ":".
        static bool DecodeUserNamePassword(const QByteArray& credentials, QString& user,
                                           QString& password);

        // Appends, even when the host and realm have an item already (the
        // first one keeps answering). False for an empty host or credentials.
        bool Add(const QString& host, const QString& realm, const QByteArray& credentials,
                 bool proxy);
        bool Add(const QString& host, const QString& realm, const QString& user,
                 const QString& password, bool proxy);

        // The first item whose host (and realm) equal the given ones without
        // regard to case; proxy is only an output.
        bool Find(const QString& host, const QString& realm, QByteArray& credentials,
                  bool& proxy) const;
        bool Find(const QString& host, QByteArray& credentials, bool& proxy) const;
        bool Find(const QString& host, const QString& realm, QString& user, QString& password,
                  bool& proxy) const;
        bool Find(const QString& host, QString& user, QString& password, bool& proxy) const;

        // "host&realm&Base64(user:)&proxy~" per item; each password is filed
        // in the secure store first.
        QString GetList() const;
        // Replaces the list with the items of an exported text, their passwords
        // from the secure store; an item of the older form brings its own.
        // Stops at the first entry that does not read, keeping those before.
        bool SetList(const QString& text);

    private:
        bool FindItem(const QString& host, const QString* realm, QByteArray& credentials,
                      bool& proxy) const;
        std::shared_ptr<VSecureCredentialStore> Store() const;
        std::vector<TAPLItem> Items() const;

        mutable QMutex fLock;
        std::vector<std::unique_ptr<TAPLItem>> fItems;
        std::shared_ptr<VSecureCredentialStore> fStore;
    };

    static TAuthParamList fgAuthParamList;

    // RFC 1123 form in GMT ("Sun, 06 Nov 1994 08:49:37 GMT"); empty text for
    // an invalid time.
    static QString FormatHttpDate(const QDateTime& time);
    // Reads the RFC 1123, RFC 850 and asctime forms and an ISO-like one, all
    // taken as UTC (zone texts are ignored). Leaves result alone on failure.
    static bool ParseHttpDate(const QString& text, QDateTime& result);
};
