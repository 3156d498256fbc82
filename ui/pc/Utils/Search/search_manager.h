#pragma once

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>

#include "ui/pc/Utils/Search/search.h"

namespace Utils {
namespace Search {

// The main window's directory searches: the text-driven kinds (Teqa, Outlook,
// LDAP), which all search the one shared text, and on request the Teqa
// enterprise directory, loaded once for the main window's directory view.
class SearchManager : public QObject {
    Q_OBJECT
public:
    SearchManager(Corlen::Models::SearchGroups* groups,
                  Corlen::Controllers::Search::SearchController* controller, QObject* parent);
    // Aborts and deletes every search.
    ~SearchManager() override;

    void insertSearch(Search* search);
    void insertGroup(Corlen::Contacts::Search::SearchType type);
    void removeGroup(Corlen::Contacts::Search::SearchType type);
    // Creates the enterprise search and starts its load; its result model, or
    // null when there is none.
    QAbstractItemModel* createEnterpriseSearch();
    void setSearchText(const QString& text);
    void startSearches();
    void stopSearches();
    void resetResults();
    QList<Search*> getSearches() const;
    Search* getTeqaEnterpriseSearch() const { return m_EnterpriseSearch; }
    bool isSearching(Corlen::Contacts::Search::SearchType type) const;
    void updateTranslations();

    static void addProperty(const Search::ContactSearchResult& hit, Search::Properties& properties,
                            Corlen::Contacts::Properties::Key key, const QString& name);

    // The text of the current search, which every contact a search makes carries.
    static QString m_SearchText;

signals:
    void enterpriseSearching(bool searching);

private slots:
    void firstTimeCheck(Corlen::Contacts::Search::SearchType searchType);

private:
    QMap<Corlen::Contacts::Search::SearchType, Search*> m_Searches;
    Search* m_EnterpriseSearch = nullptr;
    Corlen::Models::SearchGroups* m_SearchGroups;
    Corlen::Controllers::Search::SearchController* m_SearchController;
};

}  // namespace Search
}  // namespace Utils
