#include "platform/corlen/controllers/search/search_controller.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryFile>
#include <QThread>

#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/controllers/search/hit_properties.h"
#include "platform/corlen/controllers/search/ldap_directory.h"
#include "platform/corlen/utils/credentials/credentials_manager.h"

namespace Corlen {
namespace Controllers {
namespace Search {

using Corlen::Contacts::Search::SearchType;

QList<ContactSearchResult> ContactSearchResult2::toResults(const QList<ContactSearchFields>& hits) {
    QList<ContactSearchResult> results;
    for (const ContactSearchFields& hit : hits) results << ContactSearchResult(new ContactSearchResultPtr(hit));
    return results;
}

SearchController::~SearchController() {
    for (const auto& search : qAsConst(m_Searches))
        if (search) search->cancel();
    for (QThread* worker : qAsConst(m_Workers)) {
        worker->wait();
        delete worker;
    }
}

void SearchController::setCredentialsManager(const Utils::Credentials::CredentialsManager* credentials) {
    m_Credentials = credentials;
}

SearchController::KindState SearchController::kindState(SearchType type) const {
    KindState state;
    if (isAnsweredByLdap(type) && !ldapDirectoryUrl().isEmpty())
        state.available = state.enabled = state.checked = state.ready = true;
    return state;
}

// The account's directory serves both the searches for a text and the
// enterprise directory, which is that directory loaded whole.
bool SearchController::isAnsweredByLdap(SearchType type) {
    return type == Corlen::Contacts::Search::LdapSearch || type == Corlen::Contacts::Search::TeqaEnterpriseSearch;
}

QString SearchController::ldapDirectoryUrl() const {
    return m_Config ? m_Config->getValue(Configuration::Config::LdapDirectoryUrl).toString() : QString();
}

bool SearchController::isSearchAvailable(SearchType type) const { return kindState(type).available; }
bool SearchController::isSearchEnabled(SearchType type) const { return kindState(type).enabled; }
bool SearchController::isSearchChecked(SearchType type) const { return kindState(type).checked; }
bool SearchController::isSearchReady(SearchType type) const { return kindState(type).ready; }

ContactSearchResult2* SearchController::startSearch(SearchType type, const ContactSearchData& data) {
    auto* search = new ContactSearchResult2(type, data, this);
    m_Searches.removeAll(QPointer<ContactSearchResult2>());
    m_Searches << search;
    if (isAnsweredByLdap(type) && !ldapDirectoryUrl().isEmpty()) queryLdapDirectory(search);
    return search;
}

void SearchController::cancelSearch(ContactSearchResult2* search) {
    if (search) search->cancel();
}

ContactSyncResult* SearchController::syncContact(Corlen::Contacts::IContact* contact, const QStringList& terms) {
    Q_UNUSED(terms)
    auto* result = new ContactSyncResult(contact, this);
    if (contact && m_Config && !ldapDirectoryUrl().isEmpty()) syncFromLdapDirectory(result);
    return result;
}

namespace {

// What the directory is asked for a contact: what names one person best.
QString syncQueryOf(const Corlen::Contacts::IContact& contact) {
    const QString name = (contact.getFirstNameText() + QLatin1Char(' ') + contact.getSecondNameText()).trimmed();
    for (const QString& value : {contact.property("email").toString(), contact.getJid(), contact.workPhone(), name,
                                 contact.getDisplayName()})
        if (!value.trimmed().isEmpty()) return value.trimmed();
    return QString();
}

}  // namespace

void SearchController::syncFromLdapDirectory(ContactSyncResult* result) {
    const QPointer<ContactSyncResult> target(result);
    const QString query = syncQueryOf(*result->getContact());
    if (query.isEmpty()) {
        // Answered once the caller has connected to the result.
        QMetaObject::invokeMethod(this, [target] {
            if (target) target->fail(0, QStringLiteral("Nothing to look the contact up by"));
        }, Qt::QueuedConnection);
        return;
    }
    auto* search = new ContactSearchResult2(Contacts::Search::LdapSearch, ContactSearchData(query, 0), this);
    connect(search, &ContactSearchResult2::searchDone, this, [target](const QList<ContactSearchResult>& hits) {
        if (!target) return;
        if (hits.isEmpty()) {
            target->fail(0, QStringLiteral("No directory entry matches the contact"));
        } else if (hits.size() > 1) {
            target->finish(QVariantMap(), true);
        } else {
            QVariantMap properties;
            const HitProperties found = hitProperties(hits.first(), true);
            for (auto it = found.cbegin(); it != found.cend(); ++it)
                if (!it.value().toString().isEmpty()) properties.insert(QString::number(it.key()), it.value());
            target->finish(properties, false);
        }
    });
    connect(search, &ContactSearchResult2::searchError, this, [target](int code, const QString& error) {
        if (target) target->fail(code, error);
    });
    queryLdapDirectory(search);
}

void SearchController::queryLdapDirectory(ContactSearchResult2* search) {
    LdapDirectory::Settings settings;
    settings.url = ldapDirectoryUrl();
    settings.baseDn = m_Config->getValue(Configuration::Config::LdapDirectoryBaseDn).toString();
    settings.timeLimitMs = m_LdapTimeLimitMs;
    settings.attributes = m_Attributes;
    const int limit = m_Config->getValue(Configuration::Config::EnterpriseDirectoryLimit).toInt();
    if (limit > 0) settings.sizeLimit = limit;
    // The worker keeps the file it reads, should the list change meanwhile.
    const std::shared_ptr<QTemporaryFile> authorities = trustedAuthorities();
    if (authorities) settings.caFile = authorities->fileName();
    if (auto* credentials = qobject_cast<const Utils::Credentials::CredentialsManager*>(m_Credentials.data())) {
        const Utils::Credentials::CredentialsData ldap =
            credentials->getCurrentCredentials(Utils::Credentials::Ldap);
        settings.bindDn = ldap.getUsername();
        settings.password = ldap.getPassword();
    }
    // The whole directory: every entry that has one of the searched
    // attributes (a presence filter), as many as the size limit allows.
    const QString query = search->data().isWholeDirectory() ? QStringLiteral("*") : search->data().text();
    const SearchType type = search->type();
    const QPointer<ContactSearchResult2> target(search);
    const std::shared_ptr<std::atomic<bool>> cancelled = search->cancelFlag();
    // The controller outlives its workers (its destructor waits for them), so
    // the answer is posted to it and delivered on its thread, to the result
    // object if that still exists.
    QThread* worker = QThread::create([this, settings, query, type, target, cancelled, authorities] {
        const LdapDirectory::Outcome outcome = LdapDirectory(settings).search(query, cancelled.get());
        QMetaObject::invokeMethod(this, [this, target, outcome, type] {
            if (!target) return;
            // An answered or cancelled query has nothing more to say.
            target->deleteLater();
            if (target->isCancelled()) return;
            emit directoryAnswered(outcome.ok, outcome.code, outcome.error);
            if (outcome.ok && target->data().isWholeDirectory()) m_TotalRecords.insert(type, outcome.hits.size());
            if (outcome.ok)
                target->answerDone(outcome.hits);
            else
                target->answerError(outcome.code, outcome.error);
        }, Qt::QueuedConnection);
    });
    m_Workers << worker;
    connect(worker, &QThread::finished, this, [this, worker] {
        m_Workers.removeOne(worker);
        worker->deleteLater();
    });
    worker->start();
}

// libldap reads authorities from a file: the program's (Qt's default list,
// which the program fills) are written to one, again when they change.
std::shared_ptr<QTemporaryFile> SearchController::trustedAuthorities() {
    const QList<QSslCertificate> authorities = QSslConfiguration::defaultConfiguration().caCertificates();
    if (authorities.isEmpty()) return nullptr;
    if (!m_Authorities || m_AuthoritiesCount != authorities.size()) {
        auto file = std::make_shared<QTemporaryFile>();
        if (!file->open()) return nullptr;
        for (const QSslCertificate& authority : authorities) file->write(authority.toPem());
        file->flush();
        m_Authorities = std::move(file);
        m_AuthoritiesCount = authorities.size();
    }
    return m_Authorities;
}

}  // namespace Search
}  // namespace Controllers
}  // namespace Corlen
