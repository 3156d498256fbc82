#pragma once

#include <QHash>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <atomic>
#include <memory>

#include "ovra/core/refcount.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/contact_list/search_type.h"

class QTemporaryFile;
class QThread;

namespace Corlen {
namespace Configuration {
class Config;
}
namespace Utils {
namespace Credentials {
class CredentialsManager;
}
}  // namespace Utils
}  // namespace Corlen

namespace Corlen {
namespace Controllers {
namespace Search {

// The outcome of one directory synchronisation of a contact; syncDone()
// says it is complete.
class ContactSyncResult : public QObject {
    Q_OBJECT
public:
    ContactSyncResult(Corlen::Contacts::IContact* contact, QObject* parent)
        : QObject(parent), m_Contact(contact) {}

    Corlen::Contacts::IContact* getContact() const { return m_Contact; }
    bool hasMultipleMatches() const { return m_MultipleMatches; }
    // The directory's values, property type (as text) to value.
    QVariantMap getProperties() const { return m_Properties; }

    // The directory's answer (the LDAP look-up gives it; tests answer as a
    // directory of another kind would).
    void finish(const QVariantMap& properties, bool multipleMatches) {
        m_Properties = properties;
        m_MultipleMatches = multipleMatches;
        emit syncDone();
    }
    // The directory could not be asked, or had no answer.
    void fail(int code, const QString& message) { emit syncError(code, message); }

signals:
    void syncDone();
    void syncError(int code, const QString& message);

private:
    QPointer<Corlen::Contacts::IContact> m_Contact;
    bool m_MultipleMatches = false;
    QVariantMap m_Properties;
};

// The fields of one directory hit.
struct ContactSearchFields {
    QString uri;
    QString displayName;
    QString firstName;
    QString lastName;
    QString hiraganaFirstName;
    QString hiraganaLastName;
    QString jid;
    QString phone;
    QString vantrelUid;
    // Further directory fields by name ("mail", "l", "title" ...).
    QVariantMap additionalData;
};

// One hit of a directory search, shared by reference count.
class ContactSearchResultPtr : public Ovra::Core::RefCountable {
public:
    explicit ContactSearchResultPtr(const ContactSearchFields& fields) : m_Fields(fields) {}

    QString uri() const { return m_Fields.uri; }
    QString displayName() const { return m_Fields.displayName; }
    QString firstName() const { return m_Fields.firstName; }
    QString lastName() const { return m_Fields.lastName; }
    QString hiraganafirstName() const { return m_Fields.hiraganaFirstName; }
    QString hiraganalastName() const { return m_Fields.hiraganaLastName; }
    QString jid() const { return m_Fields.jid; }
    QString phone() const { return m_Fields.phone; }
    QString vantreluid() const { return m_Fields.vantrelUid; }
    QMap<QString, QVariant> additionalData() const { return m_Fields.additionalData; }

private:
    ContactSearchFields m_Fields;
};

using ContactSearchResult = Ovra::Core::Refcounting::SmartPtr<ContactSearchResultPtr>;

// What to search for: a query text and the core's flags. The default query
// asks for the whole directory.
class ContactSearchData {
public:
    ContactSearchData() = default;
    ContactSearchData(const QString& text, unsigned int flags) : m_Text(text), m_Flags(flags) {}

    QString text() const { return m_Text; }
    unsigned int flags() const { return m_Flags; }
    bool isWholeDirectory() const { return m_Text.isEmpty() && m_Flags == 0; }

private:
    QString m_Text;
    unsigned int m_Flags = 0;
};

// One running directory search: hits arrive in parts, then done or an error.
class ContactSearchResult2 : public QObject {
    Q_OBJECT
public:
    ContactSearchResult2(Corlen::Contacts::Search::SearchType type, const ContactSearchData& data,
                         QObject* parent)
        : QObject(parent), m_Type(type), m_Data(data) {}

    Corlen::Contacts::Search::SearchType type() const { return m_Type; }
    ContactSearchData data() const { return m_Data; }
    bool isCancelled() const { return *m_Cancelled; }
    void cancel() { *m_Cancelled = true; }
    // The flag a worker answering this search reads, alive as long as it.
    std::shared_ptr<std::atomic<bool>> cancelFlag() const { return m_Cancelled; }

