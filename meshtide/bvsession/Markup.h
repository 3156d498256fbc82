#pragma once

#include <QMetaType>

// One whiteboard page. Completed with the whiteboard markups; so far the
// empty handle the markup manager's synchronisation signals carry.
class TMarkup {
public:
    bool IsNull() const { return true; }
};

Q_DECLARE_METATYPE(TMarkup)

// One shape of a whiteboard page. Completed with the whiteboard markups; so
// far the empty handle the synchronisation signals carry.
class TShape {
public:
    bool IsNull() const { return true; }
};

Q_DECLARE_METATYPE(TShape)
