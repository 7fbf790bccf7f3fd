#pragma once

namespace flow {

/// Installs the providers through which character code reaches this layer's managers (see
/// character::CharacterServices). Call once per run, after the static-state reset: the game's
/// registration does, and so do tests that drive characters.
class FlowServices {
public:
    static void Install();
};

}  // namespace flow
