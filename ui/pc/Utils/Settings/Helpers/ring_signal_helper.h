#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

namespace Utils {
namespace Settings {
namespace Helpers {

// One row of the program's ring-signal table.
struct XmlRingSignal {
    QString description;
    QString file;
    bool isDefault = false;
    bool isDefaultTeamTelephony = false;
};

// The sound lists of the preferences: the table's rows, the user's own file
// and "None", each a pair (display name, file). A QObject only for the
// translation context of its texts.
class RingSignalHelper : public QObject {
    Q_OBJECT
public:
    using RingSignalList = QList<QPair<QString, QString>>;

    // The file side of the "None" entry.
    static const QLatin1String sNoneRingSignal;

    // Appends the table's rows in order; nothing when it cannot be read.
    static void parseSoundsXml(QList<XmlRingSignal>& ringSignals);
    // Rebuilds the list from the table and the two user settings, and names
    // the entry in effect.
    static void updateRingSignalList(RingSignalList& list, QString& selectedName,
                                     const QList<XmlRingSignal>& ringSignals, const QString& fileKey,
                                     const QString& enabledKey);
    // Empty when no entry has that name.
    static QString getFileNameForRingSignal(const QString& displayName, const RingSignalList& list);
    static QStringList ringSignalsToDisplayNameList(const RingSignalList& list);
};

}  // namespace Helpers
}  // namespace Settings
}  // namespace Utils
