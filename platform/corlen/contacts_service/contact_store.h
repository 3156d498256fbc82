#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include "platform/corlen/user_files/user_data_file.h"

namespace Corlen {
namespace ContactsService {

// One contact as the store keeps it: its number, its field values by field
// name, the address it is called and watched at and the groups it is in.
struct StoredContact {
    int id = 0;
    QVariantMap fields;
    QString callUri;
    QList<int> groupIds;

    bool operator==(const StoredContact& other) const {
        return id == other.id && fields == other.fields && callUri == other.callUri &&
               groupIds == other.groupIds;
    }
};

struct StoredGroup {
    int id = 0;
    QString name;
    int position = 0;

    bool operator==(const StoredGroup& other) const {
        return id == other.id && name == other.name && position == other.position;
    }
};

// A user's whole list: contacts and groups in their order, and the ids of
// the favourites in theirs.
struct StoredList {
    QList<StoredContact> contacts;
    QList<StoredGroup> groups;
    QList<int> favourites;

    bool operator==(const StoredList& other) const {
        return contacts == other.contacts && groups == other.groups &&
               favourites == other.favourites;
    }
};

// The contact list file of one user, in that user's data folder. Every
// write replaces the file whole or not at all, so a write cut short leaves
// the list as it was; a file that cannot be read is renamed aside, never
// overwritten.
class ContactStore {
public:
    // Read: the file's list; NoFile: no list yet, empty; SetAside:
    // unreadable, renamed to setAsidePath(), empty.
    using ReadResult = UserFiles::UserDataFile::ReadResult;

    static const char* const kFileName;
    // Larger files are not read (and set aside): a list is a few hundred kB.
    static constexpr qint64 kMaxFileSize = 32 * 1024 * 1024;

    explicit ContactStore(const QString& folder);

    QString filePath() const { return m_File.filePath(); }
    // Where read() put the last unreadable file; empty when none.
    QString setAsidePath() const { return m_File.setAsidePath(); }

    ReadResult read(StoredList& list);
    // False, with a log line, when the file could not be written; the
    // previous file is then untouched.
    bool write(const StoredList& list) const;

    // The list as the file holds it, and back; false for anything that is
    // not such a list (the parser the store and its fuzz target share).
    static QByteArray encode(const StoredList& list);
    static bool decode(const QByteArray& bytes, StoredList& list, QString* why = nullptr);

private:
    UserFiles::UserDataFile m_File;
};

}  // namespace ContactsService
}  // namespace Corlen
