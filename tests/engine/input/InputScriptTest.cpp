/*
 * Checks how input scripts are read from text, built in code, loaded from files and replaced while
 * running. The parser and builder tests look at the command list alone. The fixture tests hand a
 * script to the driver, step the world and read the outcome through the static Input queries,
 * because a script acts only as frames are stepped. An error the world is to log is registered
 * before the call that causes it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <limits>
#include <string>

#include "engine/core/Errors.h"
#include "engine/input/InputScript.h"
#include "engine/input/KeyNames.h"
#include "tests/engine/input/InputFixture.h"

namespace eng::test {
namespace {

std::optional<InputScript> Read(const std::string& text, std::string& error) {
    return InputScript::Parse(text, "run.txt", error);
}

TEST(InputScript, ReadsEveryCommandOfAFile) {
    const std::string text =
        "# a comment line\n"
        "\n"
        "1 touchsupport on\n"
        "1 down left shift   # a key name with a space\n"
        "2 hold space 3\n"
        "2 axis Player1_Horizontal 0.5\r\n"
        "3 axis Player1_Horizontal off\n"
        "4 mouse 12.5 -3\n"
        "4 button 1 tap\n"
        "4 wheel -2\n"
        "5 pad 2 connect\n"
        "5 pad 2 button 3 down\n"
        "5 pad 2 axis 1 -0.25\n"
        "5 touch 4 canceled 1 2\n"
        "5 up space\n"
        "6 quit\n";
    std::string error;
    const std::optional<InputScript> script = Read(text, error);
    ASSERT_TRUE(script) << error;
    const auto& c = script->commands();
    // Fourteen command lines give sixteen commands, because hold and tap each become a down and an
    // up. The indexes below follow the list in frame order: the tap fills 6 and 7, and the up of
    // the hold lands at 9.
    ASSERT_EQ(c.size(), 16u);
    EXPECT_EQ(c[1].event.code, keycodes::ToInt(KeyCode::LeftShift));
    EXPECT_EQ(c[2].frame, 2);  // hold: down at 2 ...
    EXPECT_EQ(c[3].kind, InputCommand::Kind::Axis);
    EXPECT_EQ(c[3].axisValue, 0.5f);
    // The word off gives an axis command without a value, which is not the same as holding the
    // axis at 0.
    EXPECT_FALSE(c[4].axisValue.has_value());
    EXPECT_EQ(c[5].event.x, 12.5f);
    EXPECT_EQ(c[5].event.y, -3.0f);
    EXPECT_EQ(c[8].event.y, -2.0f);
    // ... and up at 5, before the lines written for frame 5.
    EXPECT_EQ(c[9].frame, 5);
    EXPECT_EQ(c[9].event.code, keycodes::ToInt(KeyCode::Space));
    EXPECT_FALSE(c[9].event.down);
    EXPECT_EQ(c[12].event.x, -0.25f);
    EXPECT_EQ(c[13].event.phase, TouchPhase::Canceled);
    EXPECT_EQ(c[15].kind, InputCommand::Kind::Quit);
}

TEST(InputScript, BadScriptsAreRefusedWholeNamingTheLineAndTheReason) {
    struct Row {
        std::string text;
        std::string reason;
    };
    const std::string good = "1 down a\n2 up a\n3 tap b\n4 mouse 1 1\n5 button 0 down\n6 button 0 up\n";
    // Texts with a NUL inside are built with an explicit length, 18 and 9 bytes, because a plain
    // literal would end at the NUL. The last text is one line of 2097152 bytes, so it breaks the
    // line limit as well, yet the message has to speak of the total size.
    const Row rows[] = {
        {good + "7 down spase\n", "line 7: unknown key name 'spase'"},
        // Outside bytes are quoted escaped, whole: an escape sequence cannot reach the terminal and a NUL
        // does not cut the message.
        {good + std::string("7 down sp\x1b[2J\0ace\n", 18), "line 7: unknown key name 'sp\\x1b[2J\\x00ace'"},
        {std::string("1 \0jump\x07\n", 9), "line 1: unknown command '\\x00jump\\x07'"},
        {good + "3 down a\n", "line 7: the frame 3 is lower"},
        {"-1 down a\n", "line 1: the frame -1 is negative"},
        {"1 axis Player1_Horizontal nan\n", "line 1: 'nan' is not a finite number"},
        {"1 axis Player1_Horizontal inf\n", "line 1: 'inf' is not a finite number"},
        {"1 mouse 1,5 2\n", "line 1: '1,5' is not a finite number"},
        {"1 jump\n", "line 1: unknown command 'jump'"},
        {"x down a\n", "line 1: 'x' is not a whole number"},
        {"1 hold a\n", "line 1: expected 'hold KEY FRAMES'"},
        {"1 hold a -2\n", "line 1: cannot hold for -2 frames"},
        {"1 button 7 down\n", "line 1: mouse button 7 is out of range"},
        {"1 button 0 press\n", "line 1: expected down, up or tap"},
        {"1 pad 9 connect\n", "line 1: controller 9 is out of range"},
        {"1 pad 1 axis 20 0.5\n", "line 1: controller axis 20 is out of range"},
        {"1 touch 0 pressed 1 1\n", "line 1: unknown touch phase 'pressed'"},
        {"1 touchsupport yes\n", "line 1: expected 'touchsupport on|off'"},
        {"1 quit now\n", "line 1: expected 'quit'"},
        {"1 down a\n2 " + std::string(5000, 'x') + "\n", "line 2: the line is longer than 4096 bytes"},
        {std::string(2 * 1024 * 1024, '#'), "larger than 1048576 bytes"},
    };
    for (const Row& row : rows) {
        std::string error;
        EXPECT_FALSE(Read(row.text, error).has_value()) << row.reason;
        EXPECT_NE(error.find("Input script 'run.txt'"), std::string::npos) << error;
        EXPECT_NE(error.find(row.reason), std::string::npos) << error;
    }
}

TEST(InputScript, BuilderChecksAsTheReaderDoes) {
    InputScript script;
    script.At(5).Down("space");
    EXPECT_THROW(script.At(4), ArgumentError);
    EXPECT_THROW(script.Down("spase"), ArgumentError);
    EXPECT_THROW(script.Mouse(std::numeric_limits<float>::quiet_NaN(), 0), ArgumentError);
    // The three refused calls left nothing behind, so the one command is the Down at frame 5.
    EXPECT_EQ(script.commands().size(), 1u);
}

class InputFileTest : public InputTest {
protected:
    // Puts a script below the world's data root and returns its path. Binary mode keeps the bytes
    // as given, and the temporary stream closes at the end of its statement, so the file is
    // complete before a test opens it.
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = world.dataRoot() + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
};

TEST_F(InputFileTest, RejectedFileAppliesNothing) {
    const std::string path =
        Write("bad.run", "1 down space\n2 up space\n3 down a\n4 up a\n5 tap b\n6 tap c\n7 down spase\n");
    world.log().Expect(LogType::Error, "line 7: unknown key name 'spase'");
    EXPECT_FALSE(input.AttachFile(path));
    EXPECT_NE(world.log().entries().back().text.find("bad.run"), std::string::npos);
    world.Step(3);
    EXPECT_FALSE(Input::GetButton("Player1_Jump"));
    // This check shows that no line was applied: a is pressed at 3 and let go at 4, so after three
    // steps it would be held if the valid lines had taken effect.
    EXPECT_FALSE(Input::anyKey());
}

TEST_F(InputFileTest, OversizedAndMissingFilesAreRefusedWithOneError) {
    // Two megabytes of newlines hold only empty lines, so nothing but the total size can be the
    // cause of the refusal.
    const std::string big = Write("big.run", std::string(2 * 1024 * 1024, '\n'));
    world.log().Expect(LogType::Error, "big.run");
    EXPECT_FALSE(input.AttachFile(big));
    const std::string missing = world.dataRoot() + "/missing.run";
    world.log().Expect(LogType::Error, "missing.run': the file cannot be opened");
    EXPECT_FALSE(input.AttachFile(missing));
}

TEST_F(InputFileTest, GoodFileDrivesTheGame) {
    Attach(InputScript());  // frame counting starts with the next attach
    ASSERT_TRUE(input.AttachFile(Write("good.run", "2 down space\n3 up space\n")));
    // Frames count from 1 after the attach, so the first step plays frame 1, for which the file
    // has nothing. The press shows after the second step and the release after the third.
    world.Step();
    EXPECT_FALSE(Input::GetButton("Player1_Jump"));
    world.Step();
    EXPECT_TRUE(Input::GetButtonDown("Player1_Jump"));
    world.Step();
    EXPECT_TRUE(Input::GetButtonUp("Player1_Jump"));
}

using ScriptReplacementTest = InputTest;

// A script replaced while it holds controls lets them go, as a lost focus would: their up comes in the
// next poll, and the new script's frame 1 (in the same poll) may press them again.
TEST_F(ScriptReplacementTest, ReleasesWhatTheRunningScriptHoldsInTheNextPoll) {
    // Steer reads axis 0 of controller 2. Its arguments come axis first, whereas PadAxis below
    // takes the controller first.
    Input::AddAxis(InputAxis::Button("Fire", "joystick 2 button 3"));
    Input::AddAxis(InputAxis::Controller("Steer", 0, 2));
    Attach(InputScript()
               .At(1)
               .Down("right")
               .Down("a")
               .Button(1, true)
               .Pad(2, true)
               .PadButton(2, 3, true)
               .PadAxis(2, 0, 0.75f)
               .Axis("Player1_Horizontal", -0.5f)
               .Down("b")
               .At(2)
               .Up("b"));
    // Frame 3 lies past the up of b at frame 2, so b is no longer held and its release is over
    // when the script is replaced.
    StepTo(3);
    ASSERT_TRUE(Input::GetKey(KeyCode::RightArrow));
    ASSERT_TRUE(Input::GetMouseButton(1));
    ASSERT_TRUE(Input::GetButton("Fire"));
    ASSERT_FLOAT_EQ(Input::GetAxisRaw("Player1_Horizontal"), -0.5f) << "the named axis is held";
    ASSERT_FLOAT_EQ(Input::GetAxisRaw("Steer"), 0.75f);
    ASSERT_FALSE(Input::GetKey(KeyCode::B));

    // The new script presses "a" again in its first frame.
    Attach(InputScript().At(1).Down("a").Down("space"));
    EXPECT_TRUE(Input::GetKey(KeyCode::RightArrow)) << "held until the next poll";
    StepTo(1);
    EXPECT_TRUE(Input::GetKeyUp(KeyCode::RightArrow));
    EXPECT_FALSE(Input::GetKey(KeyCode::RightArrow));
    EXPECT_TRUE(Input::GetMouseButtonUp(1));
    EXPECT_FALSE(Input::GetMouseButton(1));
    EXPECT_TRUE(Input::GetButtonUp("Fire"));
    EXPECT_FALSE(Input::GetButton("Fire"));
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Player1_Horizontal"), 0.0f) << "back to its keys, none held";
    EXPECT_FLOAT_EQ(Input::GetAxisRaw("Steer"), 0.0f);
    EXPECT_TRUE(Input::GetKey(KeyCode::A)) << "let go and pressed again in one frame";
    EXPECT_TRUE(Input::GetKey(KeyCode::Space));
    EXPECT_FALSE(Input::GetKeyUp(KeyCode::B)) << "released long ago: nothing to let go";
    EXPECT_TRUE(Input::IsControllerConnected(2)) << "a connection is not a held control";
    // One frame later the releases are over, while a and space stay down because the new script
    // never lets them go.
    StepTo(2);
    EXPECT_FALSE(Input::GetKey(KeyCode::RightArrow));
    EXPECT_TRUE(Input::GetKey(KeyCode::A));
    EXPECT_TRUE(Input::GetButton("Player1_Jump"));
}

}  // namespace
}  // namespace eng::test
