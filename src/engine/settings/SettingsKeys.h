#pragma once
// The keys of Settings.ini: one table (section, key, default, the value it belongs to) that
// LoadSettings and SaveSettings read in its order; a new setting is one row here.
#include <functional>
#include <vector>

namespace blinkora {

class Engine;
class ProfileFile;

// One key of Settings.ini: where it stands, its default as the file holds it, and how it
// goes into and out of the value it belongs to.
struct SettingKey {
    const char* section;
    const char* key;
    std::function<void(Engine&, const ProfileFile&, const SettingKey&)> load;
    std::function<void(const Engine&, ProfileFile&, const SettingKey&)> save;
};

const std::vector<SettingKey>& settingKeys();

}  // namespace blinkora
