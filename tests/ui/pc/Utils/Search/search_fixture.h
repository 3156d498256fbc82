#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "platform/corlen/configuration/config.h"
#include "platform/corlen/contact_list/contacts_impl.h"
#include "platform/corlen/contact_list/icontact.h"
#include "platform/corlen/contact_list/igroup.h"
#include "platform/corlen/controllers/search/search_controller.h"
#include "platform/corlen/models/search_groups.h"
#include "tests/support/event_loop_runner.h"
#include "tests/support/scripted_search_controller.h"

namespace SearchTest {

using Corlen::Controllers::Search::ContactSearchFields;
using Corlen::Controllers::Search::ContactSearchResult2;

inline ContactSearchFields person(const QString& first, const QString& last) {
    ContactSearchFields hit;
    hit.firstName = first;
    hit.lastName = last;
    hit.displayName = first + QLatin1Char(' ') + last;
    return hit;
}

inline QList<ContactSearchFields> people(int count) {
    QList<ContactSearchFields> hits;
    for (int i = 0; i < count; ++i) hits << person(QStringLiteral("P%1").arg(i), QStringLiteral("Q"));
    return hits;
}

// The core's side of a search: a controller whose every kind may search,
// its configuration and the result groups under the contact list.
class SearchCore : public ::testing::Test {
protected:
    SearchCore() {
        controller.enableAllKinds();
        controller.setConfig(&config);
    }

    // The running searches at the controller, newest last.
    ContactSearchResult2* lastStart() const {
        const auto searches = controller.searches();
        return searches.isEmpty() ? nullptr : searches.last();
    }
    // The first name of every contact the container holds, in order.
    static QStringList firstNames(const Corlen::Contacts::ContactsImpl* results) {
        QStringList names;
        for (auto* contact : results->contacts())
            names << contact->getProperties().value(static_cast<Corlen::Contacts::Properties::Key>(5)).toString();
        return names;
    }

    TestSupport::CoreApplication app;
    Corlen::Configuration::Config config;
    TestSupport::ScriptedSearchController controller;
    std::unique_ptr<Corlen::Models::SearchGroups> groups = std::make_unique<Corlen::Models::SearchGroups>();
};

}  // namespace SearchTest
