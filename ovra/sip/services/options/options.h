#pragma once

#include "ovra/container/list.h"
#include "ovra/container/map.h"
#include "ovra/core/refcount.h"
#include "ovra/events/object.h"
#include "ovra/events/signal.h"
#include "ovra/string/bytes.h"
#include "ovra/xml/element.h"

namespace Ovra {
namespace Sdp {
class MessagePtr;
}
namespace Sip {

class ManagedNICTPtr;
class ParamList;
class ResponsePtr;
class StackPtr;
class UriHeaderPtr;
class UriPtr;
namespace Transactions {
class NistPtr;
}

namespace Service {

// Capability exchange over OPTIONS: queries a peer's features and answers
// the peers' queries, with the features written as feature tags (Contact
// and Accept-Contact parameters) through a table of configured entries.
class OptionsPtr : public Events::Object, public Core::RefCountable {
public:
    template <class T>
    using SmartPtr = Core::Refcounting::SmartPtr<T>;

    // A bit set of the values below.
    typedef int OptionsCapabilities;
    enum : OptionsCapabilities {
        VideoShare = 1,
        ImageShare = 2,
        ChatGChat = 4,
        FileTransfer = 8,
        SocialPresence = 16,
        LargeMessage = 32,
        SystemMessage = 64,
        Voice = 128,
        DiscoveryViaPresence = 256,
        Volte = 512,
        Sms = 1024,
    };
    typedef Container::Map<Bytes, Bytes> TagEntries;

    OptionsPtr();
    ~OptionsPtr() override;

    OptionsPtr(const OptionsPtr&) = delete;
    OptionsPtr& operator=(const OptionsPtr&) = delete;

    bool Initialize(const SmartPtr<StackPtr>& stack, bool newFeatureTags, bool acceptContactOnly,
                    Xml::Element newConfiguration, Xml::Element legacyConfiguration);
    bool requestOptions(const SmartPtr<UriPtr>& target, OptionsCapabilities capabilities);

    // The table: configuration, forms and matching.
    bool UpdateTags(Container::List<Xml::Element> children);
    bool addAttribs(int bit, Container::List<Xml::Attribute> attributes);
    bool hasTag(OptionsCapabilities capability) const;
    bool appendTags(int bit, Bytes& acceptContact, ParamList* params) const;
    void setParams(int bit, SmartPtr<UriHeaderPtr> header) const;
    bool compareTags(const Bytes& text, int& found, int bit) const;
    bool compareParams(ParamList& params, int& found, int bit) const;
    void CompareHeaderParam(const Bytes& text, int& found) const;
    static bool validStr(const Bytes& text);

    void cbNewNIST(SmartPtr<Transactions::NistPtr> transaction);
    void cbTimeOut(SmartPtr<ManagedNICTPtr> transaction);
    void cbError(SmartPtr<ManagedNICTPtr> transaction);
    void cbFinal(SmartPtr<ManagedNICTPtr> transaction, SmartPtr<ResponsePtr> response);

    Events::Signal3<SmartPtr<UriPtr>, int, int> sigCapabilities;
    Events::Signal1<SmartPtr<UriPtr>> sigRequestFailed;
    Events::Signal2<int, int&> sigCapabilityQuery;
    Events::Signal3<SmartPtr<UriPtr>, int, int&> sigCapabilityQueryFrom;
    Events::Signal1<SmartPtr<Sdp::MessagePtr>&> sigAnswerSdp;

    SmartPtr<StackPtr> m_Stack;
    bool m_NewFeatureTags;
    bool m_AcceptContactOnly;
    Container::Map<int, TagEntries> m_Tags;
    Container::List<SmartPtr<ManagedNICTPtr>> m_Requests;

private:
    void addDefaultTags();
    // The queried URI of a query's request.
    static SmartPtr<UriPtr> queriedUri(const SmartPtr<ManagedNICTPtr>& transaction);
    void forgetRequest(SmartPtr<ManagedNICTPtr> transaction);
};

}  // namespace Service
}  // namespace Sip
}  // namespace Ovra
