#pragma once

#include <QObject>

class QIcon;
class QImage;

// The process-wide cache of downloadable resources. For now only the getters
// the library's button images and dialogs call: no file has arrived yet, so
// they hand out the shared empty objects. Completed with the HTTP layer that
// downloads the resources.
class TResources : public QObject {
    Q_OBJECT

public:
    // Rows of the resource table, 0 to 622; eResNone means no resource.
    enum EResources : int {
        eRes_icon_mac_logo = 2,
        eResNone = 623,
    };

    // Shared empty icon or null image for eResNone and above, before the cache
    // is initialised and while the file is not there. Any thread.
    static const QIcon& GetIcon(EResources id);
    static const QImage& GetImage(EResources id);

private:
    TResources() = delete;
};
