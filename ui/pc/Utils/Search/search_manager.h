#pragma once

#include <QObject>
#include <QString>

namespace Utils {
namespace Search {

// Drives the directory searches of the main window. Completed with the
// manager's own issue; so far it holds the text all searches share.
class SearchManager : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // The text of the current search, which every contact a search makes carries.
    static QString m_SearchText;
};

}  // namespace Search
}  // namespace Utils
