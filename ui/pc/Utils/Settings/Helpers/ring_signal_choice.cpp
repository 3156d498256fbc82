#include "ui/pc/Utils/Settings/Helpers/ring_signal_choice.h"

#include <QUrl>

#include "ovra/core/assert.h"
#include "platform/corlen/settings.h"
#include "ui/pc/Utils/Settings/page_content_provider.h"
#include "ui/pc/Utils/Settings/settings_item.h"
#include "ui/pc/Utils/connect_check.h"
#include "ui/pc/Utils/sounds_player.h"

OVRA_LOG_SOURCE("ui/pc/Utils/Settings/Helpers/ring_signal_choice")

namespace Utils {
namespace Settings {
namespace Helpers {

bool chooseRingSignal(const QString& text, const RingSignalHelper::RingSignalList& list, const RingSignalKeys& keys,
                      QString& current) {
    if (!list.isEmpty() && text == list.first().first) return false;
    current = text;
    const QString file = RingSignalHelper::getFileNameForRingSignal(text, list);
    const bool ring = file != RingSignalHelper::sNoneRingSignal;
    Corlen::Settings settings(Corlen::Settings::User);
    settings.setValue(keys.enabled, ring);
    if (ring) settings.setValue(keys.file, file);
    return true;
}

bool chooseRingSignalFile(const QUrl& url, const RingSignalKeys& keys, QString& current) {
    if (!url.isLocalFile()) return false;
    current = url.toLocalFile();
    Corlen::Settings(Corlen::Settings::User).setValue(keys.file, current);
    return true;
}

void previewRingSignal(const QString& current, const RingSignalHelper::RingSignalList& list, QObject* parent) {
    const QString file = RingSignalHelper::getFileNameForRingSignal(current, list);
    if (file.isEmpty() || file == RingSignalHelper::sNoneRingSignal) return;
    Utils::Sounds::TemporaryFilePlayer::play(file, parent, true);
}

SettingsItem* ringSignalRow(PageContentProvider* handler, SettingsItemTextId::Value rowId,
                            SettingsItemTextId::Value listId, SettingsItemTextId::Value playId, QObject* parent) {
    auto* row = new SettingsItem(SettingsItemType::SideBySideItems, handler, rowId, parent);
    auto* list = new SettingsItem(SettingsItemType::DropDown, handler, listId, row);
    list->setWidthRatio(0.75);
    PONDREL_CONNECT_CHECK(4, QObject::connect(handler, SIGNAL(ringSignalsChanged(QStringList)), list,
                                              SIGNAL(valuesChanged(QStringList))));
    PONDREL_CONNECT_CHECK(4, QObject::connect(handler, SIGNAL(ringSignalChanged(QString)), list,
                                              SIGNAL(valueChanged(QString))));
    PONDREL_CONNECT_CHECK(3, QObject::connect(handler, SIGNAL(openFileDialog(QString, QString, QStringList)), list,
                                              SIGNAL(openFileDialog(QString, QString, QStringList))));
    PONDREL_CONNECT_CHECK(4, QObject::connect(list, SIGNAL(fileSelected(QUrl)), handler,
                                              SLOT(ringSignalFileSelected(QUrl))));
    row->addChildItem(list);
    auto* play = new SettingsItem(SettingsItemType::Button, handler, playId, row);
    play->setWidthRatio(0.25);
    PONDREL_CONNECT_CHECK(5, QObject::connect(play, SIGNAL(clicked()), handler, SLOT(playRingSignal())));
    PONDREL_CONNECT_CHECK(4, QObject::connect(handler, SIGNAL(activeCalls(bool)), play, SLOT(setDisabled(bool))));
    row->addChildItem(play);
    return row;
}

}  // namespace Helpers
}  // namespace Settings
}  // namespace Utils
