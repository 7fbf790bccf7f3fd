#pragma once

#include <gtest/gtest.h>

#include "engine/core/LogSink.h"
#include "engine/input/Input.h"
#include "engine/input/InputAxisTable.h"
#include "engine/input/InputScript.h"
#include "engine/testing/InputDriver.h"
#include "engine/testing/TestWorld.h"

namespace eng::test {

/// A headless world at dt 1/64 driven by scripted input, with the demo's player bindings.
class InputTest : public ::testing::Test {
protected:
    InputTest() {
        Input::AddAxis(InputAxis::Button("Player1_Jump", "space", "joystick 1 button 0"));
        Input::AddAxis(InputAxis::Keys("Player1_Horizontal", "left", "right"));
    }
    /// Steps until the script's frame `frame` is the last one stepped.
    void StepTo(int frame) {
        while (stepped < frame) {
            world.Step();
            ++stepped;
        }
    }
    void Attach(InputScript script) {
        input.Attach(std::move(script));
        stepped = 0;
    }

    TestWorld world;
    InputDriver input{world};
    int stepped = 0;
};

}  // namespace eng::test
