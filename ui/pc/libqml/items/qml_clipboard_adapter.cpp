/*
 * Wraps the clipboard and reduces its text to what a dial pad or number field accepts. The getters
 * read the clipboard and pass the text to static cleaners that depend on nothing but their
 * arguments. Both number paths end in the same plus rule, while URIs bypass it.
 */
#include "ui/pc/libqml/items/qml_clipboard_adapter.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>

namespace {

// Every plus that follows another character goes.
QString keepLeadingPlusOnly(QString text) {
    // The character before a run of pluses is captured and put back: "+49+30" becomes "+4930" and
    // "++49" becomes "+49".
    static const QRegularExpression laterPlus(QStringLiteral("(.)\\++"));
    return text.replace(laterPlus, QStringLiteral("\\1"));
}

}  // namespace

QmlClipboardAdapter::QmlClipboardAdapter(QObject* parent)
    : QObject(parent),
      m_Clipboard(qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                      ? QGuiApplication::clipboard()
                      : nullptr) {}

void QmlClipboardAdapter::setText(QString text) {
    if (!m_Clipboard) return;
    m_Clipboard->setText(text, QClipboard::Clipboard);
    m_Clipboard->setText(text, QClipboard::Selection);
}

QString QmlClipboardAdapter::getText() {
    return m_Clipboard ? m_Clipboard->text(QClipboard::Clipboard) : QString();
}

QString QmlClipboardAdapter::getDialpadText(bool allowDtmf, bool formatForPasting) {
    return dialpadText(getText(), allowDtmf, formatForPasting);
}

QString QmlClipboardAdapter::getPhoneNumberOrTelUri() { return phoneNumberOrTelUri(getText()); }

QString QmlClipboardAdapter::dialpadText(QString text, bool allowDtmf, bool formatForPasting) {
    QString allowed = QStringLiteral("1234567890+");
    if (allowDtmf) allowed += QStringLiteral("#*,");
    // Words must become commas before the filter below strips letters: "030 123 ext 45" turns into
    // "030 123 ,45" and then "030123,45".
    if (allowDtmf && formatForPasting) {
        static const QRegularExpression words(QStringLiteral("[a-zA-Z][a-zA-Z :]*"));
        text.replace(words, QStringLiteral(","));
        while (text.startsWith(QLatin1Char(','))) text.remove(0, 1);
    }
    text.remove(QRegularExpression(QStringLiteral("[^") + QRegularExpression::escape(allowed) +
                                   QStringLiteral("]")));
    return keepLeadingPlusOnly(text);
}

QString QmlClipboardAdapter::phoneNumberOrTelUri(const QString& text) {
    QString value = text.trimmed();
    static const QRegularExpression scheme(QStringLiteral("^(sip|sips|tel):"));
    // The match is case-sensitive and needs the trimmed text. "tel:+49 (30) 12" becomes
    // "tel:+493012".
    if (scheme.match(value).hasMatch())
        return value.remove(QRegularExpression(QStringLiteral("[^a-zA-Z0-9@.+;=:-]")));
    // Hyphens survive here, unlike in dialpadText(): "+49 (0)30-12" gives "+49030-12".
    value.remove(QRegularExpression(QStringLiteral("[^1234567890+#*-]")));
    return keepLeadingPlusOnly(value);
}
