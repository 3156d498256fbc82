// A page-mode message's content on arbitrary bytes: the body of a received
// "message/cpim" MESSAGE, whose envelope and inner MIME part are read, and
// the same bytes as a plain body.
#include <cstddef>
#include <cstdint>

#include "ovra/core/refcount.h"
#include "ovra/sip/im_pager/pager_incoming.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Ovra::Bytes body = Ovra::Bytes::Copy(reinterpret_cast<const char*>(data), static_cast<int>(size));
    for (const char* type : {"message/cpim", "text/plain"}) {
        Ovra::Core::Refcounting::SmartPtr<Ovra::Sip::Pager::IncomingMessagePtr> message(
            new Ovra::Sip::Pager::IncomingMessagePtr);
        message->m_ContentType = Ovra::Bytes(type);
        message->setContent(body);
        message->getContent();
        message->getContentType();
        message->getSender();
        message->getDispositionNotifications();
    }
    return 0;
}
