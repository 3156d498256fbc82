#include <QColor>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPalette>
#include <QPixmap>
#include <QSharedData>
#include <qdrawutil.h>

#include "meshtide/actions/MetaAction.h"
#include "meshtide/actions/OemPlaceholder.h"

class TMetaAction::TInfo::TData : public QSharedData {
public:
    int id = -1;
    QString name;
    QVariant userData;
    QString displayNames[kDisplayTypeCount];
    QString toolTips[kDisplayTypeCount];
    TButtonImageSet images[kDisplayTypeCount];
    QList<QKeySequence> hotKeys;
    QString group;
    int owningID = -1;
    bool shouldUpdateOwningIDImage = false;
    bool checkable = false;
    bool checkReversed = false;
    bool retargetable = false;
    bool defaultVisible = true;
    bool defaultEnabled = true;
    bool defaultChecked = false;
};

TMetaAction::TInfo::TInfo() : d(new TData) {}
TMetaAction::TInfo::TInfo(const TInfo& other) = default;
TMetaAction::TInfo& TMetaAction::TInfo::operator=(const TInfo& other) = default;
TMetaAction::TInfo::~TInfo() = default;

int TMetaAction::TInfo::id() const { return d->id; }
QString TMetaAction::TInfo::name() const { return d->name; }
QString TMetaAction::TInfo::group() const { return d->group; }
QString TMetaAction::TInfo::displayName(EDisplayType type) const { return d->displayNames[type]; }
QString TMetaAction::TInfo::toolTipText(EDisplayType type) const { return d->toolTips[type]; }
TButtonImageSet TMetaAction::TInfo::image(EDisplayType type) const { return d->images[type]; }
QList<QKeySequence> TMetaAction::TInfo::hotKeys() const { return d->hotKeys; }
int TMetaAction::TInfo::owningID() const { return d->owningID; }
bool TMetaAction::TInfo::shouldUpdateOwningIDImage() const { return d->shouldUpdateOwningIDImage; }
bool TMetaAction::TInfo::checkable() const { return d->checkable; }
bool TMetaAction::TInfo::checkReversed() const { return d->checkReversed; }
bool TMetaAction::TInfo::retargetable() const { return d->retargetable; }
bool TMetaAction::TInfo::defaultVisible() const { return d->defaultVisible; }
bool TMetaAction::TInfo::defaultEnabled() const { return d->defaultEnabled; }
bool TMetaAction::TInfo::defaultChecked() const { return d->defaultChecked; }
QVariant TMetaAction::TInfo::userData() const { return d->userData; }

// Every setter goes through the non-const d, which detaches a shared block.
void TMetaAction::TInfo::setId(int id) { d->id = id; }
void TMetaAction::TInfo::setUserData(const QVariant& value) { d->userData = value; }
void TMetaAction::TInfo::setName(const QString& name) { d->name = name; }

void TMetaAction::TInfo::setGroup(const QString& group) {
    TData* data = d.data();
    data->group = group;
    if (group.isEmpty()) return;
    data->checkable = true;
    data->displayNames[kDisplay_Checked].clear();
}

void TMetaAction::TInfo::setDisplayName(const QString& text, EDisplayType type) {
    TData* data = d.data();
    data->displayNames[type] = text;
    TOemPlaceholder::Substitute(data->displayNames[type]);
    if (type != kDisplay_Checked) return;
    data->checkable = true;
    data->group.clear();
}

void TMetaAction::TInfo::setToolTipText(const QString& text, EDisplayType type) {
    TData* data = d.data();
    data->toolTips[type] = text;
    TOemPlaceholder::Substitute(data->toolTips[type]);
}

void TMetaAction::TInfo::setImage(const TButtonImageSet& images, EDisplayType type) {
    d->images[type] = images;
}

void TMetaAction::TInfo::setHotKey(const QKeySequence& key) { d->hotKeys = {key}; }
void TMetaAction::TInfo::setHotKeys(const QList<QKeySequence>& keys) { d->hotKeys = keys; }
void TMetaAction::TInfo::setHotKeys(QKeySequence::StandardKey key) {
    d->hotKeys = QKeySequence::keyBindings(key);
}
void TMetaAction::TInfo::setOwningID(int id) { d->owningID = id; }
void TMetaAction::TInfo::setShouldUpdateOwningIDImage(bool update) {
    d->shouldUpdateOwningIDImage = update;
}
void TMetaAction::TInfo::setCheckable(bool checkable) { d->checkable = checkable; }

void TMetaAction::TInfo::setCheckReversed(bool reversed) {
    TData* data = d.data();
    data->checkReversed = reversed;
    if (!reversed) return;
    data->checkable = true;
    data->group.clear();
}

void TMetaAction::TInfo::setRetargetable(bool retargetable) { d->retargetable = retargetable; }
void TMetaAction::TInfo::setDefaultVisible(bool visible) { d->defaultVisible = visible; }
void TMetaAction::TInfo::setDefaultEnabled(bool enabled) { d->defaultEnabled = enabled; }

void TMetaAction::TInfo::setDefaultChecked(bool checked) {
    TData* data = d.data();
    data->defaultChecked = checked;
    if (checked) data->checkable = true;
}

void MakeColorSwatch(TButtonImageSet& images, const QColor& color) {
    QPixmap swatch(16, 16);
    QPainter painter;
    if (painter.begin(&swatch)) {
        const QBrush fill(color, Qt::SolidPattern);
        qDrawShadePanel(&painter, 0, 0, swatch.width(), swatch.height(),
                        QGuiApplication::palette(), true, 1, &fill);
        painter.end();
    } else {
        swatch.fill(color);
    }
    images = TButtonImageSet(QIcon(swatch));
}
