#pragma once

#include <QKeySequence>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QSharedDataPointer>
#include <QString>
#include <QVariant>

#include "meshtide/bvutils/ButtonImageSet.h"

class QAbstractButton;
class QAction;
class QColor;
class QMutex;

// A named user-interface command, known by a fixed id. The first operation on
// an id builds its action from the catalogue; the action then lives for the
// process, keeps every attached menu item and button in step with its state
// and reports their clicks, toggles and hovers as its signals.
class TMetaAction : public QObject {
    Q_OBJECT

public:
    // The implicitly shared description of an action: texts, tool tips and
    // images for three display situations, keys, group, owner and defaults.
    // Setters make the data private first and couple some fields at the call.
    class TInfo {
    public:
        enum EDisplayType { kDisplay_Normal = 0, kDisplay_Disabled = 1, kDisplay_Checked = 2 };
        static constexpr int kDisplayTypeCount = 3;

        class TData;

        TInfo();
        TInfo(const TInfo& other);
        TInfo& operator=(const TInfo& other);
        ~TInfo();

        int id() const;
        QString name() const;
        QString group() const;
        QString displayName(EDisplayType type) const;
        QString toolTipText(EDisplayType type) const;
        TButtonImageSet image(EDisplayType type) const;
        QList<QKeySequence> hotKeys() const;
        int owningID() const;
        bool shouldUpdateOwningIDImage() const;
        bool checkable() const;
        bool checkReversed() const;
        bool retargetable() const;
        bool defaultVisible() const;
        bool defaultEnabled() const;
        bool defaultChecked() const;

        void setName(const QString& name);
        // A non-empty group makes the action checkable and drops the type-2 text.
        void setGroup(const QString& group);
        // Type 2, even empty, makes the action checkable and drops the group.
        void setDisplayName(const QString& text, EDisplayType type);
        void setToolTipText(const QString& text, EDisplayType type);
        void setImage(const TButtonImageSet& images, EDisplayType type);
        void setHotKey(const QKeySequence& key);
        void setHotKeys(const QList<QKeySequence>& keys);
        void setHotKeys(QKeySequence::StandardKey key);
        void setOwningID(int id);
        void setShouldUpdateOwningIDImage(bool update);
        void setCheckable(bool checkable);
        // True also makes the action checkable and drops the group.
        void setCheckReversed(bool reversed);
        void setRetargetable(bool retargetable);
        void setDefaultVisible(bool visible);
        void setDefaultEnabled(bool enabled);
        // True also makes the action checkable.
        void setDefaultChecked(bool checked);

    private:
        friend class TMetaAction;
        friend class TMetaActionCatalogue;
        void setId(int id);
        QVariant userData() const;
        void setUserData(const QVariant& value);

        QSharedDataPointer<TData> d;
    };

    TMetaAction();
    TMetaAction(const TInfo& info, QObject* parent);
    ~TMetaAction() override;

    // Creates the registry lock; until then the registry runs unlocked. A host
    // that uses the registry from several threads calls this first.
    static void Initialize();
    // The action of the id, built on first mention; null when it has no row.
    static TMetaAction* LookupMA(int id);

    static bool GetChecked(int id);
    // Unchecks the group's other members, then checks the owner (unless
    // keepOwner) and hands it this action's images when the row asks so.
    static void SetChecked(int id, bool checked, bool keepOwner);
    static bool GetEnabled(int id);
    static void SetEnabled(int id, bool enabled);
    static bool GetVisible(int id);
    static void SetVisible(int id, bool visible);
    // As a click on a source that is not check-reversed; nothing when disabled.
    static void Trigger(int id, bool checked);
    static bool Connect(int id, const char* signal, QObject* receiver, const char* method);
    static bool Disconnect(int id, const char* signal, QObject* receiver, const char* method);
    static void SetData(int id, const QVariant& value);
    static QVariant GetData(int id);
    static TInfo GetInfo(int id);
    static void SetDefaultDisplayName(int id, const QString& text, TInfo::EDisplayType type);
    // Members are walked most recently created first; -1 when none is checked.
    static int GetGroupCheckedID(const QString& group);
    static void SetGroupUnchecked(const QString& group);
    static void SetGroupEnabled(const QString& group, bool enabled);
    // Restores state and drops every connection of the retargetable actions.
    static void ResetToDefaults();

    // A source's own description overrides texts and images for it alone and
    // may mark it check-reversed; a reversed one is refused on an action that
    // is not checkable or has a group.
    static bool Attach(int id, QAction* item, const TInfo& info);
    static bool Attach(int id, QAction* item);
    static bool Attach(int id, QAbstractButton* button, const TInfo& info);
    static bool Attach(int id, QAbstractButton* button);
    // The own menu item stays attached (true); false for a stranger.
    static bool Detach(int id, QObject* source);
    // createNew false: the own menu item (null once its parent deleted it);
    // true: a new attached item with the plain text and no keys.
    static QAction* CreateAction(int id, QObject* parent, bool createNew);

    void SetChecked(bool checked);
    void SetEnabled(bool enabled);
    void SetVisible(bool visible);
    void UpdateSourceState(QObject* source, TInfo* ownInfo, bool& hasToggleText);
    bool IsCheckReversed(QObject* source) const;

signals:
    void sigTriggered();
    void sigTriggered(bool checked);
    void sigTriggered(int id);
    void sigToggled(bool checked);
    void sigHovered();

private slots:
    void OnTriggered(bool checked);
    void OnToggled(bool checked);
    void OnHovered();
    void OnSourceDestroyed(QObject* source);

private:
    using TSource = QPair<QObject*, TInfo*>;

    static bool AttachSource(int id, QObject* source, const char* clickSignal, const TInfo& info);
    void HandleTriggered(bool checked, QObject* source);
    void UpdateAllSources();
    void ConnectSource(QObject* source, const char* clickSignal, bool withToggle, bool withHover);
    static void UncheckGroupPeers(const TMetaAction* action);
    static void HandOwnerImages(const TMetaAction* action, TMetaAction* owner);

    // The registry; held for the process, since its actions are.
    static QMap<int, TMetaAction*>& fgMetaActions;
    static QMultiMap<QString, TMetaAction*>& fgGroupedMetaActions;
    static QMutex* fgMAMutex;

    TInfo* fInfo = nullptr;
    QList<TSource> fSources;
    QPointer<QAction> fOwnMenuItem;
    bool fVisible = false;
    bool fEnabled = false;
    bool fChecked = false;
};

// The 16 x 16 sunken colour swatch of a colour-choosing action.
void MakeColorSwatch(TButtonImageSet& images, const QColor& color);
