#pragma once

#include <QPointer>

#include "ui/pc/Utils/Settings/page_content_provider.h"

namespace Corlen {
namespace Services {
class VoicemailSettingsHandler;
}
}  // namespace Corlen

namespace Utils {
namespace Settings {

// The Voicemail page: the user's voice-mail settings as the server keeps
// them, every item bound both ways to the core's service; nothing is kept
// locally.
class VoicemailPageHandler : public PageContentProvider {
    Q_OBJECT
public:
    explicit VoicemailPageHandler(QObject* parent);

    void activate(bool active) override;
    QList<SettingsItem*> getSectionContent(SettingsSectionType::Value type,
                                           const Corlen::Sessions::SessionManagerBase* manager,
                                           QObject* parent) override;
    QString getDescriptionText(const SettingsItem& item, bool refresh) const override;
    QString getErrorText(const SettingsItem& item, bool refresh) const override;
    QString getText(const SettingsItem& item, bool refresh) const override;
    bool setText(const SettingsItem& item, const QString& text) override;

private:
    using Service = Corlen::Services::VoicemailSettingsHandler;
    using BoolGetter = bool (Service::*)() const;
    using BoolSignal = void (Service::*)(bool);
    using BoolSetter = void (Service::*)(bool);

    SettingsItem* buildTree(QObject* parent);
    // A switch, box or radio button showing one boolean of the service.
    SettingsItem* boolItem(SettingsItemType::Value type, SettingsItemTextId::Value id, SettingsItem* parent,
                           BoolGetter get, BoolSignal changed, BoolSetter set);
    // A radio button showing the negation of one boolean.
    SettingsItem* invertedRadio(SettingsItemTextId::Value id, SettingsItem* parent, BoolGetter get,
                                BoolSignal changed, BoolSetter set);
    // An input field whose text the service keeps.
    SettingsItem* inputField(SettingsItemTextId::Value id, SettingsItem* parent);
    SettingsItem* child(SettingsItemType::Value type, SettingsItemTextId::Value id, SettingsItem* parent);

    QPointer<Service> m_VoicemailSettingsHandler;
};

}  // namespace Settings
}  // namespace Utils
