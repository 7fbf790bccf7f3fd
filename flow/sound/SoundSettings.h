#pragma once

#include "engine/persist/nrbf/ClassInfo.h"

namespace flow {

/// The sound manager's saved switches. Stored whole as class "SoundSettings"; the member names are
/// part of the stored format.
struct SoundSettings {
    bool MusicOn = true;
    bool SfxOn = true;
};

ENG_NRBF_RECORD(SoundSettings, "SoundSettings", NRBF_MEMBER("MusicOn", &SoundSettings::MusicOn),
                NRBF_MEMBER("SfxOn", &SoundSettings::SfxOn));

}  // namespace flow
