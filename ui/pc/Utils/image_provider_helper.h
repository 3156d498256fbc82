#pragma once

#include <QObject>

namespace Providers {
class Factory;
}

namespace Utils {

// Registers the session's image providers ("avatars", "previews") on the
// shared QML engine from sign-in to sign-out.
class ImageProviderHelper : public QObject {
    Q_OBJECT
public:
    explicit ImageProviderHelper(QObject* parent = nullptr);

    // The engine takes ownership of the providers.
    void addSessionImageProviders(Providers::Factory* factory);
    // The engine deletes the providers it removes.
    void removeSessionImageProviders();
};

}  // namespace Utils
