#include "ovra/sip/server_settings.h"

#include "ovra/core/log.h"

OVRA_LOG_SOURCE("ovra/sip/server_settings")

namespace Ovra {
namespace Sip {

ServerSettings::ServerSettings() : m_QValue("0.8"), m_UserAgent("Kelvane-client") {
    for (PrefDisplayname source : {DisplaynameOwn, DisplaynameAssertedSip, DisplaynameAssertedTel,
                                   DisplaynamePreferredSip, DisplaynamePreferredTel})
        m_DisplaynameOrder.Append(source);
}

void ServerSettings::setSipDomain(const Bytes& domain) {
    if (!domain.isEmpty()) m_SipDomain = domain;
}

void ServerSettings::setQValue(const Bytes& q) {
    if (!q.isEmpty()) m_QValue = q;
}

void ServerSettings::setSipUserAgent(const Bytes& agent) {
    if (!agent.isEmpty()) m_UserAgent = agent;
}

void ServerSettings::setSessionExpires(int seconds) {
    if (seconds != 0) m_SessionExpires = seconds;
}

bool ServerSettings::useRport() const {
    OVRA_DEBUG << "dbg-rport3: useRport() " << m_UseRport;
    return m_UseRport;
}

void ServerSettings::setFeatureTag(FeatureTag key, const Bytes& value) {
    m_FeatureTags.Set(key, value);
}

Bytes ServerSettings::getFeatureTag(FeatureTag key) const {
    return m_FeatureTags.Value(key, Bytes(""));
}

void ServerSettings::setTCPKeepalive(int seconds, const Bytes& payload) {
    if (seconds <= 0) return;
    m_TCPKeepaliveInterval = seconds;
    m_TCPKeepalivePayload = payload;
}

void ServerSettings::setUDPKeepalive(int seconds, const Bytes& payload) {
    if (seconds <= 0) return;
    m_UDPKeepaliveInterval = seconds;
    m_UDPKeepalivePayload = payload;
}

bool ServerSettings::useTCPKeepalive() const {
    return m_TCPKeepaliveInterval > 0 && !m_TCPKeepalivePayload.isEmpty();
}

bool ServerSettings::useUDPKeepalive() const {
    return m_UDPKeepaliveInterval > 0 && !m_UDPKeepalivePayload.isEmpty();
}

}  // namespace Sip
}  // namespace Ovra
