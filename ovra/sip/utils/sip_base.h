#pragma once

#include "ovra/container/list.h"
#include "ovra/core/refcount.h"
#include "ovra/events/object.h"
#include "ovra/events/signal.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Sip {

class RequestPtr;
class ResponsePtr;
class StackPtr;
class UriHeaderPtr;
class UriPtr;

namespace Utils {

// Base of the dialog usages (registration, REFER, subscription): the
// addressing of the requests a usage sends on its own behalf. The To and
// From objects are shared with every request built, so a tag the transport
// layer sets on the first request stays with the usage.
class BasePtr : public Events::Object, public Core::RefCountable {
public:
    template <class T>
    using SmartPtr = Core::Refcounting::SmartPtr<T>;

    BasePtr();
    ~BasePtr() override;

    virtual bool matchesRequest(const SmartPtr<RequestPtr>& request) const;
    virtual void handleRequest(const SmartPtr<RequestPtr>& request);

    // True when a stack is bound afterwards.
    bool Initialize(const SmartPtr<StackPtr>& stack);
    // Each stores a new header holding the URI; false for a null URI.
    bool setTo(const SmartPtr<UriPtr>& uri);
    bool setFrom(const SmartPtr<UriPtr>& uri);
    bool setRequestUri(const SmartPtr<UriPtr>& uri);
    // The response's CSeq, and its To tag when adopting one.
    void noteResponse(const SmartPtr<ResponsePtr>& response);
    // A request of the method with the usage's addressing; null without To
    // or without any From URI.
    SmartPtr<RequestPtr> createRequest(const Bytes& method);
    // Forgets the dialog: remote tag, CSeq and Call-ID.
    void resetDialog();

    SmartPtr<StackPtr> m_Stack;
    int m_AdoptRemoteTag;
    SmartPtr<UriHeaderPtr> m_RequestUri;
    SmartPtr<UriHeaderPtr> m_From;
    SmartPtr<UriHeaderPtr> m_To;
    unsigned int m_CSeq;
    Container::List<SmartPtr<UriHeaderPtr>> m_RouteSet;
    Bytes m_CallId;
    Events::Signal1<SmartPtr<BasePtr>> terminated;
};

}  // namespace Utils
}  // namespace Sip
}  // namespace Ovra
