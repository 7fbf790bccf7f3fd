/*
 * Assembles the second level's main camera, its sounds and its transition starter. The camera and
 * sound objects are filled while inactive and activated last, so their components wake with
 * complete settings. The caller's lists of groups and songs become child objects and playlist
 * entries, while the layout's constants supply names, fades and ducking. One custom event links
 * the parts: it is defined on the sound creator, and a listener object built here answers it with
 * the chime.
 */
#include "demo/scenes/Level2Setup.h"

#include <string_view>

#include "audio/EventSoundAction.h"
#include "audio/EventSoundSetting.h"
#include "audio/EventSounds.h"
#include "audio/RuntimeSoundGroup.h"
#include "camera/Lensrig2D.h"
#include "camera/extensions/Rooms.h"
#include "camera/extensions/Shake.h"
#include "camera/extensions/ShakePreset.h"
#include "camera/extensions/TransitionsFX.h"
#include "demo/assets/GameAssets.h"
#include "demo/assets/GameSounds.h"
#include "demo/prefabs/CameraParts.h"
#include "demo/prefabs/Managers.h"
#include "demo/prefabs/TransitionStarter.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"

namespace demo {

namespace {

using Layout = Level2SetupLayout;

// Parents the new object before the caller adds components, so those go onto an object that
// already sits under its inactive parent.
eng::Ref<eng::GameObject> Child(const eng::Ref<eng::GameObject>& parent, std::string_view name) {
    eng::Ref<eng::GameObject> child = eng::GameObject::Create(std::string(name));
    child->transform()->SetParent(parent->transform());
    return child;
}

// Sets just the type and the group's name; the other fields keep their defaults.
audio::EventSoundAction PlayAction(const char* group) {
    audio::EventSoundAction action;
    action.actionType = audio::EventActionType::PlaySound;
    action.soundGroup = group;
    return action;
}

}  // namespace

// Returns the camera object already active, so whatever must be in place at wake-up has to be set
// in here. An empty room list is accepted and leaves the rooms extension without rooms.
eng::Ref<eng::GameObject> AddLevel2Camera(const eng::Vector3& spawn, const eng::Bounds& mapBounds,
                                          const std::vector<eng::Rect>& rooms) {
    const assets::GameAssets& assets = assets::RegisterAssets();
    const eng::Ref<eng::GameObject> object = eng::GameObject::Create("Main Camera");
    object->SetActive(false);
    object->SetTag("MainCamera");
    object->transform()->SetPosition(eng::Vector3(spawn.x, spawn.y, Layout::kCameraDepth));
    const eng::Ref<eng::Camera> camera = object->AddComponent<eng::Camera>();
    camera->SetOrthographic(true);
    camera->SetOrthographicSize(Layout::kOrthographicSize);
    camera->SetClearFlags(eng::CameraClearFlags::SolidColor);
    camera->SetBackgroundColor(assets.sky);
    object->AddComponent<eng::AudioListener>();
    // Close behind the hero, even through a dash.
    object->AddComponent<camera::Lensrig2D>()->HorizontalSmoothness = Layout::kHorizontalSmoothness;

    // The view never leaves the map, even for a moment.
    AddMapLimits(*object, mapBounds);

    const eng::Ref<camera::Shake> shake = object->AddComponent<camera::Shake>();
    shake->shakePresets = {MakeShake(Layout::kHitShake, Layout::kHitStrength, Layout::kHitDuration),
                           MakeShake(Layout::kRecoilShake, Layout::kRecoilStrength, Layout::kRecoilDuration)};

    const eng::Ref<camera::TransitionsFX> transitions = object->AddComponent<camera::TransitionsFX>();
    // The cast takes the layout's value unchecked, so it has to match an enumerator of
    // TransitionKind; the same goes for the exit kind.
    transitions->transitionKindEnter = static_cast<camera::TransitionKind>(Layout::kEnterKind);
    transitions->durationEnter = Layout::kEnterSeconds;
    transitions->transitionKindExit = static_cast<camera::TransitionKind>(Layout::kExitKind);
    transitions->durationExit = Layout::kExitSeconds;

    const eng::Ref<camera::Rooms> roomsExtension = object->AddComponent<camera::Rooms>();
    roomsExtension->restoreOnRoomExit = true;
    // Leaving a room takes as long as entering one, since AddRoom below is given the same
    // duration.
    roomsExtension->restoreDuration = Layout::kRoomSeconds;
    int index = 0;
    for (const eng::Rect& room : rooms) {
        // AddRoom is given a centre and a size, whereas the rectangles are laid out from their
        // left edge and bottom. The cave's first room, at 170, 4 and 20 x 11.25 in size, is
        // therefore passed as centre 180, 9.625 and named Room0; the second has its centre at 200,
        // 9.625 and is Room1. Names follow the list's order, so reordering the list renames the
        // rooms.
        roomsExtension->AddRoom(room.center().x, room.center().y, room.width, room.height,
                                Layout::kRoomSeconds, camera::EaseType::EaseInOut, false, false, 0.0f,
                                "Room" + std::to_string(index++));
    }
    object->SetActive(true);
    return object;
}

// Turns each group into two nested objects, a definition and its single voice, then gives the
// creator the ducking, the event and the playlist before activating it. The creator is returned
// active, so groups or songs appended to its lists later miss that activation.
eng::Ref<audio::RuntimeSoundGroupCreator> AddLevel2Sounds(const std::vector<Level2SoundGroup>& groups,
                                                          const std::vector<Level2Song>& songs) {
    EnsureSoundGroupTemplate();

    // Built inactive, so the creator reads its children as it is enabled.
    const eng::Ref<eng::GameObject> object = eng::GameObject::Create(Layout::kSoundCreatorName);
    object->SetActive(false);
    const eng::Ref<audio::RuntimeSoundGroupCreator> creator =
        object->AddComponent<audio::RuntimeSoundGroupCreator>();
    for (const Level2SoundGroup& group : groups) {
        // The group's name is carried by the object names alone, as nothing sets it on the
        // definition. Actions refer to groups by such names, so a rename has to reach them too.
        const eng::Ref<eng::GameObject> groupObject = Child(object, group.name);
        const eng::Ref<audio::RuntimeSoundGroup> definition =
            groupObject->AddComponent<audio::RuntimeSoundGroup>();
        definition->loadResourceClipsAsync = false;
        // A side-scroller: heard flat, wherever it plays.
        definition->spatialMode = 0;
        const eng::Ref<eng::GameObject> voiceObject = Child(groupObject, group.name);
        const eng::Ref<eng::AudioSource> source = voiceObject->AddComponent<eng::AudioSource>();
        // Otherwise the source would start sounding as soon as the creator's object is activated,
        // without anyone asking for it.
        source->SetPlayOnAwake(false);
        source->SetLoop(group.loop);
        source->SetVolume(group.volume);
        source->SetMaxDistance(group.maxDistance);
        const eng::Ref<audio::RuntimeGroupVariation> voice =
            voiceObject->AddComponent<audio::RuntimeGroupVariation>();
        // The clip reaches the voice in one of two ways. A kept clip is loaded right here and sits
        // on the source, as with the level's step sound; for the others just the resource path is
        // stored, and the source has no clip yet.
        if (group.keepClip) {
            source->SetClip(eng::Resources::Load<eng::AudioClip>(group.resourcePath));
        } else {
            voice->audioOrigin = audio::AudioOrigin::ResourceFile;
            voice->resourceFileName = group.resourcePath;
        }
    }

    audio::GroupDuckSetting duck;
    duck.groupName = Layout::kDuckGroup;
    duck.duckCutDecibels = Layout::kDuckDecibels;
    creator->duckSettingsToCreate = {duck};
    // The same constant names the event in the checkpoints' fire action and in the chime setting
    // below; the three are tied together by this text alone.
    creator->customEventsToCreate = {audio::CustomEventDefinition(Layout::kCheckpointEvent)};

    audio::Playlist playlist;
    playlist.playlistName = Layout::kPlaylistName;
    playlist.crossfadeMode = 1;
    playlist.crossfadeSeconds = Layout::kCrossfadeSeconds;
    // The caller names its eight songs after the combo values 1, 2, 4 and so on up to 128, so step
    // 3 gives the song for 8. Alias and song name are both set to that text. Four loops serve the
    // eight songs, so different songs may share a resource path.
    for (const Level2Song& song : songs) {
        audio::SongSetting& setting = playlist.songs.emplace_back();
        setting.alias = song.name;
        setting.songName = song.name;
        setting.songLocation = audio::SongLocation::ResourceFile;
        setting.resourceFileName = song.resourcePath;
        // Each song repeats until something else changes it, since the combo decides which one
        // plays rather than a song's end.
        setting.isLooped = true;
    }
    playlist.loadResourcesAsync = false;
    creator->playlistsToCreate = {playlist};
    object->SetActive(true);

    // The first level's song gives way to the playlist; the checkpoints chime.
    const eng::Ref<eng::GameObject> eventsObject = eng::GameObject::Create("Level2EventSounds");
    // A separate object from the creator, activated after it, so the groups and the event are
    // handed over before this listener wakes.
    eventsObject->SetActive(false);
    const eng::Ref<audio::EventSounds> events = eventsObject->AddComponent<audio::EventSounds>();
    events->soundSpawnMode = audio::SoundSpawnMode::NoPosition;
    events->useStartSound = true;
    audio::EventSoundAction fade;
    fade.actionType = audio::EventActionType::GroupControl;
    fade.groupCommand = audio::GroupCommand::FadeOut;
    fade.soundGroup = std::string(assets::kMusicName);
    fade.fadeTime = Layout::kMusicFadeSeconds;
    events->startSound.actions = {fade};
    audio::EventSoundSetting chime;
    chime.isCustomEventSetting = true;
    chime.customEventActive = true;
    chime.customEventName = Layout::kCheckpointEvent;
    chime.actions = {PlayAction(Layout::kChimeGroup)};
    events->customEventSettings = {chime};
    eventsObject->SetActive(true);
    return creator;
}

// Sets no fields on the component, so it can go straight onto an active object, without the
// inactive build used above.
void AddLevel2TransitionStarter() {
    eng::GameObject::Create("TransitionStarter")->AddComponent<TransitionStarter>();
}

}  // namespace demo
