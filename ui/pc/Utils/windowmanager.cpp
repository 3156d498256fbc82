#include "ui/pc/Utils/windowmanager.h"

namespace Utils {

WindowManager::WindowManager() = default;

WindowManager::~WindowManager() = default;

void WindowManager::cbSigningOut() { ++m_SigningOut; }

void WindowManager::cbSessionClosed() { ++m_SessionClosed; }

}  // namespace Utils
