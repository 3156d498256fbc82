#pragma once

#include <QMetaType>
#include <QSharedDataPointer>
#include <QSize>

#include "meshtide/bvutils/Resources.h"

class QIcon;
class QImage;

// The pictures of one button in its four states, either as resource ids of
// the resource cache (fetched when asked for) or as images of its own.
// Switching between the two modes drops the other mode's content. Copies share
// their data until one of them changes.
class TButtonImageSet {
public:
    enum EImageType {
        eImageNormal = 0,
        eImageActive = 1,    // pointer over the button
        eImageSelected = 2,  // pressed or selected
        eImageDisabled = 3,
    };
    static constexpr int kImageCount = 4;

    class TBISData;

    // Empty: resources mode, no ids.
    TButtonImageSet();
    // Stays empty when the normal image is null.
    TButtonImageSet(const QImage& normal, const QImage& active, const QImage& selected,
                    const QImage& disabled);
    explicit TButtonImageSet(const QIcon& icon);
    TButtonImageSet(TResources::EResources normal, TResources::EResources active,
                    TResources::EResources selected, TResources::EResources disabled);
    // Consecutive ids from first, one per state.
    TButtonImageSet(TResources::EResources first, int count);
    TButtonImageSet(const TButtonImageSet& other);
    TButtonImageSet& operator=(const TButtonImageSet& other);
    ~TButtonImageSet();

    void clear();
    // Own images: the icon's four modes at 32 x 32.
    void setIcon(const QIcon& icon);
    // Also the normal image while that one is null.
    void setImage(EImageType state, const QImage& image);
    // Also the normal id while that one is none.
    void setResource(EImageType state, TResources::EResources id);
    // count is taken as 1 to 4 and never runs past the last table row.
    void setResource(TResources::EResources first, int count);

    // eResNone for own images; a state without an id answers the normal one.
    TResources::EResources resource(EImageType state) const;
    // A null picture of a state other than normal answers the normal one.
    QImage image(EImageType state) const;
    QIcon icon() const;
    bool isEmpty() const;
    // Of the own normal image; invalid when there is none.
    QSize size() const;

private:
    QSharedDataPointer<TBISData> d;
};

Q_DECLARE_METATYPE(TButtonImageSet)
