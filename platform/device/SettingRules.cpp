/*
 * Holds the constraints on known settings keys as one constant table and finds the row for a given
 * key. Settings::parse looks up each flattened key as it walks the file and checks the value
 * against the row found. A key without a row is stored unchecked if it is a plain value.
 */
#include "platform/device/SettingRules.h"

namespace cs {
namespace {

using Kind = SettingRule::Kind;
constexpr Kind kString = Kind::String, kNumber = Kind::Number, kBool = Kind::Bool;
// As a maximum this leaves the top open, yet Settings::parse still refuses an infinite value.
constexpr double kInf = std::numeric_limits<double>::infinity();

// In string rows the 0, 0 only fills min and max to reach the words; the string check ignores
// them.
constexpr SettingRule kRules[] = {
    // 0 or "auto" lets the renderer choose; below 0.25 is refused where the scale is read.
    {"render_scale", kNumber, 0, 1, "auto"},
    {"store.host", kString},
    {"store.package", kString},
    {"store.developer", kString},
    {"links.privacy", kString},
    {"links.gplus", kString},
    {"links.facebook", kString},
    {"device.network", kString, 0, 0, "device on off"},
    {"ads.product_name", kString},
    {"ads.current_version", kString},
    {"ads.admob_app_id", kString},
    {"ads.admob_interstitial", kString},
    {"ads.admob_banner", kString},
    {"ads.admob_banner_type_second", kString},
    {"ads.admob_rewarded_android", kString},
    {"ads.admob_native_ad_android", kString},
    {"ads.admob_interstitial_ios", kString},
    {"ads.admob_banner_ios", kString},
    {"ads.admob_rewarded_ios", kString},
    {"ads.vexo_id_android", kString},
    {"ads.vexo_id_ios", kString},
    {"ads.banner_position", kString},
    {"ads.banner_type", kString},
    {"ads.can_call_ads", kBool},
    {"ads.can_call_vexo_ads", kBool},
    {"ads.can_call_admob_ads", kBool},
    {"ads.testing_mode", kBool},
    {"publishing.account", kString},
    {"accounts.*.privacy", kString},
    {"accounts.*.more_apps", kString},
    {"sdk.ad_fill", kNumber, 0, 1},
    {"sdk.ad_latency", kNumber, 0, kInf},
    {"sdk.rewarded_seconds", kNumber, 0, kInf},
    {"sdk.video_init_delay", kNumber, 0, kInf},
    {"sdk.video_fill", kNumber, 0, 1},
    {"sdk.video_latency", kNumber, 0, kInf},
    {"sdk.video_seconds", kNumber, 0, kInf},
    {"sdk.video_outcome", kString, 0, 0, "watch finished skipped failed"},
    {"sdk.social_init_delay", kNumber, 0, kInf},
};

// Whether `key` matches `pattern`, where a `*` matches one dotted name.
bool matches(std::string_view pattern, std::string_view key) {
    while (!pattern.empty()) {
        if (pattern.front() == '*') {
            // For accounts.main.privacy the star drops main, leaving .privacy on both sides. An
            // empty name fails, and so does a name with no dot after it, so a pattern ending in a
            // star matches nothing.
            const size_t dot = key.find('.');
            if (dot == 0 || dot == std::string_view::npos) return false;
            pattern.remove_prefix(1);
            key.remove_prefix(dot);
            continue;
        }
        if (key.empty() || key.front() != pattern.front()) return false;
        pattern.remove_prefix(1);
        key.remove_prefix(1);
    }
    // Leftover key text is a mismatch: render_scale_x does not pass as render_scale.
    return key.empty();
}

}  // namespace

std::span<const SettingRule> settingRules() {
    return kRules;
}

const SettingRule* findSettingRule(std::string_view key) {
    // The first match wins, so an exact key must stand above a pattern that also covers it.
    for (const SettingRule& rule : kRules)
        if (matches(rule.key, key)) return &rule;
    return nullptr;
}

}  // namespace cs
