#pragma once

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
    void setActive(bool active) {
        if (active == m_Active) return;
        m_Active = active;
        emit locationChanged(this);
    }
    void setPhoneNumber(const QString& number) {
        if (number == m_PhoneNumber) return;
        m_PhoneNumber = number;
        emit locationChanged(this);
    }
    void setDescription(const QString& description) {
        if (description == m_Description) return;
        m_Description = description;
        emit locationChanged(this);
    }

signals:
    void locationChanged(Corlen::Controllers::TamsuLocation* location);

private:
    bool m_Active = false;
    QString m_PhoneNumber;
    QString m_Description;
};

// The levels a call can be given, by name; CurrentLevelRole reads true for
// the level in force.
class CallClassificationsModel : public QStringListModel {
    Q_OBJECT
public:
    enum Roles { CurrentLevelRole = Qt::UserRole + 94 };

    using QStringListModel::QStringListModel;

    QVariant data(const QModelIndex& index, int role) const override {
        if (role == CurrentLevelRole) return index.isValid() && index.row() == m_Current;
        return QStringListModel::data(index, role);
    }
    int currentLevel() const { return m_Current; }

    // Control face: another level comes in force (-1: none), announced as a
    // change of every row's data.
    void setCurrentLevel(int row) {
        m_Current = row;
        if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1), {CurrentLevelRole});
    }

private:
    int m_Current = -1;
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
    // Control face.
    CallClassificationsModel* callClassifications() const { return m_CallClassifications; }

private:
    CallClassificationsModel* m_CallClassifications;
};

}  // namespace Controllers
}  // namespace Corlen
