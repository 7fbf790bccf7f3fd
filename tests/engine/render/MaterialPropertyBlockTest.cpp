/*
 * Checks how shader values are layered for drawing: a property block lies over a material, which
 * lies over the defaults its shader declares. The first two tests use the block alone, as a
 * container that can be copied and cleared. The later ones put a MaterialView over a material,
 * with or without a block, and read values, sample textures or run the standard fragment stage
 * through it. Tests that create textures or materials declare their TestWorld first, so it is
 * destroyed last, after the handles declared below it.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/BuiltinShaders.h"
#include "engine/render/Material.h"
#include "engine/render/MaterialPropertyBlock.h"
#include "engine/render/MaterialView.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/testing/TestWorld.h"

namespace eng::test {
namespace {

// Left texel red, right texel blue.
Ref<Texture2D> RedBlue(FilterMode filter, TextureWrapMode wrap) {
    // Two texels put the centres at u 0.25 and 0.75 and their border at 0.5, which the sampling
    // rows below count on.
    Ref<Texture2D> texture = Texture2D::Create(2, 1);
    texture->SetPixel(0, 0, Color::red());
    texture->SetPixel(1, 0, Color::blue());
    texture->SetFilterMode(filter);
    texture->SetWrapMode(wrap);
    return texture;
}

TEST(MaterialPropertyBlock, StoresEachKindUntilCleared) {
    TestWorld world;
    Ref<Texture2D> texture = Texture2D::Create(1, 1);
    MaterialPropertyBlock block;
    EXPECT_TRUE(block.isEmpty());
    // Reading a name that was never set gives zero or null instead of failing, so only the Has
    // calls can tell a missing value from a stored zero.
    EXPECT_EQ(block.GetFloat("_A"), 0.0f);
    EXPECT_EQ(block.GetVector("_A"), Vector4::zero());
    EXPECT_EQ(block.GetTexture("_A"), nullptr);

    block.SetFloat("_F", 1.5f);
    block.SetInt("_I", 4);
    block.SetColor("_C", Color(0.1f, 0.2f, 0.3f, 0.4f));
    block.SetVector("_V", Vector4(5.0f, 6.0f, 7.0f, 8.0f));
    block.SetTexture("_T", texture);
    EXPECT_FALSE(block.isEmpty());

    EXPECT_EQ(block.GetFloat(Shader::PropertyToID("_F")), 1.5f);
    // The conversion to int happens on reading and drops the fraction, so 1.5 reads as 1 while the
    // stored float stays 1.5.
    EXPECT_EQ(block.GetInt("_F"), 1);
    EXPECT_EQ(block.GetFloat("_I"), 4.0f) << "ints are kept as floats";
    EXPECT_TRUE(block.HasInt("_I"));
    EXPECT_TRUE(block.HasFloat("_I"));
    EXPECT_EQ(block.GetVector("_C"), Vector4(0.1f, 0.2f, 0.3f, 0.4f)) << "a colour reads as a vector";
    EXPECT_EQ(block.GetColor("_V"), Color(5.0f, 6.0f, 7.0f, 8.0f));
    EXPECT_TRUE(block.HasColor(Shader::PropertyToID("_V")));
    EXPECT_EQ(block.GetTexture("_T"), texture);
    EXPECT_TRUE(block.HasTexture(Shader::PropertyToID("_T")));
    // The typed Has calls look only at their own kind: _F exists as a float but not as a texture,
    // and _T the other way round. HasProperty finds _T without being told its kind.
    EXPECT_FALSE(block.HasTexture("_F"));
    EXPECT_FALSE(block.HasFloat("_T"));
    EXPECT_TRUE(block.HasProperty(Shader::PropertyToID("_T")));

    block.SetFloat("_F", 2.5f);  // overwrites
    EXPECT_EQ(block.GetFloat("_F"), 2.5f);

    block.Clear();
    EXPECT_TRUE(block.isEmpty());
    EXPECT_FALSE(block.HasFloat("_F"));
    EXPECT_EQ(block.GetTexture("_T"), nullptr);
}

TEST(MaterialPropertyBlock, CopiesAreIndependent) {
    MaterialPropertyBlock original;
    original.SetFloat("_F", 1.0f);
    MaterialPropertyBlock copy = original;
    copy.SetFloat("_F", 2.0f);
    copy.SetFloat("_G", 3.0f);
    EXPECT_EQ(original.GetFloat("_F"), 1.0f);
    EXPECT_FALSE(original.HasFloat("_G"));
    // Clearing the original last shows that the copy does not lean on its storage: the copy still
    // reads 2.
    original.Clear();
    EXPECT_EQ(copy.GetFloat("_F"), 2.0f);
}

TEST(MaterialView, BlockOverridesMaterialWhichOverridesShader) {
    TestWorld world;
    Ref<Material> material = Material::Create(Shader::Find("Engine/Sprite"));
    Ref<Texture2D> own = Texture2D::Create(2, 2);
    Ref<Texture2D> blocked = Texture2D::Create(8, 2);
    material->SetColor(Color::red());
    material->SetMainTexture(own);
    material->SetFloat("_Amount", 0.5f);
    material->SetFloatArray("_Weights", std::vector<float>{1.0f, 2.0f});
    material->EnableKeyword("PIXELSNAP_ON");
    // Taken after the last write, so the comparison at the end of the test would catch a write
    // made by a view.
    const std::uint64_t version = material->version();

    MaterialPropertyBlock block;
    block.SetColor("_Color", Color::green());
    block.SetTexture("_MainTex", blocked);
    block.SetFloat("PixelSnap", 1.0f);

    // Both views share one material, so a difference between their answers can come only from the
    // block.
    const MaterialView plain(*material);
    const MaterialView overridden(*material, &block);
    const int color = ShaderIDs::color(), mainTex = ShaderIDs::mainTex();
    const int snap = ShaderIDs::pixelSnap(), amount = Shader::PropertyToID("_Amount");

    EXPECT_EQ(plain.GetColor(color), Color::red());
    EXPECT_EQ(overridden.GetColor(color), Color::green());
    EXPECT_EQ(plain.GetTexture(mainTex), own);
    EXPECT_EQ(overridden.GetTexture(mainTex), blocked);
    // The material has the keyword PIXELSNAP_ON enabled but never set the PixelSnap value. The two
    // are separate, so the plain view still reads 0.
    EXPECT_EQ(plain.GetFloat(snap), 0.0f) << "the shader's default";
    EXPECT_EQ(overridden.GetFloat(snap), 1.0f);
    EXPECT_EQ(overridden.GetFloat(amount), 0.5f) << "not in the block: the material's";
    EXPECT_EQ(overridden.GetInt(amount), 0);
    // The block holds no array and no keyword here, so having a block must not hide those of the
    // material.
    EXPECT_EQ(overridden.GetFloatArray(Shader::PropertyToID("_Weights")).size(), 2u);
    EXPECT_TRUE(overridden.GetFloatArray(Shader::PropertyToID("_None")).empty());
    EXPECT_TRUE(overridden.IsKeywordEnabled("PIXELSNAP_ON"));
    EXPECT_EQ(&overridden.material(), material.Get());

    // The texel size is the drawn texture's: the block's when it replaces the main texture.
    EXPECT_EQ(plain.GetVector(ShaderIDs::mainTexTexelSize()), Vector4(0.5f, 0.5f, 2.0f, 2.0f));
    // The layout is (1/width, 1/height, width, height). The block's 8 x 2 texture gives 1/8 =
    // 0.125 and 1/2 = 0.5, then 8 and 2.
    EXPECT_EQ(overridden.GetVector(ShaderIDs::mainTexTexelSize()), Vector4(0.125f, 0.5f, 8.0f, 2.0f));

    // Reading through the block changed nothing on the material.
    EXPECT_EQ(material->color(), Color::red());
    EXPECT_EQ(material->mainTexture(), own);
    EXPECT_EQ(material->GetFloat("PixelSnap"), 0.0f);
    EXPECT_EQ(material->version(), version);
}

TEST(MaterialView, SampleUsesTheTexturesFilterAndWrap) {
    TestWorld world;
    Ref<Material> material = Material::Create(Shader::Find("Engine/Sprite"));
    // The view is made before the material has a texture of its own. The loop below assigns a new
    // one for each row, so the view has to read the material at the time of the call and not keep
    // values from its construction.
    const MaterialView view(*material);
    const int mainTex = ShaderIDs::mainTex();
    struct Row {
        FilterMode filter;
        TextureWrapMode wrap;
        float u;
        Color expected;
    };
    // Bilinear at u 0.5 is midway between the centres 0.25 and 0.75, so red and blue weigh one
    // half each: (0.5, 0, 0.5, 1). Point sampling with Repeat takes 1.25 back to 0.25, the red
    // texel.
    const Row rows[] = {
        {FilterMode::Point, TextureWrapMode::Repeat, 0.25f, Color::red()},
        {FilterMode::Point, TextureWrapMode::Repeat, 0.75f, Color::blue()},
        {FilterMode::Point, TextureWrapMode::Repeat, 1.25f, Color::red()},  // wraps round
        {FilterMode::Point, TextureWrapMode::Clamp, 1.25f, Color::blue()},  // stays on the edge
        {FilterMode::Bilinear, TextureWrapMode::Clamp, 0.5f, Color(0.5f, 0.0f, 0.5f, 1.0f)},
        {FilterMode::Bilinear, TextureWrapMode::Clamp, 0.25f, Color::red()},  // a texel centre
    };
    for (const Row& row : rows) {
        material->SetMainTexture(RedBlue(row.filter, row.wrap));
        // The texture is one texel high and v 0.5 is the centre of that row, so the result depends
        // on u alone.
        EXPECT_EQ(view.Sample(mainTex, Vector2(row.u, 0.5f)), row.expected)
            << "filter " << static_cast<int>(row.filter) << " wrap " << static_cast<int>(row.wrap) << " u "
            << row.u;
    }
    // A missing texture samples as white, which leaves a product of texture and colours unchanged.
    EXPECT_EQ(view.Sample(Shader::PropertyToID("_NoTexture"), Vector2(0.5f, 0.5f)), Color::white());
}

TEST(MaterialView, StandardStageMultipliesTextureVertexColourAndTint) {
    TestWorld world;
    Ref<Texture2D> texture = Texture2D::Create(1, 1);
    texture->SetPixel32(0, 0, Color32(255, 102, 255, 255));  // (1, 0.4, 1, 1)
    Ref<Material> material = Material::Create(Shader::Find("Engine/Sprite"));
    material->SetMainTexture(texture);
    material->SetColor(Color(1.0f, 1.0f, 0.5f, 0.5f));

    raster::Fragment fragment;
    fragment.u = 0.5f;
    fragment.v = 0.5f;
    fragment.color = Color(0.5f, 1.0f, 1.0f, 1.0f);
    // Channel by channel, texture times vertex colour times tint: red 1 * 0.5 * 1 = 0.5, green 0.4
    // * 1 * 1 = 0.4, blue 1 * 1 * 0.5 = 0.5, alpha 1 * 1 * 0.5 = 0.5.
    EXPECT_EQ(StandardFragment(fragment, MaterialView(*material)), Color(0.5f, 0.4f, 0.5f, 0.5f));

    MaterialPropertyBlock block;
    block.SetColor("_Color", Color(0.0f, 1.0f, 1.0f, 1.0f));
    // The block's tint replaces the material's and is not multiplied with it: alpha is 1, not 0.5,
    // and blue is 1 * 1 * 1 = 1.
    EXPECT_EQ(StandardFragment(fragment, MaterialView(*material, &block)), Color(0.0f, 0.4f, 1.0f, 1.0f));
}

}  // namespace
}  // namespace eng::test
