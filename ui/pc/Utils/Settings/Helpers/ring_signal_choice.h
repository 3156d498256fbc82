#pragma once

#include <QString>

#include "ui/pc/Utils/Settings/Helpers/ring_signal_helper.h"
#include "ui/pc/Utils/Settings/settings_identifiers.h"

class QObject;
class QUrl;

namespace Utils {
namespace Settings {

class PageContentProvider;
class SettingsItem;

namespace Helpers {

// The two user settings behind one sound list: the chosen file and the
// flag that is false for "None".
struct RingSignalKeys {
    QString file;
    QString enabled;
};

// A sound chosen from the list by its display text. False, storing
// nothing, for the list's first entry: the caller offers a file of the
// user's own instead.
bool chooseRingSignal(const QString& text, const RingSignalHelper::RingSignalList& list, const RingSignalKeys& keys,
                      QString& current);
// A file the user picked: stored as the sound, the flag left alone. False
// for a URL that is not a local file.
bool chooseRingSignalFile(const QUrl& url, const RingSignalKeys& keys, QString& current);
// Plays the current sound once, stopping the other previews; nothing for
// "None".
void previewRingSignal(const QString& current, const RingSignalHelper::RingSignalList& list, QObject* parent);
// The sound row of a page: the list (three quarters) following the
// handler's ringSignalsChanged, ringSignalChanged and openFileDialog and
// handing a picked file to its ringSignalFileSelected(QUrl), and Play (one
// quarter) calling its playRingSignal() and disabled while activeCalls(true).
SettingsItem* ringSignalRow(PageContentProvider* handler, SettingsItemTextId::Value rowId,
                            SettingsItemTextId::Value listId, SettingsItemTextId::Value playId, QObject* parent);

}  // namespace Helpers
}  // namespace Settings
}  // namespace Utils
