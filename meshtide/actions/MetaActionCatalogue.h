#pragma once

#include "meshtide/actions/MetaAction.h"

// Where the registry finds the built-in description of an action id.
class TMetaActionCatalogue {
public:
    virtual ~TMetaActionCatalogue();

    // Fills info (whose id is set) with the id's row; false when it has none.
    virtual bool FillRow(int id, TMetaAction::TInfo& info) const = 0;

    static const TMetaActionCatalogue& Current();
    // Test control: serves rows from another catalogue; null restores the
    // built-in one. Install before the first registry operation.
    static void Install(const TMetaActionCatalogue* catalogue);

protected:
    // The user data has no public setter on a description.
    static void SetUserData(TMetaAction::TInfo& info, const QVariant& value);
};

// The built-in rows, family by family (catalogue/).
class TBuiltInMetaActionCatalogue : public TMetaActionCatalogue {
public:
    static bool HasRow(int id);
    bool FillRow(int id, TMetaAction::TInfo& info) const override;
};
