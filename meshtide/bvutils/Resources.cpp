#include "meshtide/bvutils/Resources.h"

#include <QIcon>
#include <QImage>

namespace {

const QIcon& emptyIcon() {
    static const QIcon icon;
    return icon;
}

const QImage& nullImage() {
    static const QImage image;
    return image;
}

}  // namespace

const QIcon& TResources::GetIcon(EResources) { return emptyIcon(); }

const QImage& TResources::GetImage(EResources) { return nullImage(); }
