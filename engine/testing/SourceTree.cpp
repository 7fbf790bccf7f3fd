#include "engine/testing/SourceTree.h"

// The build defines the root for this file alone, so the compiler cache shares every other object
// between clones of the tree.
#ifndef ENG_SOURCE_DIR
#error "ENG_SOURCE_DIR must name the source tree"
#endif

namespace eng::test {

std::string SourcePath(std::string_view relative) {
    std::string path = ENG_SOURCE_DIR;
    path += '/';
    path += relative;
    return path;
}

}  // namespace eng::test
