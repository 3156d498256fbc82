#pragma once

#include <QObject>
#include <QString>

class QClipboard;

// The system clipboard for QML, with the cleaning of pasted text for the dial
// pads (digits and dial characters) and for phone-number or URI fields.
class QmlClipboardAdapter : public QObject {
    Q_OBJECT
public:
    explicit QmlClipboardAdapter(QObject* parent = nullptr);

    // On the clipboard and the selection buffer.
    Q_INVOKABLE void setText(QString text);
    Q_INVOKABLE QString getText();
    // Digits and "+", with DTMF also "#*,"; for pasting, words (such as a
    // number's label or "ext") become one comma. A plus survives only first.
    Q_INVOKABLE QString getDialpadText(bool allowDtmf = true, bool formatForPasting = false);
    // A sip:, sips: or tel: URI keeps its URI characters; anything else is
    // cleaned as a phone number.
    Q_INVOKABLE QString getPhoneNumberOrTelUri();

    // The cleaning itself, on any text.
    static QString dialpadText(QString text, bool allowDtmf, bool formatForPasting);
    static QString phoneNumberOrTelUri(const QString& text);

private:
    QClipboard* m_Clipboard;
};
