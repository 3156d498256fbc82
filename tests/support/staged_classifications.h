#pragma once

#include "platform/corlen/controllers/tamsu_location.h"

namespace TestSupport {

// Call classification levels with a level in force the test chooses, as a
// classification service would announce it.
class StagedClassificationsModel : public Corlen::Controllers::CallClassificationsModel {
public:
    using CallClassificationsModel::CallClassificationsModel;

    int currentLevel() const override { return m_Current; }
    // -1: none.
    void setCurrentLevel(int row) {
        m_Current = row;
        if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1), {CurrentLevelRole});
    }

private:
    int m_Current = -1;
};

}  // namespace TestSupport
