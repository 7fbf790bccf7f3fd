/*
 * Checks the table that lets the decoder find a class by its stored name. Encoding works without
 * it, but decoding fails until the class is registered. Registration takes nested classes along
 * and either succeeds as a whole or changes nothing. The table is static state shared by all
 * tests, so the fixture resets it before and after each one.
 */
#include <gtest/gtest.h>

#include "engine/core/Errors.h"
#include "engine/core/StaticState.h"
#include "engine/persist/nrbf/Decode.h"
#include "engine/persist/nrbf/Encode.h"
#include "engine/persist/nrbf/Registry.h"
#include "tests/engine/persist/nrbf/TestRecords.h"

namespace eng::test {

// Another C++ type claiming R's stored name.
struct OtherR {
    std::int32_t a = 0;
    float b = 0.0f;
};
ENG_NRBF_RECORD(OtherR, "R", NRBF_MEMBER("a", &OtherR::a), NRBF_MEMBER("b", &OtherR::b));

// The harmless member comes first and the clashing one second, so a registration that added
// classes as it met them would leave SoundSettings behind.
struct Both {
    nrbf::Nested<SoundSettings> sound;
    nrbf::Nested<OtherR> other;
};
ENG_NRBF_RECORD(Both, "Both", NRBF_MEMBER("sound", &Both::sound), NRBF_MEMBER("other", &Both::other));

namespace {

class NrbfRegistry : public ::testing::Test {
protected:
    NrbfRegistry() { ResetStaticState(); }
    ~NrbfRegistry() override { ResetStaticState(); }
};

TEST_F(NrbfRegistry, TheReaderKnowsOnlyRegisteredClasses) {
    const auto bytes = nrbf::Encode(R{1, 2.0f});
    EXPECT_EQ(nrbf::Decode(bytes).error.kind, nrbf::DecodeErrorKind::UnregisteredClass);
    nrbf::Register<R>();
    // Registering the same type again is allowed and adds no second entry.
    nrbf::Register<R>();
    EXPECT_EQ(nrbf::Registry::Classes().size(), 1u);
    EXPECT_TRUE(nrbf::Decode(bytes));
    ResetStaticState();
    EXPECT_EQ(nrbf::Registry::Find("R"), nullptr);
    EXPECT_EQ(nrbf::Decode(bytes).error.kind, nrbf::DecodeErrorKind::UnregisteredClass);
}

TEST_F(NrbfRegistry, RegisteringAClassRegistersTheClassesNestedInIt) {
    nrbf::Register<WorldMapProgress>();
    // Comparing addresses shows that the table holds the type's own class info and not just one
    // with an equal name.
    EXPECT_EQ(nrbf::Registry::Find("WorldMapScene"), &nrbf::ClassInfoOf<WorldMapScene>());
    EXPECT_EQ(nrbf::Registry::Find("WorldMapProgress"), &nrbf::ClassInfoOf<WorldMapProgress>());
    EXPECT_TRUE(nrbf::Decode(nrbf::Encode(ShapeNamed("WorldMapProgress").sample())));
}

TEST_F(NrbfRegistry, OneNameForTwoTypesIsRefusedAndRegistersNothing) {
    nrbf::Register<R>();
    // R and OtherR have the same name and members, so the refusal rests on the C++ type and not on
    // the layout.
    EXPECT_THROW(nrbf::Register<OtherR>(), ArgumentError);
    EXPECT_EQ(nrbf::Registry::Find("R"), &nrbf::ClassInfoOf<R>());

    // The clash is found before anything of the outer class is added.
    EXPECT_THROW(nrbf::Register<Both>(), ArgumentError);
    EXPECT_EQ(nrbf::Registry::Find("Both"), nullptr);
    EXPECT_EQ(nrbf::Registry::Find("SoundSettings"), nullptr);
    EXPECT_EQ(nrbf::Registry::Classes().size(), 1u);

    ResetStaticState();
    // With R gone after the reset, the same call succeeds and the name now belongs to OtherR.
    EXPECT_NO_THROW(nrbf::Register<Both>());
    EXPECT_EQ(nrbf::Registry::Find("R"), &nrbf::ClassInfoOf<OtherR>());
}

TEST_F(NrbfRegistry, ACastToAnotherClassNamesBoth) {
    const nrbf::AnyRecord record(SoundSettings{});
    // RecordAs reports a mismatch as an empty result, where RecordCast throws.
    EXPECT_FALSE(nrbf::RecordAs<GameSaveRecord>(record));
    try {
        nrbf::RecordCast<GameSaveRecord>(record);
        ADD_FAILURE() << "nothing thrown";
    } catch (const InvalidCastError& e) {
        EXPECT_NE(std::string(e.what()).find("SoundSettings"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("GameSaveRecord"), std::string::npos) << e.what();
    }
}

}  // namespace
}  // namespace eng::test
