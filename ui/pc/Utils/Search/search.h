#pragma once

#include <QObject>
#include <QString>

class QAbstractItemModel;
class QStandardItemModel;

namespace Corlen {
namespace Configuration {
class Config;
}
namespace Controllers {
namespace Search {
class SearchController;
}
}  // namespace Controllers
namespace Models {
class SearchGroups;
}
}  // namespace Corlen

namespace Utils {
namespace Search {

// A directory search for QML. Least form: it records the texts it was
// asked for and offers an empty result model; completed with the client's
// service helpers.
class Search : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool searching READ isSearching NOTIFY searching)
    Q_PROPERTY(int minimumSearchLength READ minimumSearchLength CONSTANT)
public:
    // The search of that type (1: the directory's); null for other types.
    static Search* createSearch(Corlen::Controllers::Search::SearchController* controller, int type,
                                const Corlen::Configuration::Config* config,
                                Corlen::Models::SearchGroups* groups, QObject* parent);

    bool isSearching() const { return m_Searching; }
    int minimumSearchLength() const { return 3; }
    // The rows found; each gives "contact".
    QAbstractItemModel* getResults() const;

    // Control face: the texts searched for, with their wildcard.
    QStringList searches() const { return m_Searches; }
    int abortCount() const { return m_Aborts; }

public slots:
    void abort();
    // Searches for the text once it is long enough.
    void search(QString text);

signals:
    void searching(bool searching);

private:
    explicit Search(QObject* parent);

    QStandardItemModel* m_Results;
    QStringList m_Searches;
    bool m_Searching = false;
    int m_Aborts = 0;
};

}  // namespace Search
}  // namespace Utils
