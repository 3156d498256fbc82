#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include "platform/corlen/collaboration/meshtide_new.h"

namespace PondrelTest {

// What the windows ask of a sharing object of the newer library, in order:
// the names of the signals it and its window model emit from now on (the
// composition request with its flag, "aeroRequested(0)").
class ShareRequests : public QObject {
public:
    explicit ShareRequests(Corlen::Meshtide::MeshtideNew& sharing) {
        using Corlen::Meshtide::MeshtideNew;
        using Corlen::Meshtide::WindowModel;
        watch(&sharing, &MeshtideNew::scrapersChanged, "scrapersChanged");
        watch(&sharing, &MeshtideNew::currentScraperChanged, "currentScraperChanged");
        watch(&sharing, &MeshtideNew::preparingShareChanged, "preparingShareChanged");
        watch(&sharing, &MeshtideNew::startRequested, "startRequested");
        watch(&sharing, &MeshtideNew::pauseRequested, "pauseRequested");
        watch(&sharing, &MeshtideNew::endRequested, "endRequested");
        connect(&sharing, &MeshtideNew::aeroRequested, this,
                [this](bool on) { m_Names.append(QStringLiteral("aeroRequested(%1)").arg(on)); });
        WindowModel* windows = sharing.getWindowModel();
        watch(windows, &WindowModel::selectionCleared, "selectionCleared");
        watch(windows, &WindowModel::selectionHandedToScraper, "selectionHandedToScraper");
        watch(windows, &WindowModel::selectionRolledBack, "selectionRolledBack");
    }

    QStringList names() const { return m_Names; }
    int count(const char* name) const { return m_Names.count(QString::fromLatin1(name)); }
    void clear() { m_Names.clear(); }

private:
    template <typename Sender, typename Signal>
    void watch(Sender* sender, Signal signal, const char* name) {
        connect(sender, signal, this, [this, name] { m_Names.append(QString::fromLatin1(name)); });
    }

    QStringList m_Names;
};

}  // namespace PondrelTest
