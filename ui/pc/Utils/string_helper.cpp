#include "ui/pc/Utils/string_helper.h"

#include <QLocale>

#include <climits>

namespace Utils {
namespace {

constexpr char kTeqaError[] = "ERROR DESCRIPTION GENERIC ERROR for TEQA call";
constexpr char kShareError[] = "ERROR";

constexpr qint64 kKilo = 1024;
constexpr qint64 kMega = kKilo * 1024;
constexpr qint64 kGiga = kMega * 1024;

QString oneDecimal(const QString& pattern, qint64 size, qint64 unit) {
    return pattern.arg(static_cast<double>(size) / static_cast<double>(unit), 0, 'f', 1);
}

}  // namespace

QString StringHelper::getSizeStr(qint64 size) {
    if (size < kKilo) return tr("%1 B").arg(size);
    if (size < kMega) return oneDecimal(tr("%1 KB"), size, kKilo);
    if (size < kGiga) return oneDecimal(tr("%1 MB"), size, kMega);
    return oneDecimal(tr("%1 GB"), size, kGiga);
}

QDateTime StringHelper::convertUtcOffsetToLocal(const QString& offset) {
    QDateTime time = QDateTime::currentDateTimeUtc();
    QString rest = offset;
    int sign = 1;
    if (rest.startsWith(QLatin1Char('-')) || rest.startsWith(QLatin1Char('+'))) {
        if (rest.at(0) == QLatin1Char('-')) sign = -1;
        rest.remove(0, 1);
    }
    // An offset that is no "hh:mm" shifts nothing.
    const QTime shift = QTime::fromString(rest, QStringLiteral("hh:mm"));
    if (shift.isValid()) time = time.addSecs(sign * (shift.hour() * 3600 + shift.minute() * 60));
    time.setTimeSpec(Qt::LocalTime);
    return time;
}

QString StringHelper::getPasswordUpdateString(int days) {
    if (days == INT_MIN) return tr("You must change your password before logging in.");
    if (days < 0)
        return tr("Your password expired %1 day(s) ago. Please update your password.").arg(-days);
    if (days == 0) return tr("Your password expires today. Please update your password.");
    return tr("Your password expires in %1 day(s). Please update your password.").arg(days);
}

QString StringHelper::formatWithoutSeconds(QString format) {
    const int seconds = format.indexOf(QLatin1Char('s'));
    if (seconds < 0) return format;
    const int from = seconds > 0 ? seconds - 1 : 0;
    format.remove(from, seconds - from + 1);
    format.remove(QLatin1Char('s'));
    return format;
}

namespace {
// Empty while the system's locale holds.
QLocale* gLocale = nullptr;
}  // namespace

QLocale StringHelper::systemLocale() { return gLocale ? *gLocale : QLocale::system(); }

void StringHelper::setSystemLocale(const QLocale& locale) {
    delete gLocale;
    gLocale = new QLocale(locale);
}

QString StringHelper::timeToApplicationFormat(const QTime& time) {
    const QLocale locale = systemLocale();
    return locale.toString(time, formatWithoutSeconds(locale.timeFormat(QLocale::ShortFormat)));
}

QString StringHelper::supplementaryServiceName(Corlen::Controllers::SupplementaryService::Id id) {
    using Service = Corlen::Controllers::SupplementaryService;
    switch (id) {
        case Service::CommunicationForwardingUnconditional:
            return tr("Communication Forwarding Unconditional");
        case Service::CommunicationForwardingNotLoggedIn:
            return tr("Communication Forwarding on not Logged in");
        case Service::CommunicationForwardingBusy: return tr("Communication Forwarding on Busy");
        case Service::CommunicationForwardingNotReachable:
            return tr("Communication Forwarding on not Reachable");
        case Service::CommunicationForwardingNoReply:
            return tr("Communication Forwarding on No Reply");
        case Service::OriginatingIdentificationPresentation:
            return tr("Originating Identification Presentation");
        case Service::OriginatingIdentificationRestriction:
            return tr("Originating Identification Restriction");
        case Service::TerminatingIdentificationPresentation:
            return tr("Terminating Identification Presentation");
        case Service::TerminatingIdentificationRestriction:
            return tr("Terminating Identification Restriction");
        case Service::BarringAllIncomingCalls: return tr("Barring of All Incoming Calls");
        case Service::BarringIncomingCallsWhenRoaming:
            return tr("Barring of Incoming Calls - When Roaming");
        case Service::BarringAllOutgoingCalls: return tr("Barring of All Outgoing Calls");
        case Service::BarringOutgoingInternationalCalls:
            return tr("Barring of Outgoing International Calls");
        case Service::BarringOutgoingInternationalCallsExHomeCountry:
            // The dash is filled in after translation, so no catalogue holds it.
            return tr("Barring of Outgoing International Calls %1 ex Home Country")
                .arg(QChar(0x2013));
        case Service::CommunicationWaiting: return tr("Communication Waiting");
        case Service::DoNotDisturb: return tr("Do Not Disturb");
        case Service::RemoteOffice: return tr("Vantrel Remote Office");
    }
    return tr("Unknown service");
}

QString StringHelper::credentialsTypeName(Corlen::Utils::Credentials::Type type) {
    using namespace Corlen::Utils::Credentials;
    switch (type) {
        case Sip: return tr("SIP");
        case Xmpp: return tr("IM Address (xmpp)");
        case Platform: return tr("Vantrel ID");
        case Ldap: return tr("Corporate Directory (LDAP)");
        case Meshtide: return tr("Web Collaboration");
        // Never shown to the user.
        case LogUpload: break;
    }
    return tr("Unknown credentials type");
}

QString StringHelper::teqaErrorString(Corlen::Teqa::TeqaCallback::Error error) {
    using Teqa = Corlen::Teqa::TeqaCallback;
    // The six-digit codes are the platform's own.
    switch (static_cast<int>(error)) {
        case Teqa::MissingCredentials: return tr("Please set your credentials", kTeqaError);
        case Teqa::AuthenticationFailed: return tr("Authentication failed", kTeqaError);
        case Teqa::NetworkError: return tr("Network error", kTeqaError);
        case 100019:
            return tr("Client encountered an error when trying to add participant. Maximum active "
                      "call count reached.",
                      kTeqaError);
        case 101002:
            return tr("Client encountered an error when trying locate participant. "
                      "Call/Participant not found.",
                      kTeqaError);
        case 110649:
            return tr("Client encountered an error when trying to add participant. Maximum "
                      "participant count reached.",
                      kTeqaError);
    }
    return QString();
}

QMap<Corlen::Models::Roles::Values, QString> StringHelper::phoneTypeStrings() {
    using namespace Corlen::Models::Roles;
    return {{MobileNumberRole, tr("Mobile")},
            {WorkNumberRole, tr("Work")},
            {PersonalNumberRole, tr("Personal")}};
}

QString StringHelper::profileLevelString(
    Corlen::MediaEngine::IMediaHandlerVideo::ProfileLevel level) {
    using Video = Corlen::MediaEngine::IMediaHandlerVideo;
    switch (level) {
        case Video::Level1_2: return tr("Small");
        case Video::Level2: return tr("Medium");
        case Video::Level3: return tr("Large");
        case Video::Level3_1: return tr("HD");
    }
    return QString();
}

QString StringHelper::pyraShareErrors(unsigned int code) {
    return tr("Error starting share. (%1)", kShareError).arg(code);
}

QString StringHelper::pyraRoomErrors(unsigned int code) {
    if (code == 409)
        return tr("You are already in the share. Please log out from your other clients. (%1)",
                  kShareError)
            .arg(code);
    return tr("Unable to connect to share session. (%1)", kShareError).arg(code);
}

QString StringHelper::pyraGeneralErrors(unsigned int code) {
    return tr("Error initiating share. (%1)", kShareError).arg(code);
}

}  // namespace Utils
