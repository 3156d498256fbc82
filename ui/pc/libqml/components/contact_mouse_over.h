#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

#include "ui/pc/libqml/window/qml_window.h"

namespace Providers {
class Factory;
}

namespace QML {

// The borderless card that shows a contact, a history entry or a chat
// participant while the mouse rests on it. It hides itself a while after
// its contact was last set; a close only hides it.
class ContactMouseOver : public Window {
    Q_OBJECT
    Q_PROPERTY(QObject* contact READ contact WRITE setContact NOTIFY contactChanged)
    Q_PROPERTY(QObject* timelineEntry READ timelineEntry WRITE setTimelineEntry NOTIFY timelineEntryChanged)
    Q_PROPERTY(int affiliation READ affiliation WRITE setAffiliation NOTIFY affiliationChanged)
    Q_PROPERTY(bool isExtended READ isExtended NOTIFY extendedChanged)
public:
    static constexpr int kHideAfterMs = 5000;

    ContactMouseOver(const Providers::Factory* factory, QWindow* parent);

    // Loads the card's page with the factory's presence helper; false
    // without a factory.
    bool activate();
    // The card never takes the focus from the window under it.
    void setTooltipFlags();

    QObject* contact() const { return m_Contact; }
    void setContact(QObject* contact);
    QObject* timelineEntry() const { return m_TimelineEntry; }
    void setTimelineEntry(QObject* entry);
    int affiliation() const { return m_Affiliation; }
    bool isExtended() const { return m_Extended; }
    void setExtended(bool extended);

    bool handleClose() override;

    // Seam for tests: the countdown of the cards made from now on.
    static void setHideAfterForTests(int ms);

public slots:
    void setAffiliation(int affiliation);

signals:
    void contactChanged();
    void timelineEntryChanged();
    void affiliationChanged();
    void extendedChanged();

private:
    QPointer<QObject> m_Contact;
    QPointer<QObject> m_TimelineEntry;
    const Providers::Factory* m_Factory;
    int m_Affiliation = 0;
    bool m_Extended = false;
    QTimer* m_HideTimer;
    int m_HideAfterMs;
};

}  // namespace QML
