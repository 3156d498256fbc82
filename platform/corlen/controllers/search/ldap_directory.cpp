#include "platform/corlen/controllers/search/ldap_directory.h"

#include <ldap.h>

#include <QElapsedTimer>
#include <QHostAddress>
#include <QUrl>
#include <memory>
#include <vector>

#include "platform/corlen/controllers/search/ldap_attributes.h"
#include "platform/corlen/controllers/search/ldap_filter.h"

namespace Corlen {
namespace Controllers {
namespace Search {

namespace {

// The most any one message of the server may take: an entry with all its values.
constexpr ber_len_t kMaxMessageBytes = 512 * 1024;

struct Unbind {
    void operator()(LDAP* ld) const { ldap_unbind_ext_s(ld, nullptr, nullptr); }
};
struct FreeMessage {
    void operator()(LDAPMessage* message) const { ldap_msgfree(message); }
};

LdapDirectory::Outcome failure(int code) {
    LdapDirectory::Outcome outcome;
    outcome.code = code;
    outcome.error = QString::fromUtf8(ldap_err2string(code));
    return outcome;
}

// A server that answers a StartTLS request with no (rather than a handshake
// that fails) leaves the connection usable in the clear.
bool serverDeclinedTls(int rc) {
    return rc == LDAP_PROTOCOL_ERROR || rc == LDAP_UNAVAILABLE || rc == LDAP_UNWILLING_TO_PERFORM ||
           rc == LDAP_OPERATIONS_ERROR;
}

ContactSearchFields readEntry(LDAP* ld, LDAPMessage* entry, const LdapAttributes& attributes) {
    ContactSearchFields hit;
    BerElement* ber = nullptr;
    for (char* attribute = ldap_first_attribute(ld, entry, &ber); attribute;
         attribute = ldap_next_attribute(ld, entry, ber)) {
        if (berval** values = ldap_get_values_len(ld, entry, attribute)) {
            const QString name = QString::fromUtf8(attribute);
            for (berval** value = values; *value; ++value)
                attributes.take(hit, name, QString::fromUtf8((*value)->bv_val, int((*value)->bv_len)));
            ldap_value_free_len(values);
        }
        ldap_memfree(attribute);
    }
    if (ber) ber_free(ber, 0);
    return hit;
}

}  // namespace

bool LdapDirectory::mayCarryPassword(const QString& url) {
    const QUrl parsed(url);
    const QString scheme = parsed.scheme().toLower();
    if (scheme == QLatin1String("ldaps") || scheme == QLatin1String("ldapi")) return true;
    const QString host = parsed.host();
    return host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0 ||
           QHostAddress(host).isLoopback();
}

LdapDirectory::Outcome LdapDirectory::search(const QString& query, const std::atomic<bool>* cancelled) const {
    LDAP* raw = nullptr;
    int rc = ldap_initialize(&raw, m_Settings.url.toUtf8().constData());
    if (rc != LDAP_SUCCESS) return failure(rc);
    const std::unique_ptr<LDAP, Unbind> ld(raw);

    const int version = LDAP_VERSION3;
    ldap_set_option(ld.get(), LDAP_OPT_PROTOCOL_VERSION, &version);
    ldap_set_option(ld.get(), LDAP_OPT_REFERRALS, LDAP_OPT_OFF);
    timeval limit{m_Settings.timeLimitMs / 1000, (m_Settings.timeLimitMs % 1000) * 1000};
    ldap_set_option(ld.get(), LDAP_OPT_NETWORK_TIMEOUT, &limit);
    ldap_set_option(ld.get(), LDAP_OPT_TIMEOUT, &limit);
    // No message of the server may take more than this.
    Sockbuf* socket = nullptr;
    ber_len_t maxIncoming = kMaxMessageBytes;
    if (ldap_get_option(ld.get(), LDAP_OPT_SOCKBUF, &socket) != LDAP_OPT_SUCCESS || !socket ||
        ber_sockbuf_ctrl(socket, LBER_SB_OPT_SET_MAX_INCOMING, &maxIncoming) != 1)
        return failure(LDAP_LOCAL_ERROR);
    // The server's certificate is always verified, whatever ldap.conf says.
    const int demand = LDAP_OPT_X_TLS_DEMAND;
    ldap_set_option(ld.get(), LDAP_OPT_X_TLS_REQUIRE_CERT, &demand);
    if (!m_Settings.caFile.isEmpty())
        ldap_set_option(ld.get(), LDAP_OPT_X_TLS_CACERTFILE, m_Settings.caFile.toUtf8().constData());
    const int server = 0;
    ldap_set_option(ld.get(), LDAP_OPT_X_TLS_NEWCTX, &server);

    const bool binds = !m_Settings.bindDn.isEmpty() || !m_Settings.password.isEmpty();
    if (binds && !mayCarryPassword(m_Settings.url)) return failure(LDAP_CONFIDENTIALITY_REQUIRED);
    if (QUrl(m_Settings.url).scheme().compare(QLatin1String("ldap"), Qt::CaseInsensitive) == 0) {
        rc = ldap_start_tls_s(ld.get(), nullptr, nullptr);
        if (rc != LDAP_SUCCESS && !serverDeclinedTls(rc)) return failure(rc);
    }

    if (binds) {
        QByteArray password = m_Settings.password.toUtf8();
        berval credentials{ber_len_t(password.size()), password.data()};
        rc = ldap_sasl_bind_s(ld.get(), m_Settings.bindDn.toUtf8().constData(), LDAP_SASL_SIMPLE,
                              &credentials, nullptr, nullptr, nullptr);
        password.fill('\0');
        if (rc != LDAP_SUCCESS) return failure(rc);
    }

    const LdapAttributes attributes(m_Settings.attributes);
    QList<QByteArray> requested;
    for (const QString& attribute : attributes.requested()) requested << attribute.toUtf8();
    std::vector<char*> names;
    for (QByteArray& name : requested) names.push_back(name.data());
    names.push_back(nullptr);
    const int sizeLimit = qMax(1, m_Settings.sizeLimit);
    int messageId = 0;
    rc = ldap_search_ext(ld.get(), m_Settings.baseDn.toUtf8().constData(), LDAP_SCOPE_SUBTREE,
                         LdapFilter::forQuery(query, attributes.searched()).toUtf8().constData(), names.data(), 0,
                         nullptr, nullptr, &limit, sizeLimit, &messageId);
    if (rc != LDAP_SUCCESS) return failure(rc);

    // Entries are taken one at a time, in short waits so that a cancel is
    // seen while the server is slow, up to the size limit whatever the
    // server sends.
    QElapsedTimer clock;
    clock.start();
    Outcome outcome;
    for (;;) {
        if (cancelled && cancelled->load()) {
            ldap_abandon_ext(ld.get(), messageId, nullptr, nullptr);
            return failure(LDAP_USER_CANCELLED);
        }
        if (clock.elapsed() > m_Settings.timeLimitMs) {
            ldap_abandon_ext(ld.get(), messageId, nullptr, nullptr);
            return failure(LDAP_TIMEOUT);
        }
        timeval step{0, 100 * 1000};
        LDAPMessage* rawMessage = nullptr;
        rc = ldap_result(ld.get(), messageId, LDAP_MSG_ONE, &step, &rawMessage);
        if (rc < 0) {
            int code = LDAP_SERVER_DOWN;
            ldap_get_option(ld.get(), LDAP_OPT_RESULT_CODE, &code);
            return failure(code);
        }
        if (rc == 0) continue;
        const std::unique_ptr<LDAPMessage, FreeMessage> message(rawMessage);
        if (rc == LDAP_RES_SEARCH_ENTRY) {
            outcome.hits << readEntry(ld.get(), message.get(), attributes);
            if (outcome.hits.size() < sizeLimit) continue;
            ldap_abandon_ext(ld.get(), messageId, nullptr, nullptr);
            break;
        }
        if (rc != LDAP_RES_SEARCH_RESULT) continue;  // a reference: not followed
        int code = LDAP_SUCCESS;
        rc = ldap_parse_result(ld.get(), message.get(), &code, nullptr, nullptr, nullptr, nullptr, 0);
        if (rc != LDAP_SUCCESS) return failure(rc);
        if (code != LDAP_SUCCESS && code != LDAP_SIZELIMIT_EXCEEDED) return failure(code);
        break;
    }
    outcome.ok = true;
    return outcome;
}

}  // namespace Search
}  // namespace Controllers
}  // namespace Corlen
