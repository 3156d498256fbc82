#include "meshtide/bvutils/BrevanData.h"

#include <QUuid>

QHash<QString, TBrevanData*> TBrevanData::fDataDictionary;

namespace {

QString generatedId() {
    return QUuid::createUuid().toString().remove(QLatin1Char('{')).remove(QLatin1Char('}'));
}

}  // namespace

TBrevanData::TBrevanData(QObject* parent) : TBrevanData(generatedId(), QString(), parent) {}

TBrevanData::TBrevanData(const QString& id, QObject* parent) : TBrevanData(id, QString(), parent) {}

TBrevanData::TBrevanData(const QString& id, const QString& name, QObject* parent)
    : QObject(parent), fID(id), fName(name) {
    registerData(this);
}

TBrevanData::~TBrevanData() { unregisterData(this); }

void TBrevanData::setReady(int ready) {
    fReady = ready > 0 ? 1 : -1;
    emit sigReady(ready > 0);
}

void TBrevanData::setName(QString name) {
    if (name == fName) return;
    fName = name;
    emit sigNameChanged(fName);
}

void TBrevanData::setImage(const QImage& image) {
    fImage = image;
    emit sigPictureChanged();
}

void TBrevanData::powerUser(bool) {}

void TBrevanData::registerData(TBrevanData* data) { fDataDictionary.insert(data->fID, data); }

void TBrevanData::unregisterData(TBrevanData* data) { unregisterData(data->fID); }

void TBrevanData::unregisterData(QString id) { fDataDictionary.remove(id); }
