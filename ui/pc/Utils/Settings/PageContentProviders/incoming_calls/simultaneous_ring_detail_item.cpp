#include "ui/pc/Utils/Settings/PageContentProviders/incoming_calls/simultaneous_ring_detail_item.h"

#include "platform/corlen/controllers/simultaneous_ring_detail.h"

namespace Utils {
namespace Settings {

using Corlen::Controllers::SimultaneousRingDetail;

SimultaneousRingDetailItem::SimultaneousRingDetailItem(SimultaneousRingDetail* detail,
                                                       bool answerConfirmationEnabled,
                                                       PageContentProvider* provider,
                                                       SettingsItemTextId::Value textId, QObject* parent)
    : SettingsItem(SettingsItemType::SimultaneousRingDetail, provider, textId, parent),
      m_Detail(detail),
      m_AnswerConfirmationEnabled(answerConfirmationEnabled) {
    if (!detail) return;
    connect(detail, &SimultaneousRingDetail::activeChanged, this,
            &SimultaneousRingDetailItem::answerConfirmationChanged);
    connect(detail, &SimultaneousRingDetail::phoneNumberChanged, this,
            &SimultaneousRingDetailItem::phoneNumberChanged);
}

bool SimultaneousRingDetailItem::getShowAnswerConfirmation() const { return m_AnswerConfirmationEnabled && m_Detail; }

bool SimultaneousRingDetailItem::getAnswerConfirmation() const { return m_Detail && m_Detail->getActive(); }

void SimultaneousRingDetailItem::setAnswerConfirmation(bool on) {
    if (m_Detail) m_Detail->setActive(on);
}

QString SimultaneousRingDetailItem::getPhoneNumber() const {
    return m_Detail ? m_Detail->getPhoneNumber() : m_PhoneNumber;
}

void SimultaneousRingDetailItem::setPhoneNumber(const QString& phoneNumber) {
    if (m_Detail) {
        m_Detail->setPhoneNumber(phoneNumber);
        return;
    }
    m_PhoneNumber = phoneNumber;
    emit phoneNumberChanged(m_PhoneNumber);
}

}  // namespace Settings
}  // namespace Utils
