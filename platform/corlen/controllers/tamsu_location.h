#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QObject>
#include <QStringListModel>
#include <QString>

namespace Corlen {
namespace Controllers {

// One Vantrel Anywhere location: a phone number that rings with the user's.
class TamsuLocation : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool active READ getActive WRITE setActive NOTIFY locationChanged)
    Q_PROPERTY(QString phoneNumber READ getPhoneNumber WRITE setPhoneNumber NOTIFY locationChanged)
    Q_PROPERTY(QString description READ getDescription WRITE setDescription NOTIFY locationChanged)
public:
    explicit TamsuLocation(QObject* parent = nullptr) : QObject(parent) {}

    bool getActive() const { return m_Active; }
    QString getPhoneNumber() const { return m_PhoneNumber; }
    QString getDescription() const { return m_Description; }
    bool getUseDiversionInhibitor() const { return m_UseDiversionInhibitor; }
    bool getAnswerConfirmationRequired() const { return m_AnswerConfirmationRequired; }
    bool getVantrelCallControl() const { return m_VantrelCallControl; }

    // Activates or deactivates the location, announcing it to those that
    // follow activations.
    void setActive(bool active);
    // Changes the flag as one more field of the location, without the
    // activation announcement.
    void setOnlyActive(bool active);
    void setPhoneNumber(const QString& number);
    void setDescription(const QString& description);
    void setUseDiversionInhibitor(bool on);
    void setAnswerConfirmationRequired(bool on);
    void setVantrelCallControl(bool on);

signals:
    void activeChanged(bool active);
    void locationChanged(Corlen::Controllers::TamsuLocation* location);

private:
    template <typename T>
    bool assign(T& field, const T& value);

    bool m_Active = false;
    QString m_PhoneNumber;
    QString m_Description;
    bool m_UseDiversionInhibitor = false;
    bool m_AnswerConfirmationRequired = false;
    bool m_VantrelCallControl = false;
};

// The user's locations in order; also the item model of the call-settings
// menu, each location in role 268.
class TamsuLocationList : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { LocationRole = Qt::UserRole + 12 };

    using QAbstractListModel::QAbstractListModel;

    const QList<TamsuLocation*>& getList() const { return m_Locations; }
    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Takes the location over as its parent.
    void append(TamsuLocation* location);
    // Gives the location up; the caller deletes it.
    bool take(TamsuLocation* location);

private:
    QList<TamsuLocation*> m_Locations;
};

// The levels a call can be given, by name; CurrentLevelRole reads true for
// the level in force. No service puts a level in force yet: none is (-1).
class CallClassificationsModel : public QStringListModel {
    Q_OBJECT
public:
    enum Roles { CurrentLevelRole = Qt::UserRole + 94 };

    using QStringListModel::QStringListModel;

    QVariant data(const QModelIndex& index, int role) const override {
        if (role == CurrentLevelRole) return index.isValid() && index.row() == currentLevel();
        return QStringListModel::data(index, role);
    }
    // The row of the level in force, -1 for none; a change is announced as a
    // change of every row's CurrentLevelRole.
    virtual int currentLevel() const { return -1; }
};

// The classification banner of the session; the program passes it to QML
// and lists the levels a call can be given.
class SecurityClassificationController : public QObject {
    Q_OBJECT
public:
    explicit SecurityClassificationController(QObject* parent = nullptr)
        : QObject(parent), m_CallClassifications(new CallClassificationsModel(this)) {}

    // The levels a call can be given; owned by the controller.
    QStringListModel* getCallClassificationsModel() const { return m_CallClassifications; }

private:
    CallClassificationsModel* m_CallClassifications;
};

}  // namespace Controllers
}  // namespace Corlen
