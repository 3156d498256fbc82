#pragma once

#include <QObject>

namespace Providers {
class Factory;
}

namespace Utils {

// Adds and removes the session's image providers on the shared QML engine.
// Least form; completed with the image providers.
class ImageProviderHelper : public QObject {
    Q_OBJECT
public:
    explicit ImageProviderHelper(QObject* parent = nullptr);

    void addSessionImageProviders(Providers::Factory* factory);
    void removeSessionImageProviders();
};

}  // namespace Utils
