#pragma once

#include <QFlags>
#include <QList>
#include <QObject>

#include "platform/corlen/utils/shared_pointer.h"

class QAction;
class QMenu;

namespace Corlen {
namespace Actions {
class Action;
class ActionData;
class Provider;
class Source;
}  // namespace Actions
namespace Contacts {
class Contacts;
class IContact;
class IGroup;
}  // namespace Contacts
namespace Controllers {
class CommsSessionController;
}
}  // namespace Corlen

namespace Providers {
class Factory;
}

namespace Utils {

// The pop-up menu being built. The menu filters compare the whole value; the
// source tests of createAction() test single bits (the mixed pop-up passes
// EActiveComms | EContactList).
enum MenuContext {
    EContactList = 2,
    EHistory = 4,
    EBlfContact = 8,
    EActiveComms = 16,
    ESearchField = 32,
};
Q_DECLARE_FLAGS(MenuContexts, MenuContext)

// Turns the core's action providers into menus and QActions: which actions a
// pop-up shows and where its separators go, each action's wording (start,
// add or end), the per-number sub-menus of calling actions, and a contact
// group's own actions. Every menu it returns is new, parentless and the
// caller's.
class ActionsHelper : public QObject {
    Q_OBJECT
public:
    // The dynamic property that tells a sub-menu entry's sub-action index.
    static const char kSubmenuAction[];

    ActionsHelper(Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts,
                  const Providers::Factory* factory);
    ActionsHelper(Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> contacts,
                  Corlen::Controllers::CommsSessionController* controller,
                  const Providers::Factory* factory);

    // The provider's actions for one pop-up; the group position, when given
    // and -1, receives the index at which the contact-management group begins.
    QMenu* menuFromProvider(const Corlen::Actions::Provider& provider, QAction* extra,
                            QFlags<Utils::MenuContext> context, int* groupPosition) const;
    QMenu* mixedMenuFromProvider(const Corlen::Actions::Provider& provider,
                                 QFlags<Utils::MenuContext> context) const;
    QMenu* groupMenuFromProvider(const Corlen::Actions::Provider* provider) const;

    // Null when the action is disabled or not offered on this source here.
    QAction* createAction(const Corlen::Actions::Action& action,
                          const Corlen::Actions::Provider& provider, QObject* parent,
                          QFlags<Utils::MenuContext> context) const;
    QAction* getCreateAction(int id, const Corlen::Actions::Provider& provider, QObject* parent,
                             bool addWording) const;
    QList<QAction*> createGroupActions(const Corlen::Contacts::IGroup* group, QObject* parent,
                                       bool withName) const;
    void createSubActions(QAction* qaction, const Corlen::Actions::Action& action,
                          const Corlen::Actions::Provider& provider) const;

    static QString getTextForAction(int id, const Corlen::Actions::Provider* provider,
                                    bool addWording);
    static QString getTextForSubmenuAction(const Corlen::Actions::ActionData& subAction,
                                           const Corlen::Contacts::IContact* contact,
                                           bool withHotkey);
    // Whether the action would end something active on the session.
    static bool isRemove(int id, const Corlen::Actions::Source* source);
    static bool isRemove(int id, const Corlen::Actions::Provider* provider);
    // Whether a call the calling action would start is already active there.
    bool getCallActive(int id, const Corlen::Actions::Source* source) const;

private:
    // The one source of a composite that holds exactly one, else null.
    static const Corlen::Actions::Source* singleSource(const Corlen::Actions::Source* source);
    // Adds what createAction() makes of each of the provider's actions.
    void addCreatedActions(QMenu* menu, const Corlen::Actions::Provider& provider,
                           QFlags<Utils::MenuContext> context) const;
    // Whether the one-source checks of createAction() refuse the action.
    bool refusedForSource(int id, const Corlen::Actions::Provider& provider,
                          QFlags<Utils::MenuContext> context) const;

    Corlen::Utils::SharedPointer<Corlen::Contacts::Contacts> m_Contacts;
    Corlen::Controllers::CommsSessionController* m_Controller = nullptr;
    const Providers::Factory* m_Factory;
};

}  // namespace Utils

Q_DECLARE_OPERATORS_FOR_FLAGS(Utils::MenuContexts)
