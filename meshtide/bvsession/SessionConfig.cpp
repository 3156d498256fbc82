#include "meshtide/bvsession/SessionConfig.h"

#include "meshtide/bvsession/SessionDescriptionReader.h"
#include "meshtide/bvsession/SessionMgr.h"

#include <QFile>

TSessionConfig::TSessionConfig(QObject* parent)
    : QObject(parent), fSessionMgr(qobject_cast<TSessionMgr*>(parent)) {
    InitStyleDefaults();
}

// A description read from a file goes back to it.
TSessionConfig::~TSessionConfig() { WriteQxjSettings(); }

bool TSessionConfig::HoldsDescription() const { return !fFilePath.isEmpty() || !fDocument.isNull(); }

bool TSessionConfig::Initialize(QString path, QString& error) {
    if (HoldsDescription()) return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        error = tr("Unable to open Qxj file: %1").arg(path);
        return false;
    }
    QDomDocument doc;
    if (!doc.setContent(&file)) return false;
    fFilePath = path;
    return Initialize(doc, error, true);
}

bool TSessionConfig::Initialize(QByteArray& bytes, QString& error) {
    if (HoldsDescription()) return false;
    QDomDocument doc;
    if (!doc.setContent(bytes)) return false;
    fFilePath.clear();
    return Initialize(doc, error, false);
}

bool TSessionConfig::Initialize(QDomDocument& doc, QString& error, bool joining) {
    fDocument = doc;
    const bool result = TSessionDescriptionReader(*this, error, joining).Read(doc);
    if (!result) fDocument = QDomDocument();
    return result;
}
