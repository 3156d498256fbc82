#pragma once

#include <QList>
#include <QMap>
#include <QPointer>
#include <QStringList>

#include <functional>

#include "ui/pc/Utils/Settings/PageContentProviders/page_content_provider_factory.h"
#include "ui/pc/Utils/Settings/page_content_provider.h"
#include "ui/pc/Utils/Settings/settings_item.h"

namespace PondrelTest {

// A page handler whose items and texts the test writes. Unless told
// otherwise it fills every section with one label, except Cookies.
class ScriptedPageContentProvider : public Utils::Settings::PageContentProvider {
public:
    using Section = Utils::Settings::SettingsSectionType;
    using TextId = Utils::Settings::SettingsItemTextId;
    using Item = Utils::Settings::SettingsItem;
    using Content = std::function<QList<Item*>(ScriptedPageContentProvider& provider,
                                               Section::Value section, QObject* parent)>;

    ScriptedPageContentProvider(Utils::Settings::SettingsPageType::Value page,
                                QObject* apiController, QObject* parent)
        : PageContentProvider(parent), page(page), apiController(apiController) {}

    void activate(bool active) override { activations << active; }
    QList<Item*> getSectionContent(Section::Value section,
                                   const Corlen::Sessions::SessionManagerBase* manager,
                                   QObject* parent) override {
        asked << section;
        lastManager = manager;
        if (content) return content(*this, section, parent);
        if (section == Section::Cookies) return {};
        return {new Item(Utils::Settings::SettingsItemType::Label, this, TextId::None, parent)};
    }
    QString getDescriptionText(const Item& item, bool refresh) const override {
        return answer(descriptions, item.getTextId(), refresh, Q_FUNC_INFO);
    }
    QString getErrorText(const Item& item, bool refresh) const override {
        return answer(errors, item.getErrorTextId(), refresh, Q_FUNC_INFO);
    }
    QString getText(const Item& item, bool refresh) const override {
        return answer(texts, item.getTextId(), refresh, Q_FUNC_INFO);
    }
    bool setText(const Item& item, const QString& text) override {
        if (!accept) return false;
        texts[item.getTextId()] = [this, text] { return accept(text); };
        return true;
    }
    QStringList getValues(const Item& item, bool refresh) const override {
        if (values.contains(item.getTextId())) return values.value(item.getTextId());
        textIdAssertion(refresh, Q_FUNC_INFO, item.getTextId());
        return {};
    }

    // Texts are functions, so that they follow the language.
    using Text = std::function<QString()>;
    QMap<TextId::Value, Text> descriptions, errors, texts;
    QMap<TextId::Value, QStringList> values;
    // setText stores what this makes of the typed text; unset refuses.
    std::function<QString(const QString&)> accept;
    Content content;

    const Utils::Settings::SettingsPageType::Value page;
    QObject* const apiController;
    QList<bool> activations;
    QList<Section::Value> asked;
    const Corlen::Sessions::SessionManagerBase* lastManager = nullptr;

private:
    QString answer(const QMap<TextId::Value, Text>& table, TextId::Value id, bool refresh,
                   const char* where) const {
        if (table.contains(id)) return table.value(id)();
        textIdAssertion(refresh, where, id);
        return {};
    }
};

// Makes every page from now on with a scripted handler, and the program's
// own handlers again when it ends.
class ScriptedPages {
public:
    using Provider = ScriptedPageContentProvider;

    ScriptedPages() {
        Utils::Settings::setPageContentProviderFactory(
            [this](Utils::Settings::SettingsPageType::Value type, QObject* apiController,
                   QObject* parent) {
                auto* provider = new Provider(type, apiController, parent);
                if (setup) setup(*provider);
                m_Made << provider;
                return provider;
            });
    }
    ~ScriptedPages() { Utils::Settings::setPageContentProviderFactory(nullptr); }
    ScriptedPages(const ScriptedPages&) = delete;
    ScriptedPages& operator=(const ScriptedPages&) = delete;

    // The handlers made so far that are still alive.
    QList<Provider*> made() const {
        QList<Provider*> alive;
        for (const QPointer<QObject>& provider : m_Made)
            if (provider) alive << static_cast<Provider*>(provider.data());
        return alive;
    }
    // The newest live handler of that page.
    Provider* of(Utils::Settings::SettingsPageType::Value type) const {
        const QList<Provider*> alive = made();
        for (int i = alive.size() - 1; i >= 0; --i)
            if (alive.at(i)->page == type) return alive.at(i);
        return nullptr;
    }

    // Applied to each new handler before its page asks it anything.
    std::function<void(Provider&)> setup;

private:
    QList<QPointer<QObject>> m_Made;
};

}  // namespace PondrelTest
