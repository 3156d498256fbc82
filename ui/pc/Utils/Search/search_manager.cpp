#include "ui/pc/Utils/Search/search_manager.h"

namespace Utils {
namespace Search {

QString SearchManager::m_SearchText;

}  // namespace Search
}  // namespace Utils
