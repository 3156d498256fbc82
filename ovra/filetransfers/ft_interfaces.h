#pragma once

// The file-transfer interfaces through which the core library sees
// controllers, file descriptions and transfers. Header-only: the MSRP
// implementations override the pure operations and emit the signals.

#include <cstdint>

#include "ovra/container/list.h"
#include "ovra/core/refcount.h"
#include "ovra/events/object.h"
#include "ovra/events/signal.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Sip {
class UriHeaderPtr;
class UriPtr;
}  // namespace Sip

namespace Filetransfers {

class IncomingTransferPtr;
class OutgoingTransferPtr;

// Why a transfer failed. Every failure and early close is reported as
// FtFailed; no reason is passed on.
enum FtError : int32_t { FtFailed = 0 };

// One file to transfer, as the application or the offer describes it.
class DescriptorPtr : public Events::Object, public Core::RefCountable {
public:
    DescriptorPtr() = default;
    ~DescriptorPtr() override = default;

    // 0 none, 1 "sendonly", 2 "recvonly", as the offer said.
    int32_t direction = 0;
    Bytes name;
    Bytes type;
    Bytes id;
    // SHA-1 as hexadecimal digits without separators.
    Bytes hash;
    // Shown rather than stored: the offer says "file-disposition: render".
    bool render = false;
    // -1: unknown.
    int64_t size = -1;
    Bytes disposition;
    bool userFlag = false;
};

// Announces incoming offers and creates outgoing transfers.
class ControllerPtr : public Events::Object, public Core::RefCountable {
public:
    using IncomingRef = Core::Refcounting::SmartPtr<IncomingTransferPtr>;
    using OutgoingRef = Core::Refcounting::SmartPtr<OutgoingTransferPtr>;

    ControllerPtr() = default;
    ~ControllerPtr() override = default;

    // Three values kept for the application; nothing here reads them.
    virtual void setFirstValue(int64_t value) = 0;
    virtual void setSecondValue(int64_t value) = 0;
    virtual void setThirdValue(int64_t value) = 0;
    virtual int64_t firstValue() const = 0;
    virtual int64_t secondValue() const = 0;
    virtual int64_t thirdValue() const = 0;
    virtual OutgoingRef createOutgoingTransfer() = 0;
    virtual OutgoingRef createOutgoingMmsTransfer() = 0;

    // A new offer waiting for the user; for type "mms/list" the second.
    Events::Signal1<IncomingRef> sigIncomingTransfer;
    Events::Signal1<IncomingRef> sigIncomingMmsTransfer;
    // For the application; never emitted here.
    Events::Signal1<Bytes> sigText;
};

// One offered file. Chunks go to the application as they arrive; nothing
// of the file is kept.
class IncomingTransferPtr : public Events::Object, public Core::RefCountable {
public:
    using Ref = Core::Refcounting::SmartPtr<IncomingTransferPtr>;
    using DescriptorRef = Core::Refcounting::SmartPtr<DescriptorPtr>;
    using UriRef = Core::Refcounting::SmartPtr<Sip::UriPtr>;
    using UriHeaderList = Container::List<Core::Refcounting::SmartPtr<Sip::UriHeaderPtr>>;

    IncomingTransferPtr() = default;
    ~IncomingTransferPtr() override = default;

    virtual DescriptorRef& getDescriptor() { return m_Descriptor; }
    virtual void setDescriptor(DescriptorRef descriptor) { m_Descriptor = descriptor; }
    virtual void Accept() = 0;
    virtual void Reject() = 0;
    virtual void Abort() = 0;
    virtual void Ignore() = 0;
    virtual const UriRef& getSender() const = 0;
    virtual const UriHeaderList& assertedIds() const = 0;

    DescriptorRef m_Descriptor;

    Events::Signal1<Ref> sigOpened;
    // The piece's first byte, counted from 1; 64 bits, so that files of
    // 2 GiB and more arrive at the right place.
    Events::Signal3<Ref, int64_t, Bytes> sigData;
    // Percent received; the two further values are always 0.
    Events::Signal4<Ref, int32_t, int64_t, int64_t> sigProgress;
    Events::Signal1<Ref> sigCompleted;
    Events::Signal2<Ref, FtError> sigFailed;
};

// One file to send.
class OutgoingTransferPtr : public Events::Object, public Core::RefCountable {
public:
    using Ref = Core::Refcounting::SmartPtr<OutgoingTransferPtr>;
    using DescriptorRef = Core::Refcounting::SmartPtr<DescriptorPtr>;
    using UriRef = Core::Refcounting::SmartPtr<Sip::UriPtr>;

    OutgoingTransferPtr() = default;
    ~OutgoingTransferPtr() override = default;

    virtual DescriptorRef& getDescriptor() { return m_Descriptor; }
    virtual void setDescriptor(DescriptorRef descriptor) { m_Descriptor = descriptor; }
    // -1 not said, 0 do not show, 1 show displayErrorText.
    virtual int32_t displayError() = 0;
    virtual Bytes displayErrorText() = 0;
    virtual bool Start(UriRef receiver) = 0;
    virtual bool Cancel() = 0;

    DescriptorRef m_Descriptor;

    // Direct: the slot puts up to length bytes of the file from offset
    // (counted from 0) into data before it returns. 64 bits, so that files
    // of 2 GiB and more are asked for whole and in order.
    Events::Signal4<Ref, int64_t, int64_t, Bytes&> sigDataRequest;
    Events::Signal1<Ref> sigOpened;
    Events::Signal4<Ref, int32_t, int64_t, int64_t> sigProgress;
    Events::Signal1<Ref> sigCompleted;
    Events::Signal2<Ref, FtError> sigFailed;
};

}  // namespace Filetransfers
}  // namespace Ovra
