#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include "ui/pc/libqml/style.h"
#include "ui/pc/libqml/window/qml_window.h"

namespace Corlen {
class ConferenceRoomHelper;
namespace Calendar {
class CalendarManager;
}
}  // namespace Corlen

namespace QML {
namespace ConferenceRoom {

// The set-up wizard of a meeting-room computer: sign-in, agreement, the
// room's Google Calendar, language and session behaviour, page by page.
// Keeps the page shown and turns the pages' buttons into page changes and
// the room's settings.
class ConferenceRoomAdminUi : public Window {
    Q_OBJECT
    Q_PROPERTY(Page currentPage READ currentPage WRITE setCurrentPage NOTIFY currentPageChanged)
    Q_PROPERTY(QString eulaContent READ eulaContent CONSTANT)
    Q_PROPERTY(QObject* calendarManager READ calendarManagerObject CONSTANT)
    Q_PROPERTY(QStringList languageNames READ languageNames CONSTANT)
    Q_PROPERTY(QString currentLanguage READ currentLanguage NOTIFY currentLanguageChanged)
public:
    enum Page {
        NoPage = 0,
        LoginPage = 1,
        EulaPage = 2,
        ConnectWithCalendarPage = 3,
        GoogleSigninPage = 4,
        CalendarSelectionPage = 5,
        LanguageSelectionPage = 6,
        SessionBehaviorPage = 7,
        ExitPage = 8,
    };
    Q_ENUM(Page)

    ConferenceRoomAdminUi(Corlen::Calendar::CalendarManager* calendarManager,
                          QMap<QString, QString> languages, Corlen::ConferenceRoomHelper* helper,
                          QWindow* parent = nullptr);
    ~ConferenceRoomAdminUi() override;

    Page currentPage() const { return m_CurrentPage; }
    // Emits only on a change.
    void setCurrentPage(Page page);
    // The licence text of the room's language, or "EULA" without one.
    QString eulaContent() const;
    QObject* calendarManagerObject() const;
    // Sorted by UTF-16 code units.
    QStringList languageNames() const;
    // The name of the helper's language code; empty for a code not offered.
    QString currentLanguage() const;

    Q_INVOKABLE void signinClicked();
    Q_INVOKABLE void eulaAccepted();
    Q_INVOKABLE void previousClicked();
    Q_INVOKABLE void nextClicked();
    Q_INVOKABLE void languageSelected(QString languageName);

signals:
    void currentPageChanged();
    void currentLanguageChanged(QString languageName);
    void setupFinished();

private:
    Page m_CurrentPage = LoginPage;
    Style m_Style;
    Corlen::Calendar::CalendarManager* m_CalendarManager;
    QMap<QString, QString> m_Languages;
    Corlen::ConferenceRoomHelper* m_Helper;
};

}  // namespace ConferenceRoom
}  // namespace QML
