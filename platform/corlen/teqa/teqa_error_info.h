#pragma once

#include <QMetaType>
#include <QString>

namespace Corlen {
namespace Teqa {

// What the device-management service answered when a request failed.
struct TeqaErrorInfo {
    int code = 0;
    QString text;
};

}  // namespace Teqa
}  // namespace Corlen

Q_DECLARE_METATYPE(Corlen::Teqa::TeqaErrorInfo)
