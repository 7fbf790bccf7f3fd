#pragma once

#include <vector>

namespace eng {

/// The handheld's feedback generators behind the game's haptics manager: selection, notification and
/// three impact strengths. InstantiateFeedbackGenerators makes the five (replacing any held) and
/// ReleaseFeedbackGenerators drops them. A feedback call whose generator exists records one entry and
/// reaches HapticsOutput with its row of the table; without its generator it does nothing.
class HapticsNative {
public:
    enum class Generator { Selection, Notification, ImpactLight, ImpactMedium, ImpactHeavy };
    /// The notification types of the notification generator.
    static constexpr int kSuccess = 0;
    static constexpr int kWarning = 1;
    static constexpr int kError = 2;

    struct Entry {
        Generator generator = Generator::Selection;
        int notificationType = -1;  // for the notification generator, else -1
        friend bool operator==(const Entry&, const Entry&) = default;
    };

    static void InstantiateFeedbackGenerators();
    static void ReleaseFeedbackGenerators();
    static void SelectionHaptic();
    static void SuccessHaptic();
    static void WarningHaptic();
    static void ErrorHaptic();
    static void LightImpactHaptic();
    static void MediumImpactHaptic();
    static void HeavyImpactHaptic();

    static bool hasGenerators();
    /// Every feedback given since the last static-state reset, in order.
    static const std::vector<Entry>& entries();
};

}  // namespace eng
