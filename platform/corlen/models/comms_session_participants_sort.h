#pragma once

#include <QSortFilterProxyModel>

namespace Corlen {
namespace Models {

// The participants of a communication window in the user's sort order.
// The first option sorts by the configured text field, the second keeps
// the user's own entry first; the core owns both meanings.
class CommsSessionParticipantsSort : public QSortFilterProxyModel {
    Q_OBJECT
public:
    CommsSessionParticipantsSort(int primarySortField, bool firstOption, bool secondOption,
                                 QObject* parent = nullptr)
        : QSortFilterProxyModel(parent),
          m_PrimarySortField(primarySortField),
          m_FirstOption(firstOption),
          m_SecondOption(secondOption) {}

    int getPrimarySortField() const { return m_PrimarySortField; }
    bool getFirstOption() const { return m_FirstOption; }
    bool getSecondOption() const { return m_SecondOption; }
    void changePrimarySortField(int field) {
        if (field == m_PrimarySortField) return;
        m_PrimarySortField = field;
        invalidate();
    }

private:
    int m_PrimarySortField;
    bool m_FirstOption;
    bool m_SecondOption;
};

}  // namespace Models
}  // namespace Corlen
