#pragma once

#include <QList>
#include <QString>

#include "ui/pc/Utils/Menu/menu_bar_layout.h"

namespace Corlen {
namespace Configuration {
class Config;
}
}  // namespace Corlen

namespace Utils {

// Removes from a menu-bar layout, once, every action, action group and menu
// whose service the account's configuration switches off. It never adds or
// reorders; a kept menu that loses all its entries stays, empty. Values are
// read anew on every test.
class MenuBarLayoutFilter {
public:
    explicit MenuBarLayoutFilter(const Corlen::Configuration::Config* config);

    static void filter(const Corlen::Configuration::Config* config, Utils::MenuBarLayout& layout);
    void filter(Utils::MenuBarLayout& layout) const;
    void filter(QList<Utils::MenuBarLayout::Item>& items) const;

    bool isEnabled(const Utils::MenuBarLayout::Item& item) const;
    bool isMenuBarActionEnabled(int id) const;
    bool isMenuBarMenuEnabled(int id) const;

private:
    bool flag(int attribute) const;
    QString text(int attribute) const;

    const Corlen::Configuration::Config* config;
};

}  // namespace Utils
