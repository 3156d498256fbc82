#pragma once

#include <QList>
#include <QObject>
#include <QPair>

namespace Utils {

class AggregationEnabler;

// Which kinds of vote a voter casts into one enabler.
struct VoteInstructions {
    bool enable = true;
    bool visible = true;
};

// A voter that casts its enabled and visible values into several enablers.
// It does not watch them: whoever adds an enabler removes it before that
// enabler dies (a voter made for one enabler is its child).
class AggregationVoter : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ getEnabled WRITE setEnabled)
    Q_PROPERTY(bool visible READ getVisible WRITE setVisible)
public:
    explicit AggregationVoter(QObject* parent = nullptr);
    // A child of ae that casts both kinds of vote into it.
    explicit AggregationVoter(Utils::AggregationEnabler* ae);

    void addAggregator(Utils::AggregationEnabler* ae, Utils::VoteInstructions instructions);
    void removeAggregator(Utils::AggregationEnabler* ae);

    bool getEnabled() const { return m_Enabled; }
    bool getVisible() const { return m_Visible; }
    // A change is cast, in the order the enablers were added.
    void setEnabled(bool enabled);
    void setVisible(bool visible);

private:
    using Target = QPair<Utils::AggregationEnabler*, Utils::VoteInstructions>;

    QList<Target> m_Targets;
    bool m_Enabled = true;
    bool m_Visible = true;
};

}  // namespace Utils