    // The directory's answers: the LDAP worker gives them; no directory of the
    // other kinds stands behind a search yet, tests answer as one would.
    void answerPartial(const QList<ContactSearchFields>& hits) { emit partialResult(toResults(hits)); }
    void answerDone(const QList<ContactSearchFields>& hits) { emit searchDone(toResults(hits)); }
    void answerError(int code, const QString& text) { emit searchError(code, text); }
    static QList<Corlen::Controllers::Search::ContactSearchResult> toResults(
        const QList<ContactSearchFields>& hits);

signals:
    void partialResult(const QList<Corlen::Controllers::Search::ContactSearchResult>& results);
    void searchDone(const QList<Corlen::Controllers::Search::ContactSearchResult>& results);
    void searchError(int code, const QString& error);

private:
    Corlen::Contacts::Search::SearchType m_Type;
    ContactSearchData m_Data;
    std::shared_ptr<std::atomic<bool>> m_Cancelled = std::make_shared<std::atomic<bool>>(false);
};

// The directory search of the session: directory synchronisation of
// contacts and the searches of each directory kind. The LDAP kind and the
// enterprise directory (the whole directory, its record count the entries
// loaded) ask the directory the configuration names, on a worker thread
// per search, at most
// EnterpriseDirectoryLimit entries (100 when it is not set); a cancelled
// search abandons its query. No directory of the other kinds is reached
// yet: they are unavailable, and their searches go unanswered.
class SearchController : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Cancels the directory queries still running and waits for them.
    ~SearchController() override;

    // Per directory kind.
    bool isSearchAvailable(Corlen::Contacts::Search::SearchType type) const;
    bool isSearchEnabled(Corlen::Contacts::Search::SearchType type) const;
    bool isSearchChecked(Corlen::Contacts::Search::SearchType type) const;
    bool isSearchReady(Corlen::Contacts::Search::SearchType type) const;
    // A new running search, kept by the controller; null when the kind
    // cannot search now.
    virtual ContactSearchResult2* startSearch(Corlen::Contacts::Search::SearchType type,
                                              const ContactSearchData& data);
    virtual void cancelSearch(ContactSearchResult2* search);
    // The number of records the directory of that kind holds.
    int getTotalAvailableRecords(Corlen::Contacts::Search::SearchType type) const {
        return m_TotalRecords.value(type);
    }
    const Corlen::Configuration::Config* config() const { return m_Config; }

    // What a kind can do now.
    struct KindState {
        bool available = false;
        bool enabled = false;
        bool checked = false;
        bool ready = false;
    };
    void setConfig(const Corlen::Configuration::Config* config) { m_Config = config; }
    // Where the LDAP kind finds the directory credentials (anonymous without).
    void setCredentialsManager(const Corlen::Utils::Credentials::CredentialsManager* credentials);
    // Field to attribute where the directory differs from the usual.
    void setDirectoryAttributes(const QHash<QString, QString>& attributes) { m_Attributes = attributes; }
    // How long an LDAP query may take, connection included (a seam: 10 s).
    void setLdapTimeLimitMs(int ms) { m_LdapTimeLimitMs = ms; }
    // The LDAP kinds count what a whole-directory load brought; the other
    // kinds have no directory to count yet, tests set a count as one would.
    void setTotalAvailableRecords(Corlen::Contacts::Search::SearchType type, int count) {
        m_TotalRecords.insert(type, count);
    }

    // Whether the directory can synchronise contacts.
    bool isContactSyncAvailable() const { return true; }

    // Starts looking the contact up in the directory, by the keys named in
    // terms (all when empty); the result belongs to the controller. Null
    // while the directory refuses (a control-face setting). With an LDAP
    // directory configured the directory answers: one entry matching the
    // contact's e-mail address, IM address, number or name gives its
    // values, several say so, none is an error (code 0).
    virtual ContactSyncResult* syncContact(Corlen::Contacts::IContact* contact, const QStringList& terms);

signals:
    // Each answered directory query: whether it ran, with the library's
    // code and text when it did not. Cancelled queries say nothing.
    void directoryAnswered(bool ok, int code, const QString& error);

protected:
    // The LDAP kinds can do everything while the configuration names a
    // directory; the others nothing.
    virtual KindState kindState(Corlen::Contacts::Search::SearchType type) const;

private:
    static bool isAnsweredByLdap(Corlen::Contacts::Search::SearchType type);
    // The configured LDAP directory's URL; empty when there is none.
    QString ldapDirectoryUrl() const;
    void queryLdapDirectory(ContactSearchResult2* search);
    // Answers the synchronisation from the LDAP directory.
    void syncFromLdapDirectory(ContactSyncResult* result);
    // A PEM file of the authorities TLS servers are verified against; null
    // when there are none to hand over.
    std::shared_ptr<QTemporaryFile> trustedAuthorities();

    QHash<int, int> m_TotalRecords;
    QList<QPointer<ContactSearchResult2>> m_Searches;
    const Corlen::Configuration::Config* m_Config = nullptr;
    QPointer<const QObject> m_Credentials;
    int m_LdapTimeLimitMs = 10000;
    QHash<QString, QString> m_Attributes;
    QList<QThread*> m_Workers;
    std::shared_ptr<QTemporaryFile> m_Authorities;
    int m_AuthoritiesCount = 0;
};

}  // namespace Search
}  // namespace Controllers
}  // namespace Corlen

Q_DECLARE_METATYPE(Corlen::Controllers::Search::ContactSearchResult)
Q_DECLARE_METATYPE(QList<Corlen::Controllers::Search::ContactSearchResult>)
