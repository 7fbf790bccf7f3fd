/*
 * Checks what a material stores and what it answers when nothing was stored. Values live in the
 * material under a name or its id; an unset one is answered from the default its shader declares,
 * and failing that with zero or null. The tests follow this through setting, copying, changing the
 * shader and having no shader, and check that writes raise a version number. The rest covers the
 * shared built-in textures and the default sprite material, which have to be made anew for each
 * TestWorld. Such tests end one world before they start the next.
 */
#include <gtest/gtest.h>

#include <functional>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Errors.h"
#include "engine/render/BuiltinShaders.h"
#include "engine/render/Material.h"
#include "engine/render/Shader.h"
#include "engine/render/Texture2D.h"
#include "engine/resources/Resources.h"
#include "engine/testing/TestWorld.h"

namespace eng::test {
namespace {

// A shader with one property of every kind, the texture defaults among them.
Ref<Shader> EveryKindShader() {
    ShaderDesc desc;
    desc.name = "Test/EveryKind";
    // A scalar default is the x of its vector. The 9s behind _Amount are there to show up if
    // another component were read.
    desc.properties = {
        {"_Amount", ShaderPropertyType::Float, Vector4(0.25f, 9.0f, 9.0f, 9.0f), ""},
        {"_Blend", ShaderPropertyType::Range, Vector4(0.5f, 0.0f, 0.0f, 0.0f), ""},
        {"_Steps", ShaderPropertyType::Int, Vector4(3.0f, 0.0f, 0.0f, 0.0f), ""},
        {"_Tint", ShaderPropertyType::Color, Vector4(1.0f, 0.5f, 0.25f, 1.0f), ""},
        {"_Offset", ShaderPropertyType::Vector, Vector4(1.0f, 2.0f, 3.0f, 4.0f), ""},
        {"_White", ShaderPropertyType::Texture, Vector4::zero(), "white"},
        {"_Black", ShaderPropertyType::Texture, Vector4::zero(), "black"},
        {"_Gray", ShaderPropertyType::Texture, Vector4::zero(), "gray"},
        {"_Bump", ShaderPropertyType::Texture, Vector4::zero(), "bump"},
        {"_Unnamed", ShaderPropertyType::Texture, Vector4::zero(), ""},
    };
    desc.passes.push_back(ShaderPass{});
    return Shader::Register(std::move(desc));
}

TEST(Material, HasPropertyFollowsTheShadersDeclarations) {
    TestWorld world;
    Ref<Material> material = Material::Create(Shader::Find("Engine/Sprite"));
    material->SetFloat("_SetButUndeclared", 1.0f);
    struct Row {
        std::string_view name;
        bool declared;
    };
    // Names are case sensitive, so _color is not _Color. The texel size can be read but is not a
    // declared property, and setting a value does not declare its name.
    const Row rows[] = {{"_Color", true},
                        {"_MainTex", true},
                        {"PixelSnap", true},
                        {"_Undeclared", false},
                        {"_color", false},
                        {"_MainTex_TexelSize", false},
                        {"_SetButUndeclared", false}};
    for (const Row& row : rows) {
        EXPECT_EQ(material->HasProperty(row.name), row.declared) << row.name;
        // The name and id overloads have to agree, so each row is asked both ways.
        EXPECT_EQ(material->HasProperty(Shader::PropertyToID(row.name)), row.declared) << row.name;
    }
    // A value set for an undeclared name is still kept.
    EXPECT_EQ(material->GetFloat("_SetButUndeclared"), 1.0f);
}

TEST(Material, UnsetValuesReadTheShadersDefaults) {
    TestWorld world;
    Ref<Material> material = Material::Create(EveryKindShader());
    EXPECT_EQ(material->GetFloat("_Amount"), 0.25f);
    EXPECT_EQ(material->GetFloat("_Blend"), 0.5f);
    EXPECT_EQ(material->GetInt("_Steps"), 3);
    EXPECT_EQ(material->GetColor("_Tint"), Color(1.0f, 0.5f, 0.25f, 1.0f));
    EXPECT_EQ(material->GetVector("_Offset"), Vector4(1.0f, 2.0f, 3.0f, 4.0f));
    // A default belongs to its own kind of value.
    EXPECT_EQ(material->GetFloat("_Tint"), 0.0f);
    // _Amount does have a stored default vector, (0.25, 9, 9, 9), but it is declared as a float.
    // Reading it as a vector must give zero and not leak those numbers.
    EXPECT_EQ(material->GetVector("_Amount"), Vector4::zero());
    EXPECT_EQ(material->GetTexture("_Amount"), nullptr);
    // Undeclared and unset: zero, null.
    EXPECT_EQ(material->GetFloat("_Nothing"), 0.0f);
    // The zero vector read as a colour is clear, with alpha 0, and not opaque black.
    EXPECT_EQ(material->GetColor("_Nothing"), Color::clear());
    EXPECT_EQ(material->GetTexture("_Nothing"), nullptr);
}

TEST(Material, TextureDefaultsAreTheBuiltinTextures) {
    TestWorld world;
    Ref<Material> material = Material::Create(EveryKindShader());
    struct Row {
        std::string_view property;
        Ref<Texture2D> texture;
        Color32 pixel;
    };
    // Each row pairs the expected object with its expected pixel value. The bump default (128,
    // 128, 255) is the flat normal, pointing straight out of the surface.
    const Row rows[] = {
        {"_White", Texture2D::whiteTexture(), Color32(255, 255, 255, 255)},
        {"_Black", Texture2D::blackTexture(), Color32(0, 0, 0, 255)},
        {"_Gray", Texture2D::grayTexture(), Color32(128, 128, 128, 255)},
        {"_Bump", Texture2D::normalTexture(), Color32(128, 128, 255, 255)},
        {"_Unnamed", Texture2D::whiteTexture(), Color32(255, 255, 255, 255)},
    };
    for (const Row& row : rows) {
        Ref<Texture2D> texture = material->GetTexture(row.property);
        ASSERT_NE(texture, nullptr) << row.property;
        // Compares identity, not looks: the default has to be the shared texture itself, so that
        // materials relying on it do not each get a copy.
        EXPECT_EQ(texture, row.texture) << row.property;
        for (const Color32& pixel : texture->GetPixels32()) EXPECT_EQ(pixel, row.pixel) << row.property;
    }
    // A texture set to none stays none rather than falling back to the default.
    material->SetTexture("_White", Ref<Texture2D>());
    // The material therefore has to keep an explicit null apart from a value that was never set.
    EXPECT_EQ(material->GetTexture("_White"), nullptr);
}

TEST(Material, BuiltinTexturesAreSharedAndMadeAgainEachRun) {
    // Declared outside the inner block so that a handle from the first run is still held while the
    // second run starts.
    Ref<Texture2D> before;
    {
        TestWorld world;
        before = Texture2D::whiteTexture();
        EXPECT_EQ(Texture2D::whiteTexture(), before);
        EXPECT_EQ(before->width(), 4);
        EXPECT_EQ(before->height(), 4);
        EXPECT_NE(Texture2D::blackTexture(), before);
    }
    // The first world is destroyed at the brace above, so the two never exist together. The static
    // getter must now make a texture for this run and not return the one remembered from the last.
    TestWorld world;
    Ref<Texture2D> after = Texture2D::whiteTexture();
    ASSERT_NE(after, nullptr);
    // Being non-null would not prove that the texture belongs to the running world, so its
    // liveness and a pixel are checked as well.
    EXPECT_TRUE(after.IsAlive());
    EXPECT_EQ(after->GetPixel32(1, 1), Color32(255, 255, 255, 255));
}

TEST(Material, ValuesRoundTripThroughNamesAndIds) {
    TestWorld world;
    Ref<Material> material = Material::Create(Shader::Find("Engine/Sprite"));
    const int id = Shader::PropertyToID("_Value");

    material->SetInt("_Value", 7);
    EXPECT_EQ(material->GetFloat(id), 7.0f) << "ints are kept as floats";
    struct Row {
        float stored;
        int asInt;
    };
    // The conversion cuts towards zero: -2.7 gives -2, where rounding down would give -3, and
    // 0.999 gives 0, where rounding to nearest would give 1.
    for (const Row row : {Row{2.7f, 2}, Row{-2.7f, -2}, Row{0.999f, 0}}) {
        material->SetFloat(id, row.stored);
        EXPECT_EQ(material->GetFloat("_Value"), row.stored);
        EXPECT_EQ(material->GetInt("_Value"), row.asInt) << row.stored;
    }

    material->SetColor("_Value", Color(0.1f, 0.2f, 0.3f, 0.4f));
    EXPECT_EQ(material->GetVector(id), Vector4(0.1f, 0.2f, 0.3f, 0.4f))
        << "colours and vectors are one table";
    // The last row of the loop left 0.999 under this id. Storing a colour under the same id did
    // not overwrite it.
    EXPECT_EQ(material->GetFloat(id), 0.999f) << "floats are a separate table";

    const std::vector<float> weights = {0.5f, 0.25f, 0.125f};
    material->SetFloatArray("_Weights", weights);
    EXPECT_EQ(material->GetFloatArray(Shader::PropertyToID("_Weights")), weights);
    EXPECT_TRUE(material->GetFloatArray("_NoWeights").empty());
    // Set again (longer, shorter, from its own stored values): the array is replaced each time.
    const int weightsId = Shader::PropertyToID("_Weights");
    material->SetFloatArray(weightsId, std::vector<float>{1.0f, 2.0f, 3.0f, 4.0f});
    material->SetFloatArray(weightsId, std::vector<float>{5.0f});
    EXPECT_EQ(material->GetFloatArray(weightsId), std::vector<float>{5.0f});
    // Puts three values back, 0.5, 0.25 and 0.125, so that the next step has a stored array to
    // take a part of.
    material->SetFloatArray(weightsId, weights);
    // This span points into the material's own storage, not at a copy. Passing its tail back makes
    // source and target overlap, so the setter must not clear or reallocate the array before it
    // has read the input. Do not use the span after that call, as the storage under it may have
    // changed.
    const std::span<const float> own(*material->FindFloatArray(weightsId));
    material->SetFloatArray(weightsId, own.subspan(1));
    EXPECT_EQ(material->GetFloatArray(weightsId), (std::vector<float>{0.25f, 0.125f}));

    Ref<Texture2D> texture = Texture2D::Create(2, 2);
    // SetMainTexture and SetColor are short forms for the properties _MainTex and _Color, so the
    // values must come back through the named getters too.
    material->SetMainTexture(texture);
    EXPECT_EQ(material->GetTexture("_MainTex"), texture);
    material->SetColor(Color::red());
    EXPECT_EQ(material->GetColor("_Color"), Color::red());
    EXPECT_EQ(material->color(), Color::red());
}

TEST(Material, TexelSizeFollowsTheMainTexture) {
    TestWorld world;
    Ref<Material> material = Material::Create(Shader::Find("Engine/Sprite"));
    EXPECT_EQ(material->GetVector("_MainTex_TexelSize"), Vector4(0.25f, 0.25f, 4.0f, 4.0f))
        << "the default white texture is 4 x 4";
    material->SetMainTexture(Texture2D::Create(8, 4));
    EXPECT_EQ(material->GetVector("_MainTex_TexelSize"), Vector4(0.125f, 0.25f, 8.0f, 4.0f));
    // Resizes the texture in place without telling the material. A texel size worked out when the
    // texture was assigned would now be stale; the right answer is 1/16 = 0.0625 and 1/2 = 0.5,
    // then 16 and 2.
    material->mainTexture()->Reinitialize(16, 2, TextureFormat::RGBA32);
    EXPECT_EQ(material->GetVector(ShaderIDs::mainTexTexelSize()), Vector4(0.0625f, 0.5f, 16.0f, 2.0f));
    // Other textures have theirs too.
    material->SetTexture("_Mask", Texture2D::Create(2, 5));
    // The suffix _TexelSize works on the name of another texture property as well: a 2 x 5 texture
    // gives 1/2 and 1/5.
    EXPECT_EQ(material->GetVector("_Mask_TexelSize"), Vector4(0.5f, 0.2f, 2.0f, 5.0f));
}

TEST(Material, CopyKeepsEverythingAndIsIndependent) {
    TestWorld world;
    Ref<Texture2D> texture = Texture2D::Create(2, 2);
    Ref<Material> source = Material::Create(Shader::Find("Engine/Sprite"));
    source->SetName("Hero");
    source->SetColor(Color::blue());
    source->SetMainTexture(texture);
    source->SetFloat("PixelSnap", 1.0f);
    source->SetFloatArray("_Weights", std::vector<float>{1.0f, 2.0f});
    source->EnableKeyword("PIXELSNAP_ON");

    Ref<Material> copy = Material::Create(*source);
    ASSERT_NE(copy, source);
    EXPECT_EQ(copy->name(), "Hero");
    EXPECT_EQ(copy->shader(), source->shader());
    EXPECT_EQ(copy->color(), Color::blue());
    // The copy refers to the same texture object; the pixels are not duplicated.
    EXPECT_EQ(copy->mainTexture(), texture);
    EXPECT_EQ(copy->GetFloat("PixelSnap"), 1.0f);
    EXPECT_EQ(copy->GetFloatArray("_Weights"), (std::vector<float>{1.0f, 2.0f}));
    EXPECT_TRUE(copy->IsKeywordEnabled("PIXELSNAP_ON"));

    // Writes go to the copy first and to the source afterwards, because sharing could show in
    // either direction. A number, a colour, a keyword and an array are tried, so a table shared by
    // mistake would be noticed.
    copy->SetColor(Color::red());
    copy->SetFloat("PixelSnap", 0.0f);
    copy->DisableKeyword("PIXELSNAP_ON");
    copy->SetFloatArray("_Weights", std::vector<float>{3.0f});
    EXPECT_EQ(source->color(), Color::blue());
    EXPECT_EQ(source->GetFloat("PixelSnap"), 1.0f);
    EXPECT_TRUE(source->IsKeywordEnabled("PIXELSNAP_ON"));
    EXPECT_EQ(source->GetFloatArray("_Weights"), (std::vector<float>{1.0f, 2.0f}));

    source->SetColor(Color::green());
    EXPECT_EQ(copy->color(), Color::red());
}

TEST(Material, KeywordsAreASet) {
    TestWorld world;
    Ref<Material> material = Material::Create(Shader::Find("Engine/Sprite"));
    EXPECT_FALSE(material->IsKeywordEnabled("PIXELSNAP_ON"));
    material->EnableKeyword("PIXELSNAP_ON");
    material->EnableKeyword("B_ON");
    material->EnableKeyword("PIXELSNAP_ON");
    // Enabling PIXELSNAP_ON twice leaves one entry, and the list comes back sorted: B_ON stands
    // first although it was enabled second.
    EXPECT_EQ(material->shaderKeywords(), (std::vector<std::string>{"B_ON", "PIXELSNAP_ON"}));
    material->DisableKeyword("PIXELSNAP_ON");
    // Disabling a keyword that was never enabled is allowed and leaves the others alone.
    material->DisableKeyword("NEVER_ON");
    EXPECT_FALSE(material->IsKeywordEnabled("PIXELSNAP_ON"));
    EXPECT_TRUE(material->IsKeywordEnabled("B_ON"));
    EXPECT_FALSE(material->IsKeywordEnabled("b_on"));
}

TEST(Material, EveryWriteBumpsTheVersion) {
    TestWorld world;
    Ref<Material> material = Material::Create(Shader::Find("Engine/Sprite"));
    Ref<Texture2D> texture = Texture2D::Create(1, 1);
    const std::vector<float> values = {1.0f};
    // One entry for each way of writing to a material. They run in order on the same material, so
    // K is really enabled when its turn comes to be disabled. The lambdas that capture by
    // reference rely on the texture and the values declared above, which outlive this list.
    const std::vector<std::function<void(Material&)>> writes = {
        [](Material& m) { m.SetFloat("_A", 1.0f); },
        [](Material& m) { m.SetInt("_A", 2); },
        [](Material& m) { m.SetColor("_A", Color::red()); },
        [](Material& m) { m.SetVector("_A", Vector4::one()); },
        [&](Material& m) { m.SetTexture("_A", texture); },
        [&](Material& m) { m.SetFloatArray("_A", values); },
        [](Material& m) { m.SetColor(Color::red()); },
        [&](Material& m) { m.SetMainTexture(texture); },
        [](Material& m) { m.EnableKeyword("K"); },
        [](Material& m) { m.DisableKeyword("K"); },
        [](Material& m) { m.SetShader(Shader::Find("Engine/UI")); },
        [](Material& m) { m.SetFloat("_A", 1.0f); },  // the same value again still counts
    };
    for (std::size_t i = 0; i < writes.size(); ++i) {
        const std::uint64_t before = material->version();
        writes[i](*material);
        // Only growth is required, not a step of exactly one, so a setter that is built on other
        // setters may count more than once.
        EXPECT_GT(material->version(), before) << "write " << i;
    }
    const std::uint64_t settled = material->version();
    // The casts discard the results on purpose: only the effect of the reads on the version
    // matters here.
    static_cast<void>(material->GetFloat("_A"));
    static_cast<void>(material->HasProperty("_A"));
    EXPECT_EQ(material->version(), settled) << "reads change nothing";
}

TEST(Material, ShaderChangesWhatIsDeclaredButKeepsValues) {
    TestWorld world;
    Ref<Material> material = Material::Create(Shader::Find("Engine/Sprite"));
    material->SetFloat("PixelSnap", 1.0f);
    material->SetShader(Shader::Find("Engine/Unlit"));
    EXPECT_EQ(material->shader(), Shader::Find("Engine/Unlit"));
    // HasProperty asks the current shader, while GetFloat finds the stored value first. The 1 set
    // under the sprite shader therefore survives the change although the new shader does not
    // declare it.
    EXPECT_FALSE(material->HasProperty("PixelSnap"));
    EXPECT_EQ(material->GetFloat("PixelSnap"), 1.0f);
    EXPECT_THROW(Material::Create(Ref<Shader>()), ArgumentError);
}

TEST(Material, WithoutAShaderNothingIsDeclared) {
    TestWorld world;
    // Interface graphics may carry such a material.
    Ref<Material> bare(Engine::current().CreateObject<Material>());
    // Material::Create throws when given a null shader, so this material is created through the
    // engine directly.
    EXPECT_EQ(bare->shader(), nullptr);
    EXPECT_FALSE(bare->HasProperty("_Color"));
    // With no shader there is no default to fall back on, so the colour reads as clear and the
    // texture as null. The texel size is then zero, with no division by a missing width.
    EXPECT_EQ(bare->color(), Color::clear());
    EXPECT_EQ(bare->mainTexture(), nullptr);
    EXPECT_EQ(bare->GetVector("_MainTex_TexelSize"), Vector4::zero());
    // Storing a value does not depend on a declaration, so the colour can be set and read back all
    // the same.
    bare->SetColor(Color::red());
    EXPECT_EQ(bare->color(), Color::red());
}

TEST(Material, DefaultSpriteIsOnePerRunAndABuiltinResource) {
    {
        TestWorld world;
        Ref<Material> material = Material::DefaultSprite();
        ASSERT_NE(material, nullptr);
        EXPECT_EQ(Material::DefaultSprite(), material);
        EXPECT_EQ(material->name(), Material::kDefaultSpriteName);
        EXPECT_EQ(material->shader(), Shader::Find("Engine/Sprite"));
        EXPECT_EQ(material->color(), Color::white());
        EXPECT_EQ(material->mainTexture(), Texture2D::whiteTexture());
        // The resource lookup by name and the static getter must lead to one and the same object.
        EXPECT_EQ(Resources::GetBuiltinResource<Material>(Material::kDefaultSpriteName), material);
    }
    // In a new run, looked up as a resource before anything asked for it.
    TestWorld world;
    // The order matters: this lookup comes before the first DefaultSprite call of the run, so the
    // lookup itself has to bring the material into being. The getter afterwards must return that
    // one and not make a second.
    Ref<Material> resource = Resources::GetBuiltinResource<Material>(Material::kDefaultSpriteName);
    ASSERT_NE(resource, nullptr);
    EXPECT_TRUE(resource.IsAlive());
    EXPECT_EQ(Material::DefaultSprite(), resource);
}

TEST(Material, DefaultSpriteIsMadeAgainWhenDestroyed) {
    TestWorld world;
    Ref<Material> first = Material::DefaultSprite();
    // The world goes on running, so only the material is gone. The getter must notice that the one
    // it remembers has been destroyed and make another.
    Object::DestroyImmediate(first);
    Ref<Material> second = Material::DefaultSprite();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first);
    // The resource lookup must follow to the replacement; otherwise the two ways of asking would
    // disagree from here on.
    EXPECT_EQ(Resources::GetBuiltinResource<Material>(Material::kDefaultSpriteName), second);
}

}  // namespace
}  // namespace eng::test
