#pragma once

#include <QKeySequence>
#include <QtGlobal>

#include "meshtide/actions/MetaAction.h"

// The built-in descriptions of the actions, kept as data: one row per id and
// a few side tables, all applied by one builder (CatalogueBuilder.cpp).
// Display texts are marked QT_TRANSLATE_NOOP("TMetaAction", ...) in the
// family files and translated when the row is built; names, groups and key
// texts are plain literals.
namespace MetaActionCatalogue {

// What a row sets beyond the defaults of a new description.
enum ERowFlag : unsigned {
    C = 1u << 0,  // checkable
    K = 1u << 1,  // checked by default
    D = 1u << 2,  // disabled by default
    H = 1u << 3,  // default-visible flag cleared (stored only)
    R = 1u << 4,  // retargetable
    U = 1u << 5,  // hands its images to the owning action when checked
    // Clears checkable after the group made it so.
    kNotCheckable = 1u << 6,
    // The display name is stored as written, not translated.
    kLiteralText = 1u << 7,
};

// A row's hot keys: one key text, the joined bindings of up to three
// standard keys, or one key code.
struct TKey {
    enum EKind { kNone, kText, kStandard, kCode };
    EKind kind = kNone;
    const char* text = nullptr;
    QKeySequence::StandardKey standard[3] = {};
    int standardCount = 0;
    int code = 0;
};

constexpr TKey kNoKey{};

constexpr TKey KeyText(const char* text) {
    TKey key;
    key.kind = TKey::kText;
    key.text = text;
    return key;
}

constexpr TKey KeyStandard(QKeySequence::StandardKey first) {
    TKey key;
    key.kind = TKey::kStandard;
    key.standard[0] = first;
    key.standardCount = 1;
    return key;
}

constexpr TKey KeysStandard(QKeySequence::StandardKey first, QKeySequence::StandardKey second,
                            QKeySequence::StandardKey third) {
    TKey key = KeyStandard(first);
    key.standard[1] = second;
    key.standard[2] = third;
    key.standardCount = 3;
    return key;
}

constexpr TKey KeyCode(int code) {
    TKey key;
    key.kind = TKey::kCode;
    key.code = code;
    return key;
}

using Res = TResources;

// An image set by resource: four ids, one per button state, or a run of
// consecutive ids from a first one.
struct TImages {
    enum EKind { kNone, kFour, kRun };
    EKind kind = kNone;
    Res::EResources ids[4] = {Res::eResNone, Res::eResNone, Res::eResNone, Res::eResNone};
    int count = 0;
};

// One resource for the normal state, none for the other three.
constexpr TImages Image(Res::EResources resource) {
    TImages images;
    images.kind = TImages::kFour;
    images.ids[0] = resource;
    return images;
}

constexpr TImages Run(Res::EResources first, int count) {
    TImages images;
    images.kind = TImages::kRun;
    images.ids[0] = first;
    images.count = count;
    return images;
}

constexpr int kNoOwner = -1;

struct TRow {
    int id;
    const char* name;
    const char* text = nullptr;  // type-0 display name
    const char* group = nullptr;
    unsigned flags = 0;
    TKey key = {};
    int owner = kNoOwner;
    TImages image = {};         // display type 0
    TImages checkedImage = {};  // display type 2
};

// A display name or tool tip of one display type, beyond a row's type-0 name.
struct TText {
    enum EKind { kDisplayName, kToolTip };
    int id;
    EKind kind;
    TMetaAction::TInfo::EDisplayType type;
    const char* text;
};

// A colour row: its type-0 image is the colour's swatch, and with
// carriesName its data is the colour's name ("#rrggbb").
struct TSwatch {
    int id;
    int red;
    int green;
    int blue;
    bool carriesName;
};

// A step a row needs beyond data, run after its texts.
struct THook {
    int id;
    void (*apply)(TMetaAction::TInfo& info);
};

template <typename T>
struct TSpan {
    const T* first = nullptr;
    int size = 0;
    const T* begin() const { return first; }
    const T* end() const { return first + size; }
};

template <typename T, int N>
constexpr TSpan<T> Span(const T (&items)[N]) {
    return TSpan<T>{items, N};
}

// The rows of one family with their side tables.
struct TFamily {
    TSpan<TRow> rows;
    TSpan<TText> texts;
    TSpan<TSwatch> swatches;
    TSpan<THook> hooks;
};

// The families, each defined in its own file.
const TFamily& FileEditViewFamily();
const TFamily& StatusMediaFamily();
const TFamily& AttendeeFamily();
const TFamily& AnnotationFamily();
const TFamily& SharingFamily();
const TFamily& DocumentMediaFamily();
const TFamily& CaptionFamily();
const TFamily& PanelLayoutFamily();

// Translated in the actions' context; the text is a marked literal.
QString Translated(const char* text);

// Fills info (whose id is set) from the id's row and gives the row's user
// data; false when the id has no row.
bool BuildRow(int id, TMetaAction::TInfo& info, QVariant& data);
bool HasRow(int id);

}  // namespace MetaActionCatalogue
