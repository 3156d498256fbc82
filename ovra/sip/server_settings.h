#pragma once

#include "ovra/container/list.h"
#include "ovra/container/map.h"
#include "ovra/core/refcount.h"
#include "ovra/net/qt/address.h"
#include "ovra/sip/uriheader.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Sip {

// The media feature tags the client advertises, each the complete text of
// one Contact parameter. Every non-empty tag goes on the REGISTER Contact.
enum FeatureTag {
    FeatureTagCall = 0,
    FeatureTagFileRender = 1,
    FeatureTagOther = 2,
    FeatureTagFileTransfer = 3,
    FeatureTagChat = 4,
    FeatureTagRegister5 = 5,
    FeatureTagRegister6 = 6,
    FeatureTagPager = 7,
};

// The configuration of one SIP stack. A plain value: copies share texts,
// URIs and lists until one of them writes.
class ServerSettings {
public:
    // Where a remote party's display name is looked for, in the configured
    // order.
    enum PrefDisplayname {
        DisplaynameOwn = 0,
        DisplaynameAssertedSip = 1,
        DisplaynameAssertedTel = 2,
        DisplaynamePreferredSip = 3,
        DisplaynamePreferredTel = 4,
    };
    using DisplaynameOrder = Container::List<PrefDisplayname>;
    using UriPointer = Core::Refcounting::SmartPtr<UriPtr>;

    ServerSettings();

    void setAddress(const Net::Address& address) { m_Address = address; }
    const Net::Address& getAddress() const { return m_Address; }
    void setUri(const UriPointer& uri) { m_Uri = uri; }
    const UriPointer& getUri() const { return m_Uri; }
    // Empty text keeps the current value (the same for q value and agent).
    void setSipDomain(const Bytes& domain);
    const Bytes& getSipDomain() const { return m_SipDomain; }
    void setRlsUri(const UriPointer& uri) { m_RlsUri = uri; }
    const UriPointer& getRlsUri() const { return m_RlsUri; }

    void setIsComposing1to1(bool on) { m_IsComposing1to1 = on; }
    void setIsComposingGC(bool on) { m_IsComposingGC = on; }
    bool useIsComposing(bool groupChat) const {
        return groupChat ? m_IsComposingGC : m_IsComposing1to1;
    }
    void setIsComposingPager(bool on) { m_IsComposingPager = on; }
    bool useIsComposingPager() const { return m_IsComposingPager; }
    void setUseRport(bool on) { m_UseRport = on; }
    // Logged at debug level: the stack's rport decisions show in the log.
    bool useRport() const;
    void setEnableMMTel(bool on) { m_MMTel = on; }
    bool isMMTelEnabled() const { return m_MMTel; }
    void setUseTessalSMS(bool on) { m_TessalSMS = on; }
    bool useTessalSMS() const { return m_TessalSMS; }
    void setTessalSMSUse7bitGsm(bool on) { m_TessalSMS7bitGsm = on; }
    bool useTessalSMS7bitGsm() const { return m_TessalSMS7bitGsm; }
    bool reuseTCPConnections() const { return m_ReuseTCPConnections; }
    void setWaitForNotify(bool on) { m_WaitForNotify = on; }
    bool waitForNotify() const { return m_WaitForNotify; }
    void setQValue(const Bytes& q);
    const Bytes& getQValue() const { return m_QValue; }

    void setSubscribeInterval(int seconds) { m_SubscribeInterval = seconds; }
    int getSubscribeInterval() const { return m_SubscribeInterval; }
    void setPublishInterval(int seconds) { m_PublishInterval = seconds; }
    int getPublishInterval() const { return m_PublishInterval; }
    void setRegisterInterval(int seconds) { m_RegisterInterval = seconds; }
    int getRegisterInterval() const { return m_RegisterInterval; }
    // 0 is ignored; negative values are stored.
    void setSessionExpires(int seconds);
    int getSessionExpires() const { return m_SessionExpires; }
    void set100RelEnabled(bool on) { m_100Rel = on; }
    bool is100RelEnabled() const { return m_100Rel; }
    void setSipUserAgent(const Bytes& agent);
    const Bytes& getSipUserAgent() const { return m_UserAgent; }

    void setSipTimerT1(unsigned int ms) { m_T1 = ms; }
    unsigned int getSipTimerT1() const { return m_T1; }
    void setSipTimerT2(unsigned int ms) { m_T2 = ms; }
    unsigned int getSipTimerT2() const { return m_T2; }
    void setSipTimerT4(unsigned int ms) { m_T4 = ms; }
    unsigned int getSipTimerT4() const { return m_T4; }
    // Larger requests sent for the first time go over the stream transport.
    unsigned int getUdpSizeLimit() const { return m_UdpSizeLimit; }
    void setUdpSizeLimit(unsigned int bytes) { m_UdpSizeLimit = bytes; }

    void setFeatureTag(FeatureTag key, const Bytes& value);
    // Empty, never null, for a key without value.
    Bytes getFeatureTag(FeatureTag key) const;

