#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>

#include "platform/corlen/contact_list/contacts.h"
#include "platform/corlen/contact_list/search_type.h"
#include "platform/corlen/controllers/search/search_controller.h"

namespace Corlen {
namespace Configuration {
class Config;
}
namespace Contacts {
class ContactsImpl;
class IContact;
}  // namespace Contacts
namespace Models {
class SearchGroups;
}
}  // namespace Corlen

namespace Utils {
namespace Search {

// One directory search: hands a typed text to one directory kind of the
// core's search controller, turns the hits into contacts of a result
// container of its own and shows them as one group of the search groups.
// The kinds are the subclasses.
class Search : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool searching READ isSearching NOTIFY searching)
    Q_PROPERTY(int minimumSearchLength READ getMinimumSearchLength CONSTANT)
public:
    using ContactSearchResult = Corlen::Controllers::Search::ContactSearchResult;
    using Properties = QMap<Corlen::Contacts::Properties::Key, QVariant>;

    Search(Corlen::Controllers::Search::SearchController* controller,
           const Corlen::Configuration::Config* config, Corlen::Models::SearchGroups* groups,
           bool firstTimeCheck, QObject* parent);
    // Does not cancel a running search: owners call abort() first.
    ~Search() override;

    // A new search of that kind, or null for a kind the program does not know.
    static Search* createSearch(Corlen::Controllers::Search::SearchController* controller,
                                Corlen::Contacts::Search::SearchType type,
                                const Corlen::Configuration::Config* config,
                                Corlen::Models::SearchGroups* groups, QObject* parent);

    virtual bool isAvailable() const;
    virtual bool isEnabled() const;
    virtual bool isChecked() const;
    virtual bool isReady() const;
    virtual void insertGroup();
    virtual void removeGroup();
    virtual void firstTimeCheck();
    virtual void updatePrimarySortField();
    virtual void updateFuriganaSelected();
    virtual Corlen::Contacts::Search::SearchType getSearchType() const = 0;
    virtual QString getName() const = 0;
    virtual void removeAllContactsFromModel();
    virtual Corlen::Contacts::IContact* handleContactResult(const ContactSearchResult& hit);

    Corlen::Contacts::ContactsImpl* getResults() const { return m_Results; }
    // Seam: another results container in place of the search's own, which
    // goes; before the search is shown. The search owns it.
    void setResults(Corlen::Contacts::ContactsImpl* results);
    Corlen::Contacts::GroupPtr getGroup() const { return m_Group; }
    const Corlen::Configuration::Config* getConfig() const { return m_Config; }
    int getMinimumSearchLength() const { return m_MinimumSearchLength; }
    void setMinimumSearchLength(int length) { m_MinimumSearchLength = length; }
    bool isFirstTimeCheck() const { return m_FirstTimeCheck; }
    bool isSearching() const { return m_Searching; }
    void setResult(Corlen::Controllers::Search::ContactSearchResult2* result) { m_Result = result; }
    bool isGroupInserted() const;

    // Starts a search for the text, or stops and empties when it may not run.
    void search(const QString& text);
    void startSearch(const Corlen::Controllers::Search::ContactSearchData& data);
    // Cancels the core's search, ends the busy state and empties the results.
    void abort();
    // The same, keeping the results.
    void stopSearch();
    void setSearching(bool searching);
    void resetResults();
    void updateTranslation();

    void parseResult(const QList<ContactSearchResult>& results);
    bool needsDisplayNameInformation(const ContactSearchResult& hit) const;
    // Whether the text can be dialled: digits and dialling signs, at most one pause "p".
    bool isPhoneNumber(const QString& text) const;

signals:
    void searching(bool searching);

protected slots:
    virtual void onPartialResult(const QList<Corlen::Controllers::Search::ContactSearchResult>& results);
    virtual void onSearchDone(const QList<Corlen::Controllers::Search::ContactSearchResult>& results);
    virtual void onSearchError(int code, const QString& error);

protected:
    Corlen::Controllers::Search::SearchController* getController() const { return m_Controller; }

private:
    void connectResult();
    void disconnectResult();
    void setGroupSearching(bool searching);

    Corlen::Controllers::Search::SearchController* m_Controller;
    const Corlen::Configuration::Config* m_Config;
    QPointer<Corlen::Controllers::Search::ContactSearchResult2> m_Result;
    Corlen::Contacts::ContactsImpl* m_Results;
    QPointer<Corlen::Models::SearchGroups> m_SearchGroups;
    Corlen::Contacts::GroupPtr m_Group;
    int m_MinimumSearchLength = 1;
    bool m_FirstTimeCheck;
    bool m_Searching = false;
};

// Adds one field of a hit to a contact's properties: the hit's additional
// data under that name, when it is not empty.
void addProperty(const Corlen::Controllers::Search::ContactSearchResult& hit, Search::Properties& properties,
                 Corlen::Contacts::Properties::Key key, const QString& name);

}  // namespace Search
}  // namespace Utils
