#include "ui/pc/Utils/Settings/Helpers/ring_signal_helper.h"

#include "ovra/string/bytes.h"
#include "ovra/xml/element.h"
#include "platform/corlen/settings.h"
#include "platform/corlen/utils/string_conversion.h"
#include "ui/pc/Utils/sounds_player.h"

namespace Utils {
namespace Settings {
namespace Helpers {

namespace {

const char kTeamTelephonyKey[] = "settings/sounds/defaultTeamTelephony";

bool isResource(const QString& file) {
    return file.startsWith(QLatin1String(":/")) || file.startsWith(QLatin1String("qrc:/"));
}

}  // namespace

const QLatin1String RingSignalHelper::sNoneRingSignal("none-ring-signal");

void RingSignalHelper::parseSoundsXml(QList<XmlRingSignal>& ringSignals) {
    const Ovra::Xml::Element root = Utils::Sounds::readRingSignalTable();
    if (root.isNull()) return;
    const Ovra::Bytes noNamespace = Ovra::Bytes::Use("");
    auto text = [&noNamespace](const Ovra::Xml::Element& row, const char* name) {
        return BTQS(row.getAttribute(Ovra::Bytes::Use(name), noNamespace).Value());
    };
    // "true" in any case, spaces around allowed; anything else is false.
    auto flag = [&noNamespace](const Ovra::Xml::Element& row, const char* name) {
        return row.getAttribute(Ovra::Bytes::Use(name), noNamespace).Value().toBool(false, true);
    };
    for (const Ovra::Xml::Element& row : root.Children()) {
        if (row.Name() != Ovra::Bytes::Use("ringer")) continue;
        ringSignals << XmlRingSignal{text(row, "description"), text(row, "file"), flag(row, "default"),
                                     flag(row, "defaultTeamTelephony")};
    }
}

void RingSignalHelper::updateRingSignalList(RingSignalList& list, QString& selectedName,
                                            const QList<XmlRingSignal>& ringSignals, const QString& fileKey,
                                            const QString& enabledKey) {
    list.clear();
    selectedName.clear();
    list << qMakePair(tr("Select other..."), QString());
    Corlen::Settings settings(Corlen::Settings::User);
    const QString stored = settings.value(fileKey).toString();
    const bool enabled = settings.value(enabledKey, true).toBool();
    if (!stored.isEmpty() && !isResource(stored)) {
        list << qMakePair(stored, stored);
        selectedName = stored;
    }
    const bool teamTelephony = fileKey == QLatin1String(kTeamTelephonyKey);
    for (const XmlRingSignal& row : ringSignals) {
        const QString name = row.description.compare(QLatin1String("standard ring signal"), Qt::CaseInsensitive) == 0
                                 ? tr("Standard ring signal")
                                 : row.description;
        list << qMakePair(name, row.file);
        const bool isDefault = teamTelephony ? row.isDefaultTeamTelephony : row.isDefault;
        if (row.file == stored || (stored.isEmpty() && isDefault)) selectedName = name;
    }
    list << qMakePair(tr("None"), QString(sNoneRingSignal));
    if (!enabled) selectedName = list.last().first;
}

QString RingSignalHelper::getFileNameForRingSignal(const QString& displayName, const RingSignalList& list) {
    for (const auto& entry : list)
        if (entry.first == displayName) return entry.second;
    return QString();
}

QStringList RingSignalHelper::ringSignalsToDisplayNameList(const RingSignalList& list) {
    QStringList names;
    for (const auto& entry : list) names << entry.first;
    return names;
}

}  // namespace Helpers
}  // namespace Settings
}  // namespace Utils
