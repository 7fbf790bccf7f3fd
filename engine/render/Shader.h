#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Declare.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/math/Vector2.h"
#include "engine/math/Vector3.h"
#include "engine/render/ShaderProperty.h"
#include "engine/render/raster/Rasterizer.h"

namespace eng {

class MaterialView;
class Shader;
class Texture2D;

namespace raster {
struct ChannelTable;
}

/// One run of a pass: a blit, or one renderer's draw. Valid within the call that receives it.
struct PassRun {
    const Shader* shader = nullptr;
    int pass = 0;
    /// The values the program reads.
    const MaterialView* view = nullptr;
    /// What _MainTex is bound to for the run (null: none).
    const Texture2D* source = nullptr;
    /// The pixels drawn into and the part of them the run covers.
    const raster::Framebuffer* destination = nullptr;
    RectInt area;
};

/// A pixel program: the straight-alpha colour of one fragment, reading the material through the view.
using FragmentProgram = std::function<Color(const raster::Fragment&, const MaterialView&)>;

/// The same program for a row of pixels at once (see raster::Span): writes out[0 .. span.count - 1].
using SpanProgram = std::function<void(const raster::Span&, const MaterialView&, Color* out)>;

/// The span program's pixels written as bytes into the destination row (see raster::ByteSpanFunction).
using ByteSpanProgram = std::function<void(const raster::Span&, const MaterialView&, std::uint8_t* out)>;

/// For a span of an opaque blit whose _MainTex lies 1:1 under it (raster::OneToOneTexels), the table
/// through which the pass turns those texels' bytes into the span's, or null when it does not work so
/// (it mixes channels or reads more than the pixel's own texel). The table lives in the program's
/// keeping until its next call on the thread.
using ChannelTableProgram =
    std::function<const raster::ChannelTable*(const raster::Span&, const MaterialView&)>;

/// A vertex as a vertex function sees and changes it. For renderers the position is in world space; for
/// blits it is on the full-destination quad, (0, 0, 0) at the bottom-left to (1, 1, 0), which maps onto
/// the destination area.
struct ShaderVertex {
    Vector3 position;
    Vector2 uv;
    Color color = Color::white();
};

/// A vertex program, run on every vertex of a draw before it is projected.
using VertexProgram = std::function<void(ShaderVertex&, const MaterialView&)>;

/// One way of drawing the geometry; a shader draws its passes in order.
struct ShaderPass {
    std::string name;
    raster::BlendMode blend = raster::BlendMode::Alpha;
    bool zTest = false;
    bool zWrite = false;
    /// Empty: the standard stage, _MainTex sampled × vertex colour × _Color (see StandardFragment).
    FragmentProgram fragment;
    /// Optional: the same program a row at a time, which fills rectangles (blits, unturned sprites)
    /// without a call per pixel; it must give exactly the colours `fragment` gives. A pass with only a
    /// span program shades other shapes through it one pixel at a time.
    SpanProgram span;
    /// Optional, with `span`: opaque blits' rows written straight as bytes, skipping the float colours
    /// between the program and the packing.
    ByteSpanProgram bytes;
    /// Optional, with `bytes`: its rows as a table (see ChannelTableProgram), which lets a chain of such
    /// passes be drawn as one (Graphics::BlitChain). `bytes` must give exactly the table's bytes there.
    ChannelTableProgram tables;
    /// Optional: changes each vertex before projection (empty: vertices as given).
    VertexProgram vertex;
    /// Told of every run of the pass before its pixels are drawn (the test recording shader uses it).
    std::function<void(const PassRun&)> onRun;
};

/// Everything a shader is made of; Shader::Register turns it into the named shader.
struct ShaderDesc {
    std::string name;
    std::vector<ShaderProperty> properties;
    std::vector<ShaderPass> passes;
    std::vector<std::string> keywords;
    bool isSupported = true;
};

/// A named shader from the process-wide registry: its declared properties with their defaults, its
/// passes and the keywords it knows. Shaders are C++ descriptions registered by name; the built-ins
/// ("Engine/Sprite", "Engine/Unlit", "Engine/UI", "Engine/Line") appear on first use.
class Shader : public Object {
    ENG_OBJECT(Shader, Object)
public:
    Shader() = default;
    ~Shader() override;

    /// Registers the shader under desc.name. A shader of that name is updated in place, so materials
    /// that use it see the new description. An empty name raises ArgumentError.
    static Ref<Shader> Register(ShaderDesc desc);
    /// The registered shader of that name, or null when there is none.
    static Ref<Shader> Find(std::string_view name);
    /// A number for the property name, the same for the whole process whatever the shader.
    static int PropertyToID(std::string_view name);

    bool isSupported() const { return _desc.isSupported; }
    const std::vector<ShaderProperty>& properties() const { return _desc.properties; }
    /// The declared property with that id, or null.
    const ShaderProperty* FindProperty(int id) const;
    const ShaderProperty* FindProperty(std::string_view name) const {
        return FindProperty(PropertyToID(name));
    }
    bool HasProperty(int id) const { return FindProperty(id) != nullptr; }
    bool HasProperty(std::string_view name) const { return HasProperty(PropertyToID(name)); }
    const std::vector<std::string>& keywords() const { return _desc.keywords; }

    int passCount() const { return static_cast<int>(_desc.passes.size()); }
    /// Raises ArgumentOutOfRangeError outside 0 .. passCount() - 1.
    const ShaderPass& pass(int index) const;
    const ShaderDesc& desc() const { return _desc; }

private:
    void Assign(ShaderDesc desc);

    ShaderDesc _desc;
    std::vector<int> _propertyIds;  // parallel to _desc.properties
};

namespace detail {

/// For a "<texture>_TexelSize" property id, the id of <texture>; -1 for any other id.
int TexelSizeTextureID(int id);

/// True when the shader may draw; for an unsupported one logs one warning per shader and run.
bool CheckSupported(const Shader& shader);

/// Points the draw state's per-pixel and span functions at the pass's programs with that view, or at
/// the standard stage (StandardFragment) when the pass has no program. Both must outlive the state.
void BindPrograms(const ShaderPass& pass, const MaterialView& view, raster::DrawState& state);

}  // namespace detail

}  // namespace eng
