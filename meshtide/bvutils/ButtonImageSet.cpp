#include "meshtide/bvutils/ButtonImageSet.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include <algorithm>

class TButtonImageSet::TBISData : public QSharedData {
public:
    TBISData() { clear(); }

    void clear() {
        usesResources = true;
        std::fill(std::begin(resources), std::end(resources), TResources::eResNone);
        icon = QIcon();
        std::fill(std::begin(images), std::end(images), QImage());
    }
    void updateIcon() {}

    bool usesResources;
    TResources::EResources resources[kImageCount];
    QIcon icon;
    QImage images[kImageCount];
};

TButtonImageSet::TButtonImageSet() : d(new TBISData) {}

TButtonImageSet::TButtonImageSet(const QImage& normal, const QImage& active,
                                 const QImage& selected, const QImage& disabled)
    : TButtonImageSet() {
    if (normal.isNull()) return;
    d->usesResources = false;
    d->images[eImageNormal] = normal;
    d->images[eImageActive] = active;
    d->images[eImageSelected] = selected;
    d->images[eImageDisabled] = disabled;
}

TButtonImageSet::TButtonImageSet(const QIcon& icon) : TButtonImageSet() { setIcon(icon); }

TButtonImageSet::TButtonImageSet(TResources::EResources normal, TResources::EResources active,
                                 TResources::EResources selected, TResources::EResources disabled)
    : TButtonImageSet() {
    d->resources[eImageNormal] = normal;
    d->resources[eImageActive] = active;
    d->resources[eImageSelected] = selected;
    d->resources[eImageDisabled] = disabled;
}

TButtonImageSet::TButtonImageSet(TResources::EResources first, int count) : TButtonImageSet() {
    setResource(first, count);
}

TButtonImageSet::TButtonImageSet(const TButtonImageSet& other) = default;
TButtonImageSet& TButtonImageSet::operator=(const TButtonImageSet& other) = default;
TButtonImageSet::~TButtonImageSet() = default;

void TButtonImageSet::clear() { d->clear(); }

void TButtonImageSet::setIcon(const QIcon& icon) {
    d->clear();
    d->usesResources = false;
    d->icon = icon;
    const QIcon::Mode modes[kImageCount] = {QIcon::Normal, QIcon::Active, QIcon::Selected,
                                            QIcon::Disabled};
    for (int state = 0; state < kImageCount; ++state)
        d->images[state] = icon.pixmap(32, 32, modes[state], QIcon::Off).toImage();
}

void TButtonImageSet::setImage(EImageType state, const QImage& image) {
    if (d->usesResources) d->clear();
    d->usesResources = false;
    d->images[state] = image;
    if (state != eImageNormal && d->images[eImageNormal].isNull())
        d->images[eImageNormal] = image;
}

void TButtonImageSet::setResource(EImageType state, TResources::EResources id) {
    if (!d->usesResources) d->clear();
    d->usesResources = true;
    d->resources[state] = id;
    if (d->resources[eImageNormal] == TResources::eResNone) d->resources[eImageNormal] = id;
}

void TButtonImageSet::setResource(TResources::EResources first, int count) {
    d->clear();
    count = std::min({std::max(count, 1), kImageCount, int(TResources::eResNone) - int(first)});
    for (int state = 0; state < count; ++state)
        d->resources[state] = TResources::EResources(first + state);
}

TResources::EResources TButtonImageSet::resource(EImageType state) const {
    if (!d->usesResources) return TResources::eResNone;
    const TResources::EResources id = d->resources[state];
    return id == TResources::eResNone ? d->resources[eImageNormal] : id;
}

QImage TButtonImageSet::image(EImageType state) const {
    const QImage picture =
        d->usesResources ? TResources::GetImage(d->resources[state]) : d->images[state];
    if (picture.isNull() && state != eImageNormal) return image(eImageNormal);
    return picture;
}

QIcon TButtonImageSet::icon() const {
    return d->usesResources ? TResources::GetIcon(d->resources[eImageNormal]) : d->icon;
}

bool TButtonImageSet::isEmpty() const {
    return d->usesResources && d->resources[eImageNormal] == TResources::eResNone;
}

QSize TButtonImageSet::size() const {
    const QImage& normal = d->images[eImageNormal];
    return normal.isNull() ? QSize() : normal.size();
}
