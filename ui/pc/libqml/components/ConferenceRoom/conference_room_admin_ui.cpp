#include "ui/pc/libqml/components/ConferenceRoom/conference_room_admin_ui.h"

#include <QFile>
#include <QRegularExpression>

#include <algorithm>

#include "platform/corlen/conference_room/conference_room.h"
#include "platform/corlen/settings.h"
#include "platform/corlen/utils/path.h"
#include "ui/pc/Utils/conference_room_size_helper.h"
#include "ui/pc/Utils/shared_qml_engine.h"

namespace QML {
namespace ConferenceRoom {

namespace {

using Page = ConferenceRoomAdminUi::Page;

// The page "Next" leads to; the same page where it leads nowhere.
Page nextPage(Page page) {
    switch (page) {
        case ConferenceRoomAdminUi::ConnectWithCalendarPage:
        case ConferenceRoomAdminUi::GoogleSigninPage: return ConferenceRoomAdminUi::CalendarSelectionPage;
        case ConferenceRoomAdminUi::CalendarSelectionPage: return ConferenceRoomAdminUi::LanguageSelectionPage;
        case ConferenceRoomAdminUi::LanguageSelectionPage: return ConferenceRoomAdminUi::SessionBehaviorPage;
        case ConferenceRoomAdminUi::SessionBehaviorPage: return ConferenceRoomAdminUi::ExitPage;
        default: return page;
    }
}

Page previousPage(Page page) {
    switch (page) {
        case ConferenceRoomAdminUi::CalendarSelectionPage: return ConferenceRoomAdminUi::ConnectWithCalendarPage;
        case ConferenceRoomAdminUi::LanguageSelectionPage: return ConferenceRoomAdminUi::CalendarSelectionPage;
        case ConferenceRoomAdminUi::SessionBehaviorPage: return ConferenceRoomAdminUi::LanguageSelectionPage;
        case ConferenceRoomAdminUi::ExitPage: return ConferenceRoomAdminUi::SessionBehaviorPage;
        default: return page;
    }
}

// The language code as part of a file name: only a plain code, so that a
// setting cannot reach a file outside the branding folder.
QString licenceLanguage() {
    const QString code =
        Corlen::Settings(Corlen::Settings::ConferenceRoom).value(QStringLiteral("language"), QStringLiteral("en")).toString();
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]+\\z"));
    return plain.match(code).hasMatch() ? code : QStringLiteral("en");
}

}  // namespace

ConferenceRoomAdminUi::ConferenceRoomAdminUi(Corlen::Calendar::CalendarManager* calendarManager,
                                             QMap<QString, QString> languages,
                                             Corlen::ConferenceRoomHelper* helper, QWindow* parent)
    : Window(false, true, false, parent),
      m_CalendarManager(calendarManager),
      m_Languages(std::move(languages)),
      m_Helper(helper) {
    Utils::WebEngineInitHelper::webEngineInitialize();
    setContextProperty(QStringLiteral("sizeHelper"), new Utils::ConferenceRoomSizeHelper(screen(), this));
    setContextProperty(QStringLiteral("confRoomHelper"), m_Helper);
    // The window takes the size of its page.
    loadQML(QStringLiteral("qrc:/windows/ConferenceRoom/Admin/CRSetup.qml"), true);
}

ConferenceRoomAdminUi::~ConferenceRoomAdminUi() = default;

void ConferenceRoomAdminUi::setCurrentPage(Page page) {
    if (page == m_CurrentPage) return;
    m_CurrentPage = page;
    emit currentPageChanged();
}

QString ConferenceRoomAdminUi::eulaContent() const {
    QFile file(QStringLiteral("%1/translation/license_%2.txt")
                   .arg(Corlen::Utils::Path::confRoomAppBrandingDataPath(), licenceLanguage()));
    if (!file.open(QIODevice::ReadOnly)) return QStringLiteral("EULA");
    QByteArray text = file.readAll();
    const int end = text.indexOf('\0');
    if (end >= 0) text.truncate(end);
    return QString::fromUtf8(text);
}

QObject* ConferenceRoomAdminUi::calendarManagerObject() const { return m_CalendarManager; }

QStringList ConferenceRoomAdminUi::languageNames() const {
    QStringList names = m_Languages.values();
    std::sort(names.begin(), names.end());
    return names;
}

QString ConferenceRoomAdminUi::currentLanguage() const {
    if (!m_Helper) return QString();
    return m_Languages.value(m_Helper->getValue(Corlen::ConferenceRoomHelper::Language).toString());
}

void ConferenceRoomAdminUi::signinClicked() { setCurrentPage(EulaPage); }

void ConferenceRoomAdminUi::eulaAccepted() {
    Corlen::Settings(Corlen::Settings::ConferenceRoom).setValue(QStringLiteral("eulaAccepted"), true);
    setCurrentPage(ConnectWithCalendarPage);
}

void ConferenceRoomAdminUi::previousClicked() { setCurrentPage(previousPage(m_CurrentPage)); }

void ConferenceRoomAdminUi::nextClicked() {
    if (m_CurrentPage == ExitPage) {
        emit setupFinished();
        close();
        return;
    }
    setCurrentPage(nextPage(m_CurrentPage));
}

void ConferenceRoomAdminUi::languageSelected(QString languageName) {
    QString code;
    for (auto it = m_Languages.cbegin(); it != m_Languages.cend(); ++it) {
        if (it.value() == languageName) {
            code = it.key();
            break;
        }
    }
    if (m_Helper) m_Helper->setValue(Corlen::ConferenceRoomHelper::Language, code, false);
    emit currentLanguageChanged(languageName);
}

}  // namespace ConferenceRoom
}  // namespace QML
