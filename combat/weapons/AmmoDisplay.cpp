/*
 * Turns ammunition counts into a bar level and a text, from the magazine for magazine weapons and
 * from the total for others.
 */
#include "combat/weapons/AmmoDisplay.h"

#include <utility>

namespace combat {

void AmmoDisplay::UpdateTextDisplay(std::string newText) {
    if (eng::Text* text = TextDisplay.Get()) text->SetText(std::move(newText));
}

void AmmoDisplay::UpdateAmmoDisplay(bool magazineBased, int totalAmmo, int maxAmmo, int ammoInMagazine,
                                    int magazineSize, bool displayTotal) {
    if (magazineBased) {
        UpdateBar(static_cast<float>(ammoInMagazine), 0.0f, static_cast<float>(magazineSize));
        std::string text = std::to_string(ammoInMagazine) + kSeparator + std::to_string(magazineSize);
        // The total is taken to include the loaded rounds: 10 loaded in a magazine of 30 with a
        // total of 50 reads "10/30 - 40".
        if (displayTotal) text += kTotalSeparator + std::to_string(totalAmmo - ammoInMagazine);
        UpdateTextDisplay(std::move(text));
        return;
    }
    UpdateBar(static_cast<float>(totalAmmo), 0.0f, static_cast<float>(maxAmmo));
    UpdateTextDisplay(std::to_string(totalAmmo) + kSeparator + std::to_string(maxAmmo));
}

}  // namespace combat
