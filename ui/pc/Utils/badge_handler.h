#pragma once

#include <QObject>
#include <QQuickImageProvider>
#include <QVariant>

namespace Corlen {
namespace Models {
class Timeline;
}
namespace Sessions {
namespace Sip {
namespace Utils {
class MwiHolder;
}
}  // namespace Sip
}  // namespace Sessions
}  // namespace Corlen

namespace Utils {

// The number on the Dock icon (new communications plus waiting voice
// messages) and the badge background images that QML asks for.
class BadgeHandler : public QObject, public QQuickImageProvider {
    Q_OBJECT
    Q_PROPERTY(int badgeCount READ getBadgeCount NOTIFY badgeCountChanged)
public:
    BadgeHandler(const Corlen::Models::Timeline* timeline,
                 const Corlen::Sessions::Sip::Utils::MwiHolder* holder,
                 QQmlImageProviderBase::ImageType type, QObject* parent);
    ~BadgeHandler() override;

    int getBadgeCount() const;

    QPixmap requestPixmap(const QString& id, QSize* size, const QSize& requestedSize) override;

signals:
    void badgeCountChanged();

public slots:
    void communicationCountChanged();
    void onMessages(QVariant voice, QVariant video);

private:
    void refreshBadge();

    int m_CommunicationsCount = 0;
    int m_MessagesCount = 0;
};

}  // namespace Utils
