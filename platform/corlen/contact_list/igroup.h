#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include "platform/corlen/actions/source.h"

namespace Corlen {
namespace Contacts {

// A contact group of the user's list, an action source of its own. Groups
// are ordered by their position; the move slots ask for a new place.
class IGroup : public Corlen::Actions::Source {
    Q_OBJECT
    Q_PROPERTY(QString name READ getName NOTIFY nameChanged)
    // Whether the group is shown expanded.
    Q_PROPERTY(bool open READ isOpen WRITE setOpen NOTIFY openChanged)
    Q_PROPERTY(bool searching READ isSearching NOTIFY searchingChanged)
    Q_PROPERTY(int contactCount READ getContactCount NOTIFY contactCountChanged)
    // The group of the whole directory's results.
    Q_PROPERTY(bool isFullDir READ isFullDir CONSTANT)
    Q_PROPERTY(bool isFavoriteGroup READ isFavoriteGroup CONSTANT)
    // What a drop on the group's header asks for.
    Q_PROPERTY(int groupId READ getId CONSTANT)
    Q_PROPERTY(bool fixed READ isFixed CONSTANT)
public:
    // The reserved ids of the all-contacts ("My Contacts") and favourites groups.
    static constexpr int kMyContactsId = 16777203;
    static constexpr int kFavoritesId = 16777204;

    IGroup(int id, const QString& name, int position, QObject* parent = nullptr);

    int getId() const { return m_Id; }
    QString getName() const { return m_Name; }
    int getPosition() const { return m_Position; }
    // A group the user cannot edit (the core's own groups).
    bool isFixed() const { return m_Fixed; }
    bool isOpen() const { return m_Open; }
    void setOpen(bool open);
    // A search group shows a busy indicator while its search runs.
    bool isSearching() const { return m_Searching; }
    int getContactCount() const { return m_ContactCount; }
    bool isFullDir() const { return m_FullDir; }
    bool isFavoriteGroup() const { return m_Id == kFavoritesId; }

    // What the contact list's services set.
    void setPosition(int position);
    void setFixed(bool fixed) { m_Fixed = fixed; }
    void setContactCount(int count);
    void setFullDir(bool fullDir) { m_FullDir = fullDir; }

public slots:
    void setName(const QString& name);
    void setSearching(bool searching);
    // The contacts object that holds the group gives it its new value.
    void moveFirst() { requestMove(QStringLiteral("first")); }
    void moveUp() { requestMove(QStringLiteral("up")); }
    void moveDown() { requestMove(QStringLiteral("down")); }
    void moveLast() { requestMove(QStringLiteral("last")); }

signals:
    // "first", "up", "down" or "last": the holding contacts move the group.
    void moveRequested(const QString& move);
    void nameChanged();
    void qValueChanged();
    void openChanged();
    void searchingChanged();
    void contactCountChanged();

private:
    void requestMove(const QString& move) { emit moveRequested(move); }

    int m_Id;
    QString m_Name;
    int m_Position;
    bool m_Fixed = false;
    bool m_Open = true;
    bool m_Searching = false;
    int m_ContactCount = 0;
    bool m_FullDir = false;
};

}  // namespace Contacts
}  // namespace Corlen
