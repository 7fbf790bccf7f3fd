#pragma once

#include <bit>
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/Declare.h"
#include "engine/core/Engine.h"
#include "engine/core/Ref.h"
#include "engine/core/Screen.h"
#include "engine/core/TagChanges.h"
#include "engine/core/Transform.h"
#include "engine/core/runtime/Delegate.h"
#include "engine/math/Color.h"
#include "engine/math/Matrix4x4.h"
#include "engine/math/Ray.h"
#include "engine/math/Rect.h"
#include "engine/math/Vector3.h"

namespace eng {

class Camera;
class RenderTexture;

namespace detail {
// The last answer of Camera::main() and the engine it holds for; cleared when that engine's camera list
// changes or the engine goes. Kept here so that the answer from memory is a few inline instructions.
struct MainCameraAnswer {
    const Engine* engine = nullptr;
    std::uint64_t tags = 0;
    Ref<Camera> camera;
};
extern MainCameraAnswer g_mainCamera;
}  // namespace detail

/// What a camera does to its pixel rect before drawing. The sky mode clears like SolidColor.
enum class CameraClearFlags { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

/// A view of the world drawn into a rectangle of the screen.
///
/// The camera sits at its transform's position and looks along its +z with +y up; transform scale is
/// ignored. Camera space is right-handed and looks along -z (worldToCameraMatrix = Scale(1, 1, -1) ×
/// the inverse of the rigid pose), and projections use the clip convention of Matrix4x4::Ortho and
/// Matrix4x4::Perspective (-w..w after the divide).
///
/// Coordinates: screen points are pixels with the origin at the bottom-left of the screen; viewport
/// points are 0..1 over the camera's rect. The z of a screen or viewport point is the distance along
/// the camera's forward axis, both ways. Every conversion goes through projectionMatrix(), so an
/// override set with SetProjectionMatrix moves them with the drawing until ResetProjectionMatrix.
class Camera : public Behaviour {
    ENG_OBJECT(Camera, Behaviour)
public:
    Camera() = default;

    // Projection.
    bool orthographic() const { return _orthographic; }
    void SetOrthographic(bool value) {
        _orthographic = value;
        ++_settingsVersion;
    }
    /// Half the view height in world units (orthographic).
    float orthographicSize() const { return _orthographicSize; }
    void SetOrthographicSize(float size) {
        _orthographicSize = size;
        ++_settingsVersion;
    }
    /// Vertical, in degrees (perspective).
    float fieldOfView() const { return _fieldOfView; }
    void SetFieldOfView(float degrees) {
        _fieldOfView = degrees;
        ++_settingsVersion;
    }
    /// Width over height: the pixel rect's unless set explicitly (1 for a pixel rect of no height).
    float aspect() const;
    void SetAspect(float aspect) {
        _aspect = aspect;
        ++_settingsVersion;
    }
    /// Back to following the pixel rect.
    void ResetAspect() {
        _aspect.reset();
        ++_settingsVersion;
    }
    float nearClipPlane() const { return _nearClipPlane; }
    void SetNearClipPlane(float distance) {
        _nearClipPlane = distance;
        ++_settingsVersion;
    }
    float farClipPlane() const { return _farClipPlane; }
    void SetFarClipPlane(float distance) {
        _farClipPlane = distance;
        ++_settingsVersion;
    }

    // Viewport.
    /// Normalised over the screen, (0, 0, 1, 1) by default. Setting it clips it to the unit square.
    Rect rect() const { return _rect; }
    void SetRect(const Rect& rect);
    /// rect × the size of the target: targetTexture's when set, else the screen's.
    Rect pixelRect() const;
    /// Sets rect to the pixel rectangle over the current screen size.
    void SetPixelRect(const Rect& pixels);
    /// Size of pixelRect rounded to whole pixels.
    int pixelWidth() const;
    int pixelHeight() const;

    // Drawing.
    /// Cameras draw in ascending depth (ties by creation order); any float is valid.
    float depth() const { return _depth; }
    void SetDepth(float depth) { _depth = depth; }
    CameraClearFlags clearFlags() const { return _clearFlags; }
    void SetClearFlags(CameraClearFlags flags) { _clearFlags = flags; }
    Color backgroundColor() const { return _backgroundColor; }
    void SetBackgroundColor(const Color& color) { _backgroundColor = color; }
    /// Bit n draws layer n; -1 (the default) draws every layer, 0 nothing.
    int cullingMask() const { return _cullingMask; }
    void SetCullingMask(int mask) { _cullingMask = mask; }
    /// Where the camera draws: this target instead of the back buffer (none: the back buffer). The
    /// pixel rect and the aspect follow the target's size.
    Ref<RenderTexture> targetTexture() const { return _targetTexture; }
    void SetTargetTexture(Ref<RenderTexture> target) {
        _targetTexture = target;
        ++_settingsVersion;
    }
    /// Runs this camera's whole sequence now (callbacks, cull, draw, post-render, image effects), with
    /// current() set to it, whether or not the camera is enabled. Draws nothing in the cull-only mode.
    void Render();

