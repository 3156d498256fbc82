#pragma once

#include "ovra/events/object.h"
#include "ovra/events/signal.h"
#include "ovra/string/bytes.h"

namespace Ovra {
namespace Diagnostics {

// A diagnostics table a viewer reads: rows of texts under column headers,
// with a details text per row. The table tells of new and changed rows.
class Source : public Events::Object {
public:
    Source() = default;
    ~Source() override;

    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    virtual unsigned int Columns() const = 0;
    virtual unsigned int Rows() const = 0;
    virtual Bytes Value(unsigned int row, unsigned int column) const = 0;
    virtual Bytes Details(unsigned int row) const = 0;
    virtual Bytes ColumnHeader(unsigned int column) const = 0;
    virtual Bytes Name() const = 0;

    Events::Signal1<Source*> rowAdded;
    Events::Signal2<Source*, unsigned int> rowRemoved;
    Events::Signal2<Source*, unsigned int> rowChanged;
};

}  // namespace Diagnostics
}  // namespace Ovra
