// Feeds arbitrary text to the HTTP layer's readers: header blocks of both
// kinds, date texts and exported credential lists. Each must answer with an
// invalid header, false or a shorter list, never crash.
#include <cstddef>
#include <cstdint>

#include <QDateTime>
#include <QString>

#include <memory>

#include "meshtide/bvutils/HttpRequest.h"
#include "meshtide/bvutils/qhttp.h"
#include "tests/meshtide/support/memory_credential_store.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), int(size));

    QHttpResponseHeader response(text);
    response.toString();
    response.contentLength();
    response.contentType();
    response.keys();
    QHttpRequestHeader request(text);
    request.toString();
    // A second parse adds to what the first left.
    request.parse(text);

    QDateTime date;
    THttpRequest::ParseHttpDate(text, date);

    static const auto store = std::make_shared<Meshtide::Test::MemoryCredentialStore>();
    THttpRequest::TAuthParamList list(store);
    if (list.SetList(text)) list.SetList(list.GetList());
    return 0;
}