    // Matrices.
    /// The override when one is set, else built from the projection settings and aspect().
    Matrix4x4 projectionMatrix() const;
    /// Replaces the computed projection for drawing, culling and every conversion.
    void SetProjectionMatrix(const Matrix4x4& projection) {
        _projectionOverride = projection;
        ++_settingsVersion;
    }
    void ResetProjectionMatrix() {
        _projectionOverride.reset();
        ++_settingsVersion;
    }
    bool hasProjectionOverride() const { return _projectionOverride.has_value(); }
    Matrix4x4 worldToCameraMatrix() const;
    Matrix4x4 cameraToWorldMatrix() const;
    /// Projection × world-to-camera, the matrix the pipeline uses to go from world to clip space.
    Matrix4x4 worldToClipMatrix() const;

    // Conversions; z is the distance along the camera's forward axis.
    Vector3 WorldToScreenPoint(const Vector3& worldPoint) const;
    Vector3 WorldToViewportPoint(const Vector3& worldPoint) const;
    /// z 0 is the camera plane (for perspective, the camera position).
    Vector3 ScreenToWorldPoint(const Vector3& screenPoint) const;
    Vector3 ViewportToWorldPoint(const Vector3& viewportPoint) const;
    Vector3 ScreenToViewportPoint(const Vector3& screenPoint) const;
    Vector3 ViewportToScreenPoint(const Vector3& viewportPoint) const;
    /// From the near plane through the point (z ignored); along forward for orthographic cameras.
    Ray ScreenPointToRay(const Vector3& screenPoint) const {
        const RayMemo& memo = _rayMemo;
        if (memo.valid && memo.onScreen && !_targetTexture.IsAlive() &&
            memo.screens == Screen::sizeChangeCount() && memo.poses == Transform::anyChangeCount() &&
            memo.settings == _settingsVersion &&
            std::bit_cast<std::uint32_t>(memo.screenX) == std::bit_cast<std::uint32_t>(screenPoint.x) &&
            std::bit_cast<std::uint32_t>(memo.screenY) == std::bit_cast<std::uint32_t>(screenPoint.y)) {
            return memo.ray;
        }
        return RememberedRay(screenPoint);
    }
    Ray ViewportPointToRay(const Vector3& viewportPoint) const;

    // Cameras of the current engine.
    /// The first enabled camera tagged "MainCamera" on an active object, in creation order; none when
    /// there is no such camera (the engine never makes one).
    [[gnu::always_inline]] static Ref<Camera> main() {
        const detail::MainCameraAnswer& answer = detail::g_mainCamera;
        if (answer.engine != nullptr && answer.engine == Engine::currentOrNull() &&
            answer.tags == TagChangeCount() && (answer.camera.IsAlive() || !answer.camera.IsSet())) {
            return answer.camera;
        }
        return FindMain();
    }
    /// Enabled cameras on active objects, in creation order.
    static std::vector<Ref<Camera>> allCameras();
    static int allCamerasCount();
    /// Fills the list with allCameras(), reusing its storage.
    static void GetAllCameras(std::vector<Ref<Camera>>& cameras);
    /// The camera being rendered, during its pre-cull, pre-render and post-render callbacks; none
    /// otherwise.
    static Ref<Camera> current();
    /// For the render pipeline only: sets current() around a camera's callbacks.
    static void SetCurrent(Ref<Camera> camera);

    /// Called for every camera the render phase draws, with current() set to it. Reset with the static
    /// state.
    static Delegate<Ref<Camera>>& onPreCull();
    static Delegate<Ref<Camera>>& onPreRender();
    static Delegate<Ref<Camera>>& onPostRender();

    ENG_FIELDS(_orthographic, _orthographicSize, _fieldOfView, _nearClipPlane, _farClipPlane, _rect, _depth,
               _clearFlags, _backgroundColor, _cullingMask)

private:
    // Camera-space point at distance `distance` in front of the camera that projects to the viewport
    // point (x, y).
    Vector3 ViewportToCameraPoint(float x, float y, float distance) const;

    // The last screen-point ray with what it was made from: the change counts of every transform, of
    // this camera's settings and of the screen size (when drawing to the screen), the point and the
    // target's size (when drawing to a target). Scripts ask for the same point many times a frame. The
    // floats are compared bit for bit.
    struct RayMemo {
        bool valid = false;
        bool onScreen = false;
        std::uint64_t poses = 0;
        std::uint64_t settings = 0;
        std::uint64_t screens = 0;
        float screenX = 0.0f, screenY = 0.0f, targetWidth = 0.0f, targetHeight = 0.0f;
        Ray ray;
    };
    // The remembered ray when nothing it is made from changed, else a new one, remembered.
    Ray RememberedRay(const Vector3& screenPoint) const;
    // Finds the main camera and remembers the answer.
    static Ref<Camera> FindMain();

    bool _orthographic = false;
    float _orthographicSize = 5.0f;
    float _fieldOfView = 60.0f;
    float _nearClipPlane = 0.3f;
    float _farClipPlane = 1000.0f;
    Rect _rect{0.0f, 0.0f, 1.0f, 1.0f};
    float _depth = 0.0f;
    CameraClearFlags _clearFlags = CameraClearFlags::Skybox;
    Color _backgroundColor{0.19215687f, 0.3019608f, 0.4745098f, 0.0f};
    int _cullingMask = -1;
    // Run-time state, not copied by Instantiate.
    std::optional<float> _aspect;
    std::optional<Matrix4x4> _projectionOverride;
    Ref<RenderTexture> _targetTexture;
    // Bumped by every setter of what a screen-point ray is made from.
    std::uint64_t _settingsVersion = 0;
    mutable RayMemo _rayMemo;
};

}  // namespace eng
