#include "ui/pc/Utils/Search/search.h"

#include <QStandardItemModel>
#include <QStringList>

namespace Utils {
namespace Search {

Search* Search::createSearch(Corlen::Controllers::Search::SearchController*, int type,
                             const Corlen::Configuration::Config*, Corlen::Models::SearchGroups*,
                             QObject* parent) {
    return type == 1 ? new Search(parent) : nullptr;
}

Search::Search(QObject* parent) : QObject(parent), m_Results(new QStandardItemModel(this)) {
    m_Results->setItemRoleNames({{Qt::UserRole + 1, QByteArrayLiteral("contact")}});
}

QAbstractItemModel* Search::getResults() const { return m_Results; }

void Search::abort() {
    ++m_Aborts;
    m_Results->clear();
    if (!m_Searching) return;
    m_Searching = false;
    emit searching(false);
}

void Search::search(QString text) {
    if (text.size() < minimumSearchLength()) return;
    m_Searches << text + QLatin1Char('*');
    m_Searching = true;
    emit searching(true);
}

}  // namespace Search
}  // namespace Utils
