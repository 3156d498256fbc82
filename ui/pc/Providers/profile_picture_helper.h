#pragma once

#include <QObject>

namespace Providers {

// Whether the contact lists show contact pictures: the user's choice, kept in
// "contactlist/showProfilePhotos" (true when absent, written at once).
class ProfilePictureHelper : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool showProfilePictures READ getShowProfilePictures NOTIFY
                   showProfilePicturesChanged)
public:
    explicit ProfilePictureHelper(QObject* parent = nullptr);

    bool getShowProfilePictures() const { return m_Show; }
    // Stores, writes and announces the choice, also when it is unchanged.
    void setShowProfilePictures(bool show);

signals:
    void showProfilePicturesChanged();

private:
    bool m_Show = true;
};

}  // namespace Providers
