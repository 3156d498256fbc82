#pragma once

#include <QHash>
#include <QList>
#include <QPointer>
#include <QStringList>

#include "platform/corlen/controllers/search/search_controller.h"

namespace TestSupport {

// The directory search with the kinds a test chooses, keeping what was
// asked of it: the searches started (an LDAP one until its worker has
// answered), the cancels, the terms and results of each synchronisation.
// The searches and synchronisations are answered by the test (through
// their answer and finish members) or, for the LDAP kinds, by the directory.
class ScriptedSearchController : public Corlen::Controllers::Search::SearchController {
public:
    using Base = Corlen::Controllers::Search::SearchController;
    using Base::Base;
    using SearchType = Corlen::Contacts::Search::SearchType;

    void setKindState(SearchType type, const KindState& state) { m_Kinds.insert(type, state); }
    // Every kind available, enabled, checked and ready.
    void enableAllKinds() {
        KindState all;
        all.available = all.enabled = all.checked = all.ready = true;
        for (SearchType type : {Corlen::Contacts::Search::TeqaSearch, Corlen::Contacts::Search::TeqaEnterpriseSearch,
                                Corlen::Contacts::Search::OutlookSearch, Corlen::Contacts::Search::LdapSearch})
            setKindState(type, all);
    }
    // The next start gives no search, as a kind that cannot search now.
    void answerNextStartWithNull() { m_NullStart = true; }

    Corlen::Controllers::Search::ContactSearchResult2* startSearch(
        SearchType type, const Corlen::Controllers::Search::ContactSearchData& data) override {
        if (m_NullStart) {
            m_NullStart = false;
            return nullptr;
        }
        Corlen::Controllers::Search::ContactSearchResult2* search = Base::startSearch(type, data);
        m_Searches << search;
        return search;
    }
    void cancelSearch(Corlen::Controllers::Search::ContactSearchResult2* search) override {
        if (search) ++m_Cancels;
        Base::cancelSearch(search);
    }
    Corlen::Controllers::Search::ContactSyncResult* syncContact(Corlen::Contacts::IContact* contact,
                                                                const QStringList& terms) override {
        m_Terms << terms;
        Corlen::Controllers::Search::ContactSyncResult* result = Base::syncContact(contact, terms);
        m_Results << result;
        return result;
    }

    // The searches started and still alive, in order, the cancelled ones
    // included.
    QList<Corlen::Controllers::Search::ContactSearchResult2*> searches() const { return live(m_Searches); }
    int cancelCount() const { return m_Cancels; }
    QList<QStringList> syncTerms() const { return m_Terms; }
    QList<Corlen::Controllers::Search::ContactSyncResult*> results() const { return live(m_Results); }

protected:
    KindState kindState(SearchType type) const override {
        return m_Kinds.contains(type) ? m_Kinds.value(type) : Base::kindState(type);
    }

private:
    template <typename T>
    static QList<T*> live(const QList<QPointer<T>>& all) {
        QList<T*> alive;
        for (const QPointer<T>& one : all)
            if (one) alive << one.data();
        return alive;
    }

    QHash<int, KindState> m_Kinds;
    bool m_NullStart = false;
    QList<QPointer<Corlen::Controllers::Search::ContactSearchResult2>> m_Searches;
    int m_Cancels = 0;
    QList<QStringList> m_Terms;
    QList<QPointer<Corlen::Controllers::Search::ContactSyncResult>> m_Results;
};

}  // namespace TestSupport
