#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlListProperty>
#include <QRegExp>
#include <QString>
#include <QStringList>
#include <QUrl>

#include "ui/pc/Utils/Settings/settings_identifiers.h"

namespace Utils {
namespace Settings {

class PageContentProvider;

// One line of a preferences section, as its QML control binds to it. The
// item keeps no texts: each read asks its page handler, so what is shown is
// always the handler's current answer.
class SettingsItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(Utils::Settings::SettingsItemType::Value type READ getType CONSTANT)
    Q_PROPERTY(bool enabled READ isEnabled NOTIFY enabledChanged)
    Q_PROPERTY(bool readOnly READ isReadOnly NOTIFY readOnlyChanged)
    Q_PROPERTY(QString description READ getDescription NOTIFY descriptionChanged)
    Q_PROPERTY(QString errorText READ getErrorText NOTIFY errorTextChanged)
    Q_PROPERTY(QString value READ getValue WRITE setValue NOTIFY valueChanged)
    Q_PROPERTY(bool on READ isOn WRITE setOn NOTIFY onChanged)
    Q_PROPERTY(QStringList values READ getValues NOTIFY valuesChanged)
    Q_PROPERTY(QQmlListProperty<Utils::Settings::SettingsItem> childItems READ getChildItems
                   NOTIFY childItemsChanged)
    Q_PROPERTY(int level READ getLevel NOTIFY levelChanged)
    Q_PROPERTY(QRegExp validatorRegExp READ getValidatorRegExp NOTIFY validatorRegExpChanged)
    Q_PROPERTY(bool waiting READ isWaiting NOTIFY waitingChanged)
    Q_PROPERTY(double widthRatio READ getWidthRatio NOTIFY widthRatioChanged)
    Q_PROPERTY(bool useErrorResetLink READ getUseErrorResetLink NOTIFY useErrorResetLinkChanged)
    Q_PROPERTY(Utils::Settings::SettingsItemTextId::Value textId READ getTextId CONSTANT)

public:
    SettingsItem(SettingsItemType::Value type, PageContentProvider* provider,
                 SettingsItemTextId::Value textId, QObject* parent);

    SettingsItemType::Value getType() const { return m_Type; }
    SettingsItemTextId::Value getTextId() const { return m_TextId; }
    SettingsItemTextId::Value getErrorTextId() const { return m_ErrorTextId; }
    bool isEnabled() const { return m_Enabled; }
    bool isReadOnly() const { return m_ReadOnly; }
    bool isOn() const { return m_On; }
    int getLevel() const { return m_Level; }
    QRegExp getValidatorRegExp() const { return m_ValidatorRegExp; }
    bool isWaiting() const { return m_Waiting; }
    double getWidthRatio() const { return m_WidthRatio; }
    bool getUseErrorResetLink() const { return m_UseErrorResetLink; }

    // refresh is true when the texts are announced again after a language
    // change; without a handler every text is empty.
    QString getDescription(bool refresh = false) const;
    QString getErrorText(bool refresh = false) const;
    QString getValue(bool refresh = false) const;
    QStringList getValues(bool refresh = false) const;

    QQmlListProperty<SettingsItem> getChildItems();
    const QList<SettingsItem*>& childItems() const { return m_ChildItems; }
    // Neither changes the child's QObject parent.
    void addChildItem(SettingsItem* item);
    void removeChildItem(SettingsItem* item);

    bool event(QEvent* event) override;

public slots:
    void setEnabled(bool enabled);
    void setDisabled(bool disabled);
    void setReadOnly(bool readOnly);
    // Hands the text to the handler; when taken, announces the value the
    // handler now reports.
    void setValue(QString value);
    void setOn(bool on);
    void setLevel(int level);
    // Always announces the error text, also an unchanged one.
    void setErrorTextId(Utils::Settings::SettingsItemTextId::Value errorTextId);
    void setValidatorRegExp(QRegExp validatorRegExp);
    void setWaiting(bool waiting);
    void setWidthRatio(double widthRatio);
    void setUseErrorResetLink(bool useErrorResetLink);
    // Cuts every link from the sender to this item, so that a section's
    // activation reaches it once, then announces the activation.
    void activate();

signals:
    void enabledChanged(bool enabled);
    void readOnlyChanged(bool isReadOnly);
    void descriptionChanged(QString description);
    void errorTextChanged(QString errorText);
    void valueChanged(QString value);
    // The value was set (by the user, or the page's provider): unlike
    // valueChanged, never for a mere re-announcement such as a language
    // change. What sends a value on listens to this one.
    void valueEdited(QString value);
    void onChanged(bool on);
    void valuesChanged(QStringList values);
    void childItemsChanged();
    void levelChanged(int level);
    void validatorRegExpChanged(QRegExp validatorRegExp);
    void waitingChanged(bool waiting);
    void widthRatioChanged(double widthRatio);
    void useErrorResetLinkChanged(bool useErrorResetLink);
    void activated();
    // Emitted by the controls or by handlers.
    void clicked();
    void errorResetLinkClicked();
    void openFileDialog(QString title, QString path, QStringList nameFilters);
    void fileSelected(QUrl fileUrl);

private slots:
    void childItemDestroyed(QObject* item);

private:
    SettingsItemType::Value m_Type;
    QPointer<PageContentProvider> m_Provider;
    SettingsItemTextId::Value m_TextId;
    SettingsItemTextId::Value m_ErrorTextId = SettingsItemTextId::NoError;
    bool m_Enabled = true;
    bool m_ReadOnly = false;
    bool m_On = false;
    qint32 m_Level = 0;
    QRegExp m_ValidatorRegExp{QStringLiteral(".*"), Qt::CaseSensitive, QRegExp::RegExp};
    bool m_Waiting = false;
    double m_WidthRatio = 1.0;
    bool m_UseErrorResetLink = false;
    QList<SettingsItem*> m_ChildItems;
};

}  // namespace Settings
}  // namespace Utils
