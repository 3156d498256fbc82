#pragma once

#include <QString>
#include <QUrl>

// The HTTP layer's debug lines never show a secret: these give the texts
// they may show instead, with each secret written as "*".
namespace HttpLogMasking {

// The URL without its password, and without the digest of a log-in
// (query item "d" of a "Login" path).
QString Url(const QUrl& url);
// The value of a header field, or "*" for Authorization,
// Proxy-Authorization, Cookie and Set-Cookie.
QString HeaderValue(const QString& name, const QString& value);
// A header block, "name: value" per line, with those values masked.
QString HeaderBlock(const QString& text);

}  // namespace HttpLogMasking
