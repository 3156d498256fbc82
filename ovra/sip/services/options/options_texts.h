#pragma once

// The fixed feature-tag texts of the OPTIONS service.
namespace Ovra {
namespace Sip {
namespace Service {
namespace OptionsTexts {

constexpr const char* kVoiceCallTag = "+g.3gpp.cs-voice";
constexpr const char* kImageShareUrn = "urn%3Aurn-7%3A3gpp-application.ims.iari.gsma-is";
constexpr const char* kChatTag = "+g.oma.sip-im";
// The image-share parameter of legacy-tag mode, with kImageShareUrn as value.
constexpr const char* kAppRefKey = "+g.3gpp.app_ref";

}  // namespace OptionsTexts
}  // namespace Service
}  // namespace Sip
}  // namespace Ovra
