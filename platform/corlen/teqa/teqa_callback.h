#pragma once

#include <QMetaType>

namespace Corlen {
namespace Teqa {

// Outcomes of a request to the service platform's Teqa interface. Besides the
// client's own kinds, an error carries the platform's numeric error codes
// (such as 100019) as they come.
class TeqaCallback {
public:
    enum Error {
        NoError = 0,
        MissingCredentials = 1,
        AuthenticationFailed = 2,
        NetworkError = 3,
        // The server's own text and code are in the error record.
        ServerError = 5,
    };
};

}  // namespace Teqa
}  // namespace Corlen

Q_DECLARE_METATYPE(Corlen::Teqa::TeqaCallback::Error)
