#pragma once

#include <string>
#include <string_view>

namespace eng::test {

/// The path of a file of the source tree, from its path relative to the tree's root
/// ("demo/runs/level1.run"), wherever the test program runs from.
std::string SourcePath(std::string_view relative);

}  // namespace eng::test