    void setGroupChatServiceUri(const Bytes& uri) { m_GroupChatServiceUri = uri; }
    const Bytes& getGroupChatServiceUri() const { return m_GroupChatServiceUri; }
    void setConferenceServiceUri(const Bytes& uri) { m_ConferenceServiceUri = uri; }
    const Bytes& getConferenceServiceUri() const { return m_ConferenceServiceUri; }
    void setSubscribeConferenceInfo(bool on) { m_SubscribeConferenceInfo = on; }
    bool subscribeConferenceInfo() const { return m_SubscribeConferenceInfo; }
    void setSMSCenterUri(const Bytes& uri) { m_SMSCenterUri = uri; }
    const Bytes& getSMSCenterUri() const { return m_SMSCenterUri; }
    void setSMSCenterNumber(const Bytes& number) { m_SMSCenterNumber = number; }
    const Bytes& getSMSCenterNumber() const { return m_SMSCenterNumber; }
    void setTessalSMSDomain(const Bytes& domain) { m_TessalSMSDomain = domain; }
    const Bytes& getTessalSMSDomain() const { return m_TessalSMSDomain; }
    // The operator's store-and-forward messaging host: its INVITEs, when
    // they come from our server, are answered at once. Empty: none.
    void setStoreAndForwardHost(const Bytes& host) { m_StoreAndForwardHost = host; }
    const Bytes& getStoreAndForwardHost() const { return m_StoreAndForwardHost; }
    void setRCSTelUri(bool on) { m_RCSTelUri = on; }
    bool useRCSTelUri() const { return m_RCSTelUri; }

    // An interval of 0 or less changes nothing: keep-alives, once set, stay.
    void setTCPKeepalive(int seconds, const Bytes& payload);
    void setUDPKeepalive(int seconds, const Bytes& payload);
    int getTCPKeepaliveInterval() const { return m_TCPKeepaliveInterval; }
    const Bytes& getTCPKeepalivePayload() const { return m_TCPKeepalivePayload; }
    int getUDPKeepaliveInterval() const { return m_UDPKeepaliveInterval; }
    const Bytes& getUDPKeepalivePayload() const { return m_UDPKeepalivePayload; }
    // A positive interval and a payload to send.
    bool useTCPKeepalive() const;
    bool useUDPKeepalive() const;

    void setInitialRegistrationAuth(bool on) { m_InitialRegistrationAuth = on; }
    bool useInitialRegistrationAuth() const { return m_InitialRegistrationAuth; }
    void setCallsSecurityClassificationsEnabled(bool on) { m_SecurityClassifications = on; }
    bool callsSecurityClassificationsEnabled() const { return m_SecurityClassifications; }
    void setRemoteControllingEnabled(bool on) { m_RemoteControlling = on; }
    bool remoteControllingEnabled() const { return m_RemoteControlling; }
    void setRecordAwareEnabled(bool on) { m_RecordAware = on; }
    bool recordAwareEnabled() const { return m_RecordAware; }
    bool allowInfo() const { return m_AllowInfo; }
    bool allowUpdate() const { return m_AllowUpdate; }
    void setIgnoreSslErrors(bool on) { m_IgnoreSslErrors = on; }
    bool ignoreSslErrors() const { return m_IgnoreSslErrors; }
    void setExpiresHack(bool on) { m_ExpiresHack = on; }
    bool expiresHack() const { return m_ExpiresHack; }
    void setRoomsUseYxel(bool on) { m_RoomsUseYxel = on; }
    bool roomsUseYxel() const { return m_RoomsUseYxel; }
    void setUseMediasec(bool on) { m_Mediasec = on; }
    bool useMediasec() const { return m_Mediasec; }

    // Shares the given list.
    void setDisplaynameSourceOrder(DisplaynameOrder& order) { m_DisplaynameOrder = order; }
    const DisplaynameOrder& getDisplaynameSourceOrder() const { return m_DisplaynameOrder; }

private:
    Net::Address m_Address;
    UriPointer m_Uri;
    Bytes m_SipDomain;
    UriPointer m_RlsUri;
    bool m_IsComposing1to1 = false;
    bool m_IsComposingGC = false;
    bool m_IsComposingPager = false;
    bool m_UseRport = false;
    bool m_MMTel = false;
    bool m_TessalSMS = false;
    bool m_TessalSMS7bitGsm = false;
    bool m_ReuseTCPConnections = true;
    bool m_WaitForNotify = true;
    Bytes m_QValue;
    int m_SubscribeInterval = 3600;
    int m_PublishInterval = 3600;
    int m_RegisterInterval = 3600;
    int m_SessionExpires = 3600;
    bool m_100Rel = true;
    Bytes m_UserAgent;
    unsigned int m_T1 = 500;
    unsigned int m_T2 = 4000;
    unsigned int m_T4 = 5000;
    unsigned int m_UdpSizeLimit = 1200;
    Container::Map<FeatureTag, Bytes> m_FeatureTags;
    Bytes m_GroupChatServiceUri;
    Bytes m_ConferenceServiceUri;
    bool m_SubscribeConferenceInfo = true;
    Bytes m_SMSCenterUri;
    Bytes m_SMSCenterNumber;
    Bytes m_TessalSMSDomain;
    Bytes m_StoreAndForwardHost;
    bool m_RCSTelUri = false;
    int m_TCPKeepaliveInterval = -1;
    Bytes m_TCPKeepalivePayload;
    int m_UDPKeepaliveInterval = -1;
    Bytes m_UDPKeepalivePayload;
    bool m_InitialRegistrationAuth = false;
    bool m_SecurityClassifications = false;
    bool m_RemoteControlling = false;
    bool m_RecordAware = false;
    bool m_AllowInfo = true;
    bool m_AllowUpdate = false;
    bool m_IgnoreSslErrors = false;
    bool m_ExpiresHack = false;
    bool m_RoomsUseYxel = false;
    bool m_Mediasec = false;
    DisplaynameOrder m_DisplaynameOrder;
};

}  // namespace Sip
}  // namespace Ovra
