/*
 * Turns the static row tables into action descriptions on request. On first use, one index walks
 * the eight families and files each row, text, swatch and hook under its action id, as pointers
 * into the tables. BuildRow looks an id up there, then passes the entry through helpers that call
 * setters on the caller's info; HasRow only asks the same index. The tables must outlive the
 * index, and nothing writes to it once it is built.
 */
#include <QColor>
#include <QHash>
#include <QList>
#include <QVariant>

#include "meshtide/actions/MetaActionCatalogue.h"
#include "meshtide/actions/catalogue/CatalogueRow.h"

namespace MetaActionCatalogue {

// The lookup runs at each call, so a description built after a language change gets the new
// language's text.
QString Translated(const char* text) { return TMetaAction::tr(text); }

namespace {

using Info = TMetaAction::TInfo;

// A row with everything the side tables hold for its id.
struct TEntry {
    const TRow* row = nullptr;
    QList<const TText*> texts;
    const TSwatch* swatch = nullptr;
    QList<const THook*> hooks;
};

class TIndex {
public:
    TIndex() {
        for (const TFamily* family :
             {&FileEditViewFamily(), &StatusMediaFamily(), &AttendeeFamily(), &AnnotationFamily(),
              &SharingFamily(), &DocumentMediaFamily(), &CaptionFamily(), &PanelLayoutFamily()})
            Add(*family);
    }

    const TEntry* Find(int id) const {
        const auto found = fEntries.constFind(id);
        // The address stays valid because fEntries is filled only in the constructor; a later
        // insert could move entries.
        return found == fEntries.constEnd() ? nullptr : &found.value();
    }

private:
    // A text, swatch or hook whose id has no row still creates an entry here, with row left null.
    void Add(const TFamily& family) {
        for (const TRow& row : family.rows) fEntries[row.id].row = &row;
        for (const TText& text : family.texts) fEntries[text.id].texts.append(&text);
        for (const TSwatch& swatch : family.swatches) fEntries[swatch.id].swatch = &swatch;
        for (const THook& hook : family.hooks) fEntries[hook.id].hooks.append(&hook);
    }

    QHash<int, TEntry> fEntries;
};

const TIndex& Index() {
    static const TIndex index;
    return index;
}

TButtonImageSet ImageSet(const TImages& images) {
    // For a run, ids[0] is the first resource and count its length; Run(first, 4) passes first and
    // 4.
    if (images.kind == TImages::kRun) return TButtonImageSet(images.ids[0], images.count);
    return TButtonImageSet(images.ids[0], images.ids[1], images.ids[2], images.ids[3]);
}

QList<QKeySequence> HotKeys(const TKey& key) {
    QList<QKeySequence> keys;
    switch (key.kind) {
    case TKey::kNone:
        break;
    case TKey::kText:
        keys.append(QKeySequence(QString::fromLatin1(key.text), QKeySequence::NativeText));
        break;
    case TKey::kStandard:
        // keyBindings gives the platform's list, which may hold several sequences or none, so the
        // result's length can differ from standardCount.
        for (int i = 0; i < key.standardCount; ++i)
            keys += QKeySequence::keyBindings(key.standard[i]);
        break;
    case TKey::kCode:
        keys.append(QKeySequence(key.code));
        break;
    }
    return keys;
}

void ApplyTexts(const TEntry& entry, Info& info) {
    const TRow& row = *entry.row;
    if (row.text) {
        const QString text = (row.flags & kLiteralText) ? QString::fromLatin1(row.text)
                                                         : Translated(row.text);
        info.setDisplayName(text, Info::kDisplay_Normal);
    }
    for (const TText* text : entry.texts) {
        if (text->kind == TText::kDisplayName)
            info.setDisplayName(Translated(text->text), text->type);
        else
            info.setToolTipText(Translated(text->text), text->type);
    }
    for (const THook* hook : entry.hooks) hook->apply(info);
}

void ApplyFlags(const TRow& row, Info& info) {
    // A clear bit leaves info's value alone. C comes after the kNotCheckable step in BuildRow, so
    // it would win on a row with both.
    if (row.flags & C) info.setCheckable(true);
    if (row.flags & K) info.setDefaultChecked(true);
    if (row.flags & D) info.setDefaultEnabled(false);
    if (row.flags & H) info.setDefaultVisible(false);
    if (row.flags & R) info.setRetargetable(true);
    if (row.flags & U) info.setShouldUpdateOwningIDImage(true);
    if (row.owner != kNoOwner) info.setOwningID(row.owner);
}

void ApplyImages(const TEntry& entry, Info& info) {
    const TRow& row = *entry.row;
    if (row.image.kind != TImages::kNone) info.setImage(ImageSet(row.image), Info::kDisplay_Normal);
    if (row.checkedImage.kind != TImages::kNone)
        info.setImage(ImageSet(row.checkedImage), Info::kDisplay_Checked);
    // The swatch goes in after row.image, under the same display type.
    if (const TSwatch* swatch = entry.swatch) {
        const QColor color(swatch->red, swatch->green, swatch->blue);
        TButtonImageSet images;
        MakeColorSwatch(images, color);
        info.setImage(images, Info::kDisplay_Normal);
    }
}

}  // namespace

// The fixed order makes the setters' couplings come out alike for every row:
// texts (a type-2 name clears a group), then the group (which makes the row
// checkable), then an explicit clearing of checkable, then the defaults.
bool BuildRow(int id, Info& info, QVariant& data) {
    const TEntry* entry = Index().Find(id);
    // An entry made only by side tables counts as no row; info and data are then untouched.
    if (!entry || !entry->row) return false;
    const TRow& row = *entry->row;
    info.setName(QString::fromLatin1(row.name));
    ApplyTexts(*entry, info);
    if (row.group) info.setGroup(QString::fromLatin1(row.group));
    if (row.flags & kNotCheckable) info.setCheckable(false);
    ApplyFlags(row, info);
    if (row.key.kind != TKey::kNone) info.setHotKeys(HotKeys(row.key));
    ApplyImages(*entry, info);
    // For other rows data keeps the caller's value; 144, 0, 0 gives "#900000".
    if (entry->swatch && entry->swatch->carriesName)
        data = QColor(entry->swatch->red, entry->swatch->green, entry->swatch->blue).name();
    return true;
}

bool HasRow(int id) {
    const TEntry* entry = Index().Find(id);
    return entry && entry->row;
}

}  // namespace MetaActionCatalogue
