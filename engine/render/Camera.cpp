/*
 * Turns a camera's settings and transform into matrices and point conversions, and tracks the
 * enabled cameras of the current engine. World points pass through camera and clip space to the
 * viewport and then to pixels; the way back solves the projection at a given distance. The main
 * camera and the last screen ray are remembered and checked against change counters, so a new
 * setter that affects the ray must bump _settingsVersion or the old ray is returned.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "engine/core/Engine.h"
#include "engine/core/EngineObserver.h"
#include "engine/core/GameObject.h"
#include "engine/core/Screen.h"
#include "engine/core/StaticState.h"
#include "engine/core/TagChanges.h"
#include "engine/core/Transform.h"
#include "engine/math/Mathf.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector4.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/targets/RenderTexture.h"

namespace eng {

namespace detail {
MainCameraAnswer g_mainCamera;
}  // namespace detail

namespace {

// The enabled cameras on active objects of one engine, sorted by instance id (creation order), kept
// up to date by the engine's enable, disable and destruction notices. A module of its own, installed
// when the cameras are first asked for.
class CameraRegistry;

// The engine last asked about and its registry, since nearly every question comes from one engine. A
// registry clears this when it goes, with its engine, so a later engine at the same address is not
// mistaken for it.
struct LastRegistry {
    const Engine* engine = nullptr;
    CameraRegistry* registry = nullptr;
};
LastRegistry g_lastRegistry;

class CameraRegistry final : public EngineModule, public EngineObserver {
public:
    explicit CameraRegistry(Engine& engine) : _engine(&engine) {
        engine.AddObserver(this);
        engine.JoinEnabledComponents(*this, {&Camera::StaticType()});
    }
    // Each global is cleared only if it still refers to this registry or its engine, since another
    // engine may have taken it over.
    ~CameraRegistry() override {
        if (g_lastRegistry.registry == this) g_lastRegistry = {};
        ForgetMain();
    }

    const std::vector<Ref<Camera>>& cameras() const { return _cameras; }

    // Inserts at the sorted place: with ids 3 and 8 listed, id 5 lands before 8. A camera already
    // listed is left alone, so a repeated notice neither duplicates it nor drops the remembered
    // main camera.
    void Add(Camera& camera) {
        const int id = camera.GetInstanceID();
        const auto at = Position(id);
        if (at != _cameras.end() && at->id() == id) return;
        _cameras.insert(at, Ref<Camera>(&camera));
        ForgetMain();
    }

    // The first tagged camera of the list, remembered for Camera::main() until the list or any tag
    // changes (many scripts ask every frame).
    Ref<Camera> Main() {
        Ref<Camera> found;
        for (const Ref<Camera>& camera : _cameras) {
            const Camera* c = camera.Get();
            if (c != nullptr && c->CompareTag("MainCamera")) {
                found = camera;
                break;
            }
        }
        // An empty result is remembered too: Camera::main() accepts an unset reference as an
        // answer, so a scene without a main camera is not searched on every call. A reference that
        // was set but is no longer alive fails that check and leads back here.
        detail::g_mainCamera = {_engine, TagChangeCount(), found};
        return found;
    }

    void OnComponentEnabled(Component& component) override {
        if (auto* camera = dynamic_cast<Camera*>(&component)) Add(*camera);
    }
    void OnComponentDisabled(Component& component) override {
        if (dynamic_cast<Camera*>(&component) != nullptr) Remove(component.GetInstanceID());
    }
    // The notice must come while the object is still a whole Camera, or the cast fails and the
    // entry stays. Remove accepts an id that is no longer listed, so an earlier disable notice
    // does no harm.
    void OnObjectDestroying(Object& object) override {
        if (dynamic_cast<Camera*>(&object) != nullptr) Remove(object.GetInstanceID());
    }

private:
    std::vector<Ref<Camera>>::iterator Position(int id) {
        return std::lower_bound(_cameras.begin(), _cameras.end(), id,
                                [](const Ref<Camera>& c, int value) { return c.id() < value; });
    }
    void Remove(int id) {
        const auto at = Position(id);
        if (at != _cameras.end() && at->id() == id) _cameras.erase(at);
        ForgetMain();
    }
    // An answer remembered for another engine is left in place, because this list has no bearing
    // on it.
    void ForgetMain() {
        if (detail::g_mainCamera.engine == _engine) detail::g_mainCamera = {};
    }

    // Serves only as an identity to compare; nothing is read through it.
    const Engine* _engine;
    std::vector<Ref<Camera>> _cameras;
};

// Out of line so that asking the engine last asked about stays a few instructions.
[[gnu::noinline]] CameraRegistry* RememberRegistry(Engine& engine) {
    g_lastRegistry = {&engine, &engine.Install<CameraRegistry>()};
    return g_lastRegistry.registry;
}

// The registry of the current engine, installed on first use; null without an engine.
CameraRegistry* CurrentRegistry() {
    Engine* engine = Engine::currentOrNull();
    if (engine == nullptr) return nullptr;
    if (engine != g_lastRegistry.engine) return RememberRegistry(*engine);
    return g_lastRegistry.registry;
}

struct CameraStatics {
    Ref<Camera> current;
    Delegate<Ref<Camera>> onPreCull;
    Delegate<Ref<Camera>> onPreRender;
    Delegate<Ref<Camera>> onPostRender;
};

StaticState<CameraStatics> gStatics;

}  // namespace

// An explicit aspect wins. Otherwise a camera on the left half of a 1920 by 1080 screen gets 960 /
// 1080, about 0.89.
float Camera::aspect() const {
    if (_aspect) return *_aspect;
    const Rect pixels = pixelRect();
    return pixels.height > 0.0f ? pixels.width / pixels.height : 1.0f;
}

void Camera::SetRect(const Rect& rect) {
    const float xMin = Mathf::Clamp01(rect.xMin());
    const float yMin = Mathf::Clamp01(rect.yMin());
    const float xMax = Mathf::Clamp01(rect.xMax());
    const float yMax = Mathf::Clamp01(rect.yMax());
    _rect = Rect(xMin, yMin, std::max(0.0f, xMax - xMin), std::max(0.0f, yMax - yMin));
    ++_settingsVersion;
}

namespace {

// The size of what the camera draws into.
Vector2 TargetSize(const RenderTexture* target) {
    // A target reference that resolves to null falls back to the screen's size.
    if (target != nullptr) return {static_cast<float>(target->width()), static_cast<float>(target->height())};
    return {static_cast<float>(Screen::width()), static_cast<float>(Screen::height())};
}

}  // namespace

void Camera::Render() { RenderSystem::RenderCamera(*this); }

Rect Camera::pixelRect() const {
    const Vector2 size = TargetSize(_targetTexture.Get());
    const float width = size.x, height = size.y;
    return {_rect.x * width, _rect.y * height, _rect.width * width, _rect.height * height};
}

// Divides by the target texture's size when one is set, otherwise by the screen's. On 800 by 600,
// the pixels (200, 150, 400, 300) become (0.25, 0.25, 0.5, 0.5). SetRect then clips the result and
// bumps the settings version.
void Camera::SetPixelRect(const Rect& pixels) {
    const Vector2 size = TargetSize(_targetTexture.Get());
    const float width = size.x, height = size.y;
    SetRect({pixels.x / width, pixels.y / height, pixels.width / width, pixels.height / height});
}

int Camera::pixelWidth() const { return Mathf::RoundToInt(pixelRect().width); }
int Camera::pixelHeight() const { return Mathf::RoundToInt(pixelRect().height); }

// An override is returned as it is, so size, field of view, aspect and clip planes have no effect
// while it is set. For an orthographic size of 5 and an aspect of 1.6 the half width is 8, a view
// 16 wide and 10 high.
Matrix4x4 Camera::projectionMatrix() const {
    if (_projectionOverride) return *_projectionOverride;
    const float a = aspect();
    if (_orthographic) {
        const float halfWidth = _orthographicSize * a;
        return Matrix4x4::Ortho(-halfWidth, halfWidth, -_orthographicSize, _orthographicSize, _nearClipPlane,
                                _farClipPlane);
    }
    return Matrix4x4::Perspective(_fieldOfView, a, _nearClipPlane, _farClipPlane);
}

Matrix4x4 Camera::worldToCameraMatrix() const {
    const Transform& t = *transform();
    const Matrix4x4 pose = Matrix4x4::TRS(t.position(), t.rotation(), Vector3::one());
    return Matrix4x4::Scale(Vector3(1.0f, 1.0f, -1.0f)) * pose.inverse();
}

// The z flip is its own inverse, so applying it before the pose exactly undoes
// worldToCameraMatrix, which applies it after the inverse pose. Change both together.
Matrix4x4 Camera::cameraToWorldMatrix() const {
    const Transform& t = *transform();
    return Matrix4x4::TRS(t.position(), t.rotation(), Vector3::one()) *
           Matrix4x4::Scale(Vector3(1.0f, 1.0f, -1.0f));
}

Matrix4x4 Camera::worldToClipMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

// Goes by way of camera space rather than worldToClipMatrix because the returned distance is the
// negated camera-space z. After the divide, -1..1 maps to 0..1, so 0.5 becomes 0.75. A negative z
// in the result means the point is behind the camera; x and y are still filled in.
Vector3 Camera::WorldToViewportPoint(const Vector3& worldPoint) const {
    const Vector3 c = worldToCameraMatrix().MultiplyPoint3x4(worldPoint);
    const Vector4 clip = projectionMatrix() * Vector4(c.x, c.y, c.z, 1.0f);
    return {(clip.x / clip.w + 1.0f) * 0.5f, (clip.y / clip.w + 1.0f) * 0.5f, -c.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& worldPoint) const {
    return ViewportToScreenPoint(WorldToViewportPoint(worldPoint));
}

Vector3 Camera::ViewportToCameraPoint(float x, float y, float distance) const {
    // Solves clip.x / clip.w = nx and clip.y / clip.w = ny for camera-space x and y on the plane
    // z = -distance: two linear equations (row r - n × row 3) · (x, y, z, 1) = 0, whatever the
    // projection matrix is.
    const Matrix4x4 p = projectionMatrix();
    // Camera space looks along -z, so a point in front has negative z. The solve runs in double to
    // limit rounding in the differences and the determinant.
    const double z = -static_cast<double>(distance);
    const double nx = 2.0 * static_cast<double>(x) - 1.0;
    const double ny = 2.0 * static_cast<double>(y) - 1.0;
    const auto coefficient = [&p](int r, int column, double n) {
        return static_cast<double>(p(r, column)) - n * static_cast<double>(p(3, column));
    };
    const double a0 = coefficient(0, 0, nx), b0 = coefficient(0, 1, nx);
    // z is known, so its term and the constant move to the right-hand side, leaving a0 x + b0 y =
    // c0. With a 90 degree field of view, aspect 1, distance 10 and viewport x 0.75, nx is 0.5, a0
    // is 1, b0 is 0 and c0 is 5, which gives x = 5.
    const double c0 = -(coefficient(0, 2, nx) * z + coefficient(0, 3, nx));
    const double a1 = coefficient(1, 0, ny), b1 = coefficient(1, 1, ny);
    const double c1 = -(coefficient(1, 2, ny) * z + coefficient(1, 3, ny));
    // Cramer's rule for the two equations; a zero determinant means x and y are not fixed by the
    // viewport point, and the point on the camera's axis is returned.
    const double det = a0 * b1 - b0 * a1;
    if (det == 0.0) return {0.0f, 0.0f, static_cast<float>(z)};  // a degenerate projection
    return {static_cast<float>((c0 * b1 - b0 * c1) / det), static_cast<float>((a0 * c1 - c0 * a1) / det),
            static_cast<float>(z)};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewportPoint) const {
    const Vector3 c = ViewportToCameraPoint(viewportPoint.x, viewportPoint.y, viewportPoint.z);
    return cameraToWorldMatrix().MultiplyPoint3x4(c);
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screenPoint) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(screenPoint));
}

// Measured from the camera's own pixel rect, not the screen's corner: with a rect starting at x
// 400 and 400 wide, pixel 600 gives 0.5. The z passes through unchanged, as it is a distance in
// both spaces.
Vector3 Camera::ScreenToViewportPoint(const Vector3& screenPoint) const {
    const Rect pixels = pixelRect();
    return {(screenPoint.x - pixels.x) / pixels.width, (screenPoint.y - pixels.y) / pixels.height,
            screenPoint.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& viewportPoint) const {
    const Rect pixels = pixelRect();
    return {pixels.x + viewportPoint.x * pixels.width, pixels.y + viewportPoint.y * pixels.height,
            viewportPoint.z};
}

// Taking the direction from two unprojected points works for perspective, orthographic and
// overridden projections alike, with no case for each. The clip planes set the two distances even
// under an override.
Ray Camera::ViewportPointToRay(const Vector3& viewportPoint) const {
    const Vector3 nearPoint = ViewportToWorldPoint({viewportPoint.x, viewportPoint.y, _nearClipPlane});
    const Vector3 farPoint = ViewportToWorldPoint({viewportPoint.x, viewportPoint.y, _farClipPlane});
    return Ray(nearPoint, farPoint - nearPoint);
}

namespace {
// Unlike ==, this tells 0 from -0, which only costs a new ray, and lets a NaN match itself.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }
}  // namespace

Ray Camera::RememberedRay(const Vector3& screenPoint) const {
    // Any move of any transform (the camera's or an ancestor's among them) makes a new ray. Without a
    // target the screen's size counts through its change count; a target's size is read.
    const RenderTexture* target = _targetTexture.Get();
    const bool onScreen = target == nullptr;
    // Only one of the two size keys is in use at a time; the other holds a fixed value. A screen
    // resize therefore does not discard a ray made for a render target.
    const std::uint64_t screens = onScreen ? Screen::sizeChangeCount() : 0;
    const std::uint64_t poses = Transform::anyChangeCount();
    const Vector2 size = onScreen ? Vector2() : TargetSize(target);
    RayMemo& memo = _rayMemo;
    // ScreenPointToRay has already tried the on-screen case inline, so this check mainly serves
    // cameras with a target. The point's z is not compared because the ray does not depend on it.
    if (memo.valid && memo.onScreen == onScreen && memo.poses == poses && memo.settings == _settingsVersion &&
        memo.screens == screens && SameBits(memo.screenX, screenPoint.x) &&
        SameBits(memo.screenY, screenPoint.y) && SameBits(memo.targetWidth, size.x) &&
        SameBits(memo.targetHeight, size.y)) {
        return memo.ray;
    }
    const Ray ray = ViewportPointToRay(ScreenToViewportPoint(screenPoint));
    // Only the latest point is kept, so alternating between two points makes a new ray each time.
    memo = {.valid = true,
            .onScreen = onScreen,
            .poses = poses,
            .settings = _settingsVersion,
            .screens = screens,
            .screenX = screenPoint.x,
            .screenY = screenPoint.y,
            .targetWidth = size.x,
            .targetHeight = size.y,
            .ray = ray};
    return ray;
}

// The slow path of main(). Without a current engine it returns an empty reference and remembers
// nothing.
Ref<Camera> Camera::FindMain() {
    CameraRegistry* registry = CurrentRegistry();
    return registry != nullptr ? registry->Main() : Ref<Camera>();
}

// The caller gets a copy, so cameras may be enabled or disabled while it is being walked.
std::vector<Ref<Camera>> Camera::allCameras() {
    const CameraRegistry* registry = CurrentRegistry();
    if (registry == nullptr) return {};
    return registry->cameras();
}

void Camera::GetAllCameras(std::vector<Ref<Camera>>& cameras) {
    const CameraRegistry* registry = CurrentRegistry();
    // The list is emptied so that entries from an earlier call do not pass for current cameras.
    if (registry == nullptr) {
        cameras.clear();
        return;
    }
    cameras.assign(registry->cameras().begin(), registry->cameras().end());
}

int Camera::allCamerasCount() {
    const CameraRegistry* registry = CurrentRegistry();
    return registry == nullptr ? 0 : static_cast<int>(registry->cameras().size());
}

Ref<Camera> Camera::current() { return gStatics->current; }
void Camera::SetCurrent(Ref<Camera> camera) { gStatics->current = camera; }

// The delegates are returned by reference, so handlers are added to the shared state itself and
// not to a copy.
Delegate<Ref<Camera>>& Camera::onPreCull() { return gStatics->onPreCull; }
Delegate<Ref<Camera>>& Camera::onPreRender() { return gStatics->onPreRender; }
Delegate<Ref<Camera>>& Camera::onPostRender() { return gStatics->onPostRender; }

}  // namespace eng
