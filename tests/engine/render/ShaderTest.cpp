/*
 * Checks how shaders are registered, looked up by name and described. The tests go through the
 * static Shader::Register and Shader::Find, which share one registry, and then read passes,
 * properties and keywords from the shader they get back. That registry lives as long as a
 * TestWorld, so each test makes its own world first, and two tests make a second one to see what
 * carries over: property ids do, registered shaders do not.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Errors.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/testing/TestWorld.h"

namespace eng::test {
namespace {

// Builds a small description with one default pass, in which each property is a Float with a zero
// default and no default texture. Both arguments are taken by value so that their strings can be
// moved out.
ShaderDesc Desc(std::string name, std::vector<std::string> properties) {
    ShaderDesc desc;
    desc.name = std::move(name);
    for (std::string& property : properties) {
        desc.properties.push_back({std::move(property), ShaderPropertyType::Float, Vector4::zero(), ""});
    }
    desc.passes.push_back(ShaderPass{});
    return desc;
}

TEST(Shader, BuiltinsAreFoundWithTheirPasses) {
    TestWorld world;
    struct Row {
        std::string_view name;
        raster::BlendMode blend;
        bool depth;
    };
    const Row rows[] = {
        {"Engine/Sprite", raster::BlendMode::Alpha, false},
        {"Engine/Unlit", raster::BlendMode::Opaque, true},
        {"Engine/UI", raster::BlendMode::Alpha, false},
        {"Engine/Line", raster::BlendMode::Alpha, false},
    };
    for (const Row& row : rows) {
        Ref<Shader> shader = Shader::Find(row.name);
        ASSERT_NE(shader, nullptr) << row.name;
        EXPECT_EQ(shader->name(), row.name);
        EXPECT_TRUE(shader->isSupported());
        ASSERT_EQ(shader->passCount(), 1) << row.name;
        const ShaderPass& pass = shader->pass(0);
        EXPECT_EQ(pass.blend, row.blend) << row.name;
        // One flag covers both depth test and depth write, since each built-in has the two on
        // together or off together.
        EXPECT_EQ(pass.zTest, row.depth) << row.name;
        EXPECT_EQ(pass.zWrite, row.depth) << row.name;
        EXPECT_FALSE(pass.fragment) << row.name << ": built-ins use the standard stage";
        EXPECT_TRUE(shader->HasProperty("_MainTex")) << row.name;
        EXPECT_TRUE(shader->HasProperty("_Color")) << row.name;
        EXPECT_EQ(Shader::Find(row.name), shader) << "one object per name";
    }
    // With a single pass 0 is the only valid index, so these two calls probe the nearest index on
    // either side.
    EXPECT_THROW(Shader::Find("Engine/Sprite")->pass(1), ArgumentOutOfRangeError);
    EXPECT_THROW(Shader::Find("Engine/Sprite")->pass(-1), ArgumentOutOfRangeError);
}

TEST(Shader, FindUnknownGivesNull) {
    TestWorld world;
    // The last two names differ from a real one by case and by a trailing space: lookup is exact
    // and neither folds case nor trims.
    for (std::string_view name : {"", "Engine/Nothing", "engine/sprite", "Engine/Sprite "}) {
        EXPECT_EQ(Shader::Find(name), nullptr) << "'" << name << "'";
    }
}

TEST(Shader, SpriteDeclaresPixelSnapWithItsKeyword) {
    TestWorld world;
    Ref<Shader> sprite = Shader::Find(BuiltinShaderNames::kSprite);
    const ShaderProperty* snap = sprite->FindProperty("PixelSnap");
    ASSERT_NE(snap, nullptr);
    EXPECT_EQ(snap->type, ShaderPropertyType::Float);
    EXPECT_EQ(snap->defaultValue.x, 0.0f);
    EXPECT_EQ(sprite->keywords(), std::vector<std::string>{std::string(kPixelSnapKeyword)});
    const ShaderProperty* tint = sprite->FindProperty(ShaderIDs::color());
    ASSERT_NE(tint, nullptr);
    EXPECT_EQ(tint->type, ShaderPropertyType::Color);
    EXPECT_EQ(tint->defaultValue, Vector4::one());
    // A texture property names its fallback by a string, here the texture used when a material
    // sets none.
    EXPECT_EQ(sprite->FindProperty(ShaderIDs::mainTex())->defaultTexture, "white");
    EXPECT_FALSE(sprite->HasProperty("_Undeclared"));
    EXPECT_FALSE(Shader::Find(BuiltinShaderNames::kUnlit)->HasProperty("PixelSnap"));
}

TEST(Shader, PropertyIdsAreStableAcrossRuns) {
    int first = 0, texel = 0;
    {
        TestWorld world;
        first = Shader::PropertyToID("_StableName");
        texel = Shader::PropertyToID("_StableName_TexelSize");
        EXPECT_EQ(Shader::PropertyToID("_StableName"), first);
        EXPECT_NE(Shader::PropertyToID("_stablename"), first) << "names are case-sensitive";
        EXPECT_NE(texel, first);
        // TexelSizeTextureID leads from the id of a "_TexelSize" name back to the id of the
        // texture it belongs to, and gives -1 for an id that has no such texture.
        EXPECT_EQ(detail::TexelSizeTextureID(texel), first);
        EXPECT_EQ(detail::TexelSizeTextureID(first), -1);
        EXPECT_EQ(detail::TexelSizeTextureID(Shader::PropertyToID("_TexelSize")), -1) << "no texture name";
    }
    TestWorld next;  // static state reset in between
    EXPECT_EQ(Shader::PropertyToID("_StableName"), first);
    EXPECT_EQ(Shader::PropertyToID("_StableName_TexelSize"), texel);
    EXPECT_EQ(Shader::PropertyToID("_MainTex"), ShaderIDs::mainTex());
}

TEST(Shader, RegisterUpdatesTheShaderOfThatNameInPlace) {
    TestWorld world;
    Ref<Shader> first = Shader::Register(Desc("Test/Recording", {"_Tint"}));
    Ref<Material> material = Material::Create(first);
    EXPECT_TRUE(material->HasProperty("_Tint"));

    // The material is not touched after this call. It sees the new property list because the
    // existing shader object is changed rather than replaced, so handles taken earlier stay valid.
    Ref<Shader> second = Shader::Register(Desc("Test/Recording", {"_Other"}));
    EXPECT_EQ(second, first);
    EXPECT_EQ(Shader::Find("Test/Recording"), first);
    EXPECT_FALSE(material->HasProperty("_Tint"));
    EXPECT_TRUE(material->HasProperty("_Other"));

    EXPECT_THROW(Shader::Register(Desc("", {})), ArgumentError);
}

// The built-ins have to leave a name alone when it is already registered. The custom description
// is told apart by isSupported being false, by its own property and by the lack of PixelSnap.
TEST(Shader, RegisteringABuiltinNameFirstIsNotOverwrittenByTheBuiltins) {
    TestWorld world;
    ShaderDesc custom = Desc("Engine/Sprite", {"_Custom"});
    custom.isSupported = false;
    Shader::Register(std::move(custom));  // before anything looked a shader up
    Ref<Shader> found = Shader::Find("Engine/Sprite");
    EXPECT_FALSE(found->isSupported());
    EXPECT_TRUE(found->HasProperty("_Custom"));
    EXPECT_FALSE(found->HasProperty("PixelSnap"));
}

TEST(Shader, RegistryIsRebuiltForEachRun) {
    {
        TestWorld world;
        Shader::Register(Desc("Test/Temporary", {}));
        ASSERT_NE(Shader::Find("Test/Temporary"), nullptr);
    }
    TestWorld world;
    EXPECT_EQ(Shader::Find("Test/Temporary"), nullptr);
    Ref<Shader> sprite = Shader::Find("Engine/Sprite");
    ASSERT_NE(sprite, nullptr);
    EXPECT_TRUE(sprite.IsAlive());
    EXPECT_TRUE(sprite->HasProperty("PixelSnap"));
}

// The registry outlasts the shader object: after the object is destroyed, Find builds a live one
// from the stored description, so the property list survives without a second Register.
TEST(Shader, DestroyedShaderIsMadeAgainFromItsDescription) {
    TestWorld world;
    Ref<Shader> shader = Shader::Register(Desc("Test/Kept", {"_Value"}));
    Object::DestroyImmediate(shader);
    Ref<Shader> again = Shader::Find("Test/Kept");
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->HasProperty("_Value"));
}

}  // namespace
}  // namespace eng::test
